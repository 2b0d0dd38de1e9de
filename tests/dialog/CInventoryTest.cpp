// Items, Luna's inventory and their script-variable copies: the item database by
// name, the reserved mission and quest slots, money, the heroine's save block and
// the "Luna.Items." and pet-jewellery variables.
#include <gtest/gtest.h>

#include <cstring>

#include "dialog/CDialogVars.h"
#include "dialog/CInventoryData.h"
#include "dialog/CInventoryItem.h"
#include "dialog/DialogTestSupport.h"
#include "dialog/ItemTestData.h"
#include "game/CGameData.h"
#include "game/CPetStats.h"
#include "game/CSaveSlot.h"

namespace {

// Checks the item database, Luna's slots, the trader stocks and the variables that mirror them,
// using a small set of item files written to a temporary folder. Item names lead from an inventory
// slot or script variable to the database, which supplies type, price and jewellery bonus. Exports
// copy game state into variables and imports copy it back, so a change on one side shows on the
// other only after the matching call. Luna's inventory, the variables and the pet are shared
// objects, and what a test changes there must be undone.
class InventoryTest : public testing::Test {
 protected:
  void SetUp() override {
    LoadTestItems(m_folder.Dir());
    // Keeps a copy by value of the shared inventory, which TearDown writes back, so tests may
    // clear or fill it freely.
    m_saved = *GetLunaInventory();
  }
  void TearDown() override { *GetLunaInventory() = m_saved; }

  CSaveDataFolder m_folder;
  CGirlData m_saved;
};
using InventoryDeathTest = InventoryTest;

TEST_F(InventoryTest, ItemDatabaseAnswersByNameInAnyCase) {
  CItemDatabase* items = CItemDatabase::GetInstance();
  EXPECT_EQ(items->GetCount(), kTestItemCount);
  EXPECT_EQ(items->GetType("FOOD"), ITEM_FOOD);
  EXPECT_EQ(items->GetPrice("Food"), 12);
  EXPECT_EQ(items->GetIcon("food"), 4);
  EXPECT_EQ(items->GetIcon("map"), 0);  // no "IconNr"
  // Numbers outside the 64 icons of the atlas show icon 0.
  EXPECT_EQ(items->GetIcon("icon0"), 0);
  EXPECT_EQ(items->GetIcon("icon70"), 0);
  // 63 is the last valid icon, so the limit lies between it and 70.
  EXPECT_EQ(items->GetIcon("gem"), 63);
  EXPECT_STREQ(items->GetCaption("food"), "Caption");
  EXPECT_STREQ(items->GetUseText("food"), "Use it");
  // A listed item without a use text gives an empty string, while an unknown item gives a null
  // caption, as checked below.
  EXPECT_STREQ(items->GetUseText("map"), "");
  // The list hands out base pointers. The cast succeeds only if the loader made a CJewelry for
  // this row, and the bonuses of the pet depend on that.
  const auto* ring = dynamic_cast<const CJewelry*>(items->GetItem("ring1"));
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->m_iType, ITEM_JEWELRY);
  EXPECT_FALSE(ring->m_bNecklace);
  EXPECT_EQ(ring->m_iStrength, 2);
  EXPECT_TRUE(dynamic_cast<const CJewelry*>(items->GetItem("chain"))->m_bNecklace);
  // Unknown names take the defaults.
  EXPECT_EQ(items->GetType("skipped"), ITEM_VALUABLE);
  EXPECT_EQ(items->GetPrice("nothing"), 0);
  EXPECT_EQ(items->GetCaption("nothing"), nullptr);
  EXPECT_FALSE(items->IsUsable("nothing"));
  // Food is usable only while the pet is with Luna.
  CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
  // The fixture restores Luna's inventory but not the live slot, so this byte is kept and put back
  // by hand.
  uint8_t owned = live.GetByte(CSaveSlot::OFS_PET_OWNED);
  live.SetByte(CSaveSlot::OFS_PET_OWNED, 0);
  EXPECT_FALSE(items->IsUsable("food"));
  live.SetByte(CSaveSlot::OFS_PET_OWNED, 1);
  EXPECT_TRUE(items->IsUsable("food"));
  live.SetByte(CSaveSlot::OFS_PET_OWNED, owned);
  // A later row for the same type wins; a trader without rows has 0.
  EXPECT_EQ(items->GetBuyValueOfItem("JOE", "food"), 50);
  EXPECT_EQ(items->GetSellValue("Joe", ITEM_FOOD), 150);
  EXPECT_EQ(items->GetSellValue("Matt", ITEM_FOOD), 0);
  // Luna is no trader; an unknown trader name gives 0 just like a trader without rows.
  EXPECT_EQ(items->GetSellValue("Luna", ITEM_FOOD), 0);
}

