// The "creatures" mode: a sector's creatures and villagers alive, with labels.
#include "tools/viewer/ViewerCreatures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/OstrelTimer.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "scene/levelloader.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "scene/staticobj.h"
#include "tools/viewer/ViewerTestScene.h"
#include "world/creaturepath.h"
#include "world/worldnpc.h"

namespace {

const QVec3 kSun(600, -900, 1200);
const QVec3 kSunColour(110, 105, 95);
const QVec3 kSkyColour(70, 72, 85);
const QVec3 kAmbient(40, 40, 45);
// Length of one simulation step in seconds.
constexpr float kCreaturesStep = 1.0f / 30;
// The flower of the sample sector; the listener walks past it along x.
const QVec3 kFlower(350, 0, 0);

// Runs a sector's creatures and villagers in fixed steps up to the frame's time, then queues the
// visible objects and the labels for one sorted draw.
class CCreatureScene : public CViewerCreatureScene {
 public:
  explicit CCreatureScene(std::unique_ptr<CResManager> resources) : m_pResources(std::move(resources)) {
    // The scene's time is added to the game time found here, so the global clock goes on from its
    // value instead of jumping back to zero.
    m_fStart = g_fGameTime;
    m_lights.m_vFirstPosition = m_lights.m_vSecondPosition = kSun;
    m_lights.m_vFirstColour = kSunColour;
    m_lights.m_vSecondColour = kSkyColour;
    m_camera.SetNearFar(1, 20000);
  }
  ~CCreatureScene() override {
    // The creatures and villagers go before the sector's objects, those before their resources.
    m_creatures.Clear();
    m_villagers.Clear();
    m_sector.Clear();
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  // Static objects get their light once, here; animated ones get theirs in every Draw. The
  // creature and villager lists are filled from the loaded sector, so they come after LoadText.
  bool Load(const char* sectorFile) {
    if (!m_sector.LoadText(sectorFile))
      return false;
    for (CSceneClone* c : m_sector.GetClones())
      if (auto* o = dynamic_cast<CStaticObj*>(c->object))
        o->SetLights(kSun, kSunColour, 1, kSun, kSkyColour, 0, kAmbient);
    m_creatures.Load(&m_sector);
    m_sector.CreateNPCs(&m_villagers);
    return true;
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = QVec3(0, 0, 40);
    *radius = 300;
  }
  int GetCreatureCount() const override { return m_creatures.GetCount(); }
  int GetVillagerCount() const override { return m_villagers.GetCount(); }
  QVec3 GetCreaturePosition(int i) const override {
    return m_creatures.Get(i)->GetObject()->GetModel()->m_vPosition;
  }
  // Swings 250 to either side of the flower's x, from 100 to 600, at y -40. A full swing takes
  // about 10.5 s.
  QVec3 GetListener(float seconds) const override {
    return kFlower + QVec3(250 * std::sin(0.6f * seconds), -40, 0);
  }

  void Draw(const QMatrix& viewProjection, uint32_t timeMs) override {
    g_fFrameTime = 0;
    // The viewer's matrix gives only the eye; the camera is aimed afresh at the same centre that
    // GetBounds reports.
    m_camera.SetPosition(EyeFromViewProjection(viewProjection));
    m_camera.LookAt(QVec3(0, 0, 40), QVec3(0, 0, 1));
    m_camera.MakeCurrent();
    const QMatrix& vp = m_camera.GetViewProjection();
    const QVec3& eye = m_camera.GetPosition();

    // Every animated object lit by the sun; villagers and camera-lit creatures
    // replace that with their own light as they update.
    for (CSceneClone* c : m_sector.GetClones())
      if (auto* a = dynamic_cast<CAnimatedObj*>(c->object))
        a->SetViewProjection(&vp, &m_lights);
    const float target = static_cast<float>(timeMs) / 1000.0f;
    // The body runs at least once, with dt 0 when no full step is due, so the first frame at time
    // zero still updates everything. At 50 ms from the start one step of 1/30 s runs and the
    // remainder waits. A time before m_fTime also gives a single pass with dt 0.
    do {
      const float dt = m_fTime + kCreaturesStep <= target ? kCreaturesStep : 0.0f;
      m_fTime += dt;
      // The global clock is set before the updates, so both lists run at the time of the step
      // being made.
      g_fGameTime = m_fStart + m_fTime;
      m_creatures.Update(dt, GetListener(m_fTime));
      m_villagers.Update(dt, GetListener(m_fTime));
    } while (m_fTime + kCreaturesStep <= target);

    ClearZBuffer();
    CSmartRenderer& renderer = *CSmartRenderer::GetInstance();
    for (CSceneClone* c : m_sector.GetClones()) {
      CObj* o = c->object;
      // Objects that are not visible from the eye are left out of the queue; only static ones that
      // pass still need this frame's matrix.
      if (!o->UpdateVisibility(eye))
        continue;
      if (auto* st = dynamic_cast<CStaticObj*>(o))
        st->SetViewProjection(&vp);
      renderer.Push(o);
    }
    // Labels are updated after the last step and with the camera already placed, then join the
    // queue before its keys are computed, so they are sorted with the objects.
    m_villagers.UpdateLabels(&m_camera);
    m_villagers.SubmitLabels(&renderer);
    renderer.ComputeKeys(eye, nullptr);
    renderer.Sort();
    renderer.Draw(nullptr);
    renderer.Reset();
  }

 private:
  std::unique_ptr<CResManager> m_pResources;  // outlives every object
  // Its objects are used by both lists below, which is why the destructor empties those first.
  CLevelLoaderSector m_sector;
  CCreatureList m_creatures;
  CWorldNPCList m_villagers;
  CLightPair m_lights;
  CQWCamera m_camera;
  float m_fStart = 0;
  float m_fTime = 0;
};

}  // namespace

// Splits at the first comma; whatever follows it, further commas included, is the sector's file
// name.
std::unique_ptr<CViewerScene> OpenViewerCreatures(const std::string& argument) {
  const size_t comma = argument.find(',');
  if (comma == std::string::npos) {
    std::fprintf(stderr, "creatures: expected LIST,SECTOR, got %s\n", argument.c_str());
    return nullptr;
  }
  const std::string list = argument.substr(0, comma), sector = argument.substr(comma + 1);
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  if (!resources->LoadList(list.c_str())) {
    std::fprintf(stderr, "creatures: %s is not a resource list\n", list.c_str());
    // The manager is freed on return and no scene exists yet to clear the pointer.
    g_pResManager = nullptr;
    return nullptr;
  }
  auto scene = std::make_unique<CCreatureScene>(std::move(resources));
  // From here the scene owns the manager, and its destructor clears the global pointer when
  // loading fails.
  if (!scene->Load(sector.c_str())) {
    std::fprintf(stderr, "creatures: %s does not load\n", sector.c_str());
    return nullptr;
  }
  return scene;
}
