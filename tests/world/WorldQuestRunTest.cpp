// Scripted runs over the sample game's quests and mission, played as a player
// would: the first saved game loaded, Luna walking up to the villagers on the
// "World" keys, chat lines and answers taken with the menu keys, the quest log
// opened with its key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "dialog/CChatFile.h"
#include "dialog/CConversation.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "dialog/CInventory2.h"
#include "dialog/CInventoryData.h"
#include "dialog/CInventoryItem.h"
#include "dialog/CInventoryManager.h"
#include "dialog/CLunaInventory.h"
#include "dialog/CNotificationList.h"
#include "dialog/CQuest.h"
#include "dialog/CQuestLog.h"
#include "dialog/CQuestLogWindow.h"
#include "dialog/CWordArray.h"
#include "game/CGameData.h"
#include "game/MainWindowProc.h"
#include "game/CGameLogic.h"
#include "game/CHintMessage.h"
#include "Ostrel_src/CSoundManager.h"
#include "world/CSectorWatcher.h"
#include "support/DrawnScreens.h"
#include "support/KeyScript.h"
#include "game/CKeySet.h"
#include "game/CMiniGameManager.h"
#include "game/CSaveSlot.h"
#include "game/CSlideShow.h"
#include "minigames/boat/CAIMovingBoat.h"
#include "minigames/boat/CBoat.h"
#include "minigames/boat/CLily.h"
#include "minigames/boat/CMovingBoat.h"
#include "minigames/kitten/CKitten.h"
#include "platform/win/PlatKeyboard.h"
#include "platform/win/PlatRand.h"
#include "scene/freeflightcamera.h"
#include "scene/obj.h"
#include "world/CCompositeGirl.h"
#include "world/CWorld.h"
#include "world/CWorldGirl.h"
#include "world/minimap.h"
#include "world/path.h"
#include "world/worldnpc.h"
#include "combat/Combat.h"
#include "combat/CCombatant.h"
#include "game/CMainMenu.h"
#include "game/CPauseScreen.h"
#include "game/CSubMenuSaveLoad.h"
#include "world/lunahome.h"
#include "world/plasmaball.h"
#include "support/TestClock.h"
#include "tests/combat/BattlePlayer.h"
#include "tests/world/WorldRunSupport.h"

namespace {

constexpr int kReturnKey = 13, kEscapeKey = 27, kUpKey = 38, kDownKey = 40;
// The player's guide's way from the green to the exit toward sector 2: north of the
// village pond, between it and the second house, past the near gate on its south.
const std::vector<QVec3> kGuidesWayToSectorTwo = {QVec3(1750, 2020, 0), QVec3(2450, 1850, 0), QVec3(2900, 1800, 0)};

// What the player answers when this chat asks: the answer of that index (-1 the
// last). The entries are taken in order, each once; a chat not listed (or asked
// more often than listed) gets the first answer.
struct SAnswer {
  const char* chat;
  int answer;
};

class WorldQuestRun : public CWorldRunTest {
 protected:
  void TearDown() override {
    CWorldRunTest::TearDown();
    CDialogVars::GetInstance()->LoadFromGameData(CSaveSlot());
  }
  static CDialogManager* Dialogs() { return CDialogManager::GetInstance(); }
  static int Var(const char* name) { return CDialogVars::GetInstance()->GetInt(name, -100); }
  // The state bits of a minimap mark (1 quest, 2 mission), -1 for no such mark.
  static int MarkBits(const char* id) {
    const CMiniMapMark* mark = GetMiniMapMarks()->Find(id);
    return mark ? mark->m_iState : -1;
  }
  static int QuestsCompleted() {
    return CGameData::GetInstance()->GetLiveSlot().GetInt(CSaveSlot::OFS_QUESTS_COMPLETED);
  }

  // The battle on the player's keys, one battle update a frame of the clock, until
  // it is over or `most` frames have passed: the frames it took.
  static int FightOnTheKeys(CCombat* combat, CBattlePlayer& player, CTestClock& clock, int most) {
    int frames = 0;
    for (; frames < most && !combat->IsBattleOver(); ++frames) {
      Plat_ClearKeyboardState();
      if (const int key = player.Key(frames))
        Plat_SetKeyState(key, true);
      UpdateKeyboard();
      clock.Step();
      combat->Update();
    }
    return frames;
  }

  // The first saved game, in the world.
  CWorld* LoadFirstSavedGame() {
    m_pWorld = LoadSavedGame(0);
    if (m_pWorld && m_pWorld->IsLoaded())
      Frame();
    return m_pWorld;
  }

  QVec3 Luna() const { return CWorldRunTest::Luna(m_pWorld); }

  // A frame as the game runs it, with these keys down (and drawn, for the runs that
  // look at the screen: the trade screen learns where the pointer is in drawing).
  void Frame(std::initializer_list<int> down = {}) {
    Walk(m_pWorld, down);
    if (m_bDrawFrames)
      DrawnScreen([] { g_pGameLogic->GetMiniGameManager()->Render(); });
  }
  // A key pressed for one frame and let go for the next.
  void Press(int key) {
    Frame({key});
    Frame();
  }

  // Luna three metres before the villager, the camera behind her; she walks on
  // Forward until the talk starts.
  void WalkUpTo(const char* name) {
    CWorldNPC* npc = m_pWorld->GetNPCs().FindByName(name);
    ASSERT_NE(npc, nullptr) << name << " is not in the world";
    const QVec3 target = npc->GetPosition();
    QVec3 toward(target.x - Luna().x, target.y - Luna().y, 0);
    Vec3Normalize(&toward, &toward);
    // 3 m out: past where a talk with him leaves Luna, so he talks again.
    PlaceFacing(m_pWorld, QVec3(target.x - toward.x * 120, target.y - toward.y * 120, target.z), target);
    if (HasFatalFailure())
      return;
    for (int i = 0; i < 300 && m_pWorld->GetState() == CWorld::STATE_PLAY; ++i)
      Frame({kUpKey});
    ASSERT_NE(m_pWorld->GetState(), CWorld::STATE_PLAY) << "no talk with " << name;
    ASSERT_STREQ(m_pWorld->GetCurrentNPCName(), name);
  }

  // In the talk with Isyla: Select through her lines; at her menu (six answers)
  // Down to that answer and Select; until a mode switch is asked for.
  void PlayFromIsylasMenu(int answer) { PlayFromTheMenu(6, answer); }
  // The same in any villager's talk whose menu has that many answers.
  void PlayFromTheMenu(int answers, int answer) {
    for (int i = 0; i < 600 && !*g_pGameLogic->GetPendingMode(); ++i) {
      CDialog* dialog = nullptr;
      ChatOnScreen(&dialog);
      if (!dialog)
        Frame();
      else if (dialog->IsChoosing() && dialog->GetChoices()->GetCount() == answers &&
               dialog->GetChoices()->GetCurrent() < answer)
        Press(kDownKey);
      else
        Press(kReturnKey);
    }
  }

  // The id of the chat on screen (among the ids the run knows), "" when none.
  std::string ChatOnScreen(CDialog** dialog) const {
    *dialog = nullptr;
    CDialogBlock* block = Dialogs()->GetRunningBlock();
    if (!block || !block->GetChat() || !block->GetChat()->GetCurrent())
      return "";
    *dialog = block->GetChat()->GetCurrent();
    for (const char* id : m_knownChats)
      if (block->GetChat()->FindDialog(id) == *dialog)
        return id;
    return "?";
  }

  // Plays the talk to its end: Select moves on through the lines; where a chat
  // asks, Down moves to the answer `answers` gives and Select takes it. Each chat
  // is recorded once per showing in `m_seen`.
  void Talk(const std::vector<SAnswer>& answers) {
    std::vector<SAnswer> pending = answers;
    CDialog* last = nullptr;
    for (int i = 0; i < 600 && m_pWorld->GetState() != CWorld::STATE_PLAY; ++i) {
      CDialog* dialog = nullptr;
      const std::string id = ChatOnScreen(&dialog);
      if (!dialog) {
        last = nullptr;
        if (m_bCheckBars && !m_bBarsSeen && m_pWorld->GetState() == CWorld::STATE_TALK &&
            m_pWorld->IsDialogDisplayOn() && Dialogs()->IsBusy())
          CheckBars();
        Frame();
        continue;
      }
      if (dialog != last)
        m_seen.push_back(id);
      last = dialog;
      if (!dialog->IsChoosing()) {
        Press(kReturnKey);
        continue;
      }
      int want = m_iDefaultAnswer < 0 ? dialog->GetChoices()->GetCount() - 1 : m_iDefaultAnswer;
      size_t entry = 0;
      while (entry < pending.size() && id != pending[entry].chat)
        ++entry;
      if (entry < pending.size())
        want = pending[entry].answer < 0 ? dialog->GetChoices()->GetCount() - 1 : pending[entry].answer;
      if (dialog->GetChoices()->GetCurrent() < want) {
        Press(kDownKey);
        continue;
      }
      if (entry < pending.size())
        pending.erase(pending.begin() + static_cast<long>(entry));
      Press(kReturnKey);
      last = nullptr;  // a chat that comes back again is seen again
    }
    ASSERT_EQ(m_pWorld->GetState(), CWorld::STATE_PLAY) << "the talk with " << m_pWorld->GetCurrentNPCName()
                                                         << " did not end";
  }

  // A script runs between its chats: the world's frame still shows the cinema
  // bars, black at the top and the bottom of the screen.
  void CheckBars() {
    const std::vector<uint32_t> frame = Draw(m_pWorld);
    ASSERT_FALSE(frame.empty());
    EXPECT_LT(Brightness(frame, 0, 0, 800, 60), 10.0) << "the top bar";
    EXPECT_LT(Brightness(frame, 500, 500, 800, 600), 10.0) << "the bottom bar";
    m_bBarsSeen = true;
  }

