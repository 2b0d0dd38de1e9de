// The "meadow" mode: the lost rabbits' meadow, its rabbits and Luna on the virtual clock.
#include "tools/viewer/ViewerMeadow.h"

#include <array>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/OstrelTimer.h"
#include "minigames/rabbits/CLostRabbitsGround.h"
#include "minigames/rabbits/CLostRabbitsLuna.h"
#include "minigames/rabbits/CRabbit.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "scene/freeflightcamera.h"
#include "scene/lightpair.h"
#include "tools/viewer/ViewerArgs.h"
#include "tools/viewer/ViewerClockScene.h"
#include "tools/viewer/ViewerTestScene.h"

namespace {

// Plays the rabbits' meadow for a given number of seconds and shows the state it ends in.
// OpenViewerMeadow checks the seconds, loads the lists and builds the scene, whose constructor
// loads the ground, Luna, the sounds and the rabbits and places them by the ground's dummies. The
// first Draw runs the play in frames of 16 ms on the virtual clock, and later ones only render the
// outcome.
const char* const kViewerMeadowLists[] = {"LostRabbits\\Config\\res_m.xml", "LostRabbits\\Config\\res.xml",
                              "LostRabbits\\Config\\res_rabbit.xml"};
constexpr int kRabbits = 8;
constexpr uint32_t kViewerMeadowFrameMs = 16;
// The mode's settings for its rabbits.
constexpr float kScareDistance = 50;
constexpr float kHouseRadius = 60;

class CMeadowScene : public CClockedViewerScene {
 public:
  CMeadowScene(float seconds, std::unique_ptr<CResManager> resources)
      : CClockedViewerScene(std::move(resources)), m_fSeconds(seconds) {
    g_fGameTime = Ostrel_GetTime();
    // A fixed seed, set before anything loads, starts each run from the same random sequence.
    Plat_SRand(1);
    m_lights.Set(QVec3(-400, -600, 900), QVec3(128, 128, 128), QVec3(70, 70, 70));
    m_ground.SetCamera(&m_view, &m_lights);
    // Stops at the first failure: without the ground, neither Luna nor the sounds are tried.
    m_bLoaded = m_ground.Load() && m_luna.Load() && LoadRabbitSounds();
    // rabbit.Load() stands first in the condition, so each rabbit is loaded even after something
    // else has failed.
    for (CRabbit& rabbit : m_rabbits)
      m_bLoaded = rabbit.Load() && m_bLoaded;
    // The constructor can't return a failure, so it leaves the flag for IsLoaded. The destructor
    // still unloads everything, including what never loaded.
    if (!m_bLoaded)
      return;
    m_ground.Activate();
    m_luna.SetPosition(m_ground.FindDummyPosition("LunaPos", "0"));
    m_luna.Activate(&m_view, &m_lights);
    m_luna.SetControl(false);
    // "RabbitHouse" 0 is the house itself; the dummies 1 to 3 of that name become the safety
    // points 0 to 2 below.
    const QVec3 house = m_ground.FindDummyPosition("RabbitHouse", "0");
    for (int i = 0; i < kRabbits; ++i) {
      const std::string value = std::to_string(i);
      CRabbit& rabbit = m_rabbits[static_cast<size_t>(i)];
      rabbit.Activate(&m_view, &m_lights);
      // The rabbits use Luna's mesh, so she has to be loaded before this and unloaded after them,
      // as the destructor does.
      rabbit.SetPathMesh(m_luna.GetPathMesh());
      rabbit.SetPosition(m_ground.FindDummyPosition("RabbitStartPos", value.c_str()));
      rabbit.SetScareDistance(kScareDistance);
      rabbit.SetHouse(house, kHouseRadius);
      for (int point = 0; point < 3; ++point)
        rabbit.SetSafetyPoint(point, m_ground.FindDummyPosition("RabbitHouse", std::to_string(point + 1).c_str()));
      rabbit.SetCagePlace(m_ground.FindDummyPosition("RabbitPos", value.c_str()));
    }
  }
  ~CMeadowScene() override {
    ReleaseRabbitSounds();
    for (CRabbit& rabbit : m_rabbits)
      rabbit.Unload();
    m_luna.Unload();
    m_ground.Unload();
    // The lists go in the reverse of their loading order. The 2 is the last index of
    // kViewerMeadowLists and must grow with it.
    for (int i = 2; i >= 0; --i)
      m_pResources->UnloadList(kViewerMeadowLists[i]);
  }

