// The battle's rewards, on seeded random numbers: the kind's row of the rewards
// file, what a won fight pays (exact moons, loot by the running sum of
// probabilities) and what a lost one costs (moons or an item weighted by value,
// never below 0 moons, nothing from a heroine who owns nothing), always on Luna's
// live inventory and reported back; and the defaults without the file.
#include "combat/CCombatRewards.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dialog/CInventoryData.h"
#include "dialog/CInventoryItem.h"
#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "game/SaveDataFolder.h"
#include "platform/win/PlatRand.h"
#include "tools/formats/CombatConfigFiles.h"
#include "tools/formats/ItemFiles.h"

namespace {

// Init only keeps the font; it is never drawn with here.
CFont* const kFont = reinterpret_cast<CFont*>(0x1000);

// Each test writes its own rewards file, gives Luna a known stock, seeds the random numbers and
// calls Apply, then compares the reported change with her inventory. The inventory, the live slot
// and the item database outlive a test, so the fixture copies the first two and puts them back,
// and empties the database on both sides.
class CombatRewardsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The fourth value is the price, which weighs what a lost fight may take: 40, 100, 10 and 0.
    // The pebble is priced 0 on purpose, as goods that are owned but carry no weight.
    std::vector<SItemDef> items(4);
    items[0] = {false, "healthpotion", 1, 40, "battlepotions", "moons", "moons", false, "", "", 0, 0, 0};
    items[1] = {false, "gem", 2, 100, "valuable", "moons", "moons", false, "", "", 0, 0, 0};
    items[2] = {false, "feather", 3, 10, "fun", "moons", "moons", false, "", "", 0, 0, 0};
    items[3] = {false, "pebble", 4, 0, "fun", "moons", "moons", false, "", "", 0, 0, 0};
    Data("World\\Config\\items.xml", WriteItemsXml(items));
    Data("World\\Config\\itemvalues.xml", WriteItemValuesXml({}));
    CItemDatabase::GetInstance()->Clear();
    ASSERT_TRUE(CItemDatabase::GetInstance()->Load());
    // Both copies must be taken before Own below clears the live inventory, or TearDown would put
    // back an emptied one.
    m_saved = *GetLunaInventory();
    m_savedLive = CGameData::GetInstance()->GetLiveSlot();
    Own(0, {});
  }
  void TearDown() override {
    *GetLunaInventory() = m_saved;
    CGameData::GetInstance()->GetLiveSlot() = m_savedLive;
    CItemDatabase::GetInstance()->Clear();
  }

  void Data(const std::string& relative, const std::string& bytes) {
    m_folder.Dir().Write("QW_BigFile\\" + relative, bytes);
  }
  // An empty text counts as a failed write. The ASSERT leaves only this helper, so a test goes on
  // after it, with the failure recorded.
  void Rows(const std::vector<SEnemyItemsRow>& rows) {
    const std::string text = WriteEnemyItems(rows);
    ASSERT_FALSE(text.empty());
    Data("Combat\\Common\\Config\\EnemyItems.xml", text);
  }
  // Luna's live inventory: the money and the goods in slots 2, 3, ...
  static void Own(int money, const std::vector<std::pair<const char*, int>>& goods) {
    CGirlData* luna = GetLunaInventory();
    // Clearing first makes each call a fresh start, so loops can call Own before every fight
    // without goods or money piling up.
    luna->Clear();
    luna->SetMoney(money);
    for (const auto& [name, count] : goods)
      luna->AddItem(name, count);
  }
  static int Count(const char* name) { return GetLunaInventory()->GetCount(name); }

  // The folder is a member, so it lives until after TearDown, and the files written by Data stay
  // in place for the whole test.
  CSaveDataFolder m_folder;
  CGirlData m_saved;
  CSaveSlot m_savedLive;
};

