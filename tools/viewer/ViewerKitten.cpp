// The "kitten-track" mode: the kitten game's track on the virtual clock.
#include "tools/viewer/ViewerKitten.h"

#include <cstdio>
#include <cstdlib>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CMiniGame.h"
#include "minigames/kitten/CKittenLevel.h"
#include "minigames/kitten/CKittenTrain.h"
#include "minigames/kitten/CSemaphores.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"

namespace {

const char* const kLists[] = {"Widgets\\Config\\res.xml", "Kitten\\Config\\res.xml"};
constexpr float kFrame = 1.0f / 60;

class CHostLayer : public CMiniGame {
 public:
  bool Load() override { return true; }
  void Unload() override {}
  bool Activate() override { return true; }
  void Deactivate() override {}
  void Update() override {}
  void Render() override {}
};

class CKittenTrackScene : public CViewerScene {
 public:
  CKittenTrackScene(std::unique_ptr<CResManager> resources, float seconds)
      : m_pResources(std::move(resources)), m_fSeconds(seconds) {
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
  }
  ~CKittenTrackScene() override {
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

  void Draw(const QMatrix&, uint32_t) override {
    while (m_time.time < m_fSeconds) {
      m_time.dt = kFrame;
      m_time.time += kFrame;
      g_fGameTime = g_fGameTime + kFrame;
      m_pLevel->SetTrainInCentre(m_pTrain->GetSide() == CKittenTrain::SIDE_CENTRE);
      m_pLevel->SetTrainStopped(m_pTrain->IsStopped());
      m_pLevel->Update(m_time);
      m_pTrain->Update(m_time);
    }
    m_camera.MakeCurrent();
    ClearZBuffer();
    m_pLevel->Render(&m_camera, &m_lights, m_time);
    m_layer.SetViewProjection(&m_camera.GetViewProjection(), &m_lights);
    m_layer.SubmitAllObjects();
    m_signals.Render(&m_camera);
    m_pTrain->Render(&m_camera, &m_lights);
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
  CHostLayer m_layer;
  CQWCamera m_camera;
  CLightPair m_lights;
  CSemaphores m_signals;
  std::unique_ptr<CKittenLevel> m_pLevel;
  std::unique_ptr<CKittenTrain> m_pTrain;
  CFrameTime m_time;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerKittenTrack(const std::string& argument) {
  const float seconds = argument.empty() ? 4 : std::strtof(argument.c_str(), nullptr);
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  for (const char* list : kLists)
    if (!resources->LoadList(list)) {
      g_pResManager = nullptr;
      std::fprintf(stderr, "kitten-track: %s did not load\n", list);
      return nullptr;
    }
  return std::make_unique<CKittenTrackScene>(std::move(resources), seconds);
}
