// The "testscene" mode: render objects placed by hand, seen from the viewer's turning
// eye through a CQWCamera, with the game's reverse depth and draw order.
#include "tools/viewer/ViewerTestScene.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/OstrelTimer.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "scene/lightpair.h"
#include "scene/property.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "scene/staticobj.h"

// Builds a small scene of props and animated figures by hand and draws it as the game would.
// OpenViewerTestScene publishes a resource manager and loads the list, and only then creates
// CTestScene, whose constructor looks up its animations there. Each Draw recovers the eye from the
// viewer's matrix, aims the scene's own camera from that point at the middle of the bounds, and
// pushes the visible objects into the shared smart renderer.
QVec3 EyeFromViewProjection(const QMatrix& viewProjection) {
  QMatrix inverse;
  // A matrix without an inverse has no eye to find, so the origin is returned.
  if (!MatrixInverse(&inverse, nullptr, &viewProjection))
    return QVec3(0, 0, 0);
  // The eye has clip coordinates (0, 0, c, 0): it is the third row of the inverse.
  const float w = inverse._34;
  // Dividing by w cancels the unknown factor c. A parallel projection gives w = 0, an eye at
  // infinity, and falls back to the origin.
  return w != 0 ? QVec3(inverse._31 / w, inverse._32 / w, inverse._33 / w) : QVec3(0, 0, 0);
}

namespace {

constexpr float kPi = 3.14159265f;

const QVec3 kViewerTestSceneSun(600, -900, 1200);
const QVec3 kViewerTestSceneSunColour(110, 105, 95);  // 0..255, 128 full
const QVec3 kViewerTestSceneSkyColour(70, 72, 85);    // second light and ambient of the figures
const QVec3 kViewerTestSceneAmbient(40, 40, 45);

QMatrix TurnZ(float angle) {
  QMatrix m;
  MatrixRotationZ(&m, angle);
  return m;
}

// The scene owns all its objects: the statics as raw pointers deleted in the destructor, the
// figures through unique_ptr.
class CTestScene : public CViewerScene {
 public:
  explicit CTestScene(std::unique_ptr<CResManager> resources) : m_pResources(std::move(resources)) {
    // The game clock at opening is the zero point for the times given to Draw.
    m_fStart = g_fGameTime;
    m_lights.m_vFirstPosition = m_lights.m_vSecondPosition = kViewerTestSceneSun;
    m_lights.m_vFirstColour = kViewerTestSceneSunColour;
    m_lights.m_vSecondColour = kViewerTestSceneSkyColour;

    AddStatic("ground", {0, 0, 0}, 0, {{"VisibleDistance", "-1"}});
    // Each crate turns by a hundredth of its x in radians: -1.6, -1.1 and 1.7, so no two stand
    // alike.
    for (const QVec3& p : {QVec3(-160, -40, 0), QVec3(-110, 60, 0), QVec3(170, -90, 0)})
      AddStatic("crate", p, p.x * 0.01f, {});
    for (const QVec3& p : {QVec3(150, 120, 0), QVec3(240, 20, 0), QVec3(-240, 170, 0)})
      AddStatic("tree", p, 0, {});
    // The near house shows its main model; the far one is beyond its short change band
    // and shows its far model.
    AddStatic("house", {-60, 280, 0}, 0, {});
    AddStatic("house", {330, 420, 0}, -0.4f, {{"StartChange", "300"}, {"EndChange", "500"}, {"StartFade", "4000"},
                                                {"VisibleDistance", "5000"}});
    // Translucent panes in front of the figures.
    AddStatic("pane", {-80, -230, 0}, 0.2f, {})->SetAlpha(64);
    AddStatic("panegold", {70, -210, 0}, -0.3f, {})->SetAlpha(80);
    // AddStatic appends, so the last two entries are the panes just made. Another static added
    // between them and this loop would be locked in place of a pane.
    for (CStaticObj* pane : {m_statics[m_statics.size() - 2], m_statics.back()})
      pane->m_bAlphaLocked = true;

    // The two walkers start half a cycle apart, so they are not in step.
    const struct {
      QVec3 position;
      const char* anim;
      float phase;
    } figures[] = {{{-50, -90, 0}, "scenefigure_walk", 0}, {{0, -130, 0}, "scenefigure_idle", 0.3f},
                   {{55, -85, 0}, "scenefigure_walk", 0.5f}};
    for (const auto& f : figures) {
      auto* figure = new CAnimatedObj("figure", "scenefigure", true);
      figure->SetPosition(f.position);
      figure->SetRotation(TurnZ(kPi));
      figure->GetModel()->m_vScale = QVec3(2, 2, 2);  // the figure is a child's height beside the props
      // A figure whose animation is not found is still added, just without a track.
      if (auto* anim = FindResource<CAnimRes>(CResManager::GROUP_ANIM, f.anim)) {
        figure->GetModel()->AddTrack(anim->m_pAnimator, 0, 1, true, PLAY_FORWARD);
        figure->GetModel()->SetPhase(anim->m_pAnimator, f.phase);
      }
      m_animated.emplace_back(figure);
    }
  }
  ~CTestScene() override {
    // The objects are deleted here, before the global pointer is cleared and before the manager
    // itself goes with the members.
    for (CStaticObj* s : m_statics)
      delete s;
    m_animated.clear();
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = QVec3(0, 40, 60);
    *radius = 420;
  }

