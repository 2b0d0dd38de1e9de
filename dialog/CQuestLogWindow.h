// The quest log window: the quests page (the assigned quest's log, with answers to
// close the window or abandon the quest) and the missions page (the current
// mission's log) side by side on one sliding strip over a translucent backdrop.
// The player slides between them with keys or the blinking arrow tab and answers
// with the standard choice list; the answers come from "LogChoices.xml" of the
// language folder. While the window is closed its notification list announces
// objectives just done. Owned by the dialog manager. Main thread only.
#pragma once
#include <memory>
#include <string>

#include "Common/Debug/VarManager/CActivator.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "dialog/CChatFile.h"
#include "dialog/CNotificationList.h"
#include "game/CFader.h"

class CMyFont;
class CQuestLog;
class CSoundRes;
class CTexture;

class CQuestGUI : public CActivator {
 public:
  static constexpr int BLOCK_COUNT = 3;
  static constexpr int TEXT_SIZE = 128;
  static constexpr float SLIDE_TIME = 1.4f;
  // Page tab: the arrow, mirrored on the missions page.
  static constexpr float TAB_WIDTH = 0.083333336f;
  static constexpr float TAB_HEIGHT = 0.125f;

  // Fatal when "LogChoices.xml" lacks one of the three answer blocks.
  CQuestGUI();
  void SetActive(bool active) override;
  ~CQuestGUI() override;
  // 0 the objectives with answers, 1 the abandon question, 2 no log (or missions).
  virtual int GetPage() const;

  // Shows the log (reset to its variables) and empties the notification list.
  void SetLog(CQuestLog* log, CNotificationList* notices);
  CQuestLog* GetLog() const { return m_pLog; }
  // Counters and state steps of the log; objectives just done become notices.
  void Refresh(CNotificationList* notices);
  void UpdateChoices(float dt, CChatSound* select, CChatSound* move);
  // 0 sliding, 1 on screen, 2 off screen.
  int GetSlideState() const;
  // Faders and slide position.
  void UpdateFaders(float dt);
  void Render();

  void SetSide(int side) { m_iSide = side; }
  int GetSide() const { return m_iSide; }
  float GetSlidePosition() const { return m_fSlidePosition; }
  float GetOrigin() const { return 2048.0f + m_fSlidePosition * 512.0f; }
  bool IsConfirming() const { return m_bConfirm; }
  bool IsTabHovered() const { return m_bTabHovered; }
  void SetTitle(const char* text);
  // The text of the body (the question or the no-quest text), null when the body
  // shows the log's objectives.
  const char* GetBodyText() const;
  // The tab's rectangle and its alpha; the mouse (2D units) sets the hover flag.
  void GetTabRect(CScreenRect* rect) const;
  int UpdateTab(float mouseX, float mouseY);

  CFader& GetSlideFader() { return m_slide; }
  CFader& GetTabFader() { return m_tab; }
  CChatChoiceList* GetBlock(int index) const { return m_apBlocks[index].get(); }
  CMyFont* GetFont() const { return m_pFont.get(); }
  CChatSound* GetTaskSound() { return &m_taskSound; }

 protected:
  void ResetAnswers();
  void DrawObjectives(float origin);

  CQuestLog* m_pLog = nullptr;
  CTexture* m_pArrow2 = nullptr;
  CTexture* m_pCursor = nullptr;
  std::unique_ptr<CMyFont> m_pFont;
  CChatResSound m_taskSound;
  CChatResSound m_abandonSound;
  bool m_bConfirm = false;
  bool m_bTabHovered = false;
  std::unique_ptr<CChatChoiceList> m_apBlocks[BLOCK_COUNT];
  CFullSinFader m_slide{SLIDE_TIME};
  CFader m_tab{0.5f};
  CHalfSinPeriodicFader m_pulse{0.5f};
  int m_iSide = 0;
  float m_fSlidePosition = 0.0f;
  char m_szTitle[TEXT_SIZE] = {};
  char m_szQuestion[TEXT_SIZE] = {};
  char m_szNoQuest[TEXT_SIZE] = {};
};

class CMissionGUI : public CQuestGUI {
 public:
  int GetPage() const override { return 2; }
};

class CQuestLogWindow {
 public:
  CQuestLogWindow();
  ~CQuestLogWindow();
  CQuestLogWindow(const CQuestLogWindow&) = delete;
  CQuestLogWindow& operator=(const CQuestLogWindow&) = delete;

  void Update(float dt, CChatSound* select, CChatSound* move);
  void Render();
  // Opens (both pages on, true) or closes the window; opening refreshes the pages.
  bool Toggle();
  bool IsOpen() const { return m_quests.IsActive() && m_missions.IsActive(); }
  void RefreshPages();
  void AddNotification(CQuestObjective* objective, CChatSound* sound) { m_notices.Add(objective, sound); }
  // Both pages slide to the quests page (or the missions page) at once.
  void ShowQuestPage();
  void ShowMissionPage();

  CQuestGUI& GetQuestPage() { return m_quests; }
  CMissionGUI& GetMissionPage() { return m_missions; }
  CNotificationList& GetNotifications() { return m_notices; }

 private:
  CQuestGUI m_quests;
  CMissionGUI m_missions;
  CNotificationList m_notices;
  CSoundRes* m_pOpenSound = nullptr;
};
