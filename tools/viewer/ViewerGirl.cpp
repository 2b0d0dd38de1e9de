// The "girl" mode: one CWorldGirl on the keys or on scripted axes, with her pet.
#include "tools/viewer/ViewerGirl.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CKeySet.h"
#include "platform/win/PlatTime.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "tools/viewer/ViewerTestScene.h"
#include "tools/viewer/ViewerArgs.h"
#include "world/CAttachedPokemon.h"
#include "world/CWorldGirl.h"
#include "world/CWorldGirlController.h"

namespace {

// Moves a character either live from the keyboard or along a fixed list of steps. With keys, each
// Draw reads the keyboard, lets the pad controller steer her and advances one frame by the
// viewer's time. With a script, the constructor installs a virtual clock and the first Draw plays
// all steps at once, so later draws show the same end state from whatever eye the viewer has. Her
// pet hangs on a bone of her model and is left out if that bone is not found.
const char kList[] = "World\\Config\\res_luna.xml";
const char kModel[] = "World\\Models\\luna0\\luna";
constexpr uint32_t kFrameMs = 16;
// Where the scripted run's camera stands: behind her start, a little above.
const QVec3 kScriptCamera(0, -400, 150);

class CGirlScene : public CViewerScene {
 public:
  CGirlScene(bool keys, std::vector<SGirlScriptStep> steps, std::unique_ptr<CResManager> resources)
      : m_bKeys(keys), m_steps(std::move(steps)), m_pResources(std::move(resources)) {
    if (!m_bKeys) {
      m_uClockBase = Plat_TimeGetTime();
      Plat_SetMillisecondSource([this] { return m_uClockBase + m_uVirtualMs; });
      g_fGameTime = Ostrel_GetTime();
    }
    m_pGirl = std::make_unique<CWorldGirl>(kModel);
    if (CBone* spine = m_pGirl->GetModel()->m_pModel->FindBone("__BONE__Bip01 Spine1"))
      m_pPet = std::make_unique<CAttachedPokemon>(spine);
    m_lights.Set(QVec3(0, 0, 500), QVec3(255, 255, 255), QVec3(128, 128, 128));
    if (m_bKeys) {
      CreateKeySets();
      m_pPad = std::make_unique<CWorldGirlPadController>();
      m_pPad->AddModel(m_pGirl.get());
    }
  }
  ~CGirlScene() override {
    // The controller was given a pointer to the girl and the pet a bone of her model, so she goes
    // after both. The time source captures this and has to be removed before the scene is gone.
    m_pPad.reset();
    m_pPet.reset();
    m_pGirl.reset();
    if (!m_bKeys)
      Plat_SetMillisecondSource({});
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = m_pGirl->GetPos() + QVec3(0, 0, 32);
    *radius = 45;
  }

  void Draw(const QMatrix& viewProjection, uint32_t timeMs) override {
    const QVec3 eye = EyeFromViewProjection(viewProjection);
    if (m_bKeys) {
      // A long gap between frames counts as 0.1 s at most, so she does not leap ahead after a
      // stall.
      const float dt = std::fmin(0.1f, static_cast<float>(timeMs - m_uLastMs) / 1000.0f);
      m_uLastMs = timeMs;
      UpdateKeyboard();
      m_pPad->Update(dt);
      Step(eye, dt);
    } else if (!m_bPlayed) {
      m_bPlayed = true;
      Play();
    }
    QVec3 centre;
    float radius;
    // The bounds follow her position, so they are taken after she has moved.
    GetBounds(&centre, &radius);
    m_camera.SetPosition(eye);
    m_camera.LookAt(centre, QVec3(0, 0, 1));
    m_camera.MakeCurrent();
    m_mViewProjection = m_camera.GetViewProjection();
    ClearZBuffer();
    m_pGirl->SetViewProjection(&m_mViewProjection, &m_lights);
    m_pGirl->Draw(false, false, 128);
    if (m_pPet) {
      // The pet is placed after she is drawn, because drawing blends the pose that its bone
      // follows.
      m_pPet->PlaceOnBone(m_pGirl->GetModel());
      m_pPet->SetViewProj(&m_mViewProjection);
      m_pPet->Draw();
    }
  }

 private:
  // One frame of the girl and her pet. The pose is blended as she is drawn.
  void Step(const QVec3& camera, float dt) {
    m_pGirl->Update(camera, dt);
    if (m_pPet)
      m_pPet->Update(dt, m_pGirl->GetModel());
  }

