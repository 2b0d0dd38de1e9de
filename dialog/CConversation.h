// CDialogBlock: a named script that plays chats (a conversation, a quest or a
// mission). CConversation: one NPC's conversation: the top-level If blocks of
// "Dialogs\NPCs\<name>.xml", run one at a time on the conversation path.
// Main thread only.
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
