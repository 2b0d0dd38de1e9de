// The support helpers: the buff entry's expiry, Use with blocked slots and potion
// counts, Luna's leaf list walked with scripted "Battles" keys, and Matt's random
// page and action choice under a seeded generator. The battle interface is a
// double that records the page requests and switches pages at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/OstrelKeyboard.h"
#include "combat/CCombatBuff.h"
#include "combat/CCombatHelper.h"
#include "combat/ICombatPages.h"
#include "game/CKeySet.h"
#include "platform/win/PlatKeyboard.h"
#include "platform/win/PlatRand.h"
#include "support/ResourceWorld.h"
#include "tools/formats/ButtonsIni.h"

namespace {

// Drives the combat helpers one Update at a time and checks what they offer, play and use up.
// Luna's tests go through Press, which puts a key down for a single Update; Matt's call Update
// directly and let the random generator choose. Both helpers read the open page from CPagesDouble
// and send their page requests back to it, so a request in one Update decides what the next one
// works on. Slot 0 is the heal, 1 to 4 are potions, 5 to 8 buffs and 9 to 12 debuffs. Update
// clears the blocks, so they are set again before each Update that needs them.
class CPagesDouble : public ICombatPages {
 public:
  int GetLunaPage() const override { return luna; }
  int GetMattPage() const override { return matt; }
  // The array is indexed without a check, so only pages 0 to 4 and leaves 0 to 3 may be asked for.
  bool IsLunaLeafPresent(int page, int leaf) const override { return present[page][leaf]; }
  void OpenLunaMainPage() override { Luna("main", PAGE_MAIN); }
  void OpenLunaBuffPage() override { Luna("buffs", PAGE_BUFFS); }
  void OpenLunaDebuffPage() override { Luna("debuffs", PAGE_DEBUFFS); }
  void OpenLunaPotionPage() override { Luna("potions", PAGE_POTIONS); }
  void OpenMattMainPage() override { Matt("main", PAGE_MAIN); }
  void OpenMattDebuffPage() override { Matt("debuffs", PAGE_DEBUFFS); }
  void OpenMattPotionPage() override { Matt("potions", PAGE_POTIONS); }

  // Tests also write the two page fields directly. That moves a helper to another page without
  // adding to calls, which holds only what a helper requested.
  int luna = PAGE_MAIN;
  int matt = PAGE_MAIN;
  // One row for each page number 0 to 4 and one column for each leaf 0 to 3; a test hides a leaf
  // by clearing its cell.
  bool present[5][4] = {{true, true, true, true}, {true, true, true, true}, {true, true, true, true},
                        {true, true, true, true}, {true, true, true, true}};
  std::vector<std::string> calls;

 private:
  void Luna(const char* name, int page) {
    calls.push_back(std::string("luna ") + name);
    // The page changes inside the request, so the helper's next Update already works on the new
    // one.
    luna = page;
  }
  void Matt(const char* name, int page) {
    calls.push_back(std::string("matt ") + name);
    matt = page;
  }
};

// Gives each test its own sound resources, key sets and pages double, and restarts the random
// generator.
class SupportHelper : public CResourceWorld {
 protected:
  SupportHelper() : CResourceWorld(false) {}
  void SetUp() override {
    CResourceWorld::SetUp();
    std::vector<SResEntry> entries;
    // The wave files and the list naming them must exist before LoadList. The files carry the .wav
    // ending, the list entries leave it out.
    for (const char* n : {"UseBuff", "UseDebuff", "UsePotion", "UseHeal", "CombatMove"}) {
      Wave(std::string("Combat\\Common\\Sounds\\") + n + ".wav", 1000);
      entries.push_back({"Sound", n, std::string("Combat\\Common\\Sounds\\") + n, {}});
    }
    List("Combat\\Common\\Config\\res.xml", entries);
    ASSERT_TRUE(g_pResManager->LoadList("Combat\\Common\\Config\\res.xml"));
    m_dir.Write("buttons.ini", WriteButtonsIni(DefaultButtonSections()));
    // Key sets left from earlier are dropped first, so the ones made here come after the
    // buttons.ini written above.
    DestroyKeySets();
    CreateKeySets();
    // A fixed seed makes Matt's draws the same on every run, so the frequency checks cannot fail
    // now and then.
    Plat_SRand(1234);
  }
  void TearDown() override {
    // Clearing the state alone is not enough: the poll after it carries the released keys into
    // CKeyboard, so no key reaches the next test.
    Plat_ClearKeyboardState();
    CKeyboard::Update();
    DestroyKeySets();
    CResourceWorld::TearDown();
  }

