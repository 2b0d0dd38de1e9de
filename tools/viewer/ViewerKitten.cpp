// The "kitten-track" mode: the kitten game's track on the virtual clock.
#include "tools/viewer/ViewerKitten.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CMiniGame.h"
#include "Ostrel_src/CModelInstance.h"
#include "minigames/kitten/CKittenBobo.h"
#include "minigames/kitten/CKittenLevel.h"
#include "minigames/kitten/CKittenPillows.h"
#include "minigames/kitten/CKittenSounds.h"
#include "scene/animatedobj.h"
#include "minigames/kitten/CKittenTrain.h"
#include "minigames/kitten/CSemaphores.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "tools/viewer/ViewerClockScene.h"

namespace {

const char* const kViewerKittenLists[] = {"Widgets\\Config\\res.xml", "Kitten\\Config\\res.xml"};
constexpr float kViewerKittenFrame = 1.0f / 60;

// Serves two modes: the track alone, or with a van time also the pillows and Bobo. Step moves the
// simulation by a fixed frame, and Draw catches up to the asked time before rendering.
class CKittenTrackScene : public CViewerScene {
 public:
  // With a van time of 0 or more, a pillow is thrown that far from the van's
  // crossing and `seconds` count from the throw.
  CKittenTrackScene(std::unique_ptr<CResManager> resources, float seconds, float vanTime = -1)
      : m_pResources(std::move(resources)), m_fSeconds(seconds), m_fVanTime(vanTime) {
    m_camera.SetNearFar(10, 8000);
    m_camera.SetPosition(QVec3(0, -750, 650));
    m_camera.LookAt(QVec3(0, 0, 0), QVec3(0, 0, 1));
    m_lights.Set(QVec3(200, -400, 900), QVec3(128, 128, 118), QVec3(70, 70, 80));
    m_signals.Load();
    m_signals.SetRightGreen(1);
    m_signals.ApplyLights(&m_camera, m_lights);
    m_pLevel = std::make_unique<CKittenLevel>(&m_layer, &m_camera, &m_signals);
    m_pLevel->Reset();
    m_pTrain = std::make_unique<CKittenTrain>(m_pLevel.get());
    m_pTrain->Reset();
    g_fGameTime = 0.0f;
    // Bobo needs the pillows to be built and the pillows need Bobo, so the link back is set after
    // both exist.
    if (m_fVanTime >= 0) {
      m_pPillows = std::make_unique<CKittenPillows>(m_pTrain.get(), &m_sounds);
      m_pBobo = std::make_unique<CKittenBobo>(m_pPillows.get(), &m_sounds);
      m_pPillows->SetBobo(m_pBobo.get());
      m_pPillows->Reset();
      m_pBobo->Reset();
      // Running, the van that far from the centre, a pillow in Bobo's hand.
      for (int i = 0; i < 3; ++i)
        Step();
      // Turns the van time into a fraction of a lap: the phase that lies m_fVanTime seconds before
      // the first crossing. With 1.3 the van is 1.3 s short of it. If the animation is not found,
      // the train stays where the three steps left it.
      CAnimRes* path = FindResource<CAnimRes>(CResManager::GROUP_ANIM, "dummy_train");
      if (path)
        m_pTrain->GetPath()->GetModel()->SetPhase(
            path->m_pAnimator, (CKittenTrain::FIRST_CROSSING - m_fVanTime) / m_pTrain->GetLapLength());
      QMatrix identity;
      MatrixIdentity(&identity);
      // The held position and the READY state are put in place before Throw, so the throw does not
      // depend on Bobo having reached that pose by himself.
      m_pPillows->SetHeldTransform(QVec3(0, 5, 100), identity);
      m_pPillows->SetState(CKittenPillows::READY);
      m_pPillows->Throw();
      // Drops the three warm-up steps from the count, so m_fSeconds is measured from the throw.
      // g_fGameTime is not reset and stays 0.05 s ahead.
      m_time.time = 0;
    }
  }
  ~CKittenTrackScene() override {
    // Reverse order of construction: Bobo was given the pillows, the pillows the train, the train
    // the level, and the level the signals.
    m_pBobo.reset();
    m_pPillows.reset();
    m_pTrain.reset();
    m_pLevel.reset();
    m_signals.Unload();
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = QVec3(0, 0, 0);
    *radius = 600;
  }

