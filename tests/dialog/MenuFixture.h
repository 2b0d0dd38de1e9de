// Helpers of the dialog-menu tests: menu and item elements, and a fixture that runs
// conversations with menus, takes answers by index, closes chats and stands for the
// trade screen.
#pragma once
#include <string>
#include <vector>

#include "dialog/CMenuBlock.h"
#include "dialog/QuestFixture.h"

namespace menu_test {

// A standard item: its first-use chat and the bad mood below which it refuses.
inline CXmlElement StdItem(const char* tag, const char* firstTime, int badMood = 0) {
  CXmlElement item(tag);
  item.Set("FirstTime", firstTime);
  item.Add(CXmlElement("BadMood").Set("Dialog", "Grumpy").Set("Mood", badMood));
  return item;
}
inline CXmlElement Conditions(const char* tag, const std::string& test) {
  return Element(tag, {MakeLine("Test", test)});
}
inline CXmlElement Menu(const std::string& dialog, const std::vector<CXmlElement>& items) {
  CXmlElement menu = Element("Menu", items);
  menu.Set("Dialog", dialog);
  return menu;
}
inline CXmlElement Exit(const char* option) { return CXmlElement("Exit").Set("Option", option); }

class MenuFixture : public QuestFixture {
 protected:
  void SetUp() override {
    QuestFixture::SetUp();
    RegisterTestStatetments();
    CTestWait::s_bDone = false;
    m_host.primary = &m_game;
  }

  // The chat on screen, or null.
  static CDialog* Chat() {
    CDialogBlock* block = Manager()->GetRunningBlock();
    return block && block->IsChatPlaying() ? block->GetChat()->GetCurrent() : nullptr;
  }
  // The enabled flags of the answers on screen.
  static std::vector<bool> Offered() {
    std::vector<bool> flags;
    if (CDialog* chat = Chat())
      for (int i = 0; i < chat->GetChoices()->GetCount(); ++i)
        flags.push_back(chat->GetChoices()->GetChoice(i)->m_bEnabled);
    return flags;
  }
  // The player takes answer `index` of the chat on screen; the script goes on.
  void Take(int index) {
    Step();
    CDialog* chat = Chat();
    ASSERT_TRUE(chat && chat->GetChoices());
    chat->GetChoices()->Select(index);
    m_input.select = true;
    Manager()->Update(0.01f);
    m_input = SChatInput{};
    Step();
  }
  // The player reads the chat of lines on screen to its end; the script goes on.
  void Close() {
    Answer();
    Step();
  }
  uint8_t Record(const char* npc, int flag) { return Manager()->GetNPCRecord(npc)[flag]; }
  // The trade screen opened by the last step is open until the test closes it.
  void ScreenOpens(size_t count) {
    EXPECT_EQ(m_game.traders.size(), count);
    m_host.inventoryOpen = true;
    Step();
    EXPECT_EQ(Chat(), nullptr);  // the script waits for the screen
    m_host.inventoryOpen = false;
    Step();
  }

  CFakeScriptHost m_host;
  CFakePrimaryGame m_game;
};

}  // namespace menu_test