  // The script on the virtual clock, frame by frame, each frame's pose blended.
  void Play() {
    const float dt = kFrameMs / 1000.0f;
    for (const SGirlScriptStep& s : m_steps) {
      // R switches running on or off and takes no time itself; it shows in the timed steps that
      // follow.
      if (s.action == 'R') {
        if (m_pGirl->IsRunningFlag())
          m_pGirl->StopRunning();
        else
          m_pGirl->StartRunning();
        continue;
      }
      // The jump is only started here and needs a timed step after it to be carried out.
      if (s.action == 'J') {
        m_pGirl->StartJump(50, 0);
        continue;
      }
      m_pGirl->SetAxisX(s.side);
      m_pGirl->SetAxisY(s.forward);
      // The length is rounded up to whole frames: 0.05 s starts frames at 0, 0.016, 0.032 and
      // 0.048 and so lasts 64 ms.
      for (float t = 0; t < s.seconds; t += dt) {
        m_uVirtualMs += kFrameMs;
        g_fGameTime = Ostrel_GetTime();
        g_fFrameTime = dt;
        // The fixed camera keeps the run independent of the viewer's eye.
        Step(kScriptCamera, dt);
        // These frames are not drawn, so the blending that comes with drawing has to be asked for
        // here.
        m_pGirl->GetModel()->Update();
      }
    }
  }

  bool m_bKeys;
  std::vector<SGirlScriptStep> m_steps;
  std::unique_ptr<CResManager> m_pResources;
  std::unique_ptr<CWorldGirl> m_pGirl;
  std::unique_ptr<CAttachedPokemon> m_pPet;
  std::unique_ptr<CWorldGirlPadController> m_pPad;
  CLightPair m_lights;
  CQWCamera m_camera;
  QMatrix m_mViewProjection;
  uint32_t m_uClockBase = 0;
  uint32_t m_uVirtualMs = 0;
  uint32_t m_uLastMs = 0;
  bool m_bPlayed = false;
};

bool ParseNumber(const std::string& text, float* out) {
  char* end = nullptr;
  *out = std::strtof(text.c_str(), &end);
  // The whole text must be a number: "1x" leaves end on the x, and nan and inf fail the finite
  // test.
  return !text.empty() && end && *end == 0 && std::isfinite(*out);
}

}  // namespace

// Reads the parts from left to right, a lone R or J as one step and anything else as a group of
// three numbers. "0,1,2,R,0,1,1" becomes three steps: forward for 2 s, the running switch, forward
// for 1 s. On false, steps may still hold those read before the bad part.
bool ParseViewerGirlArgument(const std::string& argument, bool* keys, std::vector<SGirlScriptStep>* steps) {
  steps->clear();
  *keys = argument == "keys";
  if (*keys)
    return true;
  std::vector<std::string> parts = SplitViewerArgument(argument);
  for (size_t i = 0; i < parts.size();) {
    SGirlScriptStep s;
    if (parts[i] == "R" || parts[i] == "J") {
      s.action = parts[i][0];
      steps->push_back(s);
      ++i;
      continue;
    }
    // The count is tested first, so an incomplete group at the end is refused without reading past
    // the list.
    if (i + 3 > parts.size() || !ParseNumber(parts[i], &s.side) || !ParseNumber(parts[i + 1], &s.forward) ||
        !ParseNumber(parts[i + 2], &s.seconds) || std::fabs(s.side) > 1 || std::fabs(s.forward) > 1 ||
        s.seconds < 0 || s.seconds > 600)
      return false;
    steps->push_back(s);
    i += 3;
  }
  return !steps->empty();
}

std::unique_ptr<CViewerScene> OpenViewerGirl(const std::string& argument) {
  bool keys = false;
  std::vector<SGirlScriptStep> steps;
  if (!ParseViewerGirlArgument(argument, &keys, &steps)) {
    std::fprintf(stderr, "girl: expected \"keys\" or SIDE,FORWARD,SECONDS steps with R and J, got \"%s\"\n",
                 argument.c_str());
    return nullptr;
  }
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(kList) : nullptr;
  if (!file) {
    std::fprintf(stderr, "girl: the game folder has no %s\n", kList);
    return nullptr;
  }
  g_pFileOpener->Close(file);
  // The file is asked for only in keys mode, and only while the key sets do not exist yet.
  if (keys && !AreKeySetsCreated()) {
    if (std::FILE* ini = std::fopen("buttons.ini", "rb")) {
      std::fclose(ini);
    } else {
      std::fprintf(stderr, "girl: the game folder has no buttons.ini\n");
      return nullptr;
    }
  }
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  if (!resources->LoadList(kList)) {
    g_pResManager = nullptr;
    std::fprintf(stderr, "girl: %s did not load\n", kList);
    return nullptr;
  }
  return std::make_unique<CGirlScene>(keys, std::move(steps), std::move(resources));
}