  CWorld* m_pWorld = nullptr;
  bool m_bDrawFrames = false;
  bool m_bCheckBars = false;
  bool m_bBarsSeen = false;
  // Whether Luna stands on sector 1's drawn terrain and on its walk mesh, at the
  // mesh's height.
  void ExpectOnDrawnGround(const char* going) const {
    const QVec3 at = Luna();
    EXPECT_TRUE(at.x > 0 && at.x < 4000 && at.y > 0 && at.y < 4000)
        << "off the terrain at " << at.x << "," << at.y << " on the way to " << going;
    float ground = 0;
    ASSERT_NE(m_pWorld->GetPathMesh()->GetHeight(at, &ground), -1)
        << "no walk mesh at " << at.x << "," << at.y << " on the way to " << going;
    EXPECT_NEAR(at.z, ground, 3.0f) << "on the way to " << going;
  }

  // Where to head for on the way to `target`: the target, or, when another villager
  // stands near the straight way, a point beside that villager, on Luna's side.
  QVec3 Heading(const QVec3& target, const char* name) const {
    const QVec3 from = Luna();
    QVec3 way(target.x - from.x, target.y - from.y, 0);
    const float length = std::hypot(way.x, way.y);
    if (length < 1)
      return target;
    way = way * (1 / length);
    // Around the nearest villager on the way first.
    float nearest = length;
    QVec3 heading = target;
    for (const char* other : {"Joe", "Matt", "Isyla", "Erla", "Ailo", "Hoka", "Nil", "Atli", "Ket", "Artus"}) {
      CWorldNPC* npc = std::strcmp(other, name) ? m_pWorld->GetNPCs().FindByName(other) : nullptr;
      if (!npc)
        continue;
      const QVec3 p = npc->GetPosition();
      const float along = (p.x - from.x) * way.x + (p.y - from.y) * way.y;
      const float aside = (p.x - from.x) * way.y - (p.y - from.y) * way.x;
      if (along > 0 && along < nearest && std::fabs(aside) < 100) {
        const float side = aside > 0 ? -1.0f : 1.0f;  // pass on the side away from it
        nearest = along;
        heading = QVec3(p.x + side * 130 * way.y, p.y - side * 130 * way.x, p.z);
      }
    }
    return heading;
  }

  // From where Luna stands, on the keys to the villager until the talk starts: the
  // player turns the camera toward the villager now and then, around the other
  // villagers, and holds Forward.
  void WalkOnFootTo(const char* name) {
    CWorldNPC* npc = m_pWorld->GetNPCs().FindByName(name);
    ASSERT_NE(npc, nullptr) << name << " is not in the world";
    const QVec3 target = npc->GetPosition();
    for (int i = 0; i < 3000 && m_pWorld->GetState() == CWorld::STATE_PLAY; ++i) {
      if (i % 20 == 0) {
        PlaceFacing(m_pWorld, Luna(), Heading(target, name));
        if (HasFatalFailure())
          return;
      }
      Frame({kUpKey});
      ExpectOnDrawnGround(name);
      if (HasFatalFailure())
        return;
    }
    ASSERT_NE(m_pWorld->GetState(), CWorld::STATE_PLAY) << "no talk with " << name;
    ASSERT_STREQ(m_pWorld->GetCurrentNPCName(), name);
  }

  // From where Luna stands, on the keys by the landmarks `by` into the sector
  // sensor: the player turns the camera toward the next one now and then, around
  // the villagers, and holds Forward; a talk that starts on the way is played to
  // its end.
  void WalkOnFootInto(const CSectorTrigger& sensor, const std::vector<QVec3>& by = {}) {
    auto inside = [&] {
      const QVec3 d = Luna() - sensor.m_vPosition;
      return d.x * d.x + d.y * d.y + d.z * d.z < sensor.m_fRadiusSq;
    };
    size_t next = 0;
    for (int i = 0; i < 3000 && !inside(); ++i) {
      while (next < by.size() && Flat(Luna(), by[next]) < 60)
        ++next;
      if (i % 20 == 0) {
        PlaceFacing(m_pWorld, Luna(), Heading(next < by.size() ? by[next] : sensor.m_vPosition, ""));
        if (HasFatalFailure())
          return;
      }
      Frame({kUpKey});
      if (m_pWorld->GetState() != CWorld::STATE_PLAY) {  // a villager on the way greets her
        Talk({});
        if (HasFatalFailure())
          return;
      }
    }
    ASSERT_TRUE(inside()) << "Luna stopped at " << Luna().x << "," << Luna().y;
    Frame();
  }

  // Through the greeting of the talk under way to its menu, whose first answer is
  // the trade: the trade screen, open unless the talk never offered it.
  CInventoryManager& TradeFromTheTalk() {
    CInventoryManager& trade = m_pWorld->GetInventory();
    for (int i = 0; i < 400 && !trade.IsOpen(); ++i) {
      CDialog* dialog = nullptr;
      ChatOnScreen(&dialog);
      if (!dialog)
        Frame();
      else if (dialog->IsChoosing() && dialog->GetChoices()->GetCurrent() > 0)
        Press(kUpKey);
      else
        Press(kReturnKey);
    }
    return trade;
  }

  int m_iDefaultAnswer = 0;  // the answer to chats not listed; -1 the last
  std::vector<std::string> m_seen;
  std::vector<const char*> m_knownChats = {
      "Intro",      "LongHi",      "FastHi",        "FlowersOffer", "KetFlowers", "FlowersNotYet", "FlowersThanks",
      "HerbsOffer", "KetHerbs",    "HerbPick",      "HerbsAll",     "HerbsNotYet", "HerbsThanks",  "NilSpirit",
      "AtliTower",  "JoeMenu",     "InterruptQuest"};
};

// The mission goes from Nil to Atli, and Joe's flowers quest runs in between.
// Atli has nothing to say about the tower before Nil told of the spirit; Nil's
// step marks Atli and opens the road to sector 2, which Joe's easy quest needs.
// Joe then offers his quest; accepted, it shows in the quest log; Ket lets Luna
// pick the flowers (the objective is done); back at Joe the quest is completed:
// its play count and the completed-quests counter go up and the "Quest
// completed" notice shows. Last, Atli sends Luna up the tower and the bonus
// picture is announced.
TEST_F(WorldQuestRun, MissionFromNilToAtliAndJoesFlowersQuest) {
  ASSERT_NE(LoadFirstSavedGame(), nullptr);
  ASSERT_EQ(m_pWorld->GetState(), CWorld::STATE_PLAY);
  const int completed = QuestsCompleted();
  CQuestList& quests = Dialogs()->GetQuests();
  ASSERT_STREQ(Dialogs()->GetMissions().GetActiveName(), "Mission1");
  ASSERT_TRUE(CGameData::GetInstance()->GetLiveSlot().IsSectorLocked(2));

  WalkUpTo("Atli");
  Talk({});
  const std::vector<std::string> early = {"Intro"};
  EXPECT_EQ(m_seen, early);
  EXPECT_NE(Var("Mission1.Tower"), 1);

  // Nil's step shakes the camera for a second after his chat: the bars stay.
  m_seen.clear();
  WalkUpTo("Nil");
  m_bCheckBars = true;
  Talk({});
  m_bCheckBars = false;
  EXPECT_TRUE(m_bBarsSeen) << "no frame between the chats";
  const std::vector<std::string> nil = {"Intro", "NilSpirit"};
  EXPECT_EQ(m_seen, nil);
  EXPECT_EQ(Var("Mission1.Lake"), 1);
  EXPECT_EQ(Var("Mission1.Tower"), 0);
  EXPECT_EQ(MarkBits("Mark.Tower") & 2, 2) << "Atli is marked";
  ASSERT_FALSE(CGameData::GetInstance()->GetLiveSlot().IsSectorLocked(2));

  m_seen.clear();
  WalkUpTo("Joe");
  Talk({{"FlowersOffer", 0}, {"JoeMenu", -1}});
  const std::vector<std::string> first = {"Intro", "FlowersOffer", "JoeMenu"};
  EXPECT_EQ(m_seen, first);
  ASSERT_TRUE(Dialogs()->IsActiveQuest("Flowers"));
  EXPECT_EQ(Var("Flowers.Pick"), 0);
  EXPECT_EQ(MarkBits("Mark.Meadow") & 1, 1) << "the meadow is marked";

  // The quest key opens the log on the flowers' page, drawn over the world: its
  // dark backdrop and the page's text; Escape closes it.
  for (int i = 0; i < 50; ++i)  // the end of the talk fades back in
    Frame();
  const std::vector<uint32_t> before = Draw(m_pWorld);
  ASSERT_FALSE(before.empty());
  const int questKey = g_KeysWorld.Quest->GetKeys()[0];
  Press(questKey);
  ASSERT_TRUE(Dialogs()->IsQuestLogOpen());
  EXPECT_EQ(m_pWorld->GetState(), CWorld::STATE_QUEST_LOG);
  for (int i = 0; i < 100; ++i)  // the page slides in
    Frame();
  const std::vector<uint32_t> open = Draw(m_pWorld);
  ASSERT_FALSE(open.empty());
  EXPECT_LT(Brightness(open, 0, 0, 800, 600), Brightness(before, 0, 0, 800, 600) * 0.6) << "the backdrop";
  int light = 0;  // the page's light text on the dark backdrop
  for (size_t i = 0; i < open.size(); ++i)
    light += ((open[i] >> 8) & 0xFF) > 200 && (before[i] >> 8 & 0xFF) < 200 ? 1 : 0;
  EXPECT_GT(light, 200) << "the page's text";
  CQuestLog* log = Dialogs()->GetQuestLogWindow()->GetQuestPage().GetLog();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log, quests.GetLog(0));
  ASSERT_NE(log->FindObjective("Flowers.Pick"), nullptr);
  Press(kEscapeKey);
  for (int i = 0; i < 100 && m_pWorld->GetState() != CWorld::STATE_PLAY; ++i)
    Frame();
  ASSERT_EQ(m_pWorld->GetState(), CWorld::STATE_PLAY);

