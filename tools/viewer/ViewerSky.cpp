// The "sky" mode: the world's sky effects around a camera of their own; the
// viewer's turning camera is not used, the argument chooses the view.
#include "tools/viewer/ViewerSky.h"
#include "tools/viewer/ViewerArgs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CVFS.h"
#include "effects/CCloudRing.h"
#include "effects/CSkyGradient.h"
#include "effects/CSpaceFx.h"
#include "effects/CSun.h"
#include "effects/CWaterSurface.h"
#include "game/CFrameTime.h"
#include "resources/qwresource.h"
#include "scene/qwcamera.h"

namespace {

const char kSkyList[] = "World\\Config\\res_sky.xml";
constexpr float kDegrees = 3.14159265f / 180;

// The world's sun stands 1000 units out along its light direction.
QVec3 SunOffset() {
  QVec3 light(-148, 396, 333);
  return light * (1000 / Vec3Length(&light));
}

class CSkyScene : public CViewerScene {
 public:
  CSkyScene(const SViewerSkyArgs& args, std::unique_ptr<CResManager> resources)
      : m_Args(args),
        m_pResources(std::move(resources)),
        m_Clouds(20, "cloud"),
        m_Sun(SunOffset()),
        m_Motes(m_MoteFactory, 200, "magic2") {
    m_Camera.SetFov(60);
    m_Camera.SetNearFar(1, 20000);
  }
  ~CSkyScene() override {
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = QVec3(0, 0, 0);
    *radius = 100;
  }

  void Draw(const QMatrix&, uint32_t timeMs) override {
    // The effects move on by the time since the last frame (none for the first).
    CFrameTime frame;
    frame.time = static_cast<float>(timeMs) / 1000;
    frame.dt = m_bStarted ? std::clamp(frame.time - m_fLastTime, 0.0f, 0.1f) : 0;
    m_bStarted = true;
    m_fLastTime = frame.time;

    const float yaw = m_Args.yaw * kDegrees, pitch = m_Args.pitch * kDegrees;
    const QVec3 view(std::sin(yaw) * std::cos(pitch), std::cos(yaw) * std::cos(pitch), std::sin(pitch));
    const QVec3 eye(0, 0, 200);
    const QVec3 target = eye + view;
    m_Camera.SetPosition(eye);
    m_Camera.LookAt(target, QVec3(0, 0, 1));
    m_Camera.Update();
    const QMatrix& viewProjection = m_Camera.GetViewProjection();

    m_Clouds.Update(eye, target, &viewProjection, eye, frame.dt);
    m_Sun.Update(frame.dt, view, eye);
    m_Water.Update(&frame, &m_Camera);
    m_Motes.Update(frame.dt, eye, view);

    // The game's depth runs the other way: far is 0, nearer is larger.
    ClearZBuffer();
    ResetRenderStates();
    SetZBufferState(true, false);
    m_Gradient.Render(view);
    m_Clouds.Render();
    m_Sun.Render(&viewProjection);
    m_Water.Render(&m_Camera, 0, false);
    m_Motes.Render(&viewProjection);
    m_Sun.RenderGlare();
    ResetRenderStates();
  }

 private:
  SViewerSkyArgs m_Args;
  std::unique_ptr<CResManager> m_pResources;
  CQWCamera m_Camera;
  CSkyGradient m_Gradient;
  CCloudRing m_Clouds;
  CSun m_Sun;
  CWaterSurface m_Water;
  CSpaceParticleFactory m_MoteFactory;
  CSpaceFx m_Motes;
  bool m_bStarted = false;
  float m_fLastTime = 0;
};

}  // namespace

bool ParseViewerSkyArgument(const std::string& argument, SViewerSkyArgs* args) {
  std::vector<std::string> parts = SplitViewerArgument(argument);
  SViewerSkyArgs a;
  if (parts.size() != 2 || !ParseViewerFloat(parts[0], &a.yaw) || !ParseViewerFloat(parts[1], &a.pitch) || a.pitch < -89 ||
      a.pitch > 89)
    return false;
  *args = a;
  return true;
}

std::unique_ptr<CViewerScene> OpenViewerSky(const std::string& argument) {
  SViewerSkyArgs args;
  if (!ParseViewerSkyArgument(argument, &args)) {
    std::fprintf(stderr, "sky: expected YAW,PITCH in degrees (pitch -89..89), got \"%s\"\n", argument.c_str());
    return nullptr;
  }
  // A missing list would be fatal to the resource manager: say so instead.
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(kSkyList) : nullptr;
  if (!file) {
    std::fprintf(stderr, "sky: the game folder has no %s\n", kSkyList);
    return nullptr;
  }
  g_pFileOpener->Close(file);
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  resources->LoadList(kSkyList);
  return std::make_unique<CSkyScene>(args, std::move(resources));
}