// Kind 3 has two rows and the second, 99 to 99 with a feather, must be ignored. Kind 8 has no row
// and falls back to 1 to 1 without loot. The loot name of 80 characters comes back cut to 63.
TEST_F(CombatRewardsTest, TheFirstRowOfTheKindGivesRangeAndLoot) {
  const std::string longName(80, 'x');
  Rows({{3, 20, 40, {{"healthpotion", 0.25f}, {"gem", 0.5f}, {longName, 0.1f}}},
        {3, 99, 99, {{"feather", 1}}},
        {5, 7, 9, {}}});
  const struct {
    int kind;
    int min, max;
    std::vector<std::string> names;
  } cases[] = {{3, 20, 40, {"healthpotion", "gem", std::string(63, 'x')}}, {5, 7, 9, {}}, {8, 1, 1, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    CCombatRewards rewards;
    rewards.Init(c.kind, kFont);
    EXPECT_TRUE(rewards.IsActive());
    EXPECT_EQ(rewards.GetKind(), c.kind);
    EXPECT_EQ(rewards.GetResult(), CCombatRewards::RESULT_NONE);
    EXPECT_EQ(rewards.GetMinMoons(), c.min);
    EXPECT_EQ(rewards.GetMaxMoons(), c.max);
    ASSERT_EQ(rewards.GetLoot().size(), c.names.size());
    for (size_t i = 0; i < c.names.size(); ++i)
      EXPECT_EQ(rewards.GetLoot()[i].name, c.names[i]);
  }
  // The rows carry no prices: Init takes them from the item database by name, so the potion gets
  // 40 and the gem 100.
  CCombatRewards rewards;
  rewards.Init(3, kFont);
  EXPECT_EQ(rewards.GetLoot()[0].price, 40);
  EXPECT_FLOAT_EQ(rewards.GetLoot()[0].probability, 0.25f);
  EXPECT_EQ(rewards.GetLoot()[1].price, 100);
  EXPECT_EQ(rewards.GetLoot()[2].price, 0);  // not an item of the database
}

// The XML is written by hand because the forms differ from the attribute style: values as child
// elements, and "item" beside "Item". Each missing value takes its own default, so the first row
// ends with a minimum of 12 and a maximum of 1; the maximum is not raised to match. An empty Item
// still counts as a loot entry.
TEST_F(CombatRewardsTest, ValuesMayBeChildElementsAndMissingOnesTakeDefaults) {
  Data("Combat\\Common\\Config\\EnemyItems.xml",
       "<EnemyItems>\r\n"
       "  <Enemy>\r\n"
       "    <Type _=\"4\" /><MinMoons _=\"12\" />\r\n"
       "    <item><Name _=\"gem\" /><Probability _=\"0.5\" /></item>\r\n"
       "    <Item />\r\n"
       "  </Enemy>\r\n"
       "  <Enemy MaxMoons=\"30\" />\r\n"
       "</EnemyItems>\r\n");
  CCombatRewards rewards;
  rewards.Init(4, kFont);
  EXPECT_EQ(rewards.GetMinMoons(), 12);
  EXPECT_EQ(rewards.GetMaxMoons(), 1);
  ASSERT_EQ(rewards.GetLoot().size(), 2u);
  EXPECT_EQ(rewards.GetLoot()[0].name, "gem");
  EXPECT_FLOAT_EQ(rewards.GetLoot()[0].probability, 0.5f);
  EXPECT_EQ(rewards.GetLoot()[1].name, "Unknown");
  EXPECT_EQ(rewards.GetLoot()[1].probability, 0.0f);
  // A row without Type stands for kind 1.
  rewards.Init(1, kFont);
  EXPECT_EQ(rewards.GetMinMoons(), 1);
  EXPECT_EQ(rewards.GetMaxMoons(), 30);
}

TEST_F(CombatRewardsTest, ActiveOnlyWithTheFileAndAFont) {
  CCombatRewards rewards;
  rewards.Init(0, kFont);
  EXPECT_FALSE(rewards.IsActive());  // no file yet
  EXPECT_FALSE(rewards.Load());
  Rows({{0, 5, 5, {}}});
  // The file now has a row for kind 0, so the null font alone keeps the object inactive here.
  rewards.Init(0, nullptr);
  EXPECT_FALSE(rewards.IsActive());
  rewards.Init(0, kFont);
  EXPECT_TRUE(rewards.IsActive());
  // Apply and Show first give Unload something to undo: a won result, 5 moons and the shown state.
  // Afterwards the minimum is back at its default of 1, not the 5 of the row.
  rewards.Apply(true);
  rewards.Show();
  rewards.Unload();
  EXPECT_FALSE(rewards.IsActive());
  EXPECT_FALSE(rewards.IsShown());
  EXPECT_EQ(rewards.GetResult(), CCombatRewards::RESULT_NONE);
  EXPECT_EQ(rewards.GetMoons(), 0);
  EXPECT_EQ(rewards.GetMinMoons(), 1);
}

TEST_F(CombatRewardsTest, EqualMinAndMaxPayExactlyThat) {
  Rows({{2, 37, 37, {}}});
  CCombatRewards rewards;
  rewards.Init(2, kFont);
  // Set once, outside the loop, so that the payments add up: 50 fights of 37 moons on top of 100
  // make 1950 at the end.
  Own(100, {});
  for (unsigned seed = 1; seed <= 50; ++seed) {
    Plat_SRand(seed);
    const CCombatRewards::SChange change = rewards.Apply(true);
    EXPECT_EQ(rewards.GetResult(), CCombatRewards::RESULT_WON);
    EXPECT_EQ(rewards.GetMoons(), 37);
    EXPECT_EQ(change.moons, 37);
    EXPECT_EQ(rewards.GetItem(), nullptr);
    EXPECT_TRUE(change.item.empty());
  }
  EXPECT_EQ(GetLunaInventory()->GetMoney(), 100 + 50 * 37);
}

// The ten values 10 to 19 share 500 draws, about 50 each, so a value that never turns up would
// point to a wrong range rather than bad luck. The map is sorted by key, which makes its first and
// last entries the smallest and largest payment.
TEST_F(CombatRewardsTest, WonMoonsCoverTheRangeBelowTheMaximum) {
  Rows({{2, 10, 20, {}}});
  CCombatRewards rewards;
  rewards.Init(2, kFont);
  std::map<int, int> seen;
  Plat_SRand(5);
  for (int i = 0; i < 500; ++i)
    ++seen[rewards.Apply(true).moons];
  EXPECT_EQ(seen.begin()->first, 10);
  EXPECT_EQ(seen.rbegin()->first, 19);  // 20 needs a random value of exactly 1
  EXPECT_EQ(seen.size(), 10u);
}

TEST_F(CombatRewardsTest, LootFollowsTheRunningSumOfProbabilities) {
  const struct {
    const char* what;
    std::vector<SEnemyLoot> loot;
    std::map<std::string, double> shares;  // "" is no item
  } cases[] = {
      {"under 1 leaves the rest to no item", {{"gem", 0.25f}, {"feather", 0.25f}}, {{"gem", 0.25}, {"feather", 0.25}, {"", 0.5}}},
      {"rows after the sum reached 1 never come",
       {{"gem", 0.6f}, {"feather", 0.6f}, {"healthpotion", 0.5f}},
       {{"gem", 0.6}, {"feather", 0.4}, {"healthpotion", 0}, {"", 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rows({{6, 1, 1, c.loot}});
    CCombatRewards rewards;
    rewards.Init(6, kFont);
    Own(0, {});
    Plat_SRand(99);
    std::map<std::string, int> got;
    const int fights = 2000;
    for (int i = 0; i < fights; ++i) {
      // Emptied before every fight, so that the count of a won item is exactly 1 and the inventory
      // never fills up.
      Own(0, {});
      const CCombatRewards::SChange change = rewards.Apply(true);
      // GetItem returns null when nothing was won; the empty string stands for that, both in the
      // reported change and as the key in the shares.
      const std::string item = rewards.GetItem() ? rewards.GetItem() : "";
      EXPECT_EQ(change.item, item);
      ++got[item];
      if (!item.empty()) {
        EXPECT_EQ(change.itemCount, 1);
        EXPECT_EQ(Count(item.c_str()), 1);
      }
    }
    // For a share of 0.5 over 2000 fights the standard deviation is about 0.011, so 0.035 allows
    // roughly three of them. An item that never came is counted as 0 by the map.
    for (const auto& [name, share] : c.shares)
      EXPECT_NEAR(got[name] / double(fights), share, 0.035) << "\"" << name << "\"";
  }
}

// A probability of 1 makes the gem certain, and ten different goods leave no slot for it. The
// change still names the item, and only its count of 0 tells that it was not stored.
TEST_F(CombatRewardsTest, AWonItemWithoutRoomIsReportedAsNotStored) {
  Rows({{1, 1, 1, {{"gem", 1}}}});
  CCombatRewards rewards;
  rewards.Init(1, kFont);
  std::vector<std::pair<const char*, int>> goods;
  const char* fill[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
  for (const char* name : fill)
    goods.push_back({name, 1});
  Own(0, goods);
  const CCombatRewards::SChange change = rewards.Apply(true);
  EXPECT_EQ(change.item, "gem");
  EXPECT_EQ(change.itemCount, 0);
  EXPECT_EQ(Count("gem"), 0);
}

// The stake is the money plus price times count of the goods. In the first case that is 9000
// against 10, so moons go in 9000 of 9010 fights; in the last, 200 against two gems worth 200, so
// half and half.
TEST_F(CombatRewardsTest, LostFightCostsMoonsOrAnItemByWhatSheOwns) {
  Rows({{4, 50, 50, {}}});
  CCombatRewards rewards;
  rewards.Init(4, kFont);
  const struct {
    const char* what;
    int money;
    std::vector<std::pair<const char*, int>> goods;
    double moonShare;                      // of the fights that cost moons
    std::map<std::string, double> items;  // of the fights that cost an item
  } cases[] = {
      {"rich with one feather mostly pays", 9000, {{"feather", 1}}, 0.999, {{"feather", 0.001}}},
      {"no money always loses an item, weighted by value",
       0,
       {{"gem", 1}, {"feather", 1}},
       0.0,
       {{"gem", 100.0 / 110}, {"feather", 10.0 / 110}}},
      {"money and goods of equal worth", 200, {{"gem", 2}}, 0.5, {{"gem", 0.5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Plat_SRand(3);
    int moonFights = 0;
    std::map<std::string, int> items;
    const int fights = 2000;
    for (int i = 0; i < fights; ++i) {
      // The stock is restored before each fight, otherwise earlier losses would shift the weights
      // that the expected shares rest on.
      Own(c.money, c.goods);
      const CCombatRewards::SChange change = rewards.Apply(false);
      EXPECT_EQ(rewards.GetResult(), CCombatRewards::RESULT_LOST);
      if (change.item.empty()) {
        ++moonFights;
        EXPECT_EQ(change.moons, -50);
        EXPECT_EQ(GetLunaInventory()->GetMoney(), c.money - 50);
      } else {
        // A fight costs either moons or one piece of one item, never both: the money stays whole
        // and the other goods keep their counts.
        ++items[change.item];
        EXPECT_EQ(change.moons, 0);
        EXPECT_EQ(change.itemCount, -1);
        EXPECT_EQ(GetLunaInventory()->GetMoney(), c.money);
        for (const auto& [name, count] : c.goods)
          EXPECT_EQ(Count(name), name == change.item ? count - 1 : count) << name;
      }
    }
    EXPECT_NEAR(moonFights / double(fights), c.moonShare, 0.035);
    for (const auto& [name, share] : c.items)
      EXPECT_NEAR(items[name] / double(fights), share, 0.035) << name;
  }
}

TEST_F(CombatRewardsTest, LosingMoreThanSheHasLeavesNothing) {
  Rows({{4, 50, 50, {}}});
  CCombatRewards rewards;
  rewards.Init(4, kFont);
  Own(20, {{"pebble", 3}});  // worth nothing: the moons are always what is lost
  for (unsigned seed = 1; seed <= 20; ++seed) {
    Plat_SRand(seed);
    // Needed in each round, since the fight before left her with 0 moons and so with nothing to
    // lose.
    Own(20, {{"pebble", 3}});
    const CCombatRewards::SChange change = rewards.Apply(false);
    EXPECT_EQ(GetLunaInventory()->GetMoney(), 0);
    // GetMoons keeps the 50 that the fight asked for, while the change reports the 20 that were
    // really taken.
    EXPECT_EQ(rewards.GetMoons(), 50);
    EXPECT_EQ(change.moons, -20);
    EXPECT_EQ(Count("pebble"), 3);
  }
}

// Worthless goods count like no goods: with a total stake of 0 nothing is taken, yet the result is
// still a lost fight.
TEST_F(CombatRewardsTest, NothingOwnedLosesNothing) {
  Rows({{4, 50, 50, {}}});
  CCombatRewards rewards;
  rewards.Init(4, kFont);
  for (const auto& goods : {std::vector<std::pair<const char*, int>>{}, {{"pebble", 2}}}) {
    Own(0, goods);
    Plat_SRand(8);
    const CCombatRewards::SChange change = rewards.Apply(false);
    EXPECT_EQ(rewards.GetResult(), CCombatRewards::RESULT_LOST);
    EXPECT_EQ(change.moons, 0);
    EXPECT_TRUE(change.item.empty());
    EXPECT_EQ(rewards.GetItem(), nullptr);
    EXPECT_EQ(GetLunaInventory()->GetMoney(), 0);
  }
  EXPECT_EQ(Count("pebble"), 2);
}

TEST_F(CombatRewardsTest, TheStakeIsWeighedOnTheLiveInventoryNotTheSaveRecord) {
  Rows({{4, 50, 50, {}}});
  CCombatRewards rewards;
  rewards.Init(4, kFont);
  // The save record still holds gems and no money; Luna now has money and one feather.
  CGirlData recorded;
  recorded.Clear();
  recorded.AddItem("gem", 5);
  // This fills the save record from a separate object, so that record and live inventory disagree
  // and the test can tell which one is weighed.
  recorded.SaveToGameData();
  Plat_SRand(11);
  for (int i = 0; i < 300; ++i) {
    Own(990, {{"feather", 1}});
    const CCombatRewards::SChange change = rewards.Apply(false);
    // 990 of 1000: weighed on the record (990 of 1490) a third would cost an item.
    EXPECT_NE(change.item, "gem");
    EXPECT_EQ(Count("gem"), 0);
  }
}

TEST_F(CombatRewardsTest, WithoutTheFileAFightIsWorthOneMoon) {
  CCombatRewards rewards;
  rewards.Init(3, kFont);
  EXPECT_FALSE(rewards.IsActive());
  // Without goods a lost fight can only take moons, so the result does not depend on the seed: 100
  // + 1 - 1 is 100 again.
  Own(100, {});
  Plat_SRand(4);
  EXPECT_EQ(rewards.Apply(true).moons, 1);
  EXPECT_EQ(rewards.GetItem(), nullptr);
  EXPECT_EQ(rewards.Apply(false).moons, -1);
  EXPECT_EQ(GetLunaInventory()->GetMoney(), 100);
}

}  // namespace