  m_seen.clear();
  WalkUpTo("Ket");
  Talk({});
  const std::vector<std::string> meadow = {"Intro", "KetFlowers"};
  EXPECT_EQ(m_seen, meadow);
  EXPECT_EQ(Var("Flowers.Pick"), 1);
  EXPECT_TRUE(Dialogs()->IsActiveQuest("Flowers"));
  EXPECT_EQ(MarkBits("Mark.Meadow") & 1, 0) << "picked: the meadow's mark goes";

  m_seen.clear();
  WalkUpTo("Joe");
  Talk({{"JoeMenu", -1}});
  const std::vector<std::string> back = {"FlowersThanks", "JoeMenu"};
  EXPECT_EQ(m_seen, back);
  EXPECT_FALSE(Dialogs()->HasActiveQuest());
  EXPECT_EQ(Var("Flowers.PlayCount"), 1);
  EXPECT_EQ(Var("Joe.Friend"), 1);
  EXPECT_EQ(QuestsCompleted(), completed + 1);
  const CNotificationList& notices = Dialogs()->GetQuestLogWindow()->GetNotifications();
  bool noticed = false;
  for (int i = 0; i < CNotificationList::COUNT; ++i)
    noticed |= notices.Get(i).objective == Dialogs()->GetGlobalLog()->FindObjective("Quest.Completed");
  EXPECT_TRUE(noticed) << "no quest-completed notice";
  // Back in play the notice shows at the top of the world's frame, fully faded in
  // 2 s after it came: drawn, and drawn again without the notices.
  for (int i = 0; i < 100; ++i)
    Frame();
  const std::vector<uint32_t> withNotice = Draw(m_pWorld);
  Dialogs()->GetQuestLogWindow()->GetNotifications().Clear();
  const std::vector<uint32_t> withoutNotice = Draw(m_pWorld);
  ASSERT_FALSE(withNotice.empty());
  ASSERT_FALSE(withoutNotice.empty());
  int changed = 0;
  for (int y = 120; y < 200; ++y)
    for (int x = 200; x < 600; ++x) {
      const size_t i = static_cast<size_t>(y) * 800 + static_cast<size_t>(x);
      changed += std::abs(static_cast<int>(withNotice[i] & 0xFF) - static_cast<int>(withoutNotice[i] & 0xFF)) > 60;
    }
  EXPECT_GT(changed, 100) << "the notice's text";

  m_seen.clear();
  WalkUpTo("Atli");
  Talk({});
  const std::vector<std::string> atli = {"AtliTower"};
  EXPECT_EQ(m_seen, atli);
  EXPECT_EQ(Var("Mission1.Tower"), 1);
  EXPECT_EQ(MarkBits("Mark.Tower") & 2, 0);
  noticed = false;
  for (int i = 0; i < CNotificationList::COUNT; ++i)
    noticed |= notices.Get(i).objective == Dialogs()->GetGlobalLog()->FindObjective("Bonus.Image");
  EXPECT_TRUE(noticed) << "no bonus-picture notice";
}

// Hoka's herbs: Luna picks two on Ket's meadow and stops, the log's counter
// follows the herbs in her bag; three more finish the picking; Hoka takes the
// herbs and completes the quest.
TEST_F(WorldQuestRun, HokasHerbsCountedOnTheMeadowAndCompleted) {
  ASSERT_NE(LoadFirstSavedGame(), nullptr);
  const int completed = QuestsCompleted();
  CGirlData* bag = GetLunaInventory();

  WalkUpTo("Hoka");
  Talk({{"HerbsOffer", 0}});
  const std::vector<std::string> offer = {"Intro", "HerbsOffer"};
  EXPECT_EQ(m_seen, offer);
  ASSERT_TRUE(Dialogs()->IsActiveQuest("Herbs"));
  EXPECT_EQ(Var("Herbs.Left"), 5);

  m_seen.clear();
  WalkUpTo("Ket");
  Talk({{"HerbPick", 0}, {"HerbPick", 0}, {"HerbPick", 1}});
  const std::vector<std::string> two = {"Intro", "KetHerbs", "HerbPick", "HerbPick", "HerbPick"};
  EXPECT_EQ(m_seen, two);
  EXPECT_EQ(bag->GetCount("herb"), 2);
  EXPECT_EQ(Var("Herbs.Left"), 3);
  EXPECT_EQ(Var("Herbs.Pick"), 0);

  m_seen.clear();
  WalkUpTo("Ket");
  Talk({{"HerbPick", 0}, {"HerbPick", 0}, {"HerbPick", 0}});
  const std::vector<std::string> three = {"KetHerbs", "HerbPick", "HerbPick", "HerbPick", "HerbsAll"};
  EXPECT_EQ(m_seen, three);
  EXPECT_EQ(bag->GetCount("herb"), 5);
  EXPECT_EQ(Var("Herbs.Left"), 0);
  EXPECT_EQ(Var("Herbs.Pick"), 1);
  EXPECT_EQ(Var("Herbs.Bring"), 0);
  EXPECT_EQ(MarkBits("Mark.Meadow") & 1, 0);
  EXPECT_EQ(MarkBits("Mark.Mill") & 1, 1) << "now Hoka is marked";

  m_seen.clear();
  WalkUpTo("Hoka");
  Talk({});
  const std::vector<std::string> back = {"HerbsThanks"};
  EXPECT_EQ(m_seen, back);
  EXPECT_FALSE(Dialogs()->HasActiveQuest());
  EXPECT_EQ(bag->GetCount("herb"), 0);
  EXPECT_EQ(Var("Herbs.PlayCount"), 1);
  EXPECT_EQ(Var("Herbs.Bring"), 1);
  EXPECT_EQ(QuestsCompleted(), completed + 1);
}

// A new player's walk through the village on the keys: from where the first saved
// game leaves Luna, she walks to each villager of sector 1 in turn, the player
// turning her toward the next one and holding Forward until the talk starts; all
// along she stays on the drawn terrain and on the walk mesh. Each talk is left
// with the last answer. The quest log opens on its key. At Matt's, the menu's
// trade opens the trade screen, and the keys alone buy: Tab hands the keys to
// Matt's grid, Use buys the selected item, Escape asks whether the deal stands
// and Select keeps it.

TEST_F(WorldQuestRun, EveryVillagerOfSectorOneOnFootAndATradeByKeys) {
  ASSERT_NE(LoadFirstSavedGame(), nullptr);
  ASSERT_EQ(m_pWorld->GetState(), CWorld::STATE_PLAY);
  ExpectOnDrawnGround("the start");
  m_iDefaultAnswer = -1;
  // Round the ring of villagers on the green, each next to the one before.
  for (const char* name : {"Joe", "Nil", "Ket", "Isyla", "Hoka", "Atli", "Erla", "Ailo"}) {
    SCOPED_TRACE(name);
    WalkOnFootTo(name);
    ASSERT_FALSE(HasFatalFailure());
    Talk({});
    ASSERT_FALSE(HasFatalFailure());
  }

  const int questKey = g_KeysWorld.Quest->GetKeys()[0];
  Press(questKey);
  EXPECT_EQ(m_pWorld->GetState(), CWorld::STATE_QUEST_LOG);
  Press(kEscapeKey);
  for (int i = 0; i < 100 && m_pWorld->GetState() != CWorld::STATE_PLAY; ++i)
    Frame();
  ASSERT_EQ(m_pWorld->GetState(), CWorld::STATE_PLAY);

  WalkOnFootTo("Matt");
  ASSERT_FALSE(HasFatalFailure());
  CInventoryManager& trade = TradeFromTheTalk();
  ASSERT_TRUE(trade.IsOpen());
  ASSERT_NE(trade.GetTraderGrid(), nullptr);
  EXPECT_TRUE(trade.GetLunaGrid()->IsActive());
  EXPECT_FALSE(trade.GetTraderGrid()->IsActive());
  const int money = trade.GetLunaGrid()->GetMoney();
  const int tab = g_KeysInventory.Tab->GetKeys()[0], use = g_KeysInventory.Use->GetKeys()[0];
  Press(tab);
  ASSERT_TRUE(trade.GetTraderGrid()->IsActive()) << "Tab gives the keys to Matt's grid";
  EXPECT_FALSE(trade.GetLunaGrid()->IsActive());
  const std::string item = trade.GetTraderGrid()->GetSelectedName();
  ASSERT_FALSE(item.empty());
  Press(use);
  for (int i = 0; i < 50; ++i)
    Frame();
  EXPECT_LT(trade.GetLunaGrid()->GetMoney(), money) << "bought " << item;
  Press(tab);
  EXPECT_TRUE(trade.GetLunaGrid()->IsActive()) << "Tab gives the keys back to Luna's grid";
  Press(g_KeysInventory.Escape->GetKeys()[0]);
  Frame();
  ASSERT_TRUE(trade.IsOpen()) << "the deal is asked about first";
  Press(kReturnKey);  // "Yes, that is a deal."
  for (int i = 0; i < 100 && trade.IsOpen(); ++i)
    Frame();
  ASSERT_FALSE(trade.IsOpen());
  EXPECT_LT(GetLunaInventory()->GetMoney(), money);
  EXPECT_GE(GetLunaInventory()->GetCount(item.c_str()), 1);
  Talk({});
  ASSERT_FALSE(HasFatalFailure());
}

