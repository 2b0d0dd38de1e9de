// CDialogBlock: a named script that plays chats (a conversation, a quest or a
// mission). CConversation: one NPC's conversation: the top-level If blocks of
// "Dialogs\NPCs\<name>.xml", run one at a time on the conversation path.
// CQuestList: the running and active indexes over a list of quest or mission
// scripts. Main thread only.
#pragma once
#include <memory>
#include <string>
#include <vector>

class CChatFile;
class CIfBlock;
class CStatetmentPath;

class CDialogBlock {
 public:
  // Reads the chat file of the name ("Dialogs\Language<suffix>\<name>.xml").
  explicit CDialogBlock(const char* name);
  virtual ~CDialogBlock();
  // Whether the block still runs. The base: its chat plays.
  virtual bool IsActive();
  // One frame. The base advances the playing chat.
  virtual void Update(float dt);
  // Drops what the block runs when no chat plays. The base: nothing.
  virtual void Stop() {}

  const char* GetName() const { return m_name.c_str(); }
  // Whether a chat of this block is on screen.
  bool IsChatPlaying() const;
  CChatFile* GetChat() const { return m_pChat.get(); }

 private:
  std::string m_name;
  std::unique_ptr<CChatFile> m_pChat;
};

class CConversation : public CDialogBlock {
 public:
  // Reads "Dialogs\NPCs\<name>.xml": every child of its "Conversations" element is
  // one If block. A missing or unreadable file leaves the conversation empty.
  explicit CConversation(const char* name);
  ~CConversation() override;

  // Refused (false) while active; else the first If block applicable on the
  // conversation path becomes the current one (false when none applies).
  bool Begin();
  bool IsActive() override;
  // Runs the current If block on the conversation path; when it finishes there is
  // no current block.
  void Update(float dt) override;
  void Stop() override;

  int GetBlockCount() const { return static_cast<int>(m_blocks.size()); }
  CIfBlock* GetCurrentBlock() const { return m_pCurrent; }

 private:
  std::vector<std::unique_ptr<CIfBlock>> m_blocks;
  CIfBlock* m_pCurrent = nullptr;
};

// The scripts of the quest list or the mission list and which of them runs and which
// is active (assigned). Reading the lists and the quest operations come with the
// quests; here the list starts empty.
class CQuestList {
 public:
  int GetCount() const { return static_cast<int>(m_scripts.size()); }
  CDialogBlock* Get(int index) const;
  // Appends a script, owned from now on.
  void Add(std::unique_ptr<CDialogBlock> script) { m_scripts.push_back(std::move(script)); }

  int GetRunningIndex() const { return m_iRunning; }
  void SetRunningIndex(int index) { m_iRunning = index; }
  CDialogBlock* GetRunning() const { return Get(m_iRunning); }
  // The running script's name, or null.
  const char* GetRunningName() const;
  bool IsRunning() const { return GetRunning() != nullptr; }

  int GetActiveIndex() const { return m_iActive; }
  void SetActiveIndex(int index) { m_iActive = index; }

  // Runs the running script; when it is no longer active, nothing runs.
  void Update(float dt);
  // Stops the running script.
  void StopRunning();

 private:
  std::vector<std::unique_ptr<CDialogBlock>> m_scripts;
  int m_iRunning = -1;
  int m_iActive = -1;
};
