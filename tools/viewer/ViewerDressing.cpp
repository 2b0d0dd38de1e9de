// The "dressing" mode: the dressed Luna of a new game, one change started at time 0
// and played on a virtual clock up to the chosen time.
#include "tools/viewer/ViewerDressing.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CGameData.h"
#include "minigames/dressing/CDressedLuna.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "tools/viewer/ViewerClockScene.h"
#include "tools/viewer/ViewerTestScene.h"

namespace {

// Plays a clothing change on a character and leaves it standing at one moment. The opener
// validates the text, loads the resource list through a new global manager and hands that manager
// to the scene's base class. The scene loads the model when it is built, but runs the whole change
// inside the first Draw, once AimCamera has run. Later draws skip the simulation and render the
// state it left.
const char kViewerDressingList[] = "DressingLuna\\Config\\res.xml";
constexpr uint32_t kFrameMs = 16;

class CDressingScene : public CClockedViewerScene {
 public:
  CDressingScene(const SViewerDressingArgs& args, std::unique_ptr<CResManager> resources)
      : CClockedViewerScene(std::move(resources)), m_args(args) {
    // This resets the live game slot before Luna loads, so anything she reads from it is a new
    // game's state.
    CGameData::GetInstance()->GetLiveSlot().Reset();
    m_lights.Set(QVec3(0, -300, 300), QVec3(255, 255, 255), QVec3(128, 128, 128));
    m_luna.Load();
  }
  // This body runs before the base class, which was given the manager, is destroyed.
  ~CDressingScene() override { m_luna.Unload(); }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = QVec3(0, 0, 34);
    *radius = 40;
  }

  void Draw(const QMatrix& viewProjection, uint32_t) override {
    AimCamera(viewProjection);
    if (!m_bPlayed) {
      m_bPlayed = true;
      // Luna is given the addresses of members, not of locals, so both outlast this call.
      m_luna.Activate(&m_mViewProjection, &m_lights);
      m_luna.SetPosition(QVec3(0, 0, 0));
      m_luna.StartChange(m_args.group, m_args.style);
      // Frame by frame up to the chosen time.
      for (uint32_t ms = 0; ms + kFrameMs <= static_cast<uint32_t>(m_args.seconds * 1000); ms += kFrameMs) {
        m_uVirtualMs += kFrameMs;
        g_fFrameTime = kFrameMs / 1000.0f;
        m_luna.Update(Ostrel_GetTime());
      }
    }
    ClearZBuffer();
    ResetRenderStates();
    m_luna.Render(Ostrel_GetTime());
    SetZBufferState(true, true);
  }

 private:
  SViewerDressingArgs m_args;
  CDressedLuna m_luna;
  CLightPair m_lights;
  bool m_bPlayed = false;
};

}  // namespace

bool ParseViewerDressingArgument(const std::string& argument, SViewerDressingArgs* args) {
  std::vector<std::string> parts;
  std::stringstream in(argument);
  for (std::string part; std::getline(in, part, ',');)
    parts.push_back(part);
  if (parts.size() != 1 && parts.size() != 3)
    return false;
  char* end = nullptr;
  args->seconds = std::strtof(parts[0].c_str(), &end);
  // The range is written as a negated test so that NaN, which strtof accepts, is refused too.
  if (end == parts[0].c_str() || *end || !(args->seconds >= 0 && args->seconds <= 2))
    return false;
  if (parts.size() == 3) {
    const long group = std::strtol(parts[1].c_str(), &end, 10);
    if (end == parts[1].c_str() || *end || group < 0 || group > 3)
      return false;
    const long style = std::strtol(parts[2].c_str(), &end, 10);
    if (end == parts[2].c_str() || *end || style < 0 || style > 3)
      return false;
    // Group and style are stored only once both have passed; with one part the caller's values
    // stay.
    args->group = static_cast<int>(group);
    args->style = static_cast<int>(style);
  }
  return true;
}

std::unique_ptr<CViewerScene> OpenViewerDressing(const std::string& argument) {
  SViewerDressingArgs args;
  if (!ParseViewerDressingArgument(argument, &args)) {
    std::fprintf(stderr, "dressing: expected SECONDS[,GROUP,STYLE] (0.16,1,1), got \"%s\"\n", argument.c_str());
    return nullptr;
  }
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(kViewerDressingList) : nullptr;
  if (!file) {
    std::fprintf(stderr, "dressing: the game folder has no %s\n", kViewerDressingList);
    return nullptr;
  }
  g_pFileOpener->Close(file);
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  if (!resources->LoadList(kViewerDressingList)) {
    // The local manager is destroyed on return, so the global must not keep pointing at it.
    g_pResManager = nullptr;
    std::fprintf(stderr, "dressing: %s did not load\n", kViewerDressingList);
    return nullptr;
  }
  return std::make_unique<CDressingScene>(args, std::move(resources));
}
