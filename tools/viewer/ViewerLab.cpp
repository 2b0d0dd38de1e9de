/*
 * Shows a level of the lab cleaning game at a chosen time, with the dirty tiles of its last row
 * already cleaned. The argument is parsed, the resource lists are checked and loaded, and the
 * scene then owns the manager, the level and a virtual millisecond clock. Drawing first advances
 * the level in small steps to the wanted time, then renders it with that level's fixed camera. The
 * clock source and the manager are process-wide, so the scene installs them for its lifetime and
 * gives them back when destroyed.
 */
#include "tools/viewer/ViewerLab.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "minigames/labclean/CLabCleanLevel.h"
#include "platform/win/PlatRand.h"
#include "platform/win/PlatTime.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "tools/viewer/ViewerArgs.h"

namespace {

// Loaded in this order and unloaded in reverse.
const char* const kLabLists[2] = {"LabClean\\Config\\res_m.xml", "LabClean\\Config\\res.xml"};
constexpr int kViewerLabFrameMs = 16;

// Each level's camera: eye and look-at point.
const float kViews[5][2][3] = {{{9.3f, -413.6f, 187.2f}, {9.299f, -412.699f, 186.789f}},
                               {{-11.1f, -517.9f, 271.8f}, {-11.088f, -516.896f, 271.419f}},
                               {{-12.2f, -454.2f, 260.8f}, {-12.197f, -453.243f, 260.36f}},
                               {{5.1f, -428.5f, 267.6f}, {5.099f, -427.638f, 267.146f}},
                               {{14.3f, -473.6f, 262.2f}, {14.301f, -472.677f, 261.724f}}};

class CLabScene : public CViewerScene {
 public:
  CLabScene(const SViewerLabArgs& args, std::unique_ptr<CResManager> resources)
      : m_Args(args), m_pResources(std::move(resources)) {
    m_uClockBase = Plat_TimeGetTime();
    // The lambda refers to this object, so the destructor must take it out again.
    Plat_SetMillisecondSource([this] { return m_uClockBase + m_uVirtualMs; });
    // Levels count from 1 and the table from 0, so level 5 uses the last entry. The parser's range
    // check is what keeps this index valid. Row 0 is the eye and row 1 the look-at point.
    const float(*view)[3] = kViews[args.level - 1];
    m_Camera.SetNearFar(1, 3000);
    m_Camera.SetPosition(QVec3(view[0][0], view[0][1], view[0][2]));
    m_Camera.LookAt(QVec3(view[1][0], view[1][1], view[1][2]), QVec3(0, 0, 1));
    m_Camera.Update();
    m_Lights.Set(m_Camera.GetPosition(), QVec3(35, 35, 35), QVec3(70, 70, 70));
    // Comes last because the new level is given the address of the camera set up above.
    Restart();
  }
  ~CLabScene() override {
    // The level must be gone before the lists holding its resources are unloaded.
    m_pLevel.reset();
    Plat_SetMillisecondSource({});
    g_fDeltaTime = 0;
    for (int i = 1; i >= 0; --i)
      m_pResources->UnloadList(kLabLists[i]);
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = QVec3(0, 0, 0);
    *radius = 250;
  }

  void Draw(const QMatrix&, uint32_t timeMs) override {
    // The asked time is where the run begins to be shown, and the viewer's clock is added to it
    // without wrapping. A target behind the simulated time means the clock went back, so the run
    // is replayed from its start.
    const int target = static_cast<int>(m_Args.seconds * 1000) + static_cast<int>(timeMs);
    if (target < m_iSimulatedMs)
      Restart();
    while (m_iSimulatedMs < target) {
      // The last step is cut to fit: a target of 40 ms is reached by 16, 16 and 8.
      const int step = std::min(kViewerLabFrameMs, target - m_iSimulatedMs);
      m_iSimulatedMs += step;
      m_uVirtualMs = m_uRunStartMs + static_cast<uint32_t>(m_iSimulatedMs);
      const float dt = static_cast<float>(step) / 1000;
      // The global step length is set along with the clock, so code reading either agrees with the
      // dt passed to Update.
      g_fDeltaTime = dt;
      m_pLevel->Update(static_cast<float>(m_iSimulatedMs) / 1000, dt);
    }
    m_Camera.Update();
    // Done once per run and before the clear below, which wipes what these two draws leave on the
    // screen.
    if (m_bFading) {
      // The cleaned tiles' dirt fades as the board draws: a second's draw ends it.
      ResetRenderStates();
      m_pLevel->GetBoard()->Render(&m_Camera.GetViewProjection(), 1.0f);
      m_pLevel->GetBoard()->Render(&m_Camera.GetViewProjection(), 0.0f);
      m_bFading = false;
    }
    // Depth is cleared to 0 because nearer is larger in the game's depth.
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
    ResetRenderStates();
    m_pLevel->Render(&m_Camera.GetViewProjection(), &m_Lights);
  }