TEST_F(InventoryDeathTest, AnUnknownItemTypeIsFatal) {
  EXPECT_EXIT(GetItemTypeIndex("furniture"), testing::ExitedWithCode(1),
              "inventoryitem:41> Item type furniture undefined");
  // Jewelry still needs a valid type, though it becomes type 9.
  m_folder.Dir().Write("QW_BigFile\\World\\Config\\bad.xml",
                       WriteItemsXml({{true, "pearl", 1, 0, "", "cap", "desc", false, "", "necklace", 0, 0, 0}}));
  // A separate database, so the failing files do not touch the shared one.
  CItemDatabase database;
  // The row contains no word "Unknown"; the loader puts it in for the type that is not given, and
  // the type lookup then ends the process.
  EXPECT_EXIT(database.LoadItems("World\\Config\\bad.xml"), testing::ExitedWithCode(1),
              "Item type Unknown undefined");
  m_folder.Dir().Write("QW_BigFile\\World\\Config\\badvalues.xml",
                       WriteItemValuesXml({{"Nil", {{"toys", 1, 2}}}}));
  EXPECT_EXIT(database.LoadValues("World\\Config\\badvalues.xml"), testing::ExitedWithCode(1),
              "Item type toys undefined");
}

TEST_F(InventoryTest, MissingFilesLeaveTheDefaults) {
  CItemDatabase database;
  // A failed load returns false and leaves a database that can still be asked, with the same
  // defaults as for unknown names.
  EXPECT_FALSE(database.LoadItems("World\\Config\\none.xml"));
  EXPECT_EQ(database.GetCount(), 0);
  EXPECT_EQ(database.GetType("food"), ITEM_VALUABLE);
  EXPECT_EQ(database.GetIcon("food"), 0);
  EXPECT_FALSE(database.LoadValues("World\\Config\\none.xml"));
  EXPECT_EQ(database.GetBuyValue("Joe", ITEM_FOOD), 0);
}

TEST_F(InventoryTest, LunaKeepsMissionAndQuestItemsInTheirOwnSlots) {
  CGirlData luna;
  EXPECT_EQ(luna.GetMoney(), 1000);
  EXPECT_TRUE(luna.AddItem("food", 2));
  EXPECT_TRUE(luna.AddItem("FOOD", 3));
  // Slots 0 and 1 are reserved, so ordinary items start at slot 2. Both spellings of the name
  // share one slot: 2 + 3 = 5.
  EXPECT_EQ(luna.GetSlot(2).count, 5);
  // Taking 10 from 5 succeeds and stops at 0 instead of going to -5. A count of 0 makes the slot
  // free for another item.
  EXPECT_TRUE(luna.AddItem("food", -10));
  EXPECT_EQ(luna.GetSlot(2).count, 0);
  EXPECT_EQ(luna.GetCount("food"), 0);
  EXPECT_TRUE(luna.AddItem("map", 1));
  EXPECT_TRUE(luna.AddItem("map", 4));  // replaced, not added
  // The second call sets 4; adding would have given 5.
  EXPECT_EQ(luna.GetSlot(0).count, 4);
  EXPECT_TRUE(luna.AddItem("flower", 2));
  EXPECT_EQ(luna.GetSlot(1).name, "flower");
  for (int i = 0; i < 10; ++i)
    EXPECT_TRUE(luna.AddItem(("thing" + std::to_string(i)).c_str(), 1));
  // Luna has 12 slots, two of them reserved, so ten different things fill slots 2 to 11 and the
  // next name is refused.
  EXPECT_FALSE(luna.AddItem("one.too.many", 1));
  EXPECT_EQ(luna.GetSlot(2).name, "thing0");  // the emptied slot was reused

  CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
  int spent = live.GetInt(CSaveSlot::OFS_MOONS_SPENT);
  luna.SetMoney(30);
  // Money stops at 0, as 30 - 50 would be negative, but the counter of spent moons grows by the
  // full 50 asked for.
  luna.AddMoney(-50);
  EXPECT_EQ(luna.GetMoney(), 0);
  EXPECT_EQ(live.GetInt(CSaveSlot::OFS_MOONS_SPENT), spent + 50);
  // The counter lies in the shared live slot, which the fixture does not restore.
  live.SetInt(CSaveSlot::OFS_MOONS_SPENT, spent);
}

