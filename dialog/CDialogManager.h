// CDialogManager: the one runner of the game's scripts. It owns the NPC
// conversations, the quest and mission lists and the twelve NPC records, runs at
// most one script at a time (a mission script before a quest script before the
// conversation), holds the two speaker controllers of the running conversation and
// lowers the music while one runs. Created and loaded by the game logic, driven by
// the world and Luna's home once per frame. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "dialog/CConversation.h"
#include "dialog/CQuest.h"
#include "dialog/NPCTable.h"
#include "game/CFader.h"

class CChatDisplay;
class CChatResSound;
class CChatSound;
class CDialogController;
class CQuestLog;
class CQuestLogWindow;
class CFont;
class CSaveSlot;
class CTexture;
class CSoundHandle;

class CDialogManager {
 public:
  static constexpr int NPC_FLAG_COUNT = 6;
  // NPC record flags.
  enum : int {
    NPC_INTRODUCED = 0,
    NPC_GREETED = 1,
    NPC_QUEST_OFFERED = 2,
    NPC_TRADE_SHOWN = 3,
    NPC_PLAY_SHOWN = 4,
    NPC_LEARN_SHOWN = 5,
  };
  // The special conversations, after the twelve villagers.
  static constexpr int SPECIAL_COUNT = 7;
  static constexpr const char* kSpecialConversations[SPECIAL_COUNT] = {
      "Komi", "GameStart", "WorldStart", "Spirit", "UltimateLoser", "UltimateLoser2", "KittenBobo"};

  // The manager's life: Create makes it (when none exists), Destroy deletes it.
  static void Create();
  static void Destroy();
  static CDialogManager* GetInstance() { return s_pInstance; }

  ~CDialogManager();
  CDialogManager(const CDialogManager&) = delete;
  CDialogManager& operator=(const CDialogManager&) = delete;

  // Reads the phrases of the language, then one conversation per villager and the
  // special ones; sets "Mission.Stage1" to 1. Does nothing when already loaded.
  bool Load();
  bool IsLoaded() const { return m_bLoaded; }
  // What the running conversations draw with, from the world's or home's Load.
  bool LoadResources();
  // Deletes the controllers and forgets the resources.
  void UnloadResources();
  bool AreResourcesLoaded() const { return m_bResourcesLoaded; }

  // Starts the named conversation (any letter case) when nothing runs and one of its
  // If blocks applies. The manager owns both controllers in every case: it keeps
  // them on success and deletes them when it refuses.
  bool StartConversation(const char* name, CDialogController* luna, CDialogController* npc);
  // One frame: the running mission script, else the running quest script, else the
  // conversation (ending it in the same call when it is no longer active).
  void Update(float dt);
  // A conversation, a quest script or a mission script runs.
  bool IsBusy() const;
  bool IsConversationRunning() const { return m_iCurrent >= 0; }

  // Ends the running conversation: variables back into the game, both controllers
  // play "normal" and are deleted, the music comes back.
  void FinishConversation();
  // The conversation ends at the next Update.
  void RequestInterrupt() { m_bInterrupt = true; }
  bool IsInterruptRequested() const { return m_bInterrupt; }
  void HandleInterrupt();
  // Stops the top script and clears both paths.
  void StopScripts();
  // New game: scripts stopped, no assigned quest, mission 0, flags 1 and 2 cleared.
  void Reset();

  // Replaces the controllers (the old ones are deleted).
  void SetControllers(CDialogController* luna, CDialogController* npc);
  void PlayControllerAnimation(bool luna, const char* animation);
  // An NPC controller exists and has this name (any letter case).
  bool IsTalkingTo(const char* name) const;
  // The running conversation's name, or null.
  const char* GetConversationName() const;

  // The six flags of a villager, or null for another name.
  uint8_t* GetNPCRecord(const char* name);
  // The record of the running conversation's villager, or null.
  uint8_t* GetCurrentNPCRecord();
  // Clears flags 1 and 2 of all twelve records (Luna changed sector).
  void ResetNPCRecords();

  // The screen fader of the Fade statement, stepped by every Update; the world draws
  // it in its Render.
  CScreenFader& GetScreenFader() { return m_fader; }
  void DrawScreenFade() { m_fader.Draw(); }

  // Music during conversations: 0.05 x, and back to 0.1 x, the music setting,
  // applied to the registered music channel or else to the global music.
  void LowerMusic();
  void RestoreMusic();
  void SetMusicChannel(int bufferIndex, CSoundHandle* sound);