  // The level is updated before the train, so it works with the side and stop state the train had
  // at the end of the previous step. Swapping the two would change when the rail centre responds.
  void Step() {
    m_time.dt = kViewerKittenFrame;
    m_time.time += kViewerKittenFrame;
    g_fGameTime = g_fGameTime + kViewerKittenFrame;
    m_pLevel->SetTrainInCentre(m_pTrain->GetSide() == CKittenTrain::SIDE_CENTRE);
    m_pLevel->SetTrainStopped(m_pTrain->IsStopped());
    m_pLevel->Update(m_time);
    m_pTrain->Update(m_time);
    if (m_pPillows) {
      m_pPillows->Update(m_time);
      m_pBobo->Update(m_time);
    }
  }

  // The first draw runs the whole simulation, about 240 steps for 4 s. Later draws find the time
  // reached and repeat the same moment, since the viewer's clock is not used.
  void Draw(const QMatrix&, uint32_t) override {
    while (m_time.time < m_fSeconds)
      Step();
    m_camera.MakeCurrent();
    ClearZBuffer();
    m_pLevel->Render(&m_camera, &m_lights, m_time);
    m_layer.SetViewProjection(&m_camera.GetViewProjection(), &m_lights);
    m_layer.SubmitAllObjects();
    m_signals.Render(&m_camera);
    m_pTrain->Render(&m_camera, &m_lights);
    if (m_pPillows) {
      m_pBobo->Draw(&m_camera.GetViewProjection(), &m_lights);
      m_pPillows->Render(&m_camera, &m_lights);
    }
    // The renderer is a singleton shared beyond this scene. Its keys depend on the camera
    // position, so they are computed after the submissions and before the sort, and Reset clears
    // its state for the next frame.
    CSmartRenderer& renderer = *CSmartRenderer::GetInstance();
    renderer.ComputeKeys(m_camera.GetPosition(), nullptr);
    renderer.Sort();
    renderer.Draw(nullptr);
    renderer.Reset();
    SetZBufferState(true, true);
  }

 private:
  std::unique_ptr<CResManager> m_pResources;  // outlives every object
  float m_fSeconds;
  // Below zero there are no pillows and no Bobo, and both pointers stay null.
  float m_fVanTime;
  // Declared before the pillows and Bobo, which keep its address.
  CKittenSounds m_sounds;
  CKittenObjectLayer m_layer;
  CQWCamera m_camera;
  CLightPair m_lights;
  CSemaphores m_signals;
  std::unique_ptr<CKittenLevel> m_pLevel;
  std::unique_ptr<CKittenTrain> m_pTrain;
  std::unique_ptr<CKittenPillows> m_pPillows;
  std::unique_ptr<CKittenBobo> m_pBobo;
  CFrameTime m_time;
};

}  // namespace

namespace {

std::unique_ptr<CResManager> LoadLists(const char* mode) {
  // Both modes use the same two lists; a null result makes either of them return no scene.
  return LoadViewerLists(mode, {std::begin(kViewerKittenLists), std::end(kViewerKittenLists)});
}

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerKittenTrack(const std::string& argument) {
  // A time of zero or less takes no steps and shows the track as it was reset.
  const float seconds = argument.empty() ? 4 : std::strtof(argument.c_str(), nullptr);
  auto resources = LoadLists("kitten-track");
  return resources ? std::make_unique<CKittenTrackScene>(std::move(resources), seconds) : nullptr;
}

std::unique_ptr<CViewerScene> OpenViewerPillows(const std::string& argument) {
  float vanTime = 1.3f, seconds = 1.5f;
  // sscanf leaves a value it cannot read at its default: "2" sets the van time to 2 and keeps 1.5
  // seconds.
  if (!argument.empty())
    std::sscanf(argument.c_str(), "%f,%f", &vanTime, &seconds);
  auto resources = LoadLists("pillows");
  // A negative van time is raised to 0, because the constructor takes a negative one to mean the
  // track without pillows.
  return resources ? std::make_unique<CKittenTrackScene>(std::move(resources), seconds, vanTime < 0 ? 0 : vanTime)
                   : nullptr;
}