 private:
  void Restart() {
    // The fixed seed comes before the level is built, so each run starts from the same random
    // sequence and the same time gives the same picture.
    Plat_SRand(1);
    // The clock moves on past the old run and does not return to zero; the run's own time is what
    // restarts.
    m_uVirtualMs += kViewerLabFrameMs;
    m_uRunStartMs = m_uVirtualMs;
    m_iSimulatedMs = 0;
    // The new level is constructed before the old one is released by the assignment, so for a
    // moment both exist.
    m_pLevel = std::make_unique<CLabCleanLevel>();
    m_pLevel->SetCamera(&m_Camera);
    m_pLevel->SetLevel(m_Args.level);
    // Needs a height of at least 1, since the unsigned subtraction would wrap on 0.
    const unsigned last = m_pLevel->GetHeight() - 1;
    for (unsigned column = 0; column < m_pLevel->GetWidth(); ++column)
      if (m_pLevel->IsDirty(column, last)) {
        // Begin and finish are called back to back, so the tile is cleaned without the time a
        // player's cleaning would take; what is left is the dirt's fade, which m_bFading hands to
        // the next Draw.
        m_pLevel->BeginClean(column, last);
        m_pLevel->FinishClean(column, last);
      }
    m_bFading = true;
  }

  SViewerLabArgs m_Args;
  std::unique_ptr<CResManager> m_pResources;
  std::unique_ptr<CLabCleanLevel> m_pLevel;
  CQWCamera m_Camera;
  CLightPair m_Lights;
  uint32_t m_uClockBase = 0;
  uint32_t m_uVirtualMs = 0;
  uint32_t m_uRunStartMs = 0;
  int m_iSimulatedMs = 0;
  bool m_bFading = false;
};

}  // namespace

bool ParseViewerLabArgument(const std::string& argument, SViewerLabArgs* args) {
  const std::vector<std::string> parts = SplitViewerArgument(argument);
  if (parts.empty() || parts.size() > 2 || argument.back() == ',')
    return false;
  SViewerLabArgs a;
  float level = 0;
  // The range is tested before the cast, so the conversion to int is in range. The round trip
  // refuses fractions: 2.5 becomes 2, which differs.
  if (!ParseViewerFloat(parts[0], &level) || level < 1 || level > 5 || level != static_cast<float>(static_cast<int>(level)))
    return false;
  a.level = static_cast<int>(level);
  if (parts.size() == 2 && (!ParseViewerFloat(parts[1], &a.seconds) || a.seconds < 0 || a.seconds > 3600))
    return false;
  *args = a;
  return true;
}

std::unique_ptr<CViewerScene> OpenViewerLab(const std::string& argument) {
  SViewerLabArgs args;
  if (!ParseViewerLabArgument(argument, &args)) {
    std::fprintf(stderr, "lab: expected LEVEL[,SECONDS] with LEVEL 1..5; got \"%s\"\n", argument.c_str());
    return nullptr;
  }
  // A missing list would be fatal to the resource manager: say so instead.
  for (const char* list : kLabLists) {
    // Both lists are checked before a manager is created, so these early returns have no global to
    // undo.
    CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(list) : nullptr;
    if (!file) {
      std::fprintf(stderr, "lab: the game folder has no %s\n", list);
      return nullptr;
    }
    g_pFileOpener->Close(file);
  }
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  for (const char* list : kLabLists)
    resources->LoadList(list);
  // Can be asked only once both lists are loaded; an empty name means nothing is lacking.
  const std::string missing = FindMissingLabResource();
  if (!missing.empty()) {
    std::fprintf(stderr, "lab: the lists name no %s\n", missing.c_str());
    // No scene exists yet whose destructor would do this, and the manager is freed on return, so
    // the global is cleared by hand.
    g_pResManager = nullptr;
    return nullptr;
  }
  return std::make_unique<CLabScene>(args, std::move(resources));
}
