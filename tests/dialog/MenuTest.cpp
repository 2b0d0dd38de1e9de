// Dialog menus run inside conversations with scripted answers: Trade, Play, Action,
// Exit and submenu items, bad moods, use conditions, first-use chats and the NPC
// records, disabled items, and the fatal errors of malformed menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "dialog/MenuFixture.h"

namespace {

using namespace menu_test;
using MenuTest = MenuFixture;
using MenuDeathTest = MenuFixture;

// Joe's shop: items 0 Trade, 1 Play, 2 Return, 3 an Action ending in Loop, 4 exit,
// 5 an Action that finishes. After the menu "Menu.After" counts up and the script
// waits.
class ShopTest : public MenuFixture {
 protected:
  void Shop(const std::string& npc, int badMood = 0, const std::vector<CXmlElement>& extra = {}) {
    CXmlElement trade = StdItem("Trade", "TradeHi", badMood);
    CXmlElement play = StdItem("Play", "PlayHi", badMood);
    play.Set("MiniGame", "HitIt");
    for (const CXmlElement& child : extra) {
      trade.Add(child);
      play.Add(child);
    }
    CXmlElement loop = Element("Action", {MakeLine("Execute", "Menu.Loops += 1"), Exit("Loop")});
    CXmlElement done = Element("Action", {MakeLine("Execute", "Menu.Done += 1")});
    Conversation(npc, {Menu("Menu", {trade, play, Exit("Return"), loop,
                                     Exit("exit"), done}),
                       MakeLine("Execute", "Menu.After += 1"), CXmlElement("TestWait")});
    Chats(npc, {AskChat("Menu", 6), LineChat("TradeHi"), LineChat("PlayHi"), LineChat("Grumpy"),
                LineChat("NoTicket")});
  }
  int Runs() const { return static_cast<int>(std::count(m_host.log.begin(), m_host.log.end(), "Run HitIt 0")); }
};

TEST_F(ShopTest, TradeShowsTheMenuAgainAndTheExitOptionsLeaveIt) {
  Shop("Joe");
  Shop("Hoka");
  Load();
  ASSERT_TRUE(Start("Joe"));
  Step();
  ASSERT_TRUE(IsPlaying("Menu"));
  EXPECT_EQ(Offered(), std::vector<bool>(6, true));

  // The first trade with Joe greets, then opens the screen; the menu comes back.
  Take(0);
  EXPECT_TRUE(IsPlaying("TradeHi"));
  EXPECT_EQ(Record("Joe", CDialogManager::NPC_TRADE_SHOWN), 1);
  Close();
  EXPECT_EQ(m_game.traders, std::vector<std::string>{"Joe"});
  ScreenOpens(1);
  EXPECT_TRUE(IsPlaying("Menu"));
  Take(0);  // later trades open the screen at once
  ScreenOpens(2);
  EXPECT_TRUE(IsPlaying("Menu"));

  // Loop (through an Action) shows the menu again; Return ends it and the script
  // goes on.
  Take(3);
  EXPECT_TRUE(IsPlaying("Menu"));
  EXPECT_EQ(Var("Menu.Loops"), 1);
  EXPECT_EQ(Var("Menu.After"), 0);
  Take(2);
  EXPECT_EQ(Var("Menu.After"), 1);
  EXPECT_TRUE(Manager()->IsBusy());  // waiting after the menu
  EXPECT_EQ(Record("Hoka", CDialogManager::NPC_TRADE_SHOWN), 0);

  // A later conversation: no greeting for Joe; an Action that finishes ends the
  // menu; "exit" ends the conversation.
  Manager()->StopScripts();
  Step();
  ASSERT_FALSE(Manager()->IsBusy());
  ASSERT_TRUE(Start("Joe"));
  Step();
  Take(0);
  EXPECT_FALSE(IsPlaying("TradeHi"));
  ScreenOpens(3);
  Take(5);
  EXPECT_EQ(Var("Menu.Done"), 1);
  EXPECT_EQ(Var("Menu.After"), 2);
  Manager()->StopScripts();
  Step();
  ASSERT_TRUE(Start("Joe"));
  Step();
  Take(4);
  EXPECT_EQ(Var("Menu.After"), 3);
  Step();
  EXPECT_FALSE(Manager()->IsBusy());

  // Hoka greets her own first trade.
  ASSERT_TRUE(Start("Hoka"));
  Step();
  Take(0);
  EXPECT_TRUE(IsPlaying("TradeHi"));
}

TEST_F(ShopTest, PlayStartsTheGameAndEndsTheMenu) {
  Shop("Bobo");
  Load();
  for (int talk = 0; talk < 2; ++talk) {
    SCOPED_TRACE(talk);
    ASSERT_TRUE(Start("Bobo"));
    Step();
    Take(1);
    if (talk == 0) {  // the first game is greeted
      EXPECT_TRUE(IsPlaying("PlayHi"));
      EXPECT_EQ(Runs(), 0);
      Close();
    }
    EXPECT_EQ(Runs(), talk + 1);
    EXPECT_EQ(Var("Menu.After"), talk);  // the script waits for the game
    Step();                               // the game is over
    EXPECT_EQ(Var("Menu.After"), talk + 1);
    EXPECT_FALSE(IsPlaying("Menu"));
    Manager()->StopScripts();
    Step();
  }
  EXPECT_EQ(Record("Bobo", CDialogManager::NPC_PLAY_SHOWN), 1);
}

TEST_F(ShopTest, BadMoodAndUseConditionsRefuse) {
  // Both items carry use conditions: "NoTicket" while Bobo.Ticket is 0.
  Shop("Bobo", 50, {Conditions("CanUse", "Bobo.Ticket gt 0").Set("Dialog", "NoTicket")});
  Load();
  struct SCase {
    int mood;
    int ticket;
    int item;
    const char* chat;
    bool refused;
  };
  const SCase cases[] = {
      {40, 1, 0, "Grumpy", true},    // trade refused, the menu comes back
      {49, 1, 1, "Grumpy", true},    // play refused, the menu ends
      {40, 0, 1, "NoTicket", true},  // the use conditions win over the mood
      {50, 0, 1, "NoTicket", true},
      {50, 0, 0, "TradeHi", false},  // trade does not consult the use conditions
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.chat) + " mood " + std::to_string(c.mood) + " ticket " + std::to_string(c.ticket));
    ASSERT_TRUE(Start("Bobo"));
    SetVar("Bobo.Mood", c.mood);
    SetVar("Bobo.Ticket", c.ticket);
    SetVar("Menu.After", 0);
    Step();
    Take(c.item);
    EXPECT_TRUE(IsPlaying(c.chat));
    Close();
    if (c.refused) {
      EXPECT_EQ(IsPlaying("Menu"), c.item == 0);
      EXPECT_EQ(Var("Menu.After"), c.item == 0 ? 0 : 1);
      EXPECT_EQ(Record("Bobo", CDialogManager::NPC_TRADE_SHOWN), 0);
      EXPECT_EQ(Record("Bobo", CDialogManager::NPC_PLAY_SHOWN), 0);
    }
    if (IsPlaying("Menu"))
      Take(2);  // Return
    Manager()->StopScripts();
    Step();
    ASSERT_FALSE(Manager()->IsBusy());
  }
}