// A trade at Matt's ends with the deal, and his conversation goes on: the minimap
// stays hidden (it shows over the cinema bar's right end in play) until the
// conversation is over, then it shows again.
TEST_F(WorldQuestRun, AfterATradeTheConversationGoesOnWithoutTheMinimap) {
  ASSERT_NE(LoadFirstSavedGame(), nullptr);
  ASSERT_NE(m_pWorld->GetMiniMap(), nullptr);
  WalkUpTo("Matt");
  ASSERT_FALSE(HasFatalFailure());
  CInventoryManager& trade = TradeFromTheTalk();
  ASSERT_TRUE(trade.IsOpen());
  EXPECT_EQ(m_pWorld->GetMiniMap()->GetFader().GetValue(), 0.0f);
  const int tab = g_KeysInventory.Tab->GetKeys()[0], use = g_KeysInventory.Use->GetKeys()[0];
  Press(tab);
  Press(use);
  for (int i = 0; i < 20; ++i)
    Frame();
  Press(g_KeysInventory.Escape->GetKeys()[0]);
  Frame();
  if (trade.IsOpen())
    Press(kReturnKey);  // the deal stands
  for (int i = 0; i < 100 && trade.IsOpen(); ++i)
    Frame();
  ASSERT_FALSE(trade.IsOpen());
  // Half a second of the conversation after the trade, its chat on screen.
  for (int i = 0; i < 30; ++i)
    Frame();
  ASSERT_EQ(m_pWorld->GetState(), CWorld::STATE_TALK);
  ASSERT_TRUE(Dialogs()->IsBusy());
  EXPECT_EQ(m_pWorld->GetMiniMap()->GetFader().GetValue(), 0.0f);
  // The drawn frame against the same frame with the map faded out for sure: the map's
  // corner (top right, 180 x 180 pixels, where a shown map draws) differs only where
  // the scene moves between the two drawings (a shown map changes more than half of
  // it); below it the talk camera may show a villager's or Luna's clips moving.
  // Both drawn with the world's clock held: a drawing moves the clouds on by the
  // frame's time, which the talk camera may have in that corner.
  const CFrameTime kept = m_pWorld->m_FrameTime;
  m_pWorld->m_FrameTime.dt = 0;
  const std::vector<uint32_t> frame = Draw(m_pWorld);
  CMiniMap* map = m_pWorld->GetMiniMap();
  map->Hide();
  for (int i = 0; i < 10; ++i)
    map->Update(0.1f);
  const std::vector<uint32_t> without = Draw(m_pWorld);
  m_pWorld->m_FrameTime = kept;
  ASSERT_EQ(frame.size(), 800u * 600u);
  ASSERT_EQ(without.size(), frame.size());
  EXPECT_LT(Brightness(frame, 0, 0, 600, 50), 10.0) << "the top bar";
  int differing = 0;
  for (int y = 0; y < 180; ++y)
    for (int x = 620; x < 800; ++x)
      differing += frame[static_cast<size_t>(y) * 800 + x] != without[static_cast<size_t>(y) * 800 + x];
  EXPECT_LT(differing, 180 * 180 / 5) << "the minimap shows over the conversation";
  m_iDefaultAnswer = -1;  // Matt's last answer ends the talk
  Talk({});
  ASSERT_FALSE(HasFatalFailure());
  for (int i = 0; i < 30; ++i)
    Frame();
  EXPECT_GT(m_pWorld->GetMiniMap()->GetFader().GetValue(), 0.9f) << "the minimap once the talk is over";
}

}  // namespace

namespace {

// A new player's road in one run of whole game frames on the test clock, every
// step on the keys: from the main menu a new game on easy; in Luna's home the
// welcome answered and Komi on his pillow; the pause menu held open for three
// seconds; the game saved at the home's save spot; back to the main menu and that
// game loaded again from its load page; out of the door into the world, the
// villagers ahead on screen, and its welcome talk, which turns the plasma balls
// on; each villager of sector 1 on foot; the quest log; a trade at Matt's; into the
// plasma ball, and the battle fought out and won, back in the world; the world's
// pause menu held open; on foot into the exit to sector 2 and through it. The
// sound log's loop flags are checked at the end.
TEST_F(WorldQuestRun, ANewPlayersRoadFromTheMainMenuToAWonBattle) {
  CTestClock clock;
  // The battle's slide show shows nothing, for this test only. The game's frames
  // are update-only; the frames looked at are drawn alone. The sound starts are
  // logged.
  SetSlideShowPlayer(&NoSlideShow);
  CSoundLog sounds;
  SetSoundStartListener(&CSoundLog::Record, &sounds);
  g_pGameLogic->SetDrawingSkipped(true);
  struct SShowsBack {
    ~SShowsBack() {
      SetSlideShowPlayer(nullptr);
      SetSoundStartListener(nullptr, nullptr);
      g_pGameLogic->SetDrawingSkipped(false);
    }
  } showsBack;
  auto* home = dynamic_cast<CLunaHome*>(NewGameFromTheMainMenu());
  ASSERT_NE(home, nullptr);
  for (int i = 0; i < 20 && home->GetState() == CLunaHome::STATE_ARRIVING; ++i)
    GameFrame();
  Answer(home);
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  EXPECT_TRUE(home->GetKomiObject()->m_bVisible);

  // The pause menu, three seconds open: the home stands still under it.
  GameFrame({PLAT_VK_ESCAPE});
  ASSERT_TRUE(home->GetPause()->IsActive());
  const QVec3 paused = home->GetLunaPosition();
  for (int i = 0; i < 180; ++i)
    Hold({PLAT_VK_UP});
  EXPECT_TRUE(home->GetPause()->IsActive());
  EXPECT_EQ(home->GetLunaPosition().x, paused.x);
  EXPECT_EQ(home->GetLunaPosition().y, paused.y);
  EXPECT_FALSE(DrawnFrame().empty());
  GameFrame({PLAT_VK_ESCAPE});
  ASSERT_FALSE(home->GetPause()->IsActive());

  // Saved at the save spot, on the first empty cloud.
  const int slot = SaveAtTheHomesSaveSpot(home);
  ASSERT_GE(slot, 0);

  // Back to the main menu, and the saved game loaded again from the load page.
  CMainMenu* menu = PauseToMainMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(LoadFromTheLoadPage(menu, slot), home);
  ASSERT_LT(Flat(home->GetLunaPosition(), QVec3(250, -250, 0)), 90.0f) << "within the save spot's reach";
  EXPECT_TRUE(Live().IsPetOwned());

  // Out of the door: Select at the door leaves for the world.
  const QVec3 door(-350, -250, 0);
  for (int i = 0; i < 600 && Flat(home->GetLunaPosition(), door) > 30; ++i)
    Hold(StepToward(home, door));
  GameFrame({PLAT_VK_RETURN});
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "World");
  ASSERT_TRUE(FinishSwitch());
  m_pWorld = dynamic_cast<CWorld*>(Manager()->GetCurrentMode());
  ASSERT_NE(m_pWorld, nullptr);
  ASSERT_EQ(m_pWorld->GetSectorBit(), 1);
  Frame();
  ASSERT_EQ(m_pWorld->GetState(), CWorld::STATE_PLAY);
  ExpectOnDrawnGround("the arrival");
  // A second on (the villagers' figures have come in), the camera behind her
  // shows them ahead.
  for (int i = 0; i < 60; ++i)
    Frame();
  EXPECT_GE(VillagersSeen(m_pWorld).size(), 5u);
  // Five seconds after a new game's first arrival the world's welcome talk starts.
  for (int i = 0; i < 400 && m_pWorld->GetState() == CWorld::STATE_PLAY; ++i)
    Frame();
  ASSERT_STREQ(m_pWorld->GetCurrentNPCName(), "WorldStart");
  Talk({});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(GetPlasmaBallStates()->IsEnabled()) << "the welcome turns the plasma balls on";

  // Every villager on foot, each talk left with the last answer.
  m_iDefaultAnswer = -1;
  for (const char* name : {"Joe", "Isyla", "Nil", "Ket", "Hoka", "Atli", "Erla", "Ailo", "Matt"}) {
    SCOPED_TRACE(name);
    WalkOnFootTo(name);
    ASSERT_FALSE(HasFatalFailure());
    if (std::strcmp(name, "Matt") == 0)
      break;
    Talk({});
    ASSERT_FALSE(HasFatalFailure());
  }
  // At Matt's the trade: the keys buy the first thing he has.
  CInventoryManager& trade = TradeFromTheTalk();
  ASSERT_TRUE(trade.IsOpen());
  const int money = GetLunaInventory()->GetMoney();
  Press(g_KeysInventory.Tab->GetKeys()[0]);
  const std::string item = trade.GetTraderGrid()->GetSelectedName();
  Press(g_KeysInventory.Use->GetKeys()[0]);
  for (int i = 0; i < 50; ++i)
    Frame();
  Press(g_KeysInventory.Escape->GetKeys()[0]);
  Frame();
  Press(kReturnKey);  // "Yes, that is a deal."
  for (int i = 0; i < 100 && trade.IsOpen(); ++i)
    Frame();
  ASSERT_FALSE(trade.IsOpen());
  EXPECT_LT(GetLunaInventory()->GetMoney(), money) << "bought " << item;
  EXPECT_GE(GetLunaInventory()->GetCount(item.c_str()), 1);
  Talk({});
  ASSERT_FALSE(HasFatalFailure());
  Press(g_KeysWorld.Quest->GetKeys()[0]);
  EXPECT_EQ(m_pWorld->GetState(), CWorld::STATE_QUEST_LOG);
  Press(kEscapeKey);
  for (int i = 0; i < 100 && m_pWorld->GetState() != CWorld::STATE_PLAY; ++i)
    Frame();
  ASSERT_EQ(m_pWorld->GetState(), CWorld::STATE_PLAY);

