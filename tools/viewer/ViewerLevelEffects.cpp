// The "leveleffects" mode: a level's clones lit by a sun, with the level effects
// its dummies describe, updated by the frame time the viewer's clock gives.
#include "tools/viewer/ViewerLevelEffects.h"

#include <algorithm>
#include <cstdio>

#include "Common/Render/Primitives/RenderStates.h"
#include "effects/CBirdManager.h"
#include "effects/CDandelion.h"
#include "effects/CLeafStreams.h"
#include "effects/CMagicCloud.h"
#include "effects/CMagicPear.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "scene/levelloader.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "scene/staticobj.h"
#include "tools/viewer/ViewerTestScene.h"

namespace {

// Loads a level, hands what its dummies describe to five effect managers and draws the effects
// moving over the level's clones. Load lights the static clones, fills the managers and runs them
// five seconds ahead, so the first picture shows them under way. Each Draw aims the camera,
// advances the managers by the capped time since the last picture, then draws in three passes: the
// clones through the shared renderer, the birds through it again, and the other four effects
// directly.
const QVec3 kViewerLevelEffectsSun(600, -900, 1200);
const QVec3 kViewerLevelEffectsSunColour(110, 105, 95);
const QVec3 kViewerLevelEffectsSkyColour(70, 72, 85);
const QVec3 kViewerLevelEffectsAmbient(40, 40, 45);
// The camera stays 700 units from the centre, so that the seeds (seen to 1000
// units), the pears (emitting within 1200) and the leaves (shown to 1000 units from
// their start) of the sample's sector stay in sight as it turns.
const QVec3 kCentre(0, -100, 100);
// ViewerCamera takes this radius to place the eye, so a change here also moves the camera against
// the ranges named above.
constexpr float kRadius = 250;
constexpr int kGreaterEqual = 5;

class CLevelEffectsScene : public CViewerLevelEffectsScene {
 public:
  explicit CLevelEffectsScene(std::unique_ptr<CResManager> resources) : m_pResources(std::move(resources)) {
    m_lights.m_vFirstPosition = m_lights.m_vSecondPosition = kViewerLevelEffectsSun;
    m_lights.m_vFirstColour = kViewerLevelEffectsSunColour;
    m_lights.m_vSecondColour = kViewerLevelEffectsSkyColour;
    m_camera.SetNearFar(1, 20000);
  }
  ~CLevelEffectsScene() override {
    m_level.Clear();
    // A manager published by a later scene is left in place.
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  bool Load(const char* levelFile) {
    if (!m_level.LoadLevel(levelFile))
      return false;
    for (int s = 0; s < m_level.GetSectorCount(); ++s)
      for (CSceneClone* c : m_level.GetSector(s)->GetClones())
        if (auto* o = dynamic_cast<CStaticObj*>(c->object))
          o->SetLights(kViewerLevelEffectsSun, kViewerLevelEffectsSunColour, 1, kViewerLevelEffectsSun, kViewerLevelEffectsSkyColour, 0, kViewerLevelEffectsAmbient);
    // The hand-offs in the order a game mode makes them.
    m_level.ExtractBirdPaths(&m_birds);
    m_level.ExtractDandelions(&m_dandelions);
    m_level.ExtractMagicPears(&m_pears);
    m_level.CreateLeafStreams(&m_leaves);
    m_level.AddMagicClouds(&m_clouds);
    // Five seconds before the first picture, seen from where the camera starts.
    const QVec3 eye = EyeFromViewProjection(ViewerCamera(kCentre, kRadius, 0));
    // 300 steps of 1/60 s make the five seconds. The managers thus advance in small steps as they
    // do between pictures, not in one jump of 5 s. m_uLastMs is not touched, so the viewer's clock
    // still starts at 0.
    for (int i = 0; i < 300; ++i)
      UpdateEffects(1.0f / 60, eye);
    return true;
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = kCentre;
    *radius = kRadius;
  }

  // Read from the managers at the time of the call, so right after Load the counts already include
  // the five seconds run ahead.
  SLevelEffectCounts GetCounts() const override {
    SLevelEffectCounts c;
    c.birdPaths = static_cast<int>(m_birds.GetPaths().size());
    // Birds roaming at random and birds following paths are counted together, while birdPaths
    // counts the paths themselves.
    c.flyingBirds = m_birds.GetRandomCount() + m_birds.GetPathBirdCount();
    c.clouds = m_clouds.GetCount();
    c.pears = m_pears.GetCount();
    c.emitters = m_dandelions.GetCount();
    c.streams = m_leaves.GetCount();
    for (int i = 0; i < m_leaves.GetCount(); ++i)
      c.leaves += m_leaves.GetStream(i)->GetLiveCount();
    return c;
  }

  void Draw(const QMatrix& viewProjection, uint32_t timeMs) override {
    // Taking the smaller time away keeps the unsigned difference from wrapping when the clock goes
    // back: last 2000 and now 1000 gives 0. From 1000 to 1016 ms it is 0.016 s, and a gap of 2 s
    // is cut to 0.1 s.
    const float dt = std::clamp(static_cast<float>(timeMs - std::min(timeMs, m_uLastMs)) / 1000, 0.0f, 0.1f);
    m_uLastMs = timeMs;
    m_camera.SetPosition(EyeFromViewProjection(viewProjection));
    m_camera.LookAt(kCentre, QVec3(0, 0, 1));
    m_camera.MakeCurrent();
    const QMatrix& vp = m_camera.GetViewProjection();
    const QVec3& eye = m_camera.GetPosition();
    // Done after the camera has moved, so the eye the managers get is the one this picture is
    // drawn from.
    UpdateEffects(dt, eye);

    ClearZBuffer();
    CSmartRenderer& renderer = *CSmartRenderer::GetInstance();
    for (int s = 0; s < m_level.GetSectorCount(); ++s)
      for (CSceneClone* c : m_level.GetSector(s)->GetClones()) {
        CObj* o = c->object;
        // There is no frustum test in this mode: each clone that UpdateVisibility accepts is
        // queued, even one behind the camera.
        if (!o->UpdateVisibility(eye))
          continue;
        if (auto* st = dynamic_cast<CStaticObj*>(o))
          st->SetViewProjection(&vp);
        else if (auto* a = dynamic_cast<CAnimatedObj*>(o))
          a->SetViewProjection(&vp, &m_lights);
        renderer.Push(o);
      }
    // The clones are drawn and the queue is reset before the birds go in, so the two never share a
    // sort.
    Flush(renderer, eye);
    // The birds in a queue of their own: their transform is set once for all of them.
    m_birds.SetViewProj(vp);
    m_birds.AddToRenderer(&renderer);
    Flush(renderer, eye);

    // Set after the last flush, because the queued objects may leave other states behind. The four
    // managers below draw without the renderer and share these settings.
    SetZFunc(kGreaterEqual);
    SetZBufferState(true, false);
    SetAlphaTest(false, 0);
    SetBlendAlpha();
    m_clouds.Render(vp);
    m_pears.Render(vp);
    m_dandelions.Render(vp);
    m_leaves.Render(vp);
  }

 private:
  // Used by both the run ahead in Load and by Draw, so a manager added here takes part in both.
  void UpdateEffects(float dt, const QVec3& eye) {
    m_birds.Update(dt, eye);
    m_clouds.Update(dt, eye);
    m_pears.Update(dt, eye);
    m_dandelions.Update(dt, eye);
    m_leaves.Update(dt, eye);
  }
  // One complete pass of the shared renderer: keys from the eye, the sort by them, the drawing,
  // then the reset that lets the next pass start anew.
  static void Flush(CSmartRenderer& renderer, const QVec3& eye) {
    renderer.ComputeKeys(eye, nullptr);
    renderer.Sort();
    renderer.Draw(nullptr);
    renderer.Reset();
  }

  std::unique_ptr<CResManager> m_pResources;  // outlives every object
  CEditorLevelLoader m_level;
  CLightPair m_lights;
  CQWCamera m_camera;
  // The managers are destroyed after the destructor's body has cleared the level and before
  // m_pResources goes. Their own clean-up therefore can't count on the level's clones.
  CBirdManager m_birds;
  CMagicCloudManager m_clouds;
  CMagicPearManager m_pears;
  CDandelionManager m_dandelions;
  CLeafStreams m_leaves;
  uint32_t m_uLastMs = 0;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerLevelEffects(const std::string& argument) {
  // The first comma divides the two names; without one nothing has been created yet, and the
  // function just returns.
  const size_t comma = argument.find(',');
  if (comma == std::string::npos) {
    std::fprintf(stderr, "leveleffects: expected LIST,LEVEL, got %s\n", argument.c_str());
    return nullptr;
  }
  const std::string list = argument.substr(0, comma), level = argument.substr(comma + 1);
  auto resources = std::make_unique<CResManager>();
  // Published before LoadList and before the level loads, so code that reaches the resources
  // through the global finds this manager.
  g_pResManager = resources.get();
  if (!resources->LoadList(list.c_str())) {
    std::fprintf(stderr, "leveleffects: %s is not a resource list\n", list.c_str());
    // The manager is destroyed on return, and the global would be left dangling.
    g_pResManager = nullptr;
    return nullptr;
  }
  auto scene = std::make_unique<CLevelEffectsScene>(std::move(resources));
  if (!scene->Load(level.c_str())) {
    std::fprintf(stderr, "leveleffects: %s names no sector that loads\n", level.c_str());
    // Dropping the scene is enough here: its destructor clears the level and withdraws the
    // manager.
    return nullptr;
  }
  return scene;
}
