// The "level" mode: every sector of a level file, lit by a sun and a sky light,
// culled by the camera's frustum and drawn in the game's order.
#include "tools/viewer/ViewerLevel.h"

#include <algorithm>
#include <cstdio>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/OstrelTimer.h"
#include "effects/CDecorationFactory.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "scene/frustum.h"
#include "scene/levelloader.h"
#include "scene/lightpair.h"
#include "scene/niceobjectbase.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "scene/staticobj.h"
#include "tools/viewer/ViewerTestScene.h"

namespace {

// Loads a resource list and a level file, then keeps the level as a scene that can be drawn for
// whatever time the caller gives. OpenViewerLevel publishes the resource manager in g_pResManager
// before anything loads, and the scene then owns it. Load lights the static clones and measures
// clones and decorations for the bounds the viewer frames. Each Draw sets the game clock, aims the
// camera, queues the visible clones, hands the same renderer to the level's decorations, then
// sorts and draws the queue.
const QVec3 kSun(600, -900, 1200);
const QVec3 kSunColour(110, 105, 95);
const QVec3 kSkyColour(70, 72, 85);
const QVec3 kAmbient(40, 40, 45);

class CLevelScene : public CViewerLevelScene {
 public:
  explicit CLevelScene(std::unique_ptr<CResManager> resources) : m_pResources(std::move(resources)) {
    // Draw adds the picture's time to this: a scene opened at game time 12 s shows 12.5 s at 500
    // ms.
    m_fStart = g_fGameTime;
    m_lights.m_vFirstPosition = m_lights.m_vSecondPosition = kSun;
    m_lights.m_vFirstColour = kSunColour;
    m_lights.m_vSecondColour = kSkyColour;
    m_camera.SetNearFar(1, 20000);  // the frustum reaches past the whole level
  }
  ~CLevelScene() override {
    m_level.Clear();  // the objects before their resources
    // Only this scene's own manager is withdrawn; if another scene has published its own since,
    // the global stays as it is.
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  bool Load(const char* levelFile) {
    // The sectors build their decorations while they load.
    {
      // The builders live for this block only: they exist while LoadLevel runs and are gone before
      // the clones are lit, also on the failed return.
      CDecorationBuilders builders;
      if (!m_level.LoadLevel(levelFile))
        return false;
    }
    // Lit once, as a game mode does after loading; bounds over every clone.
    QVec3 low(1e30f, 1e30f, 1e30f), high(-1e30f, -1e30f, -1e30f);
    for (int s = 0; s < m_level.GetSectorCount(); ++s)
      for (CSceneClone* c : m_level.GetSector(s)->GetClones()) {
        // Animated clones are passed over here, as they get their lights in each Draw.
        if (auto* o = dynamic_cast<CStaticObj*>(c->object))
          o->SetLights(kSun, kSunColour, 1, kSun, kSkyColour, 0, kAmbient);
        QVec3 p;
        c->object->GetPosition(&p);
        // The box starts inverted, so the first position sets both corners. Only positions count,
        // not the size of the objects.
        low = QVec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = QVec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        ++m_iClones;
      }
    for (int s = 0; s < m_level.GetSectorCount(); ++s) {
      CLevelLoaderSector* sector = m_level.GetSector(s);
      // The braced list holds pointers, so no container is copied; it compiles only while all of
      // them have the same type, and a kind kept in another container needs its own loop.
      for (const auto* kind : {&sector->m_niceObjects, &sector->m_grass, &sector->m_staticQuads,
                               &sector->m_waterSputters, &sector->m_waterFalls, &sector->m_butterflies,
                               &sector->m_volumeLights})
        for (CNiceObjectBase* o : *kind) {
          const QVec3& p = o->GetPosition();
          low = QVec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
          high = QVec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
          ++m_iDecorations;
        }
    }
    // With nothing measured the box is still inverted, so the default centre and radius are kept.
    if (m_iClones || m_iDecorations) {
      m_vCentre = (low + high) * 0.5f + QVec3(0, 0, 60);
      const QVec3 half = (high - low) * 0.5f;
      // Half the box's diagonal, at least 300. A box from (0, 0, 0) to (800, 600, 0) has the half
      // size (400, 300, 0), so the radius is 500 and the centre (400, 300, 60).
      m_fRadius = std::max(300.0f, Vec3Length(&half));
    }
    return true;
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = m_vCentre;
    *radius = m_fRadius;
  }
  int GetCloneCount() const override { return m_iClones; }
  int GetSubmittedCount() const override { return m_iSubmitted; }
  int GetDecorationCount() const override { return m_iDecorations; }

  void Draw(const QMatrix& viewProjection, uint32_t timeMs) override {
    g_fFrameTime = 0;
    g_fGameTime = m_fStart + static_cast<float>(timeMs) / 1000.0f;
    // The decorations move by the time since the last frame (none in the first).
    const float dt = timeMs > m_uLastMs ? std::min(static_cast<float>(timeMs - m_uLastMs) / 1000.0f, 0.1f) : 0.0f;
    // Stored even when the clock went back: after a step from 5000 to 1000 ms that picture has dt
    // 0, and the next one at 1016 ms moves by 0.016 s. Longer gaps are cut to 0.1 s.
    m_uLastMs = timeMs;
    // Only the eye comes from the viewer's matrix; the direction and the projection are the
    // scene's own camera's.
    m_camera.SetPosition(EyeFromViewProjection(viewProjection));
    m_camera.LookAt(m_vCentre, QVec3(0, 0, 1));
    m_camera.MakeCurrent();
    const QMatrix& vp = m_camera.GetViewProjection();
    const QVec3& eye = m_camera.GetPosition();
    QVec3 target;
    m_camera.GetTargetPoint(&target);
    // Taken after the camera is aimed, so that culling fits this picture and not the last one.
    const CFrustum frustum(m_camera);

    ClearZBuffer();
    CSmartRenderer& renderer = *CSmartRenderer::GetInstance();
    m_iSubmitted = 0;
    for (int s = 0; s < m_level.GetSectorCount(); ++s)
      for (CSceneClone* c : m_level.GetSector(s)->GetClones()) {
        CObj* o = c->object;
        // UpdateVisibility runs for each clone, the frustum test only for those it accepts.
        // Swapped, clones outside the frustum would miss their update.
        if (!o->UpdateVisibility(eye) ||
            !frustum.IsSphereVisible(CBoundingSphere(o->GetBoundingCentre(), o->m_fBoundingRadius)))
          continue;
        if (auto* st = dynamic_cast<CStaticObj*>(o))
          st->SetViewProjection(&vp);
        else if (auto* a = dynamic_cast<CAnimatedObj*>(o))
          a->SetViewProjection(&vp, &m_lights);
        renderer.Push(o);
        ++m_iSubmitted;
      }
    // These calls get the renderer before the keys are computed, so whatever they push is sorted
    // among the clones.
    m_level.Render(&renderer, eye, target, vp, dt, &frustum);
    for (int s = 0; s < m_level.GetSectorCount(); ++s) {
      m_level.GetSector(s)->RenderWaterSputters(&renderer, eye, target, vp, dt, &frustum);
      m_level.GetSector(s)->RenderWaterFalls(&renderer, eye, target, vp, dt, &frustum);
    }
    // The keys must exist before the sort that uses them. The renderer is one shared instance, so
    // Reset ends the frame before anyone queues again.
    renderer.ComputeKeys(eye, nullptr);
    renderer.Sort();
    renderer.Draw(nullptr);
    renderer.Reset();
    m_level.UpdateVolumeLights(eye, target, vp);
  }

 private:
  std::unique_ptr<CResManager> m_pResources;  // outlives every object
  CEditorLevelLoader m_level;
  CLightPair m_lights;
  CQWCamera m_camera;
  QVec3 m_vCentre{0, 0, 60};
  float m_fRadius = 300;
  int m_iClones = 0;
  int m_iSubmitted = 0;
  int m_iDecorations = 0;
  uint32_t m_uLastMs = 0;
  float m_fStart = 0;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerLevel(const std::string& argument) {
  // Split at the first comma, so a later comma stays part of the level's name.
  const size_t comma = argument.find(',');
  if (comma == std::string::npos) {
    std::fprintf(stderr, "level: expected LIST,LEVEL, got %s\n", argument.c_str());
    return nullptr;
  }
  const std::string list = argument.substr(0, comma), level = argument.substr(comma + 1);
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  if (!resources->LoadList(list.c_str())) {
    std::fprintf(stderr, "level: %s is not a resource list\n", list.c_str());
    // The local manager dies on return, so the global must not go on pointing at it.
    g_pResManager = nullptr;
    return nullptr;
  }
  auto scene = std::make_unique<CLevelScene>(std::move(resources));
  if (!scene->Load(level.c_str())) {
    std::fprintf(stderr, "level: %s names no sector that loads\n", level.c_str());
    // From here the scene owns the manager, and its destructor clears both the level and the
    // global.
    return nullptr;
  }
  return scene;
}