  // Into the plasma ball: Luna walks toward it and waits; it swallows her.
  CPlasmaBall* ball = m_pWorld->GetPlasmaBalls()->GetBall(0);
  ASSERT_NE(ball, nullptr);
  for (int i = 0; i < 3000 && m_pWorld->GetState() == CWorld::STATE_PLAY; ++i) {
    if (i % 20 == 0)
      PlaceFacing(m_pWorld, Luna(), Heading(ball->GetPosition(), ""));
    Hold(Flat(Luna(), ball->GetPosition()) > 100 ? std::vector<int>{kUpKey} : std::vector<int>{});
  }
  for (int i = 0; i < 600 && !*g_pGameLogic->GetPendingMode(); ++i)
    Hold({});
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "CombatInWorld")
      << "world state " << m_pWorld->GetState() << ", ball state " << ball->GetState() << ", "
      << Flat(Luna(), ball->GetPosition()) << " away";
  ASSERT_TRUE(FinishSwitch());
  auto* combat = dynamic_cast<CCombat*>(Manager()->GetCurrentMode());
  ASSERT_NE(combat, nullptr);

  // The battle on the keys, to the end, and back in the world. The fight's frames
  // are the battle's updates alone (drawing thousands of them is the slow part);
  // the first frame and the way out are whole game frames.
  CBattlePlayer player(combat->GetKomi());
  EXPECT_FALSE(DrawnFrame().empty());
  int frames = FightOnTheKeys(combat, player, clock, 12000);
  ASSERT_TRUE(combat->IsBattleOver()) << "Komi has " << combat->GetKomi()->GetHealth() << ", the monster "
                                      << combat->GetMonster()->GetHealth();
  EXPECT_EQ(combat->GetMonster()->GetHealth(), 0);
  for (; frames < 16000 && Manager()->GetCurrentMode() == combat; ++frames)
    Hold(frames % 2 == 0 ? std::vector<int>{PLAT_VK_RETURN} : std::vector<int>{});
  ASSERT_TRUE(FinishSwitch());
  EXPECT_EQ(Manager()->GetCurrentMode(), m_pWorld);
  EXPECT_EQ(CGameResults::GetInstance()->GetResult("CombatInWorld"), 1);

  // The world's pause menu, three seconds open: drawn over the world, which stands
  // still under it.
  for (int i = 0; i < 50; ++i)
    Hold({});
  ASSERT_EQ(m_pWorld->GetState(), CWorld::STATE_PLAY);
  const std::vector<uint32_t> playing = DrawnFrame();
  GameFrame({kEscapeKey});
  ASSERT_TRUE(m_pWorld->GetCurrentPause()->IsActive());
  const QVec3 still = Luna();
  for (int i = 0; i < 180; ++i)
    Hold({kUpKey});
  EXPECT_TRUE(m_pWorld->GetCurrentPause()->IsActive());
  EXPECT_EQ(Luna().x, still.x);
  EXPECT_EQ(Luna().y, still.y);
  const std::vector<uint32_t> pausedFrame = DrawnFrame();
  ASSERT_EQ(playing.size(), 800u * 600u);
  ASSERT_EQ(pausedFrame.size(), 800u * 600u);
  int pauseMenu = 0;
  for (size_t i = 0; i < pausedFrame.size(); ++i)
    pauseMenu += pausedFrame[i] != playing[i] ? 1 : 0;
  EXPECT_GT(pauseMenu, 5000) << "the pause menu on the frame";
  GameFrame({kEscapeKey});
  for (int i = 0; i < 50 && m_pWorld->GetCurrentPause()->IsActive(); ++i)
    Hold({});
  ASSERT_FALSE(m_pWorld->GetCurrentPause()->IsActive());

  // Nil opened the road: on foot into sector 1's exit to sector 2, its phrase on
  // the hint line, and Select travels on.
  ASSERT_FALSE(Live().IsSectorLocked(2));
  const CSectorTrigger* exit = nullptr;
  for (const auto& t : m_pWorld->GetSectorWatcher().GetTriggers())
    if (t->m_iSector1Bit == 1 && t->m_iDestinationBit == 2)
      exit = t.get();
  ASSERT_NE(exit, nullptr);
  WalkOnFootInto(*exit, kGuidesWayToSectorTwo);
  ASSERT_FALSE(HasFatalFailure());
  for (int i = 0; i < 30; ++i)
    Hold({});
  EXPECT_STREQ(CHintMessage::GetInstance()->GetText(), "Select: travel on");
  EXPECT_TRUE(CHintMessage::GetInstance()->IsVisible());
  EXPECT_EQ(DrawnFrame().size(), 800u * 600u);
  GameFrame({kReturnKey});
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "World");
  ASSERT_TRUE(FinishSwitch());
  EXPECT_EQ(m_pWorld->GetSectorBit(), 2);
  const std::vector<uint32_t> arrived = DrawnFrame();
  ASSERT_EQ(arrived.size(), 800u * 600u);
  EXPECT_GT(Brightness(arrived, 0, 0, 800, 600), 60.0) << "sector 2 on the frame";

  // What was heard: the spirit's hum in the home and the village's ambient zone
  // loop; footsteps, menu clicks and the next-sector sound play once.
  EXPECT_EQ(sounds.Count("World\\Sounds\\NextSector"), 1);
  EXPECT_GT(sounds.Count("menumove") + sounds.Count("General\\Sounds\\menumove"), 0);
  for (const SSoundStart& start : sounds.starts)
    EXPECT_EQ(start.looping, start.name == "LunaHome\\Sounds\\spirit" || start.name == "General\\Sounds\\test")
        << start.name;
}

// Erla's arena fight as the README tells a new player to fight it: her menu's
// second answer, then Enter on every choice of the battle: the start, the quick
// strike on each of Komi's turns and the quick defence on each of the monster's.
// With Matt playing for the monster, Komi wins it within three minutes of game time.
TEST_F(WorldQuestRun, ErlasArenaFightIsWonWithQuickStrikesWithinThreeMinutes) {
  CTestClock clock;
  SetSlideShowPlayer(&NoSlideShow);
  struct SShowsBack {
    ~SShowsBack() { SetSlideShowPlayer(nullptr); }
  } showsBack;
  ASSERT_NE(LoadFirstSavedGame(), nullptr);
  WalkUpTo("Erla");
  ASSERT_FALSE(HasFatalFailure());
  PlayFromTheMenu(5, 1);
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "CombatInArena");
  // The battle seeds the game's generator from the wall clock as it begins (in the
  // frame that makes the switch); the run takes its own seed right after that frame,
  // before the battle's first update draws from it, so every run fights alike.
  for (int i = 0; i < 600 && *g_pGameLogic->GetPendingMode(); ++i) {
    Plat_ClearKeyboardState();
    g_fGameTime = g_fGameTime + 0.02f;
    g_pGameLogic->Frame();
  }
  ASSERT_TRUE(Manager()->IsCurrentMode("CombatInArena"));
  Plat_SRand(3);
  ASSERT_TRUE(FinishSwitch());
  auto* combat = dynamic_cast<CCombat*>(Manager()->GetCurrentMode());
  ASSERT_NE(combat, nullptr);
  EXPECT_EQ(combat->GetMode(), 1) << "the arena, Matt on the monster's side";

  CBattlePlayer player(combat->GetKomi(), true);
  EXPECT_FALSE(DrawnFrame().empty());
  constexpr int kThreeMinutes = 3 * 60 * 60;
  FightOnTheKeys(combat, player, clock, kThreeMinutes);
  ASSERT_TRUE(combat->IsBattleOver()) << "after three minutes Komi has " << combat->GetKomi()->GetHealth()
                                      << ", the monster " << combat->GetMonster()->GetHealth() << " of "
                                      << combat->GetMonster()->GetMaxHealth();
  EXPECT_EQ(combat->GetMonster()->GetHealth(), 0) << "Komi lost";
}

}  // namespace

// A new player's way out of sector 1, on foot: the exit to sector 2 glows; standing
// in it shows the hint line's phrase, "The way on is closed" while the road is shut,
// and Select does nothing. Nil's talk opens the road; back in the exit the phrase
// is "Select: travel on", drawn on the frame, and Select travels on to sector 2
// with the next-sector sound, played once and not looping.
TEST_F(WorldQuestRun, SectorOneExitShowsItsPhraseAndSelectTravelsOn) {
  CSoundLog sounds;
  SetSoundStartListener(&CSoundLog::Record, &sounds);
  struct SDeaf {
    ~SDeaf() { SetSoundStartListener(nullptr, nullptr); }
  } deaf;
  ASSERT_NE(LoadFirstSavedGame(), nullptr);
  ASSERT_EQ(m_pWorld->GetState(), CWorld::STATE_PLAY);
  const CSectorTrigger* exit = nullptr;
  for (const auto& t : m_pWorld->GetSectorWatcher().GetTriggers())
    if (t->m_iSector1Bit == 1 && t->m_iDestinationBit == 2)
      exit = t.get();
  ASSERT_NE(exit, nullptr);
  EXPECT_TRUE(CSectorWatcher::Glows(*exit, m_pWorld->GetSectorBit()));
  CHintMessage* hint = CHintMessage::GetInstance();

  WalkOnFootInto(*exit, kGuidesWayToSectorTwo);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(hint->IsVisible());
  EXPECT_STREQ(hint->GetText(), "The way on is closed");
  Press(kReturnKey);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "");

  WalkUpTo("Nil");
  ASSERT_FALSE(HasFatalFailure());
  Talk({});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(CGameData::GetInstance()->GetLiveSlot().IsSectorLocked(2));

  WalkOnFootInto(*exit, kGuidesWayToSectorTwo);
  ASSERT_FALSE(HasFatalFailure());
  for (int i = 0; i < 30; ++i)  // the hint fades in
    Frame();
  ASSERT_TRUE(hint->IsVisible());
  EXPECT_STREQ(hint->GetText(), "Select: travel on");
  EXPECT_EQ(hint->GetAlpha(), 128) << "fully faded in";
  // The phrase on the frame: drawn, and drawn again with the hint hidden.
  const std::vector<uint32_t> shown = Draw(m_pWorld);
  const std::string text = hint->GetText();
  hint->Hide();
  const std::vector<uint32_t> hidden = Draw(m_pWorld);
  hint->Show(text.c_str(), false);
  for (int i = 0; i < 30; ++i)
    hint->Update(0.02f);
  ASSERT_EQ(shown.size(), hidden.size());
  ASSERT_FALSE(shown.empty());
  int changed = 0;
  for (size_t i = 0; i < shown.size(); ++i)
    changed += shown[i] != hidden[i] ? 1 : 0;
  EXPECT_GT(changed, 100) << "the hint line's text";

  const char* const next = "World\\Sounds\\NextSector";
  const int heard = sounds.Count(next);
  Frame({kReturnKey});
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "World");
  ASSERT_TRUE(FinishSwitch());
  EXPECT_EQ(m_pWorld->GetSectorBit(), 2);
  EXPECT_EQ(sounds.Count(next), heard + 1);
  // Footsteps and the next-sector sound play once; only the village's ambient
  // zone loops.
  for (const SSoundStart& start : sounds.starts)
    EXPECT_EQ(start.looping, start.name == "General\\Sounds\\test") << start.name;
}

