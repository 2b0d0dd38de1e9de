// The "helpfx" mode: one support-action effect updated frame by frame on a clock
// of its own up to the chosen time, drawn with the orbit camera.
#include "tools/viewer/ViewerHelpFx.h"
#include "tools/viewer/ViewerArgs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CVFS.h"
#include "combat/CCombatPotionFx.h"
#include "combat/CHelpFx.h"
#include "platform/win/PlatTime.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"

namespace {

const char kHelpFxList[] = "Combat\\Common\\Config\\helpfx_res.xml";
constexpr int kHelpFxFrameMs = 16;
constexpr float kDuration = 2.0f;
// Longer than the two-second effect, which leaves half a second between its end and the repeat.
constexpr int kCycleMs = 2500;

// Time here is simulated: Advance moves the virtual clock and the effect together, and Restart
// begins a new run whenever the wanted time lies behind the simulated one.
class CHelpFxScene : public CViewerScene {
 public:
  CHelpFxScene(const SViewerHelpFxArgs& args, std::unique_ptr<CResManager> resources)
      : m_Args(args), m_pResources(std::move(resources)) {
    m_uClockBase = Plat_TimeGetTime();
    // The source captures this, so the destructor has to replace it before the object is gone.
    // Adding the real time at construction keeps the virtual clock from starting at zero.
    Plat_SetMillisecondSource([this] { return m_uClockBase + m_uVirtualMs; });
    m_lights.m_vFirstPosition = m_lights.m_vSecondPosition = QVec3(0, 0, 500);
    m_lights.m_vFirstColour = QVec3(160, 160, 160);
    m_lights.m_vSecondColour = QVec3(60, 60, 60);
    // The battle's choice: debuffs 9..12, buffs 5..8, the potion effect for 0..4.
    if (args.slot >= 9)
      m_pFx = std::make_unique<CCombatDebuffFx>();
    else if (args.slot >= 5)
      m_pFx = std::make_unique<CCombatBuffFx>();
    else
      m_pFx = std::make_unique<CCombatPotionFx>();
    m_camera.SetPosition(QVec3(-90, 0, 15));
    m_camera.LookAt(QVec3(0, 0, 0), QVec3(0, 0, 1));
    // A failed Create is reported but does not stop the scene from opening.
    if (!m_pFx->Create(&m_camera, &m_lights))
      std::fprintf(stderr, "helpfx: the effect's models, animations or textures are missing\n");
    m_pFx->SetSize(25);
    Restart();
  }
  ~CHelpFxScene() override {
    // The effect goes first, while the virtual clock, the camera, the lights and the global
    // resource manager it was created with are still in place.
    m_pFx.reset();
    Plat_SetMillisecondSource({});
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }
  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = QVec3(0, 0, 0);
    *radius = 40;
  }
  void Draw(const QMatrix&, uint32_t timeMs) override {
    // The battle's side view, whatever the viewer's orbit: the effects keep
    // pointers to this camera's matrix.
    m_camera.MakeCurrent();
    m_camera.GetViewProjection();
    // The game's depth (cleared to 0, nearer is larger) and frame defaults.
    ClearZBuffer();
    ResetRenderStates();
    // With timeMs 0 the asked time is kept whole, so 3 s stays 3000 ms and shows the state after
    // the effect. In a running window it wraps: 500 ms asked plus 2100 on the clock is 2600, which
    // becomes 100; being less than the simulated time, that triggers a restart and a replay up to
    // 100.
    int target = static_cast<int>(m_Args.seconds * 1000) + static_cast<int>(timeMs);
    if (timeMs > 0)
      target %= kCycleMs;
    if (target < m_iSimulatedMs)
      Restart();
    Advance(target);
    m_pFx->Render();
  }

 private:
  // Starts the effect afresh. The virtual clock moves on instead of back to zero, so code reading
  // it does not see time reversed; only m_iSimulatedMs, the time within the run, returns to 0.
  void Restart() {
    m_uVirtualMs += kHelpFxFrameMs;
    m_uRunStartMs = m_uVirtualMs;
    m_iSimulatedMs = 0;
    // A run still going is let run out before the next start.
    while (m_pFx->IsRunning()) {
      m_uVirtualMs += kHelpFxFrameMs;
      m_pFx->Update(kHelpFxFrameMs / 1000.0f);
    }
    // Taken again because running out the old effect may have moved the clock.
    m_uRunStartMs = m_uVirtualMs;
    m_pFx->SetPosition(QVec3(0, 0, 0));
    m_pFx->Start(m_Args.slot, kDuration);
  }
  // Steps are 16 ms with a shorter last one, so the target is met exactly: 40 ms is run as 16, 16
  // and 8. The clock is set before Update, so both the clock and the step length already describe
  // the new moment.
  void Advance(int targetMs) {
    while (m_iSimulatedMs < targetMs) {
      const int step = std::min(kHelpFxFrameMs, targetMs - m_iSimulatedMs);
      m_iSimulatedMs += step;
      m_uVirtualMs = m_uRunStartMs + static_cast<uint32_t>(m_iSimulatedMs);
      m_pFx->Update(static_cast<float>(step) / 1000.0f);
    }
  }

  SViewerHelpFxArgs m_Args;
  // Declared before the effect, so it is destroyed after it.
  std::unique_ptr<CResManager> m_pResources;
  CLightPair m_lights;
  CQWCamera m_camera;
  std::unique_ptr<CHelpFx> m_pFx;
  uint32_t m_uClockBase = 0;
  uint32_t m_uVirtualMs = 0;
  uint32_t m_uRunStartMs = 0;
  int m_iSimulatedMs = 0;
};

}  // namespace

bool ParseViewerHelpFxArgument(const std::string& argument, SViewerHelpFxArgs* args) {
  std::vector<std::string> parts = SplitViewerArgument(argument);
  if (parts.empty() || parts.size() > 2)
    return false;
  SViewerHelpFxArgs a;
  float slot = 0;
  // The slot is read as a float, so the floor test is what refuses "5.5", while "5.0" passes as 5.
  if (!ParseViewerFloat(parts[0], &slot) || slot < 0 || slot > 12 || slot != std::floor(slot))
    return false;
  a.slot = static_cast<int>(slot);
  // A missing second part leaves the default of 0 seconds. The caller's struct is written after
  // this last check, so a refused argument leaves it untouched.
  if (parts.size() == 2 && (!ParseViewerFloat(parts[1], &a.seconds) || a.seconds < 0 || a.seconds > 3600))
    return false;
  *args = a;
  return true;
}

std::unique_ptr<CViewerScene> OpenViewerHelpFx(const std::string& argument) {
  SViewerHelpFxArgs args;
  if (!ParseViewerHelpFxArgument(argument, &args)) {
    std::fprintf(stderr, "helpfx: expected SLOT[,SECONDS] with SLOT 0..12, got \"%s\"\n", argument.c_str());
    return nullptr;
  }
  // A missing file opener is treated like a missing list, so past the check below both the opener
  // and the file are known to exist.
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(kHelpFxList) : nullptr;
  if (!file) {
    std::fprintf(stderr, "helpfx: the game folder has no %s\n", kHelpFxList);
    return nullptr;
  }
  g_pFileOpener->Close(file);
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  resources->LoadList(kHelpFxList);
  return std::make_unique<CHelpFxScene>(args, std::move(resources));
}