TEST_F(InventoryTest, ReadsTheHeroineBlockSpelledOutByteByByte) {
  CSaveSlot slot;
  // Each of the 12 slots takes 68 bytes, a 64-byte name and a 4-byte count. The block is 816 bytes
  // long, so it ends at 48368 + 816 = 49184, where the money starts.
  uint8_t block[12 * 68] = {};
  std::memcpy(block + 0, "map", 3);  // slot 0: name[64]
  block[64] = 1;                      //         count 1, int32 little-endian
  std::memcpy(block + 68, "old", 3);  // slot 1: a name with count 0: empty
  std::memcpy(block + 136, "food", 4);  // slot 2: count 0x0103 = 259
  block[136 + 64] = 0x03;
  block[136 + 65] = 0x01;
  std::memset(block + 204, 'z', 64);  // slot 3: no terminator in the name field, count 2
  block[204 + 64] = 2;
  std::memcpy(slot.Region(48368), block, sizeof block);
  // Lowest byte first: 0x3039 is 12345.
  const uint8_t money[4] = {0x39, 0x30, 0x00, 0x00};  // 49184: 12345
  std::memcpy(slot.Region(49184), money, 4);
  CGirlData luna;
  luna.LoadFromGameData(slot);
  EXPECT_EQ(luna.GetMoney(), 12345);
  EXPECT_EQ(luna.GetSlot(0).name, "map");
  EXPECT_EQ(luna.GetSlot(0).count, 1);
  EXPECT_TRUE(luna.GetSlot(1).IsEmpty());
  EXPECT_EQ(luna.GetCount("food"), 259);
  EXPECT_EQ(luna.GetSlot(3).name, std::string(63, 'z'));  // the last byte ends the name

  // Saving writes counts of 0 for empty slots and leaves their name bytes.
  luna.GetSlot(0).count = 0;
  CSaveSlot out;
  // Marks the name bytes of slot 0, to show that saving an empty slot writes its count and nothing
  // else.
  std::memcpy(out.Region(48368), "keep", 4);
  luna.SaveToGameData(out);
  EXPECT_EQ(std::memcmp(out.Region(48368), "keep", 4), 0);
  EXPECT_EQ(ReadSaveInt(out.Region(48368 + 64)), 0);
  // Slot 2 starts at 2 * 68 = 136 and its count follows the 64 name bytes.
  EXPECT_EQ(ReadSaveInt(out.Region(48368 + 136 + 64)), 259);
  EXPECT_EQ(out.GetInt(CSaveSlot::OFS_MONEY), 12345);

  // A name of 64 characters does not fit: the slot is saved empty, not cut short.
  luna.GetSlot(4).name = std::string(64, 'y');
  luna.GetSlot(4).count = 3;
  // 63 characters plus the end zero fill the field exactly, the longest name that survives a save.
  luna.GetSlot(5).name = std::string(63, 'x');
  luna.GetSlot(5).count = 1;
  std::memcpy(out.Region(48368 + 4 * 68), "prev", 4);
  luna.SaveToGameData(out);
  EXPECT_EQ(std::memcmp(out.Region(48368 + 4 * 68), "prev", 4), 0);
  EXPECT_EQ(ReadSaveInt(out.Region(48368 + 4 * 68 + 64)), 0);
  CGirlData back;
  back.LoadFromGameData(out);
  // Slot 4 still has the old name bytes "prev" in the save; its count of 0 is what makes it load
  // as empty.
  EXPECT_TRUE(back.GetSlot(4).IsEmpty());
  EXPECT_EQ(back.GetSlot(5).name, std::string(63, 'x'));
  EXPECT_EQ(back.GetSlot(5).count, 1);
}

