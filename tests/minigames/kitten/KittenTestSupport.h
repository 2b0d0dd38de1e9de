// Test support for the kitten game's pieces: the sample game with the widget kit's
// and the kitten's lists loaded, a scene layer to own the level's objects, a camera
// above the figure-eight, a light pair, the test clock, held keys of the "Kitten"
// set, scripted mouse circles and the sound log. Header only.
#pragma once
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "Ostrel_src/CExtSoundManager.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CMiniGame.h"
#include "Ostrel_src/CModelInstance.h"
#include "minigames/kitten/CKittenLevel.h"
#include "minigames/kitten/CKittenTrain.h"
#include "minigames/kitten/CRailRepairGUI.h"
#include "minigames/kitten/CSemaphores.h"
#include "scene/animatedobj.h"
#include "game/MainWindowProc.h"
#include "platform/win/PlatKeyboard.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "scene/mouseinput.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "support/KeyScript.h"
#include "support/SampleGameFixture.h"
#include "support/TestCursor.h"
#include "support/TestClock.h"

// The repair tunnel's cells (row, column) in order from the start, by their
// adjoining pieces; empty when the finish cannot be reached that way.
inline std::vector<std::pair<int, int>> RepairTunnelPath(const CRailRepairGUI& puzzle) {
  std::vector<std::pair<int, int>> path = {{2, 0}};
  std::vector<std::vector<bool>> seen(5, std::vector<bool>(11, false));
  seen[2][0] = true;
  for (;;) {
    const auto [r, c] = path.back();
    if (puzzle.GetCell(r, c).piece == CRailRepairGUI::PIECE_FINISH)
      return path;
    bool moved = false;
    const int steps[4][2] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};
    for (const auto& s : steps) {
      const int nr = r + s[0], nc = c + s[1];
      if (nr < 0 || nr > 4 || nc < 0 || nc > 10 || seen[nr][nc] ||
          puzzle.GetCell(nr, nc).piece == CRailRepairGUI::PIECE_EMPTY)
        continue;
      seen[nr][nc] = true;
      path.push_back({nr, nc});
      moved = true;
      break;
    }
    if (!moved)
      return {};
  }
}
// The centre of a repair board cell in board units.
inline float RepairCellX(int column) { return -137.5f + 25 * static_cast<float>(column) + 12.5f; }
inline float RepairCellY(int row) { return -62.5f + 25 * static_cast<float>(row) + 12.5f; }

class CKittenPiecesTest : public CSampleModesTest {
 protected:
  static constexpr const char* WIDGETS = "Widgets\\Config\\res.xml";
  static constexpr const char* KITTEN = "Kitten\\Config\\res.xml";

  void SetUp() override {
    CSampleModesTest::SetUp();
    if (HasFatalFailure())
      return;
    m_pClock = std::make_unique<CTestClock>();
    // The managers a mode switch makes.
    if (!g_pTextureManager) {
      g_pTextureManager = new CTextureManager("");
      g_pModelManager = new CModelManager("");
      m_bOwnManagers = true;
    }
    if (!g_pSoundManager) {
      g_pSoundManager = new CExtSoundManager("");
      m_bOwnSounds = true;
    }
    ASSERT_TRUE(g_pResManager->LoadList(WIDGETS));
    ASSERT_TRUE(g_pResManager->LoadList(KITTEN));
    SetSoundStartListener(&CSoundLog::Record, &m_Sounds);
    m_Camera.SetFov(70);
    m_Camera.SetNearFar(10, 5000);
    m_Camera.SetPosition(QVec3(0, -700, 700));
    m_Camera.LookAt(QVec3(0, 0, 0), QVec3(0, 0, 1));
    m_Camera.Update();
    m_Lights.Set(QVec3(0, -500, 800), QVec3(128, 128, 128), QVec3(64, 64, 64));
  }
  void TearDown() override {
    SetSoundStartListener(nullptr, nullptr);
    Plat_SetRandSource({});
    Plat_SRand(1);
    Plat_ClearKeyboardState();
    CKeyboard::Update();
    CSmartRenderer::GetInstance()->Reset();
    if (g_pResManager) {
      g_pResManager->UnloadList(KITTEN);
      g_pResManager->UnloadList(WIDGETS);
    }
    m_pClock.reset();
    if (m_bOwnSounds) {
      delete g_pSoundManager;
      g_pSoundManager = nullptr;
    }
    if (m_bOwnManagers) {
      delete g_pModelManager;
      g_pModelManager = nullptr;
      delete g_pTextureManager;
      g_pTextureManager = nullptr;
    }
    CSampleModesTest::TearDown();
  }