  bool IsLoaded() const { return m_bLoaded; }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = MeadowViewCentre();
    *radius = kMeadowViewRadius;
  }

  void Draw(const QMatrix& viewProjection, uint32_t) override {
    if (!m_bPlayed) {
      m_bPlayed = true;
      Play();
    }
    AimMeadowCamera(viewProjection, &m_view);
    m_view.MakeCurrent();
    ClearZBuffer();
    m_ground.Render();
    // Keeps the states the ground has set from reaching Luna and the rabbits.
    ResetRenderStates();
    m_luna.Render();
    for (CRabbit& rabbit : m_rabbits)
      rabbit.Render(nullptr);
    m_ground.RenderFence();
    m_ground.RenderGrate();
    ResetRenderStates();
    SetZBufferState(true, true);
  }

 private:
  // The seconds of play, frame by frame: the rabbits see Luna and one another.
  void Play() {
    const float dt = kViewerMeadowFrameMs / 1000.0f;
    // Whole frames only: 1 s takes 63 frames, or 1.008 s, and 0 s shows the meadow as it was set
    // up.
    for (float t = 0; t < m_fSeconds; t += dt) {
      m_uVirtualMs += kViewerMeadowFrameMs;
      g_fGameTime = Ostrel_GetTime();
      g_fFrameTime = dt;
      m_ground.SetFrameTime(dt);
      m_ground.Update();
      // Luna moves before the rabbits, so they react to her place in this frame.
      m_luna.UpdateIdle(dt);
      // Updated in turn: rabbit 0 sees the others where the last frame left them, rabbit 7 sees
      // them already moved.
      for (int i = 0; i < kRabbits; ++i) {
        CRabbit& rabbit = m_rabbits[static_cast<size_t>(i)];
        rabbit.SetLunaPosition(m_luna.GetPosition());
        // Numbers the others without a gap: for rabbit 2, rabbits 0 and 1 take slots 0 and 1, and
        // rabbits 3 to 7 take slots 2 to 6.
        int other = 0;
        for (int j = 0; j < kRabbits; ++j)
          if (j != i)
            rabbit.SetOtherRabbitPosition(other++, m_rabbits[static_cast<size_t>(j)].GetPosition());
        rabbit.Update(dt);
      }
    }
  }

  float m_fSeconds;
  // The ground, Luna and the rabbits are given pointers to the camera and the lights, so these two
  // are declared first and destroyed after them.
  CFreeFlightCamera m_view;
  CLightPair m_lights;
  CLostRabbitsGround m_ground;
  CLostRabbitsLuna m_luna;
  std::array<CRabbit, kRabbits> m_rabbits;
  bool m_bLoaded = false;
  bool m_bPlayed = false;
};

}  // namespace

// Takes only the eye from the viewer's matrix and looks at the meadow's centre. Update comes last,
// after the range, position and direction it works from are set.
void AimMeadowCamera(const QMatrix& viewerViewProjection, CQWCamera* camera) {
  camera->SetNearFar(10, 8000);
  camera->SetPosition(EyeFromViewProjection(viewerViewProjection));
  camera->LookAt(MeadowViewCentre(), QVec3(0, 0, 1));
  camera->Update();
}

bool ParseViewerMeadowArgument(const std::string& argument, float* seconds) {
  if (argument.empty()) {
    *seconds = 0;
    return true;
  }
  float value = 0;
  // A single number from 0 to 3600 passes; "5,2" has two fields and is refused. On failure
  // *seconds keeps its old value.
  if (SplitViewerArgument(argument).size() != 1 || !ParseViewerFloat(argument, &value) || value < 0 || value > 3600)
    return false;
  *seconds = value;
  return true;
}

std::unique_ptr<CViewerScene> OpenViewerMeadow(const std::string& argument) {
  float seconds = 0;
  if (!ParseViewerMeadowArgument(argument, &seconds)) {
    std::fprintf(stderr, "meadow: expected SECONDS from 0 to 3600; got \"%s\"\n", argument.c_str());
    return nullptr;
  }
  auto resources = LoadViewerLists("meadow", {std::begin(kViewerMeadowLists), std::end(kViewerMeadowLists)});
  if (!resources)
    return nullptr;
  auto scene = std::make_unique<CMeadowScene>(seconds, std::move(resources));
  // Returning here destroys the scene, which unloads whatever part of it did load.
  if (!scene->IsLoaded()) {
    std::fprintf(stderr, "meadow: the meadow, a rabbit or Luna did not load\n");
    return nullptr;
  }
  return scene;
}
