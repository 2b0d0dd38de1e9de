// The "hitit" mode: the robot crouches for 1.5 s and jumps; Luna raises the bat
// from the start and swings as the robot rises past 12 above home; a strike in the
// hit zone launches it towards a marker 95 away and flashes the bat's tip. The
// script runs on a virtual clock up to the asked time, then the scene is drawn.
#include "tools/viewer/ViewerHitIt.h"

#include <cstdio>
#include <cstdlib>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/OstrelTimer.h"
#include "minigames/hitit/CHitItLuna.h"
#include "minigames/hitit/CHitItRobot.h"
#include "platform/win/PlatTime.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "tools/viewer/ViewerTestScene.h"

namespace {

constexpr uint32_t kViewerHitItFrameMs = 16;
const QVec3 kRobotHome(20, 0, 0);

// The script is played once and the result kept, so later draws show the same moment from wherever
// the orbit has moved.
class CHitItScene : public CViewerScene {
 public:
  CHitItScene(float seconds, std::unique_ptr<CResManager> resources)
      : m_fSeconds(seconds), m_pResources(std::move(resources)) {
    m_uClockBase = Plat_TimeGetTime();
    // From here the game's timer advances by what Play adds to m_uVirtualMs. The lambda holds
    // this, so the destructor must remove it.
    Plat_SetMillisecondSource([this] { return m_uClockBase + m_uVirtualMs; });
    g_fGameTime = Ostrel_GetTime();
    m_lights.Set(QVec3(0, -200, 500), QVec3(255, 255, 255), QVec3(128, 128, 128));
    // If the robot fails to load, Luna is not tried. The constructor still runs to its end, and
    // OpenViewerHitIt checks IsLoaded and drops the scene.
    m_bLoaded = m_robot.Load() && m_luna.Load(&m_camera);
    m_robot.Activate(&m_camera, &m_lights);
    m_robot.SetStartPosition(kRobotHome);
    m_robot.SetAimPoint(QVec3(20, 40, 0));
    m_robot.SetMarkerPoint(QVec3(20, 95, 0));
    m_robot.SetMarkerDistance(95);
    m_luna.Activate(&m_camera, &m_lights);
  }
  ~CHitItScene() override {
    // Both are unloaded while their resource manager still exists and is still the global one.
    m_luna.Unload();
    m_robot.Unload();
    Plat_SetMillisecondSource({});
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }
  bool IsLoaded() const { return m_bLoaded; }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = QVec3(10, 0, 35);
    *radius = 60;
  }

  void Draw(const QMatrix& viewProjection, uint32_t) override {
    QVec3 centre;
    float radius;
    GetBounds(&centre, &radius);
    // The eye comes from the viewer's orbit, but the look-at point is the centre given by
    // GetBounds.
    m_camera.SetPosition(EyeFromViewProjection(viewProjection));
    m_camera.LookAt(centre, QVec3(0, 0, 1));
    m_camera.MakeCurrent();
    m_camera.Update();
    // Played here and not in the constructor because Play renders Luna, which needs the camera set
    // up above. The depth clear comes afterwards, so those renders leave no depth behind in the
    // picture.
    if (!m_bPlayed) {
      m_bPlayed = true;
      Play();
    }
    ClearZBuffer();
    m_luna.Render();
    m_robot.Render();
    SetZBufferState(true, true);
  }

 private:
  // Runs the script in 16 ms steps from the crouch to the asked time. The step count rounds up:
  // 1.9 s takes 119 steps and leaves the virtual clock at 1904 ms.
  void Play() {
    const float dt = kViewerHitItFrameMs / 1000.0f;
    m_robot.StartCrouch();
    m_luna.BeginWindUp();
    bool swung = false;
    for (float t = 0; t < m_fSeconds; t += dt) {
      m_uVirtualMs += kViewerHitItFrameMs;
      // The globals are refreshed after the clock moves and before the updates, so the step sees
      // its own time.
      g_fGameTime = Ostrel_GetTime();
      g_fFrameTime = dt;
      // The first step that can jump is at t = 1.504 (94 steps of 0.016). If the robot is not
      // fully crouched by then, the jump waits for that state.
      if (t >= 1.5f && m_robot.GetState() == CHitItRobot::STATE_CROUCHED)
        m_robot.Jump();
      // Height is measured from the robot's home. The swing also waits until Luna's bat is raised,
      // and the flag limits the script to one swing.
      if (!swung && m_robot.GetState() == CHitItRobot::STATE_JUMPING &&
          m_robot.GetPosition().z - kRobotHome.z >= 12 && m_luna.GetState() == CHitItLuna::STATE_RAISED) {
        m_luna.Swing();
        swung = true;
      }
      m_robot.Update(dt);
      m_luna.Update(dt);
      // Tested after both updates, so the strike moment and the robot's position belong to the
      // same step.
      if (m_luna.IsAtStrikeMoment() && m_robot.IsInHitZone()) {
        m_robot.Launch();
        m_luna.ShowHitFlash();
      }
      // The bat's points follow its pose.
      m_luna.Render();
    }
  }

  float m_fSeconds;
  std::unique_ptr<CResManager> m_pResources;
  CQWCamera m_camera;
  CLightPair m_lights;
  CHitItRobot m_robot;
  CHitItLuna m_luna;
  uint32_t m_uClockBase = 0;
  uint32_t m_uVirtualMs = 0;
  bool m_bLoaded = false;
  bool m_bPlayed = false;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerHitIt(const std::string& argument) {
  char* end = nullptr;
  const float seconds = argument.empty() ? 1.9f : std::strtof(argument.c_str(), &end);
  // With an empty argument end stays null, so it is read only for a non-empty one. The first test
  // refuses text with no number, the second refuses trailing characters.
  if (!argument.empty() && (end == argument.c_str() || *end || seconds < 0)) {
    std::fprintf(stderr, "hitit: expected SECONDS, got \"%s\"\n", argument.c_str());
    return nullptr;
  }
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  auto scene = std::make_unique<CHitItScene>(seconds, std::move(resources));
  // Returning here destroys the scene, whose destructor restores the clock and clears the global
  // manager.
  if (!scene->IsLoaded()) {
    std::fprintf(stderr, "hitit: the robot or Luna did not load\n");
    return nullptr;
  }
  return scene;
}