TEST_F(MenuTest, ItemsWhoseConditionsFailAreOfferedDisabled) {
  CXmlElement trade = StdItem("Trade", "TradeHi");
  trade.Add(Conditions("Conditions", "Ket.Shop eq 1"));
  CXmlElement hidden("Menu2");
  hidden.Add(Menu("Sub", {Exit("Return")}));
  hidden.Add(Conditions("ShowConditions", "Ket.Club eq 1"));
  CXmlElement open("Menu2");  // without ShowConditions, always offered
  open.Add(Menu("Sub", {Exit("Return")}));
  CXmlElement play = StdItem("Play", "PlayHi");
  play.Add(Conditions("CanUse", "false"));  // use conditions do not disable
  Conversation("Ket", {Menu("Menu", {trade, play, hidden, open, Element("Action", {}), Exit("Loop"),
                                     CXmlElement("Unregistered")})});
  Chats("Ket", {AskChat("Menu", 6)});
  Load();
  ASSERT_TRUE(Start("Ket"));
  Step();
  EXPECT_EQ(Offered(), (std::vector<bool>{false, true, false, true, true, true}));
  SetVar("Ket.Shop", 1);
  SetVar("Ket.Club", 1);
  Take(5);  // Loop: the menu is built again
  EXPECT_EQ(Offered(), std::vector<bool>(6, true));
}