// The way out of the village as the README gives it: from beside Erla on the
// village green, turned south-east toward the exit to sector 5, its gate stands on
// the drawn frame; walking on toward it, the exit's glow shows on the frame well
// before Luna reaches it, and walking on into the glow she stands in the exit and
// its hint shows.
TEST_F(WorldQuestRun, FromTheVillageGreenToAnExitByItsGateAndGlow) {
  ASSERT_NE(LoadFirstSavedGame(), nullptr);
  ASSERT_EQ(m_pWorld->GetState(), CWorld::STATE_PLAY);
  CSectorTrigger* exit = nullptr;
  for (const auto& t : m_pWorld->GetSectorWatcher().GetTriggers())
    if (t->m_iSector1Bit == 1 && t->m_iDestinationBit == 16)
      exit = t.get();
  ASSERT_NE(exit, nullptr);
  CObj* gate = nullptr;
  const CObjList& objects = m_pWorld->GetSectorObjects(0);
  for (auto* node = objects.GetNext(nullptr); node && !gate; node = node->next)
    if (const char* name = SObjReader::GetInstanceName(node->item); name && std::strcmp(name, "gate_s1to5") == 0)
      gate = node->item;
  ASSERT_NE(gate, nullptr) << "no gate stands over the exit";
  // The gate where the guide puts it, the exit's sensor under its roof in front.
  QVec3 gateAt;
  gate->GetPosition(&gateAt);
  EXPECT_LT(Flat(gateAt, QVec3(2450, 1220, 0)), 1.0f) << "where the guide puts it";
  EXPECT_LT(Flat(exit->m_vPosition, gateAt), 120.0f);
  // Pixels of the frame that change when the thing is drawn or not.
  auto seen = [&](const std::function<void(bool)>& show) {
    const std::vector<uint32_t> with = Draw(m_pWorld);
    show(false);
    const std::vector<uint32_t> without = Draw(m_pWorld);
    show(true);
    int changed = 0;
    for (size_t i = 0; i < with.size() && i < without.size(); ++i)
      changed += with[i] != without[i] ? 1 : 0;
    return changed;
  };
  auto gateSeen = [&] { return seen([&](bool on) { gate->SetVisible(on); }); };
  auto glowSeen = [&] {
    return seen([&](bool on) {
      if (on)
        exit->m_Glow.GetFader().ShowNow();
      else
        exit->m_Glow.GetFader().HideNow();
      exit->m_Glow.Update(0);
    });
  };

  const CWorldNPC* erla = m_pWorld->GetNPCs().FindByName("Erla");
  ASSERT_NE(erla, nullptr);
  PlaceFacing(m_pWorld, erla->GetPosition() + QVec3(0, -80, 0), exit->m_vPosition);
  ASSERT_FALSE(HasFatalFailure());
  Frame();
  EXPECT_GT(gateSeen(), 100) << "the gate from the village green";

  auto inside = [&] {
    const QVec3 d = Luna() - exit->m_vPosition;
    return d.x * d.x + d.y * d.y + d.z * d.z < exit->m_fRadiusSq;
  };
  float glowFirstSeen = 0;
  for (int i = 0; i < 3000 && !inside(); ++i) {
    if (i % 20 == 0) {
      PlaceFacing(m_pWorld, Luna(), Heading(exit->m_vPosition, ""));
      ASSERT_FALSE(HasFatalFailure());
      if (glowFirstSeen == 0 && glowSeen() > 20)
        glowFirstSeen = Flat(Luna(), exit->m_vPosition);
    }
    Frame({kUpKey});
    if (m_pWorld->GetState() != CWorld::STATE_PLAY) {  // a villager on the way greets her
      Talk({});
      ASSERT_FALSE(HasFatalFailure());
    }
  }
  ASSERT_TRUE(inside()) << "Luna stopped at " << Luna().x << "," << Luna().y;
  EXPECT_GT(glowFirstSeen, 300.0f) << "the glow shows on the frame from afar";
  for (int i = 0; i < 30; ++i)
    Frame();
  EXPECT_TRUE(CHintMessage::GetInstance()->IsVisible());
}

// Isyla's Play item on the keys: her menu's second answer asks for the invention
// game, to come back to the world (story play).
TEST_F(WorldQuestRun, IsylasPlayItemStartsTheInventionGame) {
  ASSERT_NE(LoadFirstSavedGame(), nullptr);
  WalkUpTo("Isyla");
  ASSERT_FALSE(HasFatalFailure());
  PlayFromIsylasMenu(1);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "Invent");
  EXPECT_STREQ(g_pGameLogic->GetReturnMode(), "World");
}

namespace {

// Mean red, green and blue over the pixels of [x0, x1) x [y0, y1).
struct SMean {
  double r, g, b;
};
SMean MeanColour(const std::vector<uint32_t>& pixels, int x0, int y0, int x1, int y1) {
  SMean sum{0, 0, 0};
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
      sum.r += (p >> 16) & 0xFF;
      sum.g += (p >> 8) & 0xFF;
      sum.b += p & 0xFF;
    }
  const double count = static_cast<double>((x1 - x0) * (y1 - y0));
  return {sum.r / count, sum.g / count, sum.b / count};
}
// Where the world shows its sky top left, the kitten game shows its cream pie
// clock, and top right the peach pillow panel; across the middle its pale sky over
// the horizon, below the meadow.
void ExpectTheKittensLevel(const std::vector<uint32_t>& frame) {
  const SMean clock = MeanColour(frame, 30, 30, 120, 120), panel = MeanColour(frame, 600, 40, 760, 90);
  const SMean sky = MeanColour(frame, 380, 290, 500, 380), ground = MeanColour(frame, 0, 450, 500, 600);
  EXPECT_TRUE(clock.r > 200 && clock.g > 200 && clock.r > clock.b + 20)
      << "the clock " << clock.r << "," << clock.g << "," << clock.b;
  EXPECT_TRUE(panel.r > 200 && panel.r > panel.b + 50) << "the panel " << panel.r << "," << panel.g << "," << panel.b;
  EXPECT_TRUE(sky.b > 200 && sky.b > sky.r + 50 && sky.g > sky.r)
      << "the sky " << sky.r << "," << sky.g << "," << sky.b;
  EXPECT_TRUE(ground.g > ground.r + 40 && ground.g > ground.b + 40)
      << "the meadow " << ground.r << "," << ground.g << "," << ground.b;
}
// The world's sky top left: blue, no clock.
void ExpectTheWorldsSky(const std::vector<uint32_t>& frame) {
  const SMean sky = MeanColour(frame, 30, 30, 120, 120);
  EXPECT_GT(sky.b, sky.r + 60) << "the sky " << sky.r << "," << sky.g << "," << sky.b;
}

}  // namespace

// Isyla's fifth answer on the keys starts the kitten game from the world (story
// play): the first entry's slide show skipped with Escape, the kitten's level on
// screen under "press to start"; Select starts the game; left through its pause,
// the game records 0 and the world is back on screen.
TEST_F(WorldQuestRun, IsylasPlayItemStartsTheKittenGame) {
  CTestClock clock;
  SetSlideShowPlayer(&SkipTutorialOnTheKeys);
  // The game's pads, as the program makes them at start (the kitten's camera reads them).
  CreateGamePads();
  struct SRestore {
    ~SRestore() {
      g_pGameLogic->SetDrawingSkipped(false);
      DestroyGamePads();
      SetSlideShowPlayer(nullptr);
      g_bGamePaused = 0;
    }
  } restore;
  ASSERT_NE(LoadFirstSavedGame(), nullptr);
  const std::vector<uint32_t> world = Draw(m_pWorld);
  ASSERT_EQ(world.size(), 800u * 600u);
  ExpectTheWorldsSky(world);
  CGameResults::GetInstance()->SetResult("Kitten", 7);
  WalkUpTo("Isyla");
  ASSERT_FALSE(HasFatalFailure());
  PlayFromIsylasMenu(4);  // the fifth answer: the kitten game
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "Kitten");
  EXPECT_STREQ(g_pGameLogic->GetReturnMode(), "World");

  // The switch on whole game frames, update-only: the frames looked at are drawn alone.
  g_pGameLogic->SetDrawingSkipped(true);
  ASSERT_TRUE(FinishSwitch());
  auto* kitten = dynamic_cast<CKitten*>(Manager()->GetCurrentMode());
  ASSERT_NE(kitten, nullptr);
  EXPECT_FALSE(kitten->IsFromMainMenu());
  EXPECT_TRUE(kitten->IsPressToStart());
  const std::vector<uint32_t> level = DrawnFrame();
  ASSERT_EQ(level.size(), 800u * 600u);
  ExpectTheKittensLevel(level);

  GameFrame({kReturnKey});
  EXPECT_FALSE(kitten->IsPressToStart());
  for (int i = 0; i < 120 && kitten->GetState() != CKitten::STATE_PLAY; ++i)
    GameFrame();
  EXPECT_EQ(kitten->GetState(), CKitten::STATE_PLAY);
  // The pause, its last choice, "yes" and Select.
  for (int key : {kEscapeKey, kUpKey, kReturnKey, int{PLAT_VK_LEFT}, kReturnKey})
    GameFrame({key});
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "World");
  ASSERT_TRUE(FinishSwitch());
  ASSERT_TRUE(Manager()->IsCurrentMode("World"));
  EXPECT_EQ(CGameResults::GetInstance()->GetResult("Kitten"), 0);
  m_pWorld = dynamic_cast<CWorld*>(Manager()->GetCurrentMode());
  ASSERT_NE(m_pWorld, nullptr);
  // Back in the talk: Isyla's menu again, left with its last answer.
  EXPECT_EQ(m_pWorld->GetState(), CWorld::STATE_TALK);
  EXPECT_STREQ(m_pWorld->GetCurrentNPCName(), "Isyla");
  m_iDefaultAnswer = -1;
  Talk({});
  ASSERT_FALSE(HasFatalFailure());
  for (int i = 0; i < 200 && !m_pWorld->GetFader().IsDone(); ++i)
    Frame();
  const std::vector<uint32_t> back = Draw(m_pWorld);
  ASSERT_EQ(back.size(), 800u * 600u);
  ExpectTheWorldsSky(back);
}