  // Whether the sound played since the last call.
  static bool Played(const char* name) {
    CSoundRes* res = FindResource<CSoundRes>(CResManager::GROUP_SOUND, name);
    // A buffer other than -1 means the sound was started. Stopping it makes the next call report
    // only a later start; a sound missing from the resources counts as not played.
    const bool played = res && res->m_iBuffer != -1;
    if (res)
      res->Stop();
    return played;
  }
  // One Update with `key` down at this poll (0: no key), then released.
  static void Press(CCombatHelper& helper, int key, bool active = true) {
    Plat_ClearKeyboardState();
    if (key)
      Plat_SetKeyState(key, true);
    // The poll has to come before the helper's Update, which reads the polled keys. The second
    // poll below ends the press, so pressing the same key twice gives two separate presses.
    CKeyboard::Update();
    helper.Update(active);
    Plat_ClearKeyboardState();
    CKeyboard::Update();
  }
  // Luna with every action available once (potions twice).
  std::unique_ptr<CPetHelper> Luna() {
    auto h = std::make_unique<CPetHelper>();
    for (int slot = 0; slot < CCombatHelper::SLOTS; ++slot)
      h->SetCount(slot, slot >= 1 && slot <= 4 ? 2 : 1);
    // The helper works on the fixture's pages double, so it must not outlive the fixture; tests
    // hold it in a local pointer.
    h->SetInterface(&m_pages);
    h->SetControl(0);
    return h;
  }
  // Matt with the arena's counts: no buffs, heal and debuffs 1, potions 5.
  std::unique_ptr<CEnemyHelper> Matt() {
    auto h = std::make_unique<CEnemyHelper>();
    for (int slot = 0; slot < CCombatHelper::SLOTS; ++slot)
      h->SetCount(slot, slot == 0 || slot >= 9 ? 1 : (slot <= 4 ? 5 : 0));
    h->SetInterface(&m_pages);
    // Matt only chooses under control 1; MattChoosesNothingOutsideTheArenaOrWhenInactive checks
    // that 0 keeps him still.
    h->SetControl(1);
    return h;
  }

  CPagesDouble m_pages;
};

// Types 1 and 8 are the ones that run out. Their count goes 1, then 2, and the second CheckExpiry
// ends them. Had the second Start set the count back, it would be 1 again and they would still be
// active.
TEST_F(SupportHelper, OnlySpeedEntriesExpireAfterTheirFirstTick) {
  for (int type = 0; type < CCombatHelper::SLOTS; ++type) {
    SCOPED_TRACE(type);
    CCombatBuff buff(type);
    EXPECT_FALSE(buff.IsActive());
    buff.Tick();  // an inactive entry does not count
    buff.Start();
    buff.Tick();
    buff.CheckExpiry();  // count 1 is not above the limit
    EXPECT_TRUE(buff.IsActive());
    buff.Start();  // an active entry keeps its count
    buff.Tick();
    buff.CheckExpiry();
    EXPECT_EQ(buff.IsActive(), type != 1 && type != 8);
    EXPECT_EQ(buff.GetType(), type);
  }
}

// Each case uses a fresh helper. A potion loses one on use (slot 2 goes from 2 to 1), a skill
// keeps its count (slot 6 stays at 1), and a refused slot loses nothing (blocked slot 3 stays at
// 2).
TEST_F(SupportHelper, UseRefusesBlockedSlotsAndSpentPotionsAndPlaysTheSlotsSound) {
  struct SCase {
    int slot, count;
    bool blocked;
    bool taken;
    int countAfter;
    const char* sound;
  };
  // Slots 13 and -1 lie just outside the range: SetCount must ignore them, so their count reads 0
  // although 1 was set, and Use refuses them.
  const SCase cases[] = {
      {0, 1, false, true, 1, "UseHeal"},       {2, 2, false, true, 1, "UsePotion"},
      {4, 1, false, true, 0, "UsePotion"},     {4, 0, false, false, 0, nullptr},
      {3, 2, true, false, 2, nullptr},         {6, 1, false, true, 1, "UseBuff"},
      {12, 1, false, true, 1, "UseDebuff"},    {9, 1, true, false, 1, nullptr},
      {13, 1, false, false, 0, nullptr},       {-1, 1, false, false, 0, nullptr},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.slot);
    CEnemyHelper h;
    h.SetCount(c.slot, c.count);
    if (c.blocked)
      h.Block(c.slot);
    EXPECT_EQ(h.Use(c.slot), c.taken);
    EXPECT_EQ(h.GetCount(c.slot), c.countAfter);
    // On a fresh helper the last action reads 1, and a refusal must leave it so. No refused case
    // uses slot 1, so a wrongly recorded slot would show.
    EXPECT_EQ(h.GetLastAction(), c.taken ? c.slot : 1);
    // All four sounds are asked for, which proves the others stayed silent and also stops the one
    // that played before the next case. The null check keeps a refused case from building a string
    // out of nullptr.
    for (const char* n : {"UseHeal", "UsePotion", "UseBuff", "UseDebuff"})
      EXPECT_EQ(Played(n), c.sound && std::string(c.sound) == n) << n;
  }
  // The battle sets the blocks again every frame: Update clears them.
  CEnemyHelper h;
  h.SetCount(9, 1);
  h.Block(9);
  // Even an inactive Update clears the blocks.
  h.Update(false);
  EXPECT_FALSE(h.IsBlocked(9));
  EXPECT_TRUE(h.Use(9));
}