TEST_F(MenuTest, SubmenuFailsBackToTheMenuAndHandsBackFinishedItems) {
  CXmlElement sub("Menu2");
  sub.Set("SuccessDialog", "Welcome").Set("FailDialog", "MembersOnly");
  sub.Add(Conditions("Conditions", "Oli.Member eq 1"));
  sub.Add(Menu("Sub", {Element("Action", {MakeLine("Execute", "Sub.Done += 1")}),
                       Element("Action", {MakeLine("Execute", "Sub.Loops += 1"), Exit("Loop")}), Exit("Return")}));
  Conversation("Oli", {Menu("Menu", {sub, Exit("Return")}), MakeLine("Execute", "Menu.After += 1")});
  Chats("Oli", {AskChat("Menu", 2), AskChat("Sub", 3), LineChat("Welcome"), LineChat("MembersOnly")});
  Load();
  ASSERT_TRUE(Start("Oli"));
  Step();

  Take(0);
  EXPECT_TRUE(IsPlaying("MembersOnly"));
  Close();
  EXPECT_TRUE(IsPlaying("Menu"));

  SetVar("Oli.Member", 1);
  Take(0);
  EXPECT_TRUE(IsPlaying("Welcome"));
  Close();
  EXPECT_TRUE(IsPlaying("Sub"));
  Take(1);  // an item that stops: the submenu again
  EXPECT_TRUE(IsPlaying("Sub"));
  EXPECT_EQ(Var("Sub.Loops"), 1);
  Take(0);  // an item that finishes: back to the enclosing menu
  EXPECT_EQ(Var("Sub.Done"), 1);
  EXPECT_TRUE(IsPlaying("Menu"));
  Take(0);
  Close();
  Take(2);  // Return inside the submenu also hands back
  EXPECT_TRUE(IsPlaying("Menu"));
  EXPECT_EQ(Var("Menu.After"), 0);
  Take(1);
  EXPECT_EQ(Var("Menu.After"), 1);
  EXPECT_FALSE(Manager()->IsBusy());
}

TEST_F(MenuTest, SpecialConversationsGreetEveryTimeAndWriteNoRecord) {
  Conversation("Komi", {Menu("Menu", {StdItem("Trade", "TradeHi"), Exit("Return")})});
  Chats("Komi", {AskChat("Menu", 2), LineChat("TradeHi")});
  Load();
  ASSERT_TRUE(Start("Komi"));
  Step();
  for (int trade = 1; trade <= 2; ++trade) {
    Take(0);
    EXPECT_TRUE(IsPlaying("TradeHi")) << trade;
    Close();
    ScreenOpens(static_cast<size_t>(trade));
  }
  for (const char* npc : kNPCTable)
    for (int flag = 0; flag < CDialogManager::NPC_FLAG_COUNT; ++flag)
      EXPECT_EQ(Record(npc, flag), 0) << npc << " " << flag;
}

TEST_F(MenuTest, LongIdsAreCutToTheirFields) {
  const std::string menuId(140, 'm');
  const std::string chatId(80, 'c');
  Conversation("Nil", {Menu(menuId, {StdItem("Trade", chatId.c_str())})});
  Chats("Nil", {AskChat(menuId.substr(0, 127), 1), LineChat(chatId.substr(0, 63))});
  Load();
  ASSERT_TRUE(Start("Nil"));
  Step();
  EXPECT_TRUE(IsPlaying(menuId.substr(0, 127).c_str()));
  Take(0);
  EXPECT_TRUE(IsPlaying(chatId.substr(0, 63).c_str()));
}

TEST_F(MenuDeathTest, MalformedMenusAreFatalAtLoad) {
  auto build = [](const CXmlElement& element) {
    CScriptText text(element);
    delete CreateStatetmentFromXML(text.Root());
  };
  CXmlElement noBadMood("Trade");
  noBadMood.Set("FirstTime", "Hi");
  EXPECT_DEATH(build(Menu("Menu", {noBadMood})), "stdmenuitemblock:25> Bad mood tag for dialog menu item not found");
  EXPECT_DEATH(build(Menu("Menu", {CXmlElement("Menu2").Set("SuccessDialog", "Hi")})),
               "Statetment Menu2 needs its Menu");
}

TEST_F(MenuDeathTest, AnswerOutsideTheItemsIsFatal) {
  CXmlElement sub("Menu2");
  sub.Add(Menu("Sub", {Exit("Return")}));
  Conversation("Erla", {Menu("Menu", {Exit("Return"), sub})});
  Chats("Erla", {AskChat("Menu", 3), AskChat("Sub", 2), LineChat("Unknown")});
  Load();
  ASSERT_TRUE(Start("Erla"));
  Step();
  EXPECT_DEATH(Take(2), "menublock:105> Invalid dialog call result");
  Take(1);
  Close();  // the success chat
  ASSERT_TRUE(IsPlaying("Sub"));
  EXPECT_DEATH(Take(1), "menu2block:102> Invalid dialog call result");
}

TEST_F(MenuTest, AMenuWithoutItemsFinishesOnAnyAnswer) {
  Conversation("Atli", {Menu("Menu", {CXmlElement("Other")}), MakeLine("Execute", "Menu.After += 1")});
  Chats("Atli", {AskChat("Menu", 2)});
  Load();
  ASSERT_TRUE(Start("Atli"));
  Step();
  Take(1);
  EXPECT_EQ(Var("Menu.After"), 1);
  EXPECT_FALSE(Manager()->IsBusy());
}

}  // namespace
