// "BenchGame": a small mini-game that lives the life every mini-game lives, so
// that the bench is proven on the real game flow: a loading screen of 1000 steps,
// the hint "presstostart" until the [Menu] action "Select" is released, a game of
// a set length that earns a set amount, the reward panel, then in story play the
// money into Luna's wallet and back to the mode that started it, in score play the
// hi-score table 0 with name entry and the final screen; the pause menu on the
// [Common] action "Pause" (its leave choice leaves the mode). It draws the panel,
// the hint and the screens only. Registered by the bench under its name; reads its
// pictures from the widget kit's list. Header only, for the game test program.
#pragma once
#include <strings.h>

#include <memory>

#include "Ostrel_src/CLoadScreen.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "dialog/CInventoryData.h"
#include "dialog/CLunaData.h"
#include "game/CGameLogic.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CMiniGame.h"
#include "game/CPauseScreen.h"
#include "game/CPhraseManager.h"
#include "game/CQWLoadScreen.h"
#include "minigames/common/CRewardPanel.h"
#include "minigames/common/CScorePlayEnd.h"
#include "resources/qwresource.h"

class CBenchGameMode : public CMiniGame {
 public:
  static constexpr const char* NAME = "BenchGame";
  static constexpr const char* RES_LIST = "Widgets\\Config\\res.xml";
  static constexpr const char* PAUSE_LIST = "Pause\\Config\\res.xml";
  static constexpr int TABLE = 0;
  enum EState { STATE_WAIT_START, STATE_PLAY, STATE_RESULT, STATE_HISCORE };

  // What the game earns and how long it lasts (set by the test before it plays).
  int m_iEarns = 100;
  float m_fPlayLength = 1.0f;

  bool Load() override {
    auto* screen = new CQWLoadScreen(NAME, false);
    screen->m_iTotalSteps = 1000;
    screen->m_iStepsDone = 0;
    g_pLoadScreen = screen;
    screen->Start();
    m_iLoadSteps = screen->m_iTotalSteps;
    m_bLoaded = g_pResManager->LoadList(RES_LIST);
    g_pResManager->LoadList(PAUSE_LIST);
    CHintMessage::GetInstance()->CreateFont();
    m_pPause = std::make_unique<CMiniGamePause>();
    m_pPause->Load("World\\Config\\pause.xml", GetExitScreenName());
    m_pPanel = std::make_unique<CRewardPanel>();
    m_End.Create();
    m_bScorePlay = strcasecmp(g_pGameLogic->GetReturnMode(), "MainMenu") == 0;
    EndLoadScreen();
    return m_bLoaded;
  }
  void Unload() override {
    m_End.Destroy();
    m_pPanel.reset();
    if (m_pPause)
      m_pPause->Unload();
    m_pPause.reset();
    g_pResManager->UnloadList(PAUSE_LIST);
    g_pResManager->UnloadList(RES_LIST);
    CHintMessage::GetInstance()->ReleaseFont();
    m_bLoaded = false;
  }
  bool Activate() override {
    m_FrameTime = CFrameTime{};
    m_pPause->SetActive(false);
    Restart();
    return true;
  }
  void Deactivate() override { g_bGamePaused = 0; }
  void Update() override {
    m_FrameTime.dt = GetFrameTime();
    m_FrameTime.time += m_FrameTime.dt;
    if (!m_pPause->IsActive() && g_KeysCommon.Pause->IsPressed()) {
      m_pPause->SetActive(true);
    } else if (m_pPause->IsActive()) {
      if (m_pPause->Update() == CMiniGamePause::RESULT_LEAVE) {
        g_bGamePaused = 1;
        LeaveMode(NAME, 1);
      }
      return;
    }
    const float dt = m_FrameTime.dt;
    switch (m_eState) {
      case STATE_WAIT_START:
        if (g_KeysMenu.Select->IsReleased()) {
          CHintMessage::GetInstance()->Hide();
          m_eState = STATE_PLAY;
          m_fPlayed = 0;
        }
        break;
      case STATE_PLAY:
        m_fPlayed += dt;
        if (m_fPlayed >= m_fPlayLength) {
          m_pPanel->SetAmount(m_iEarns);
          m_pPanel->SetRating(CRewardPanel::RATING_WELLDONE);
          m_pPanel->Start();
          if (CSoundRes* sound = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "select"))
            sound->Play(1, 1.0f);
          m_eState = STATE_RESULT;
        }
        break;
      case STATE_RESULT:
        if (g_KeysMenu.Select->IsPressed() || CKeyboard::IsPressed(1)) {
          g_KeysMenu.Select->Lock();  // not a letter of the name entry too
          m_pPanel->Finish();
          if (m_bScorePlay) {
            m_pPanel->m_bVisible = false;
            m_End.EnterScore(m_pPanel->GetAmount());
            m_eState = STATE_HISCORE;
          } else {
            CLunaData::GetInstance()->GetInventory()->AddMoney(m_pPanel->GetAmount());
            LeaveMode(NAME, 1);
          }
        }
        break;
      case STATE_HISCORE:
        if ((g_KeysMenu.Select->IsPressed() || CKeyboard::IsPressed(1)) && !m_End.IsEnteringName()) {
          g_KeysMenu.Select->Lock();
          if (m_End.Confirm() == CScorePlayEnd::OUTCOME_REPLAY)
            Restart();
        }
        break;
    }
    m_pPanel->Update(dt);
    m_End.Update(dt);
    CHintMessage::GetInstance()->Update(dt);
  }
  void Render() override {
    if (m_eState == STATE_RESULT || m_eState == STATE_HISCORE)
      m_pPanel->Render();
    CHintMessage::GetInstance()->Draw();
    m_End.Render();
    if (m_pPause->IsActive())
      m_pPause->Render();
  }

  EState GetState() const { return m_eState; }
  bool IsScorePlay() const { return m_bScorePlay; }
  int GetLoadSteps() const { return m_iLoadSteps; }
  float GetPlayed() const { return m_fPlayed; }
  CRewardPanel* GetPanel() const { return m_pPanel.get(); }
  CMiniGamePause* GetPause() const { return m_pPause.get(); }
  CScorePlayEnd& GetEnd() { return m_End; }

 private:
  void Restart() {
    m_eState = STATE_WAIT_START;
    m_fPlayed = 0;
    m_End.Reset();
    m_pPanel->m_bVisible = true;
    CHintMessage::GetInstance()->Show(CPhraseManager::GetInstance()->GetPhrase("presstostart"), false);
  }

  EState m_eState = STATE_WAIT_START;
  float m_fPlayed = 0;
  bool m_bScorePlay = false;
  int m_iLoadSteps = 0;
  std::unique_ptr<CMiniGamePause> m_pPause;
  std::unique_ptr<CRewardPanel> m_pPanel;
  CScorePlayEnd m_End{this, NAME, TABLE, "too many choices", "BenchGame", 99};
};