  // Quests and missions. The checks need a running conversation: "the NPC" is its
  // name. Outside a conversation, and while a script of the same kind runs, they are
  // fatal. A conversation that is not a villager's has no record: it reads as all
  // clear and takes no writes.
  //
  // Continues the assigned quest here (after < 0) or starts the first quest after
  // index `after` that can start with the NPC; the index of the quest started, else
  // -1 (also when the assigned quest went on).
  int CheckQuests(int after);
  // The active mission becomes the running script when it can go on with the NPC.
  void CheckMissions();
  // Whether the assigned quest (the active mission) can go on with the NPC, and
  // whether a quest other than the assigned one can start with it.
  bool CanContinueQuest();
  bool CanContinueMission();
  bool HasNewQuest();
  // The quest whose script runs becomes the assigned one; its log goes to the quest
  // page and "QuestAccepted" plays. Fatal without a running quest script.
  void AssignQuest();
  // The named mission becomes the active one (an unknown name changes nothing).
  void AssignMission(const char* name);
  // Counts the assigned quest's play and the completed quests, notifies
  // "Quest.Completed"; in every case no quest is assigned afterwards.
  void CompleteQuest();
  // An assigned quest whose index (possibly read from a save) names a quest of the list.
  bool HasActiveQuest() const { return m_quests.Get(m_quests.GetActiveIndex()) != nullptr; }
  bool IsActiveQuest(const char* name) const;
  // For the trade, learn and quest requirements (no conversation needed).
  int GetQuestDifficulty(const char* npc, const char* questName) const;
  bool CanStartQuest(const char* npc, const char* questName);
  // Notifies the "Bonus.Image" objective of the global log, without a sound.
  void ShowBonusImageObjective();
  // Set by RestartGame, consumed by the Play block.
  void SetReplayRequested(bool replay) { m_bReplay = replay; }
  bool IsReplayRequested() const { return m_bReplay; }
  // The quest sounds; the manager owns them (null for none). LoadResources sets the
  // "QuestAccepted" and "QuestCompleted" sounds of the Sound group.
  void SetQuestSounds(std::unique_ptr<CChatSound> accepted, std::unique_ptr<CChatSound> completed);
  // The name of the quest whose script runs (a running mission does not count).
  const char* GetRunningQuestName() const { return m_quests.GetRunningName(); }

  // Active quest, active mission and the NPC records into / from the slot.
  void SaveState(CSaveSlot& slot) const;
  void SaveState() const;
  void LoadState(const CSaveSlot& slot);
  void LoadState();

  // The chats of the running script (a mission before a quest before the
  // conversation); nothing when no script runs.
  CDialogBlock* GetRunningBlock() const;
  void PlayChat(const char* id);
  void PlayChatOptions(const int* flags, int count);
  void PlayChatWithChoices(const char* id, const int* flags, int count);
  // The answer of the running script's last chat (0 when no script runs).
  int GetChoice();
  // While a script runs: the bars, the portrait and its chat; otherwise the quest
  // log window (its notices while it is closed) when `showQuestLog` is set.
  void Render(bool showQuestLog);
  CChatDisplay* GetChatDisplay() const { return m_pDisplay.get(); }
  CChatSound* GetSelectSound() const;
  CChatSound* GetMoveSound() const;

  // The quest log window (made with the resources): open or close it (the select
  // sound when it closes), which page shows, the pages refreshed from the variables,
  // drawn when the caller asks.
  void ToggleQuestLog();
  bool IsQuestLogOpen() const;
  void ShowQuestPage();
  void ShowMissionPage();
  void RefreshQuestLog();
  void RenderQuestLog();
  CQuestLogWindow* GetQuestLogWindow() const { return m_pQuestLog.get(); }
  // The log of objectives used only as notices ("Quest.Completed", "Bonus.Image").
  CQuestLog* GetGlobalLog() const { return m_pGlobalLog.get(); }
  // No assigned quest: the quest page shows no log, the quest marks of the minimap
  // and Luna's quest items are gone.
  void AbandonQuest();

  CQuestList& GetQuests() { return m_quests; }
  CQuestList& GetMissions() { return m_missions; }
  int GetConversationCount() const { return static_cast<int>(m_conversations.size()); }
  CConversation* GetConversation(int index) const { return m_conversations[index].get(); }
  CDialogController* GetLunaController() const { return m_pLuna.get(); }
  CDialogController* GetNPCController() const { return m_pNPC.get(); }
  bool WasQuestAssignedInConversation() const { return m_bQuestAssigned; }
  int GetMusicBuffer() const { return m_iMusicBuffer; }
  CSoundHandle* GetMusicSound() const { return m_pMusicSound; }

 private:
  CDialogManager();
  CConversation* CurrentConversation() const;
  // The running conversation's name for the quest checks; fatal (at `line`) when no
  // conversation runs.
  const char* QuestCheckNPC(int line) const;
  // The quest page shows that log, or none.
  void ShowQuestLog(CQuestLog* log);

  static CDialogManager* s_pInstance;

  CQuestList m_quests;
  CQuestList m_missions;
  uint8_t m_aNPCRecords[NPC_COUNT][NPC_FLAG_COUNT] = {};
  std::vector<std::unique_ptr<CConversation>> m_conversations;
  bool m_bLoaded = false;
  bool m_bResourcesLoaded = false;
  int m_iCurrent = -1;
  bool m_bQuestAssigned = false;
  bool m_bInterrupt = false;
  bool m_bReplay = false;
  std::unique_ptr<CChatSound> m_pQuestAccepted;
  std::unique_ptr<CChatSound> m_pQuestCompleted;
  std::unique_ptr<CDialogController> m_pLuna;
  std::unique_ptr<CDialogController> m_pNPC;
  CScreenFader m_fader;
  std::unique_ptr<CChatDisplay> m_pDisplay;
  std::unique_ptr<CChatResSound> m_pSelect;
  std::unique_ptr<CChatResSound> m_pMove;
  std::unique_ptr<CFont> m_pRegular;
  std::unique_ptr<CFont> m_pItalic;
  std::unique_ptr<CQuestLog> m_pGlobalLog;
  std::unique_ptr<CQuestLogWindow> m_pQuestLog;
  CTexture* m_pArrow2 = nullptr;
  CTexture* m_pArrow3 = nullptr;
  CTexture* m_pCursor = nullptr;
  int m_iMusicBuffer = -1;
  CSoundHandle* m_pMusicSound = nullptr;
};