TEST_F(InventoryTest, TraderStocksLoadFromTheFileAndRoundTripThroughTheSlot) {
  std::string rows;
  // Nine rows are more than a trader can hold, and counts such as "7.9" test that the fraction is
  // cut off.
  for (int i = 0; i < 9; ++i)
    rows += "<Row Name=\"item" + std::to_string(i) + "\" Count=\"" + std::to_string(i + 1) + ".9\" />";
  m_folder.Dir().Write("QW_BigFile\\World\\Config\\npcinventories.xml",
                       "<NPCs><JOE>" + rows + "</JOE><Matt><Row Name=\"a\" Count=\"1\" /><Row /></Matt></NPCs>\r\n");
  CNPCInventoryTable table;
  CNPCInventoryData* matt = table.Find("matt");
  ASSERT_NE(matt, nullptr);
  EXPECT_EQ(table.Find("Luna"), nullptr);
  // These fill slots 0 to 2 before the file is read. Its two rows for Matt then replace x and y,
  // and z stays in slot 2.
  matt->AddItem("x", 1);
  matt->AddItem("y", 1);
  matt->AddItem("z", 5);
  table.Load();
  CNPCInventoryData* joe = table.Find("Joe");
  EXPECT_EQ(joe->GetSlot(6).name, "item6");
  EXPECT_EQ(joe->GetSlot(6).count, 7);
  // A trader has seven slots, so item0 to item6 are taken and the last two rows are dropped.
  EXPECT_EQ(joe->GetCount("item7"), 0);
  EXPECT_EQ(matt->GetSlot(1).name, "Unknown");  // defaults
  EXPECT_EQ(matt->GetSlot(1).count, 0);
  EXPECT_EQ(matt->GetCount("z"), 5);  // behind the rows: kept
  // The file has no element for this trader, which is reported as false.
  EXPECT_FALSE(table.Find("Nil")->Load("World\\Config\\npcinventories.xml"));

  joe->SetMoney(321);
  joe->GetSlot(0).count = 0;
  CSaveSlot slot;
  table.SaveToGameData(slot);
  // Each trader takes 480 bytes: seven slots of 68 make 476, then 4 bytes of money. Joe has index
  // 3, so his money is at 3 * 480 + 476 = 1916.
  EXPECT_EQ(ReadSaveInt(slot.Region(CSaveSlot::OFS_TRADER_STOCKS + 3 * 480 + 476)), 321);
  CNPCInventoryTable loaded;
  loaded.LoadFromGameData(slot);
  // The count was set to 0 before saving, so item0 does not come back even though its slot still
  // had a name.
  EXPECT_TRUE(loaded.Find("Joe")->GetSlot(0).IsEmpty());
  EXPECT_EQ(loaded.Find("Joe")->GetCount("item3"), 4);
  EXPECT_EQ(loaded.Find("Joe")->GetMoney(), 321);
  EXPECT_EQ(loaded.Find("Matt")->GetCount("z"), 5);
}

TEST_F(InventoryTest, ItemVariablesMirrorLunasInventory) {
  CDialogVars* vars = CDialogVars::GetInstance();
  CGirlData* luna = GetLunaInventory();
  luna->Clear();
  luna->SetMoney(250);
  luna->AddItem("food", 2);
  luna->AddItem("map", 1);
  vars->ExportInventory();
  EXPECT_EQ(vars->GetInt("Luna.Moons", 0), 250);
  EXPECT_EQ(vars->GetInt("luna.items.FOOD", 0), 2);
  EXPECT_EQ(vars->GetInt("Luna.Items.map", 0), 1);
  luna->RemoveAll("food");  // sold the last: the variable stays, at 0
  vars->ExportInventory();
  EXPECT_TRUE(vars->HasInt("Luna.Items.food"));
  EXPECT_EQ(vars->GetInt("Luna.Items.food", -1), 0);

  // The import takes the text after the last dot as the item name, so this gives three of "b" and
  // none of "a.b".
  vars->SetInt("Luna.Items.a.b", 3);
  // A negative count must not reach the inventory; the item ends up with 0.
  vars->SetInt("Luna.Items.broken", -2);
  vars->SetInt("Luna.Moons", 99);
  vars->ImportInventory();
  EXPECT_EQ(luna->GetMoney(), 99);
  EXPECT_EQ(luna->GetCount("b"), 3);
  EXPECT_EQ(luna->GetCount("a.b"), 0);
  EXPECT_EQ(luna->GetCount("broken"), 0);
  EXPECT_EQ(luna->GetCount("map"), 1);
  // The shared variables outlive this test, and a later import would hand the item out again if it
  // were left at 3.
  vars->SetInt("Luna.Items.a.b", 0);
  vars->SetInt("Luna.Items.broken", 0);
}

TEST_F(InventoryTest, PetVariablesIncludeTheJewelleryBonuses) {
  CPetStats* pet = CPetStats::GetInstance();
  const SPetRecord saved = pet->Record();
  pet->SetStrength(5);
  pet->SetAgility(1);
  // Stored in capitals on purpose: the bonus is found by a lookup that ignores case.
  std::strcpy(pet->Record().jewelry[0].name, "RING1");
  pet->Record().jewelry[0].used = 1;
  std::strcpy(pet->Record().jewelry[1].name, "chain");
  pet->Record().jewelry[1].used = 1;
  std::strcpy(pet->Record().jewelry[2].name, "food");  // not jewellery: adds nothing
  pet->Record().jewelry[2].used = 1;
  // The pet's own 5 plus 2 from the ring.
  EXPECT_EQ(pet->GetTotalStrength(), 7);
  EXPECT_EQ(pet->GetTotalAgility(), 2);
  CDialogVars* vars = CDialogVars::GetInstance();
  vars->ExportPetData();
  EXPECT_EQ(vars->GetInt("Komi.Strength", 0), 7);
  vars->SetInt("Komi.Strength", 10);
  vars->ImportPetData();
  // The variable holds the total, so the import subtracts the bonus before storing: 10 - 2 = 8.
  // Without that, each export and import would add the jewellery once more.
  EXPECT_EQ(pet->GetStrength(), 8);
  pet->Record() = saved;
}

}  // namespace
