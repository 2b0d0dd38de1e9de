// Tests over the whole sample game: the suite takes its own copy of the game the
// test program wrote once (SampleGameCopy.h), and each test starts the engine there
// with the managers a game run makes, the keys and phrases read and a game logic.
// For the game test program (header only).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "game/CGameLogic.h"
#include "game/CKeySet.h"
#include "game/CMiniGameManager.h"
#include "game/CPhraseManager.h"
#include "platform/win/PlatKeyboard.h"
#include "resources/xml.h"
#include "support/EngineSession.h"
#include "support/SampleGameCopy.h"
#include "support/SampleGameServices.h"
#include "support/TempDir.h"

class CSampleGameTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_pDir = new CTempDir;
    s_bBuilt = CopySampleGame(s_pDir->Path());
  }
  static void TearDownTestSuite() {
    delete s_pDir;
    s_pDir = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(s_bBuilt);
    m_cwd = std::make_unique<CScopedWorkingDir>(s_pDir->Path());
    m_session = std::make_unique<CEngineSession>();
    m_services = std::make_unique<CSampleGameServices>();
  }
  void TearDown() override {
    m_services.reset();
    Plat_ClearKeyboardState();
    m_session.reset();
    m_cwd.reset();
    CGameData::GetInstance()->ResetSaveFile();
    CGameData::GetInstance()->GetLiveSlot().Reset();
  }

  static inline CTempDir* s_pDir = nullptr;
  static inline bool s_bBuilt = false;
  std::unique_ptr<CScopedWorkingDir> m_cwd;
  std::unique_ptr<CEngineSession> m_session;
  std::unique_ptr<CSampleGameServices> m_services;
};

// The sample game with the game's modes registered, entered through the mode manager.
class CSampleModesTest : public CSampleGameTest {
 protected:
  void SetUp() override {
    CSampleGameTest::SetUp();
    if (HasFatalFailure())
      return;
    g_pShaderManager->SetFolderInKey(true);
    Manager()->RegisterModes();
  }
  static CMiniGameManager* Manager() { return g_pGameLogic->GetMiniGameManager(); }
  static CSaveSlot& Live() { return CGameData::GetInstance()->GetLiveSlot(); }
  // Saved game `slot` of the sample save file made the live game; false when the
  // save file does not load.
  static bool LoadSaveSlot(int slot) {
    CGameData* data = CGameData::GetInstance();
    if (data->Load(false) != 0)
      return false;
    data->LoadSlotIntoLive(slot);
    data->RestoreState();
    return true;
  }
  // The manager's fade after a mode change run to its end (the game logic refuses
  // switches until then).
  static void FinishFade() {
    for (int i = 0; i < 1000 && !Manager()->GetFader().IsDone(); ++i)
      Manager()->GetFader().Step(0.04f);
  }
};
