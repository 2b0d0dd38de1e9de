// The "meditation" mode: a meditation spot from the sample sector, meditating.
#include "tools/viewer/ViewerMeditation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CVFS.h"
#include "game/CGameData.h"
#include "game/CKeySet.h"
#include "game/CSaveSlot.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "scene/levelloader.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "scene/staticobj.h"
#include "tools/viewer/ViewerTestScene.h"
#include "world/CCompositeBoringGame.h"

namespace {

// Parses a fill and a time, loads the game's lists and a level, and shows the level's first
// meditation spot as a live scene. OpenViewerMeditation makes the resource manager and hands it to
// the scene; Load then builds the level and the game and runs them to the requested time, and Draw
// goes on from there with the viewer's clock. Both paths go through Step. While it lives, the
// scene holds two pieces of global state, g_pResManager and one byte of the live save slot, and
// its destructor gives both back.
const char* const kLists[] = {"World\\Config\\res_meditation.xml", "World\\Config\\res_charge.xml",
                              "General\\Config\\meditationview.xml"};
const char kLevel[] = "World\\Levels\\Meditation.txt";
const QVec3 kMeditationSun(600, -900, 1200);
const QVec3 kMeditationSunColour(110, 105, 95);
const QVec3 kMeditationSkyColour(70, 72, 85);
const QVec3 kMeditationAmbient(40, 40, 45);
constexpr float kDt = 1.0f / 60;

class CMeditationScene : public CViewerScene {
 public:
  // The manager must already be in g_pResManager when this runs. The slot's byte is saved before
  // it is overwritten, and the key sets made here are paired with DestroyKeySets in the
  // destructor.
  CMeditationScene(std::unique_ptr<CResManager> resources, float progress)
      : m_pResources(std::move(resources)), m_fProgress(progress) {
    m_lights.Set(kMeditationSun, QVec3(255, 255, 255), QVec3(128, 128, 128));
    m_camera.SetNearFar(1, 20000);
    CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
    m_uSavedFlag = slot.GetByte(CSaveSlot::OFS_EVIL_PARROTS);
    slot.SetByte(CSaveSlot::OFS_EVIL_PARROTS, 1);
    CreateKeySets();
  }
  // The game was built from the level's dummies, so it goes first, then the level. The manager is
  // freed last, as a member. The global is cleared only if it still points at this scene's
  // manager, so one installed since is left alone.
  ~CMeditationScene() override {
    m_pGame.reset();
    m_level.Clear();
    DestroyKeySets();
    CGameData::GetInstance()->GetLiveSlot().SetByte(CSaveSlot::OFS_EVIL_PARROTS, m_uSavedFlag);
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  // After false there may be no sector or no game, and Draw checks for neither, so the caller must
  // drop the scene.
  bool Load(float seconds) {
    if (!m_level.LoadLevel(kLevel) || m_level.GetSectorCount() < 1)
      return false;
    for (CSceneClone* c : m_level.GetSector(0)->GetClones())
      if (auto* o = dynamic_cast<CStaticObj*>(c->object))
        o->SetLights(kMeditationSun, kMeditationSunColour, 1, kMeditationSun, kMeditationSkyColour, 0, kMeditationAmbient);
    m_pGame = std::make_unique<CCompositeBoringGame>(m_level.GetSector(0)->GetDummies());
    if (m_pGame->GetSpotCount() < 1)
      return false;
    // Centre() is measured from this point, so it has to be set before the eye is worked out
    // below.
    m_vSpot = m_pGame->GetSpot(0)->GetSpot();
    m_pGame->SelectSpot(m_vSpot);
    m_pGame->SetMeditationMode(true);
    const QVec3 eye = EyeFromViewProjection(ViewerCamera(Centre(), 120, 0));
    // Whole steps only: 2 s takes about 120 of them, 0 s takes none, and 0.01 s still takes one
    // full step.
    for (float t = 0; t < seconds; t += kDt)
      Step(kDt, eye);
    return true;
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = Centre();
    *radius = 120;
  }

  void Draw(const QMatrix& viewProjection, uint32_t timeMs) override {
    // The inner minimum keeps the unsigned difference from wrapping when the clock goes back: 500
    // after 900 gives 0. A pause of 3 s advances the game by just 0.1 s.
    const float dt = std::clamp(static_cast<float>(timeMs - std::min(timeMs, m_uLastMs)) / 1000, 0.0f, 0.1f);
    m_uLastMs = timeMs;
    m_camera.SetPosition(EyeFromViewProjection(viewProjection));
    m_camera.LookAt(Centre(), QVec3(0, 0, 1));
    m_camera.MakeCurrent();
    // Kept in a member because the objects and the game are given its address, not a value.
    m_mViewProjection = m_camera.GetViewProjection();
    const QVec3& eye = m_camera.GetPosition();
    Step(dt, eye);
    ClearZBuffer();
    CSmartRenderer& renderer = *CSmartRenderer::GetInstance();
    for (CSceneClone* c : m_level.GetSector(0)->GetClones()) {
      if (!c->object->UpdateVisibility(eye))
        continue;
      if (auto* st = dynamic_cast<CStaticObj*>(c->object))
        st->SetViewProjection(&m_mViewProjection);
      renderer.Push(c->object);
    }
    m_pGame->SetViewProjection(&m_mViewProjection, &m_lights);
    for (int i = 0; i < m_pGame->GetSpotCount(); ++i) {
      m_pGame->GetSpot(i)->GetCrow()->UpdateVisibility(eye);
      m_pGame->GetSpot(i)->GetProp()->UpdateVisibility(eye);
    }
    m_pGame->Render(&renderer, nullptr, nullptr);
    // The keys depend on the eye and must be there before Sort. The effects are drawn once the
    // sorted queue is done.
    renderer.ComputeKeys(eye, nullptr);
    renderer.Sort();
    renderer.Draw(nullptr);
    renderer.Reset();
    m_pGame->RenderEffects(m_mViewProjection, eye);
    SetZBufferState(true, true);
  }

 private:
  QVec3 Centre() const { return m_vSpot + QVec3(0, 0, 110); }
  // Luna stands a little in front of the spot, her bar held at the given fill.
  void Step(float dt, const QVec3& eye) {
    // Written again before each update, so the game never starts a step from another fill.
    m_pGame->GetPanel().GetLuna().SetFill(m_fProgress);
    QVec3 view = Centre() - eye;
    Vec3Normalize(&view, &view);
    m_pGame->Update(dt, m_vSpot + QVec3(0, -30, 0), eye, view, false);
  }

  std::unique_ptr<CResManager> m_pResources;  // outlives every object
  float m_fProgress;
  CEditorLevelLoader m_level;
  std::unique_ptr<CCompositeBoringGame> m_pGame;
  CLightPair m_lights;
  CQWCamera m_camera;
  QMatrix m_mViewProjection;
  QVec3 m_vSpot{0, 0, 0};
  uint8_t m_uSavedFlag = 0;
  uint32_t m_uLastMs = 0;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerMeditation(const std::string& argument) {
  char* end = nullptr;
  const float progress = std::strtof(argument.c_str(), &end);
  float seconds = 2;
  // "0.6" keeps the default of 2 s and "0.6,3" sets 3; "0.6,3x" fails on the text left over.
  if (end == argument.c_str() || progress < 0 || progress > 1 ||
      (*end && (*end != ',' || (seconds = std::strtof(end + 1, &end), *end) || seconds < 0))) {
    std::fprintf(stderr, "meditation: expected PROGRESS[,SECONDS] with PROGRESS 0..1, got \"%s\"\n", argument.c_str());
    return nullptr;
  }
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  for (const char* list : kLists) {
    CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(list) : nullptr;
    // Opening the list only tests that it exists; it is closed at once and LoadList takes it by
    // name.
    if (!file || (g_pFileOpener->Close(file), !resources->LoadList(list))) {
      std::fprintf(stderr, "meditation: the game folder has no list %s\n", list);
      // Cleared before the local manager is freed on return, or the global would be left dangling.
      g_pResManager = nullptr;
      return nullptr;
    }
  }
  auto scene = std::make_unique<CMeditationScene>(std::move(resources), progress);
  if (!scene->Load(seconds)) {
    std::fprintf(stderr, "meditation: %s holds no meditation spot\n", kLevel);
    return nullptr;
  }
  return scene;
}