  void Draw(const QMatrix& viewProjection, uint32_t timeMs) override {
    g_fFrameTime = 0;
    // The clock is set from the time asked for, not added up: timeMs 2500 gives m_fStart + 2.5,
    // however many frames came before.
    g_fGameTime = m_fStart + static_cast<float>(timeMs) / 1000.0f;
    QVec3 centre;
    float radius;
    GetBounds(&centre, &radius);
    // Only the eye point is taken from the viewer's matrix; the direction comes from the bounds
    // and the lens from m_camera.
    m_camera.SetPosition(EyeFromViewProjection(viewProjection));
    m_camera.LookAt(centre, QVec3(0, 0, 1));
    m_camera.MakeCurrent();
    const QMatrix& vp = m_camera.GetViewProjection();
    const QVec3& eye = m_camera.GetPosition();

    // The game's depth: cleared to 0, nearer is larger.
    ClearZBuffer();
    // The renderer is a single shared instance, so each frame must leave it ready for the next
    // one.
    CSmartRenderer& renderer = *CSmartRenderer::GetInstance();
    for (CStaticObj* s : m_statics)
      if (s->UpdateVisibility(eye)) {
        s->SetViewProjection(&vp);
        renderer.Push(s);
      }
    for (auto& a : m_animated)
      if (a->UpdateVisibility(eye)) {
        a->SetViewProjection(&vp, &m_lights);
        renderer.Push(a.get());
      }
    // The keys depend on this frame's eye and must be there before the sort. Reset comes last
    // because the next Draw pushes its visible objects afresh.
    renderer.ComputeKeys(eye, nullptr);
    renderer.Sort();
    renderer.Draw(nullptr);
    renderer.Reset();
  }

 private:
  // One name serves as both the object's name and its model. The returned pointer is for further
  // settings only; m_statics keeps the object.
  CStaticObj* AddStatic(const char* model, const QVec3& position, float turn,
                        std::initializer_list<std::pair<const char*, const char*>> properties) {
    auto* o = new CStaticObj(model, model);
    o->SetTransform(position, QVec3(1, 1, 1), TurnZ(turn));
    o->SetLights(kViewerTestSceneSun, kViewerTestSceneSunColour, 1, kViewerTestSceneSun, kViewerTestSceneSkyColour, 0, kViewerTestSceneAmbient);
    auto* set = new CPropertySet;
    for (const auto& p : properties)
      set->Add(p.first, p.second);
    // The set is handed over even when it is empty, and is not deleted in this class.
    o->SetPropertySet(set);
    m_statics.push_back(o);
    return o;
  }

  std::unique_ptr<CResManager> m_pResources;  // outlives every object
  std::vector<CStaticObj*> m_statics;
  std::vector<std::unique_ptr<CAnimatedObj>> m_animated;
  CLightPair m_lights;
  CQWCamera m_camera;
  float m_fStart = 0;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerTestScene(const std::string& argument) {
  auto resources = std::make_unique<CResManager>();
  // The global pointer is set before the list is loaded, and stays set for the scene's
  // constructor.
  g_pResManager = resources.get();
  if (!resources->LoadList(argument.c_str())) {
    std::fprintf(stderr, "scene: %s is not a resource list\n", argument.c_str());
    // No scene exists yet to clear the pointer, and the manager is freed on return, so it is
    // cleared by hand.
    g_pResManager = nullptr;
    return nullptr;
  }
  return std::make_unique<CTestScene>(std::move(resources));
}
