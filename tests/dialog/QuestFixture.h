// A data folder for the quest and statement tests: chat, conversation, quest and
// log files written with the format writers, the dialog manager loaded over them,
// the player's answers scripted, and the live slot given back as it was found.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog/CChatFile.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "dialog/CStatetment.h"
#include "dialog/DialogTestSupport.h"
#include "dialog/QuestTestSupport.h"
#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "game/SaveDataFolder.h"
#include "tools/formats/QuestFiles.h"
#include "tools/formats/QuestLogFiles.h"
#include "tools/formats/XmlWriter.h"

// Offset of the villagers' moods in the live slot (floats in table order).
constexpr int kNPCMoods = CSaveSlot::OFS_DRESSING_STATE + 16 + 4 * 20;

// A chat of one line, and a chat of `count` answers only.
inline CXmlElement LineChat(const std::string& id) {
  CXmlElement chat = MakeChat(id);
  chat.Add(MakeSay("Luna", id));
  return chat;
}
inline CXmlElement AskChat(const std::string& id, int count) {
  CXmlElement chat = MakeChat(id);
  CXmlElement list = MakeChoices("Luna");
  for (int i = 0; i < count; ++i)
    list.Add(MakeChoice(id + std::to_string(i)));
  chat.Add(list);
  return chat;
}
// An element with children, for script content.
inline CXmlElement Element(const std::string& name, const std::vector<CXmlElement>& children) {
  CXmlElement element(name);
  for (const CXmlElement& child : children)
    element.Add(child);
  return element;
}

class QuestFixture : public testing::Test {
 protected:
  QuestFixture()
      : m_folder("  <Phrase Name=\"Title\" Text=\"Title\" />\r\n"
                 "  <Phrase Name=\"Done\" Text=\"Done\" />\r\n") {}
  void SetUp() override {
    CGameData::GetInstance()->SetLanguageIndex(0);
    SetChatInputOverride(&m_input);
    SetChatClockOverride(&m_fClock);
    CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
    m_saved.assign(live.Region(0), live.Region(0) + CSaveSlot::SIZE);
    for (int i = 0; i < NPC_COUNT; ++i)
      WriteSaveFloat(live.Region(kNPCMoods + 4 * i), 1.0f);
    std::memset(live.Region(CSaveSlot::OFS_SECTOR_LOCKS), 0, 6);
    GetConversationPath().Clear();
    GetQuestPath().Clear();
    // Every variable back to 0: the store is the game's one instance.
    CDialogVars::GetInstance()->LoadFromGameData(CSaveSlot());
    GlobalLog({"Quest.Completed", "Bonus.Image"});
  }
  void TearDown() override {
    CDialogManager::Destroy();
    GetConversationPath().Clear();
    GetQuestPath().Clear();
    SetChatInputOverride(nullptr);
    SetChatClockOverride(nullptr);
    std::memcpy(CGameData::GetInstance()->GetLiveSlot().Region(0), m_saved.data(), m_saved.size());
  }

  void Data(const std::string& relative, const std::string& bytes) {
    m_folder.Dir().Write("QW_BigFile\\" + relative, bytes);
  }
  void Chats(const std::string& name, const std::vector<CXmlElement>& chats) {
    Data(CChatFile::MakeFileName(name.c_str()), WriteChatFile(chats));
  }
  // A conversation of one block that always applies.
  void Conversation(const std::string& name, const std::vector<CXmlElement>& statements) {
    CXmlElement block = Element("Else", statements);
    Data("Dialogs\\NPCs\\" + name + ".xml", WriteConversationFile({MakeIf({}, &block)}));
  }
  void QuestList(const std::vector<std::string>& names) { Data("Dialogs\\QuestList.xml", WriteQuestList(names)); }
  void MissionList(const std::vector<std::string>& names) {
    Data("Dialogs\\MissionList.xml", WriteQuestList(names));
  }
  void Quest(const std::string& name, const std::vector<SQuestEntryDesc>& entries) {
    Data("Dialogs\\Quests\\" + name + ".xml", WriteQuestFile(entries));
  }
  void Log(const std::string& name, const std::vector<std::string>& objectives, const char* type = "Quest") {
    SQuestLogDesc log{"Title", type, {}};
    for (const std::string& id : objectives)
      log.objectives.push_back(QuestObjective(id, "Done"));
    Data("Dialogs\\QuestLogs\\" + name + ".xml", WriteQuestLog(log));
  }
  void GlobalLog(const std::vector<std::string>& objectives) { Log("Global", objectives, "Mission"); }

  void Load() {
    CDialogManager::Create();
    ASSERT_TRUE(Manager()->Load());
  }
  static CDialogManager* Manager() { return CDialogManager::GetInstance(); }
  static bool Start(const char* name) { return Manager()->StartConversation(name, nullptr, nullptr); }
  static int Var(const char* name) { return CDialogVars::GetInstance()->GetInt(name, 0); }
  static void SetVar(const char* name, int value) { CDialogVars::GetInstance()->SetInt(name, value); }

  // One update without input.
  void Step(float dt = 0.01f) {
    m_input = SChatInput{};
    Manager()->Update(dt);
  }
  // The player takes answer `choice` of the chat on screen (0 ends a chat of lines).
  void Answer(int choice = 0) {
    Step();
    for (int i = 0; i < choice; ++i) {
      m_input = SChatInput{};
      m_input.down = true;
      Manager()->Update(0.01f);
    }
    m_input = SChatInput{};
    m_input.select = true;
    Manager()->Update(0.01f);
    m_input = SChatInput{};
  }

  CSaveDataFolder m_folder;
  SChatInput m_input;
  float m_fClock = 100.0f;
  std::vector<uint8_t> m_saved;
};