TEST_F(SupportHelper, LeftAndRightWrapAndAlwaysPlayTheMoveSound) {
  auto luna = Luna();
  luna->SetCount(0, 0);  // no heal: three leaves on the main page
  // An Update without a key builds the leaf list from the current counts; before it there is
  // nothing to check.
  Press(*luna, 0);
  ASSERT_EQ(luna->GetEntryCount(), 3);
  EXPECT_EQ(luna->GetHighlightedLeaf(), 3);
  // The list holds leaves 3, 2, 1. Left from index 0 wraps to index 2, which is leaf 1, and Right
  // from there wraps back to 0.
  Press(*luna, PLAT_VK_LEFT);
  EXPECT_EQ(luna->GetSelection(), 2);
  EXPECT_EQ(luna->GetHighlightedLeaf(), 1);
  EXPECT_TRUE(Played("CombatMove"));
  Press(*luna, PLAT_VK_RIGHT);
  EXPECT_EQ(luna->GetSelection(), 0);
  EXPECT_TRUE(Played("CombatMove"));
  Press(*luna, PLAT_VK_RIGHT);
  EXPECT_EQ(luna->GetHighlightedLeaf(), 2);
  EXPECT_TRUE(Played("CombatMove"));
  Press(*luna, PLAT_VK_LEFT, false);  // an inactive helper reads no keys
  EXPECT_EQ(luna->GetSelection(), 1);
  EXPECT_FALSE(Played("CombatMove"));

  // Nothing to offer: the cursor stays at 0, the keys still click, Select does nothing.
  for (int slot = 0; slot < CCombatHelper::SLOTS; ++slot)
    luna->SetCount(slot, 0);
  // With no entries a wrap by the entry count has nothing to work with, so the selection must be
  // held at 0. The first pass also shows that the old selection 1 is dropped.
  for (int key : {PLAT_VK_LEFT, PLAT_VK_RIGHT, PLAT_VK_RETURN}) {
    Press(*luna, key);
    EXPECT_EQ(luna->GetEntryCount(), 0);
    EXPECT_EQ(luna->GetSelection(), 0);
    EXPECT_EQ(luna->GetHighlightedLeaf(), 0);
    EXPECT_EQ(Played("CombatMove"), key != PLAT_VK_RETURN);
  }
  EXPECT_FALSE(luna->WasActionTaken());
  EXPECT_TRUE(m_pages.calls.empty());
}