  // The next frame's time record: the clock one delta on.
  const CFrameTime& Tick() {
    m_pClock->Step();
    m_Time.dt = GetFrameTime();
    m_Time.time += m_Time.dt;
    return m_Time;
  }
  // Keys of the "Kitten" set held down from now on (none: every key up).
  static void HoldKeys(std::initializer_list<const char*> actions) {
    Plat_ClearKeyboardState();
    for (const char* action : actions)
      Plat_SetKeyState(FindActionKey("Kitten", action), true);
    CKeyboard::Update();
  }
  // The cursor `radius` pixels from the window centre at `angle` (screen axes, y
  // down), as a move seen by the window since the cursor was put back.
  static void PutMouse(float angle, float radius = 40) {
    g_MousePos.x = g_iScreenWidth / 2 + static_cast<int>(std::lround(radius * std::cos(angle)));
    g_MousePos.y = g_iScreenHeight / 2 + static_cast<int>(std::lround(radius * std::sin(angle)));
  }
  // rand() gives this value for ever.
  static void FeedRand(int value) {
    Plat_SetRandSource([value] { return value; });
  }
  int CountSound(const char* name) const { return m_Sounds.Count(name); }
  int CountLoopingSound(const char* name) const { return m_Sounds.CountLooping(name); }
  void ClearSounds() { m_Sounds.starts.clear(); }
  // Draws the queued render objects (the smokes).
  void FlushQueue() {
    CSmartRenderer* renderer = CSmartRenderer::GetInstance();
    renderer->ComputeKeys(m_Camera.GetPosition(), nullptr);
    renderer->Sort();
    renderer->Draw(nullptr);
    renderer->Reset();
  }

  std::unique_ptr<CTestClock> m_pClock;
  CFrameTime m_Time;
  CKittenObjectLayer m_Layer;
  CQWCamera m_Camera;
  CLightPair m_Lights;
  CSoundLog m_Sounds;
  bool m_bOwnManagers = false;
  bool m_bOwnSounds = false;
};

// The level and the train on the sample figure-eight (a 17 s lap), reset; the
// signals unloaded, their flags alone. Frames update the level and the train, then
// what a suite adds in UpdateMore.
class CKittenTrackTest : public CKittenPiecesTest {
 protected:
  static constexpr float LAP = 17.0f;

  void SetUp() override {
    CKittenPiecesTest::SetUp();
    if (HasFatalFailure())
      return;
    m_pLevel = std::make_unique<CKittenLevel>(&m_Layer, &m_Camera, &m_Semaphores);
    m_pLevel->Reset();
    m_pTrain = std::make_unique<CKittenTrain>(m_pLevel.get());
    m_pTrain->Reset();
    m_pPathAnim = FindResource<CAnimRes>(CResManager::GROUP_ANIM, "dummy_train")->m_pAnimator;
  }
  void TearDown() override {
    m_pTrain.reset();
    m_pLevel.reset();
    CKittenPiecesTest::TearDown();
  }
  virtual void UpdateMore(const CFrameTime&) {}
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      const CFrameTime& time = Tick();
      m_pLevel->Update(time);
      m_pTrain->Update(time);
      UpdateMore(time);
    }
  }
  // Running, the path at `lapSeconds` into the lap.
  void RunningAt(float lapSeconds) {
    while (m_pTrain->GetState() != CKittenTrain::STATE_RUNNING)
      Frames(1);
    m_pTrain->GetPath()->GetModel()->SetPhase(m_pPathAnim, lapSeconds / LAP);
  }

  CSemaphores m_Semaphores;
  std::unique_ptr<CKittenLevel> m_pLevel;
  std::unique_ptr<CKittenTrain> m_pTrain;
  CAnimator* m_pPathAnim = nullptr;
};