namespace {

// The boat's pilot: rows toward the nearest lily on the "Boat" keys, each stroke
// held for 38 frames and let go for two. A lily's swirl pushes
// boats away except on the side its turning direction points at, so the pilot
// first makes for a spot 7 m out on that side and rows in from there.
class CLilyPilot {
 public:
  explicit CLilyPilot(CBoat* boat) : m_pBoat(boat) {}
  // The keys to hold in this frame.
  std::vector<int> Keys() {
    if (m_iFrame++ % kCycle == 0)
      m_Stroke = Choose();
    if (m_iFrame % kCycle >= kCycle - 2)
      return {};
    return m_Stroke;
  }
  const CLily* Target() const { return m_pTarget; }

 private:
  static constexpr int kCycle = 40;
  static constexpr int kLeftForward = 'Q', kLeftBackward = 'A', kRightForward = 'E', kRightBackward = 'D';
  std::vector<int> Choose() {
    CMovingBoat* boat = m_pBoat->GetPlayerBoat();
    const QVec3 at = boat->GetBoatPosition();
    m_pTarget = m_pBoat->GetLilyField().FindNearest(at, nullptr);
    const QVec3 centre = m_pTarget->GetCentre(), calm = m_pTarget->GetSwirlDirection();
    QVec3 aim = centre;
    const QVec3 approach = centre + calm * 275.6f;  // 7 m out on the calm side
    if (std::hypot(at.x - centre.x, at.y - centre.y) > 354 && std::hypot(approach.x, approach.y) < 3900)
      aim = approach;
    // The boat travels toward minus its facing axis; the right oar turns it left.
    const QVec3 facing = boat->GetFacing();
    const float hx = -facing.x, hy = -facing.y, tx = aim.x - at.x, ty = aim.y - at.y;
    const float turn = std::atan2(hx * ty - hy * tx, hx * tx + hy * ty);
    // Far off course the other oar backs water, so the boat turns on the spot.
    if (std::fabs(turn) < 0.3f)
      return {kLeftForward, kRightForward};
    if (std::fabs(turn) < 0.9f)
      return {turn > 0 ? kRightForward : kLeftForward};
    return turn > 0 ? std::vector<int>{kRightForward, kLeftBackward} : std::vector<int>{kLeftForward, kRightBackward};
  }
  CBoat* m_pBoat;
  const CLily* m_pTarget = nullptr;
  std::vector<int> m_Stroke;
  int m_iFrame = 0;
};

// Whether the lily shows on the drawn frame: its green pad and its pink flower,
// neither of which the blue water has, round the point where the race camera
// sees its centre.
bool LilyOnScreen(CBoat* boat, const CLily& lily, const std::vector<uint32_t>& pixels) {
  const QMatrix& vp = boat->GetMainCamera().GetViewProjection();
  const QVec3 c = lily.GetCentre();
  const float x = c.x * vp._11 + c.y * vp._21 + c.z * vp._31 + vp._41;
  const float y = c.x * vp._12 + c.y * vp._22 + c.z * vp._32 + vp._42;
  const float w = c.x * vp._14 + c.y * vp._24 + c.z * vp._34 + vp._44;
  if (w <= 0)
    return false;
  const int sx = static_cast<int>((x / w + 1) * 400), sy = static_cast<int>((1 - y / w) * 300);
  int pad = 0, flower = 0;
  for (int py = sy - 40; py < sy + 40; ++py)
    for (int px = sx - 40; px < sx + 40; ++px) {
      if (px < 0 || px >= 800 || py < 0 || py >= 600)
        continue;
      const uint32_t p = pixels[static_cast<size_t>(py) * 800 + static_cast<size_t>(px)];
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      pad += g > b + 30 && g > r + 30 ? 1 : 0;
      flower += r > g + 60 && b > g + 20 ? 1 : 0;
    }
  return pad >= 20 && flower >= 10;
}

}  // namespace

// Isyla's race on the keys (story play): her fourth answer, "Race me on the
// lake.", starts the rowing race; from behind the boat a lily shows on the water,
// the map marks both boats, and rowing on the race's keys picks a lily.
TEST_F(WorldQuestRun, IsylasRaceIsRowedToALilyOnTheKeys) {
  CTestClock clock;
  SetSlideShowPlayer(&SkipTutorialOnTheKeys);
  struct SRestore {
    ~SRestore() {
      g_pGameLogic->SetDrawingSkipped(false);
      SetSlideShowPlayer(nullptr);
      CDialogVars::GetInstance()->SetInt("SpeedBoatGP.PlayCount", 0);
      g_bGamePaused = 0;
    }
  } restore;
  ASSERT_NE(LoadFirstSavedGame(), nullptr);
  WalkUpTo("Isyla");
  ASSERT_FALSE(HasFatalFailure());
  PlayFromIsylasMenu(3);  // the fourth answer: the race
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "Boat");
  g_pGameLogic->SetDrawingSkipped(true);
  ASSERT_TRUE(FinishSwitch());
  auto* boat = dynamic_cast<CBoat*>(Manager()->GetCurrentMode());
  ASSERT_NE(boat, nullptr);
  EXPECT_TRUE(boat->IsStoryRace());
  GameFrame({kReturnKey});
  ASSERT_EQ(boat->GetState(), CBoat::STATE_RACE);
  // The map marks the two boats besides the twelve lilies.
  EXPECT_EQ(boat->CountMiniMapIcons(), 14);

  CLilyPilot pilot(boat);
  bool seen = false;
  int frame = 0;
  for (; frame < 60 * 120 && boat->GetPlayerBoat()->GetLilies() == 0; ++frame) {
    Hold(pilot.Keys());
    // Once the orbiting camera has come round behind the boat, the nearest lily,
    // when it lies within 30 m ahead, is looked for on the screen.
    const CLily* lily = pilot.Target();
    if (seen || !lily || boat->GetOrbitCamera().IsActive() || frame % 30 != 0)
      continue;
    const QVec3 to = lily->GetCentre() - boat->GetPlayerBoat()->GetBoatPosition();
    const QVec3 facing = boat->GetPlayerBoat()->GetFacing();
    if (std::hypot(to.x, to.y) > 1200 || -(to.x * facing.x + to.y * facing.y) < 0.7f * std::hypot(to.x, to.y))
      continue;
    const std::vector<uint32_t> pixels = DrawnFrame();
    ASSERT_EQ(pixels.size(), 800u * 600u);
    seen = LilyOnScreen(boat, *lily, pixels);
  }
  EXPECT_TRUE(seen) << "no lily seen from behind the boat";
  EXPECT_GE(boat->GetPlayerBoat()->GetLilies(), 1) << "no lily picked in " << frame / 60 << " s";
}

// The trade on the keys alone, on the player's three screens, with the mouse pointer
// where the game's start left it: the game opens its 800 x 600 window centred on the
// desktop under the pointer, which the window sees at (400, 290), and a pointer
// that is never moved keeps that place on whatever screen follows (on the 1024 x 768
// screen it rests on a cell of Luna's grid). The run opens Joe's trade from the main
// menu's load page; Left, Right and Down move the selection ring on the drawn
// frame, Use sells, and Escape with the second answer ("give everything back")
// restores the bag. Then the keys move the selection in Luna's own inventory (the
// inventory key) and on both grids of Erla's shop.
using WorldQuestScreens = CScreensRun<WorldQuestRun>;

namespace {

// Two patches of the selection ring about the selected cell on the frame: left and
// right of the cell, where the ring (0.55 to 0.95 cell widths from the centre)
// lies clear of the cell and its neighbours.
std::vector<SPixelRect> RingOnFrame(CInventory2& grid, const SFrame& frame) {
  std::vector<SPixelRect> patches;
  for (float side : {-1.0f, 1.0f}) {
    CScreenRect patch = grid.GetCell(grid.GetSelected()).m_rect;
    const float w = patch.m_fWidth;
    patch.m_fOffsetX += w / 2 + side * 0.75f * w - 0.1f * w;
    patch.m_fOffsetY += 0.4f * w;
    patch.m_fWidth = patch.m_fHeight = 0.2f * w;
    patches.push_back(PixelRect(patch, frame));
  }
  return patches;
}

}  // namespace