TEST_F(SupportHelper, MainPageLeavesHealOrOpenTheirPages) {
  struct SCase {
    int leaf;
    const char* call;
    int page;
  };
  // Page is where Luna ends up: the heal is played on the spot and leaves her on page 1, the other
  // leaves lead to pages 4, 3 and 2.
  const SCase cases[] = {{0, nullptr, 1}, {1, "luna potions", 4}, {2, "luna debuffs", 3}, {3, "luna buffs", 2}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.leaf);
    // Puts page, leaves and recorded calls back to their start for the next case.
    m_pages = CPagesDouble();
    auto luna = Luna();
    Press(*luna, 0);
    ASSERT_EQ(luna->GetEntryCount(), 4);  // leaves 3, 2, 1, 0 in this order
    // Leaf 3 comes first, so reaching leaf n takes 3 - n steps: leaf 1 needs two presses, leaf 3
    // none.
    for (int i = 0; i < 3 - c.leaf; ++i)
      Press(*luna, PLAT_VK_RIGHT);
    ASSERT_EQ(luna->GetHighlightedLeaf(), c.leaf);
    Press(*luna, PLAT_VK_RETURN);
    EXPECT_EQ(luna->WasActionTaken(), c.leaf == 0);
    EXPECT_EQ(Played("UseHeal"), c.leaf == 0);
    if (c.leaf == 0) {
      EXPECT_EQ(luna->GetLastAction(), 0);
      EXPECT_EQ(luna->GetCount(0), 1);  // skills are not used up
      EXPECT_TRUE(m_pages.calls.empty());
    } else {
      EXPECT_EQ(m_pages.calls, std::vector<std::string>{c.call});
      // The new page must start at its first entry, not at the index chosen on the main page.
      EXPECT_EQ(luna->GetSelection(), 0);
    }
    EXPECT_EQ(m_pages.luna, c.page);
  }
}

TEST_F(SupportHelper, LeavesFollowCountsAndPresenceOnEveryPage) {
  auto luna = Luna();
  struct SCase {
    int page;
    int slots[4];  // leaves 3, 2, 1, 0
  };
  // Slots are listed in display order and do not simply count up: on page 2, leaf 3 is slot 5,
  // leaf 2 slot 7, leaf 1 slot 8 and leaf 0 slot 6.
  const SCase cases[] = {{2, {5, 7, 8, 6}}, {3, {10, 9, 11, 12}}, {4, {4, 3, 1, 2}}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.page);
    m_pages.luna = c.page;
    Press(*luna, 0);
    ASSERT_EQ(luna->GetEntryCount(), 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(luna->GetEntry(i).leaf, 3 - i);
      EXPECT_EQ(luna->GetEntry(i).slot, c.slots[i]);
    }
    // A slot without count and a leaf the interface hides drop out.
    luna->SetCount(c.slots[0], 0);
    // The zero count removes leaf 3 and the hidden cell removes leaf 1, so leaves 2 and 0 stay,
    // which are c.slots[1] and c.slots[3].
    m_pages.present[c.page][1] = false;
    Press(*luna, 0);
    ASSERT_EQ(luna->GetEntryCount(), 2);
    EXPECT_EQ(luna->GetEntry(0).slot, c.slots[1]);
    EXPECT_EQ(luna->GetEntry(1).slot, c.slots[3]);
  }
  // Without potions the main page has no potions leaf; page 0 offers nothing.
  m_pages.luna = 1;
  for (int slot = 1; slot <= 4; ++slot)
    luna->SetCount(slot, 0);
  // The cases above left slots 5 and 10 at 0, yet the buff and debuff leaves are still offered:
  // one slot with a count is enough for its page.
  Press(*luna, 0);
  ASSERT_EQ(luna->GetEntryCount(), 3);
  EXPECT_EQ(luna->GetEntry(0).leaf, 3);
  EXPECT_EQ(luna->GetEntry(1).leaf, 2);
  EXPECT_EQ(luna->GetEntry(2).leaf, 0);
  m_pages.luna = 0;
  Press(*luna, 0);
  EXPECT_EQ(luna->GetEntryCount(), 0);
}

