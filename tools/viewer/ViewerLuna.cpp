// The "luna" mode: the composite girl on scripted axes, with her dust and gauge.
#include "tools/viewer/ViewerLuna.h"

#include <cstdio>
#include <iterator>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/OstrelTimer.h"
#include "platform/win/PlatTime.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "tools/viewer/ViewerClockScene.h"
#include "tools/viewer/ViewerGirl.h"
#include "world/CCompositeGirl.h"
#include "world/CWorldGirl.h"

namespace {

// Plays a scripted walk of the composite girl to its end and shows the pose it leaves.
// OpenViewerLuna parses the steps, refuses control by keys, loads the lists and builds the scene.
// The first Draw runs the whole script on the virtual clock in frames of 16 ms; later ones draw
// the result from the viewer's camera. The script has a fixed camera of its own, so the walk
// doesn't depend on where the viewer looks from.
const char* const kViewerLunaLists[] = {"World\\Config\\res_luna.xml", "World\\Config\\res_luna_dressed.xml"};
constexpr uint32_t kViewerLunaFrameMs = 16;
const QVec3 kViewerLunaScriptCamera(0, -400, 150);

class CLunaScene : public CClockedViewerScene {
 public:
  CLunaScene(std::vector<SGirlScriptStep> steps, std::unique_ptr<CResManager> resources)
      : CClockedViewerScene(std::move(resources)), m_steps(std::move(steps)) {
    g_fGameTime = Ostrel_GetTime();
    m_girl.Load(true);
    m_lights.Set(QVec3(0, 0, 500), QVec3(255, 255, 255), QVec3(128, 128, 128));
  }
  ~CLunaScene() override {
    // The body runs before the base class is destroyed, so the parts are released while the
    // scene's resources still exist.
    m_girl.Unload();
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = m_girl.GetPart(0)->GetPos() + QVec3(0, 0, 32);
    *radius = 45;
  }

  void Draw(const QMatrix& viewProjection, uint32_t) override {
    // The flag keeps the script from running again, which would move her on from where the last
    // run ended.
    if (!m_bPlayed) {
      m_bPlayed = true;
      Play();
    }
    AimCamera(viewProjection);
    ClearZBuffer();
    m_girl.SetViewProj(&m_mViewProjection, &m_lights);
    m_girl.Draw();
    m_girl.ToggleDustFrame(m_mViewProjection);
    m_girl.DrawGauge();
    SetZBufferState(true, true);
  }

 private:
  // The script on the virtual clock, frame by frame, each frame's pose blended.
  void Play() {
    const float dt = kViewerLunaFrameMs / 1000.0f;
    for (const SGirlScriptStep& s : m_steps) {
      for (int i = 0; i < CCompositeGirl::kParts; ++i) {
        CWorldGirl* part = m_girl.GetPart(i);
        // R switches running by each part's own flag, J jumps, and any other step sets the axes.
        // Each part gets the same order, so the outfit keeps up with the body.
        if (s.action == 'R')
          part->IsRunningFlag() ? part->StopRunning() : part->StartRunning();
        else if (s.action == 'J')
          part->StartJump(50, 0);
        else {
          part->SetAxisX(s.side);
          part->SetAxisY(s.forward);
        }
      }
      // R and J take no time: the frames that show them belong to the next step with seconds.
      if (s.action)
        continue;
      // Whole frames only: 0.5 s takes 32 frames, or 0.512 s. A step of 0 s sets the axes and
      // plays nothing.
      for (float t = 0; t < s.seconds; t += dt) {
        // The clock moves first, so the game time read below belongs to this frame.
        m_uVirtualMs += kViewerLunaFrameMs;
        g_fGameTime = Ostrel_GetTime();
        g_fFrameTime = dt;
        m_girl.Update(kViewerLunaScriptCamera, dt);
        for (int i = 0; i < CCompositeGirl::kParts; ++i)
          m_girl.GetPart(i)->GetModel()->Update();
      }
    }
  }

  std::vector<SGirlScriptStep> m_steps;
  CCompositeGirl m_girl;
  CLightPair m_lights;
  bool m_bPlayed = false;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerLuna(const std::string& argument) {
  bool keys = false;
  std::vector<SGirlScriptStep> steps;
  // A script is required: an argument that parses as key control is refused like a malformed one.
  if (!ParseViewerGirlArgument(argument, &keys, &steps) || keys) {
    std::fprintf(stderr, "luna: expected SIDE,FORWARD,SECONDS steps with R and J, got \"%s\"\n", argument.c_str());
    return nullptr;
  }
  auto resources = LoadViewerLists("luna", {std::begin(kViewerLunaLists), std::end(kViewerLunaLists)});
  if (!resources)
    return nullptr;
  return std::make_unique<CLunaScene>(std::move(steps), std::move(resources));
}