TEST_P(WorldQuestScreens, JoesTradeByKeysWithThePointerWhereTheStartLeftIt) {
  ASSERT_TRUE(UseScreen(GetParam()));
  // The items and prices as the game's start reads them (unit tests of items may
  // have left theirs in the one database).
  CItemDatabase::GetInstance()->Clear();
  ASSERT_TRUE(CItemDatabase::GetInstance()->Load());
  g_MousePos = PLAT_POINT{400, 290};
  const PLAT_POINT pointer = g_MousePos;
  ASSERT_TRUE(Manager()->LoadOrActivate("MainMenu", false) && FinishSwitch());
  auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
  ASSERT_NE(menu, nullptr);
  m_pWorld = dynamic_cast<CWorld*>(LoadFromTheLoadPage(menu, 0));
  ASSERT_NE(m_pWorld, nullptr);
  m_bDrawFrames = true;
  Frame();
  WalkUpTo("Joe");
  ASSERT_FALSE(HasFatalFailure());
  CInventoryManager& trade = TradeFromTheTalk();
  ASSERT_TRUE(trade.IsOpen());
  ASSERT_NE(trade.GetTraderGrid(), nullptr);
  CLunaInventory& luna = *trade.GetLunaGrid();
  ASSERT_TRUE(luna.IsActive());
  const int moneyBefore = GetLunaInventory()->GetMoney();
  const int right = g_KeysInventory.Right->GetKeys()[0], left = g_KeysInventory.Left->GetKeys()[0];
  const int down = g_KeysInventory.Down->GetKeys()[0], use = g_KeysInventory.Use->GetKeys()[0];

  // Each key moves the ring: drawn now on the cell it went to, gone from the one it left.
  struct SStep {
    int key;
    const char* name;
  };
  for (const SStep& step : {SStep{right, "Right"}, SStep{left, "Left"}, SStep{down, "Down"}}) {
    SCOPED_TRACE(step.name);
    const int from = luna.GetSelected();
    const SFrame was = DrawnScreen();
    const std::vector<SPixelRect> left = RingOnFrame(luna, was);
    Press(step.key);
    EXPECT_NE(luna.GetSelected(), from) << "the selection stayed on cell " << from;
    ASSERT_TRUE(luna.IsActive()) << "the keys went to Joe's grid";
    const SFrame is = DrawnScreen();
    for (const SPixelRect& patch : RingOnFrame(luna, is))
      EXPECT_TRUE(Covers(is, was, patch, 0.5f)) << "no ring about the cell it went to";
    for (const SPixelRect& patch : left)
      EXPECT_TRUE(Covers(is, was, patch, 0.5f)) << "the ring stayed about the cell it left";
  }

  // On to something Joe buys: the hint offers the sale, Use sells it.
  const int up = g_KeysInventory.Up->GetKeys()[0];
  for (int key : {up, left, left, right, right, right, up, right}) {
    if (trade.GetHint()[0])
      break;
    Press(key);
  }
  ASSERT_TRUE(trade.GetHint()[0]) << "no cell of Luna's offered for sale";
  const std::string item = luna.GetSelectedName();
  const int count = luna.GetSelectedCount(), money = luna.GetMoney();
  const int countBefore = GetLunaInventory()->GetCount(item.c_str());
  Press(use);
  EXPECT_EQ(luna.GetSelectedCount(), count - 1) << item;
  EXPECT_GT(luna.GetMoney(), money) << item;

  // Escape asks; Down to "give everything back" and Select: the bag as before the visit.
  Press(g_KeysInventory.Escape->GetKeys()[0]);
  ASSERT_EQ(trade.GetState(), CInventoryManager::STATE_CONFIRM);
  Press(kDownKey);
  EXPECT_EQ(trade.GetConfirmList()->GetCurrent(), 1) << "Down did not reach the second answer";
  Press(kReturnKey);
  for (int i = 0; i < 100 && trade.IsOpen(); ++i)
    Frame();
  ASSERT_FALSE(trade.IsOpen());
  EXPECT_EQ(GetLunaInventory()->GetMoney(), moneyBefore);
  EXPECT_EQ(GetLunaInventory()->GetCount(item.c_str()), countBefore) << item;

  // The same pointer over Luna's own inventory and Erla's shop: the keys move there too.
  m_iDefaultAnswer = -1;
  Talk({});
  ASSERT_FALSE(HasFatalFailure());
  auto keysMove = [&](CInventory2& grid, const char* where) {
    const int from = grid.GetSelected();
    Press(right);
    Press(down);
    EXPECT_NE(grid.GetSelected(), from) << where << ": the keys did not move the selection";
    EXPECT_TRUE(grid.IsActive()) << where;
  };
  Press(g_KeysWorld.Inventory->GetKeys()[0]);
  ASSERT_TRUE(trade.IsOpen()) << "the inventory key";
  ASSERT_EQ(trade.GetTraderGrid(), nullptr);
  keysMove(*trade.GetLunaGrid(), "Luna's inventory");
  Press(g_KeysInventory.Escape->GetKeys()[0]);
  for (int i = 0; i < 100 && trade.IsOpen(); ++i)
    Frame();
  ASSERT_FALSE(trade.IsOpen());
  WalkUpTo("Erla");
  ASSERT_FALSE(HasFatalFailure());
  TradeFromTheTalk();
  ASSERT_TRUE(trade.IsOpen());
  ASSERT_NE(trade.GetTraderGrid(), nullptr);
  keysMove(*trade.GetLunaGrid(), "Erla's shop, Luna's grid");
  Press(g_KeysInventory.Tab->GetKeys()[0]);
  Frame();
  ASSERT_TRUE(trade.GetTraderGrid()->IsActive()) << "Tab at Erla's";
  keysMove(*trade.GetTraderGrid(), "Erla's grid");
  EXPECT_EQ(g_MousePos.x, pointer.x) << "the run never moves the pointer";
  EXPECT_EQ(g_MousePos.y, pointer.y);
}

namespace {

// Where answer `index` of a villager's menu stands while the first visible answer is
// `first` (every answer enabled, more than three): a point inside its first word,
// in client pixels, and the band of its first letters on the frame.
std::pair<int, int> MenuRowPoint(CChatChoiceList* list, int index, int first) {
  const float x = 1792 + list->GetChoice(index)->m_msg.GetIndent2D() + 4;
  const float y = CMsg2::BOTTOM - 48 + static_cast<float>(index - first) * CMsg2::ROW_HEIGHT + 5;
  return {VirtualToPixelX(x), VirtualToPixelY(y)};
}
SPixelRect MenuRowBand(CChatChoiceList* list, int row, const SFrame& frame) {
  const float x = 1792 + list->GetChoice(0)->m_msg.GetIndent2D();
  const float y = CMsg2::BOTTOM - 48 + static_cast<float>(row) * CMsg2::ROW_HEIGHT;
  const float sx = static_cast<float>(frame.width) / 512, sy = static_cast<float>(frame.height) / 256;
  return {static_cast<int>((x - 1792) * sx), static_cast<int>((y + 2 - 1920) * sy), static_cast<int>((x + 30 - 1792) * sx),
          static_cast<int>((y + CMsg2::ROW_HEIGHT - 1920) * sy)};
}

}  // namespace

// Matt's menu (five answers, three rows shown) on the keys, on the player's three
// screens, with the mouse pointer at rest over one of its rows: the player moved
// the mouse out of the way, down to where the menu's second row comes up, while
// Matt still spoke. The keys' answer is the one drawn lit: the first as the menu
// opens, then Down by Down to "Nice weather today.", which Enter takes. Back at the
// menu the pointer moved onto the third row lights that answer; Down and Up move
// the light on while the pointer rests, and a click takes the answer under it.
TEST_P(WorldQuestScreens, MattsMenuByKeysWithThePointerRestingOnARow) {
  ASSERT_TRUE(UseScreen(GetParam()));
  ASSERT_NE(LoadFirstSavedGame(), nullptr);
  m_bDrawFrames = true;
  m_knownChats.push_back("MattMenu");
  m_knownChats.push_back("Weather");
  WalkUpTo("Matt");
  ASSERT_FALSE(HasFatalFailure());
  // Through Matt's lines to his menu; the pointer moved once while he speaks.
  CDialog* menu = nullptr;
  bool moved = false;
  for (int i = 0; i < 300; ++i) {
    CDialog* dialog = nullptr;
    const std::string id = ChatOnScreen(&dialog);
    if (id == "MattMenu" && !moved) {
      SendPointerMove(MenuRowPoint(dialog->GetChoices(), 1, 0));
      moved = true;
    }
    if (id == "MattMenu" && dialog->IsChoosing()) {
      menu = dialog;
      break;
    }
    if (dialog)
      Press(kReturnKey);
    else
      Frame();
  }
  ASSERT_NE(menu, nullptr) << "no menu from Matt";
  CChatChoiceList* list = menu->GetChoices();
  ASSERT_EQ(list->GetCount(), 5);
  // The answer drawn lit on the frame (its row among the three shown) and no other.
  auto expectLit = [&](int answer, const char* after) {
    SCOPED_TRACE(after);
    EXPECT_EQ(list->GetCurrent(), answer);
    const SFrame frame = DrawnScreen();
    ASSERT_FALSE(frame.pixels.empty());
    const int litRow = answer - list->GetFirstVisible();
    const int lit = WhitePixelsBesideThePointer(frame, MenuRowBand(list, litRow, frame));
    EXPECT_GT(lit, 10) << "row " << litRow << " is not drawn lit";
    for (int row = 0; row < CChatChoiceList::ROWS; ++row) {
      if (row == litRow)
        continue;
      EXPECT_LT(WhitePixelsBesideThePointer(frame, MenuRowBand(list, row, frame)) * 3, lit) << "row " << row << " is drawn lit";
    }
  };
  Frame();
  ASSERT_EQ(menu->GetHoveredChoice(), 1) << "the pointer is not over the second answer";
  expectLit(0, "the menu opened");
  for (int answer = 1; answer <= 3; ++answer) {
    Press(kDownKey);
    expectLit(answer, "Down");
  }
  for (int i = 0; i < 20; ++i)
    Frame();
  expectLit(3, "Down, a moment on");
  Press(kReturnKey);
  CDialog* dialog = nullptr;
  ASSERT_EQ(ChatOnScreen(&dialog), "Weather") << "Enter took another answer";
  for (int i = 0; i < 100 && !(dialog == menu && menu->IsChoosing()); ++i) {
    if (dialog)
      Press(kReturnKey);
    else
      Frame();
    ChatOnScreen(&dialog);
  }
  ASSERT_TRUE(dialog == menu && menu->IsChoosing()) << "the menu did not come back";
  expectLit(0, "the menu again");

  // The pointer moved onto the third row takes its answer; at rest it leaves Down
  // and Up theirs; a click takes the answer under it.
  SendPointerMove(MenuRowPoint(list, 2, 0));
  Frame();
  expectLit(2, "the pointer moved onto the third row");
  Press(kDownKey);
  expectLit(3, "Down");
  Press(kUpKey);
  expectLit(2, "Up");
  ASSERT_EQ(list->GetFirstVisible(), 1);
  ASSERT_EQ(menu->GetHoveredChoice(), 3) << "the pointer is not over the fourth answer";
  Press(1);
  ASSERT_EQ(ChatOnScreen(&dialog), "Weather") << "the click took another answer";
  m_iDefaultAnswer = -1;
  Talk({});
  ASSERT_FALSE(HasFatalFailure());
}

INSTANTIATE_TEST_SUITE_P(Screens, WorldQuestScreens, testing::ValuesIn(kPlayerScreens), PlayerScreenName);