TEST_F(SupportHelper, PotionsAreUsedUpAndBlockedSlotsRefused) {
  auto luna = Luna();
  m_pages.luna = 4;
  Press(*luna, 0);
  ASSERT_EQ(luna->GetHighlightedLeaf(), 3);  // strength potion
  // Slot 4 starts with two potions. This press leaves 1, the second one further down leaves 0, and
  // the next Update drops the leaf.
  Press(*luna, PLAT_VK_RETURN);
  EXPECT_TRUE(luna->WasActionTaken());
  EXPECT_EQ(luna->GetLastAction(), 4);
  EXPECT_EQ(luna->GetCount(4), 1);
  EXPECT_TRUE(Played("UsePotion"));
  Press(*luna, 0);
  EXPECT_FALSE(luna->WasActionTaken());  // one frame only
  Press(*luna, PLAT_VK_RETURN);
  EXPECT_EQ(luna->GetCount(4), 0);
  Press(*luna, 0);
  EXPECT_EQ(luna->GetEntryCount(), 3);  // the empty potion's leaf is gone

  // Stone skin pending on the pet: refused while blocked, played once free.
  m_pages.luna = 2;
  Press(*luna, PLAT_VK_RIGHT);
  ASSERT_EQ(luna->GetHighlightedLeaf(), 2);
  // The block holds for the following Update only. Its Return is refused and the block cleared, so
  // the same key succeeds on the press after it.
  luna->Block(7);
  Press(*luna, PLAT_VK_RETURN);
  EXPECT_FALSE(luna->WasActionTaken());
  EXPECT_FALSE(Played("UseBuff"));
  Press(*luna, PLAT_VK_RETURN);
  EXPECT_TRUE(luna->WasActionTaken());
  EXPECT_EQ(luna->GetLastAction(), 7);
  EXPECT_TRUE(Played("UseBuff"));
}

TEST_F(SupportHelper, EscapeGoesBackFromTheSubPagesOnly) {
  auto luna = Luna();
  Press(*luna, PLAT_VK_ESCAPE);
  EXPECT_TRUE(m_pages.calls.empty());
  for (int page : {2, 3, 4}) {
    SCOPED_TRACE(page);
    m_pages.calls.clear();
    m_pages.luna = page;
    // Moves the selection off 0 first; otherwise the reset checked after Escape would pass without
    // happening.
    Press(*luna, PLAT_VK_RIGHT);
    ASSERT_NE(luna->GetSelection(), 0);
    Press(*luna, PLAT_VK_ESCAPE);
    EXPECT_EQ(m_pages.calls, std::vector<std::string>{"luna main"});
    EXPECT_EQ(luna->GetSelection(), 0);
  }
  // An empty buff page still lets Luna go back.
  for (int slot = 5; slot <= 8; ++slot)
    luna->SetCount(slot, 0);
  // With slots 5 to 8 at 0 the page has no entries. Return has nothing to play, but Escape must
  // not depend on an entry, or Luna would be stuck here.
  m_pages.luna = 2;
  m_pages.calls.clear();
  Press(*luna, PLAT_VK_RETURN);
  EXPECT_FALSE(luna->WasActionTaken());
  Press(*luna, PLAT_VK_ESCAPE);
  EXPECT_EQ(m_pages.calls, std::vector<std::string>{"luna main"});
}

TEST_F(SupportHelper, MattsMainPageChoosesWithEqualFrequencies) {
  struct SCase {
    bool potions, heal;
  };
  const SCase cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.potions << c.heal);
    auto matt = Matt();
    for (int slot = 1; slot <= 4; ++slot)
      matt->SetCount(slot, c.potions ? 5 : 0);
    matt->SetCount(0, c.heal ? 1 : 0);
    // Debuffs are a choice in every case, potions and heal only when they have a count: n is 3, 2,
    // 2 and 1.
    const int n = 1 + c.potions + c.heal;
    int debuffs = 0, potions = 0, heals = 0;
    const int draws = 3000;
    for (int i = 0; i < draws; ++i) {
      // A draw may have opened another page in the double, so each one starts from the main page
      // with no recorded calls.
      m_pages.matt = 1;
      m_pages.calls.clear();
      matt->Update(true);
      if (matt->WasActionTaken()) {
        EXPECT_EQ(matt->GetLastAction(), 0);
        ++heals;
      } else if (m_pages.calls == std::vector<std::string>{"matt debuffs"}) {
        ++debuffs;
      } else if (m_pages.calls == std::vector<std::string>{"matt potions"}) {
        ++potions;
      }
    }
    // For 3000 draws the standard deviation of a share is at most about 0.009, so 0.04 leaves
    // ample room for chance but still catches an uneven choice.
    EXPECT_NEAR(debuffs / double(draws), 1.0 / n, 0.04);
    EXPECT_NEAR(potions / double(draws), c.potions ? 1.0 / n : 0, 0.04);
    EXPECT_NEAR(heals / double(draws), c.heal ? 1.0 / n : 0, 0.04);
    // Every draw must do exactly one of the three things; a draw that did nothing or asked for two
    // pages is in no counter and breaks the sum.
    EXPECT_EQ(debuffs + potions + heals, draws);
  }
}

