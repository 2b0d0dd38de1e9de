// The "river" mode: the embedded river crossing on the virtual clock.
#include "tools/viewer/ViewerRiver.h"

#include <cstdio>
#include <cstdlib>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CKeySet.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "platform/win/PlatTime.h"
#include "resources/qwresource.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "world/CRiver.h"
#include "world/CRiverGirlCommands.h"
#include "world/CStoneGroup.h"

namespace {

// Runs the river crossing in steps of 16 ms and draws it through a camera of its own, not the
// viewer's matrix. Given a number of seconds, the scene replaces the millisecond clock with a
// virtual one, so the moment shown does not depend on how fast the program runs; with "keys" the
// real clock stays and the keyboard is read in each step. Load must succeed before Draw: it places
// the girl, sets the camera and activates the river.
const char* const kRiverLists[] = {"World\\Config\\res_luna.xml", "World\\Config\\res_luna_dressed.xml"};
constexpr uint32_t kViewerRiverFrameMs = 16;

class CRiverScene : public CViewerScene {
 public:
  CRiverScene(std::unique_ptr<CResManager> resources, float seconds, bool keys)
      : m_pResources(std::move(resources)), m_fSeconds(seconds), m_bKeys(keys), m_river(false) {
    // Read before the source is replaced, so the virtual clock goes on from the real time. The
    // function below captures this, so the destructor must take it out again.
    m_uClockBase = Plat_TimeGetTime();
    if (!m_bKeys)
      Plat_SetMillisecondSource([this] { return m_uClockBase + m_uVirtualMs; });
    g_fGameTime = Ostrel_GetTime();
    m_camera.SetNearFar(1, 20000);
    m_river.SetCamera(&m_camera);
  }
  ~CRiverScene() override {
    m_river.Deactivate();
    m_river.Unload();
    if (!m_bKeys)
      Plat_SetMillisecondSource({});
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  bool Load() {
    if (!m_river.Load())
      return false;
    // Luna stands a metre and a half before group0's end0 bank, on the side away
    // from the stones, wherever the level puts the stretch.
    QMatrix facing;
    MatrixIdentity(&facing);
    const CStoneGroup* group = m_river.GetGroup(0);
    // With end 0 at the origin and end 1 at (300, 0, 0), away becomes (-1, 0, 0), the girl stands
    // at (-59, 0, 0) and the camera at (-209, 0, 100). z is dropped before normalising, so a
    // height difference between the ends does not tilt the direction.
    QVec3 away = group->GetEnd(0) - group->GetEnd(1);
    away.z = 0;
    Vec3Normalize(&away, &away);
    const QVec3 place = group->GetEnd(0) + away * 59;
    m_river.PlaceGirl(place, facing);
    // The camera starts behind her, as the world's camera stands behind Luna.
    m_camera.SetPosition(place + away * 150 + QVec3(0, 0, 100));
    m_camera.LookAt(place, QVec3(0, 0, 1));
    m_river.SetupLights();
    return m_river.Activate();
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = m_river.GetGirl()->GetPosition();
    *radius = 200;
  }

  void Draw(const QMatrix&, uint32_t timeMs) override {
    // Without keys the target is fixed: the first Draw runs everything, about 500 steps for 8 s,
    // and later ones show the same moment. With keys each Draw catches up with the window's time.
    const float target = m_bKeys ? static_cast<float>(timeMs) / 1000 : m_fSeconds;
    const float dt = kViewerRiverFrameMs / 1000.0f;
    while (m_fTime < target) {
      // The virtual clock moves before g_fGameTime is read, so without keys the game time and
      // g_fDeltaTime advance together.
      m_uVirtualMs += kViewerRiverFrameMs;
      g_fGameTime = Ostrel_GetTime();
      g_fDeltaTime = dt;
      if (m_bKeys)
        UpdateKeyboard();
      m_river.Update();
      m_fTime += dt;
    }
    // Made current only after the steps, since the river's update moves the camera it was given.
    m_camera.MakeCurrent();
    m_river.SetupLights();
    ClearZBuffer();
    CSmartRenderer& renderer = *CSmartRenderer::GetInstance();
    m_river.SubmitObjects();
    m_river.SubmitGirl(&renderer);
    // The keys must be computed before the sort; Reset clears the shared renderer for the next
    // frame.
    renderer.ComputeKeys(m_camera.GetPosition(), nullptr);
    renderer.Sort();
    renderer.Draw(nullptr);
    renderer.Reset();
    m_river.Render();
    SetZBufferState(true, true);
  }

 private:
  std::unique_ptr<CResManager> m_pResources;  // outlives every object
  float m_fSeconds;
  bool m_bKeys;
  CQWCamera m_camera;
  CRiver m_river;
  float m_fTime = 0;
  uint32_t m_uClockBase = 0;
  uint32_t m_uVirtualMs = 0;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerRiver(const std::string& argument) {
  const bool keys = argument == "keys";
  // No argument means 8 s; text that is no number gives 0, the crossing before its first step.
  const float seconds = keys ? 0 : (argument.empty() ? 8 : std::strtof(argument.c_str(), nullptr));
  if (keys && !AreKeySetsCreated())
    CreateKeySets();
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  for (const char* list : kRiverLists)
    if (!resources->LoadList(list)) {
      g_pResManager = nullptr;
      std::fprintf(stderr, "river: %s did not load\n", list);
      return nullptr;
    }
  auto scene = std::make_unique<CRiverScene>(std::move(resources), seconds, keys);
  // When this fails, the scene's destructor clears the global manager and gives the clock back.
  if (!scene->Load()) {
    std::fprintf(stderr, "river: River\\Config\\res.xml did not load\n");
    return nullptr;
  }
  return scene;
}