TEST_F(SupportHelper, MattsActionPagesDrawAmongTheirCandidatesEqually) {
  struct SCase {
    int page;
    std::vector<int> slots;  // those with a count
  };
  const SCase cases[] = {{3, {9, 10, 11, 12}}, {3, {10, 12}}, {4, {1, 2, 3, 4}}, {4, {3}}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.page);
    auto matt = Matt();
    for (int slot = 1; slot <= 12; ++slot)
      matt->SetCount(slot, 0);
    // 5000 is more than the 2000 draws, so a potion cannot run out and drop from the candidates
    // halfway.
    for (int slot : c.slots)
      matt->SetCount(slot, 5000);  // potions are used up by every draw
    int hits[13] = {};
    const int draws = 2000;
    for (int i = 0; i < draws; ++i) {
      m_pages.matt = c.page;
      matt->Update(true);
      // Must stop the test at once on failure, since the last action is used as an index into hits
      // in the next line.
      ASSERT_TRUE(matt->WasActionTaken());
      ++hits[matt->GetLastAction()];
    }
    // Two candidates, slots 10 and 12, should get about half the draws each; a single one gets
    // them all.
    for (int slot : c.slots)
      EXPECT_NEAR(hits[slot] / double(draws), 1.0 / c.slots.size(), 0.04) << slot;
    EXPECT_TRUE(m_pages.calls.empty());
  }
}

TEST_F(SupportHelper, MattDrawsAgainAfterARefusalAndLeavesAPageWithNothingToPlay) {
  auto matt = Matt();
  m_pages.matt = 3;
  int refused = 0, taken = 0;
  // One of four debuffs is blocked, so about a quarter of the draws are refused and 20 successes
  // take around 27 Updates. The limit of 200 only ends the loop if Matt stops choosing.
  for (int i = 0; i < 200 && taken < 20; ++i) {
    // Set again in each pass because Update clears it. The refusals counted below show that a
    // blocked slot still takes part in the draw.
    matt->Block(10);  // infernal weakness still pending on the pet
    matt->Update(true);
    if (matt->WasActionTaken()) {
      EXPECT_NE(matt->GetLastAction(), 10);
      ++taken;
    } else {
      ++refused;
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_EQ(taken, 20);
  EXPECT_EQ(m_pages.matt, 3);  // a refusal keeps him on the page
  EXPECT_TRUE(m_pages.calls.empty());

  // Every debuff pending: back to the main page at once, nothing played.
  for (int slot = 9; slot <= 12; ++slot)
    matt->Block(slot);
  // One refusal keeps Matt on the page, but with no free debuff left further draws could never
  // succeed, so he has to leave.
  matt->Update(true);
  EXPECT_FALSE(matt->WasActionTaken());
  EXPECT_EQ(m_pages.calls, std::vector<std::string>{"matt main"});
  EXPECT_TRUE(matt->HasPlayableAction());  // heal and potions remain

  // Neither heal nor potions left and every debuff pending: nothing is playable.
  matt->SetCount(0, 0);
  for (int slot = 1; slot <= 4; ++slot)
    matt->SetCount(slot, 0);
  for (int slot = 9; slot <= 12; ++slot)
    matt->Block(slot);
  m_pages.matt = 1;
  matt->Update(true);
  // Read after Update, the answer must still reflect the blocks that were set when Update ran.
  // HasDebuffs looks at the counts alone and stays true.
  EXPECT_FALSE(matt->HasPlayableAction());
  EXPECT_FALSE(matt->HasHeal());
  EXPECT_FALSE(matt->HasPotions());
  EXPECT_TRUE(matt->HasDebuffs());
  EXPECT_FALSE(matt->HasBuffs());
}

TEST_F(SupportHelper, MattChoosesNothingOutsideTheArenaOrWhenInactive) {
  for (int control : {0, 1}) {
    auto matt = Matt();
    matt->SetControl(control);
    for (int page : {1, 3, 4}) {
      m_pages.matt = page;
      // Each pass lacks one condition: control 0 runs an active Update, control 1 an inactive one.
      // Neither may act or ask for a page.
      matt->Update(control == 0);
      EXPECT_FALSE(matt->WasActionTaken());
    }
  }
  EXPECT_TRUE(m_pages.calls.empty());
}

}  // namespace
