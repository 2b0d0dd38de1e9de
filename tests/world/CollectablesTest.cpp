// The pickups: taken by walking over them (across the ground only, whatever the
// height), the first of two in reach first, kept while the inventory is full, the
// congratulation until Select, and Clear keeping a shown message.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Ostrel_src/OstrelKeyboard.h"
#include "dialog/CInventoryData.h"
#include "dialog/CInventoryItem.h"
#include "game/CKeySet.h"
#include "game/CPhraseManager.h"
#include "platform/win/PlatKeyboard.h"
#include "scene/obj.h"
#include "support/ResourceWorld.h"
#include "tools/formats/ButtonsIni.h"
#include "world/CCollectables.h"

namespace {

// A pickup's object reduced to a fixed place: it draws nothing, and its rotation is the identity.
// The list keeps the pointer it is given, so each test's items must outlive the checks that use
// them.
class CLyingItem : public CObj {
 public:
  explicit CLyingItem(const QVec3& position) : CObj("pickup", false), m_vAt(position) {}
  int GetSortKey(float, float, float) override { return 0; }
  // Zero for every point, so the out-of-reach check below can only hold if reach is measured from
  // GetPosition.
  float GetDistanceSq(const QVec3&) override { return 0; }
  void Render(CRenderer*) override {}
  QVec3* GetPosition(QVec3* out) override {
    *out = m_vAt;
    return out;
  }
  QMatrix* GetRotation(QMatrix* out) override { return MatrixIdentity(out); }

  QVec3 m_vAt;
};

class CollectablesTest : public CResourceWorld {
 protected:
  // The key sets are rebuilt after buttons.ini is written, so that Select has its default binding
  // here.
  void SetUp() override {
    CResourceWorld::SetUp();
    m_dir.Write("buttons.ini", WriteButtonsIni(DefaultButtonSections()));
    DestroyKeySets();
    CreateKeySets();
    Data("Dialogs\\Phrases\\phrases.xml",
         "<Phrases>\r\n<Phrase Name=\"grats\" Text=\"Well done:\" />\r\n"
         "<Phrase Name=\"gemcap\" Text=\"Blue gem\" />\r\n<Phrase Name=\"gemdesc\" Text=\"A gem\" />\r\n"
         "</Phrases>\r\n");
    CPhraseManager::GetInstance()->Clear();
    ASSERT_TRUE(CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml"));
    // Only written here, not loaded: until a test calls LoadItems, the message falls back on the
    // item's own name.
    Data("World\\Config\\pickupitems.xml",
         "<Items>\r\n  <Item Name=\"pickupgem\" type=\"Food\" Caption=\"gemcap\" Description=\"gemdesc\" />\r\n"
         "</Items>\r\n");
    // Luna's inventory is shared by the whole process, so it is copied here and put back in
    // TearDown.
    m_saved = *GetLunaInventory();
    GetLunaInventory()->Clear();
    // Both calls are needed, because Clear alone leaves a shown message up and that would block
    // the next pickup.
    CCollectables::GetInstance()->CloseMessage();
    CCollectables::GetInstance()->Clear();
    // Two polls with nothing down, so that neither the latest poll nor the one before it holds a
    // key from an earlier test.
    Frame({});
    Frame({});
  }
  void TearDown() override {
    CCollectables::GetInstance()->CloseMessage();
    CCollectables::GetInstance()->Clear();
    *GetLunaInventory() = m_saved;
    Plat_ClearKeyboardState();
    UpdateKeyboard();
    UpdateKeyboard();
    DestroyKeySets();
    CPhraseManager::GetInstance()->Clear();
    CResourceWorld::TearDown();
  }
  // One keyboard poll with exactly these keys down; a key left out of the list is released.
  static void Frame(std::initializer_list<int> down) {
    Plat_ClearKeyboardState();
    for (int key : down)
      Plat_SetKeyState(key, true);
    UpdateKeyboard();
  }

  CGirlData m_saved;
};

TEST_F(CollectablesTest, TakenAcrossTheGroundAtAnyHeightWithAMessageUntilSelect) {
  CCollectables* pickups = CCollectables::GetInstance();
  CLyingItem high(QVec3(100, 100, 1000));  // 10 m above her feet
  pickups->Add(&high, "pickupgem");
  // Just out of reach (20 inches across the ground), then just inside.
  EXPECT_FALSE(pickups->CheckPickup(QVec3(120, 100, 0)));
  EXPECT_EQ(pickups->GetCount(), 1);
  // 12 and 15.9 across give 144 + 252.81 = 396.81, just under 20 squared (400); the 1000 of height
  // does not count.
  EXPECT_TRUE(pickups->CheckPickup(QVec3(112, 115.9f, 0)));
  EXPECT_EQ(pickups->GetCount(), 0);
  EXPECT_EQ(GetLunaInventory()->GetCount("pickupgem"), 1);
  EXPECT_TRUE(pickups->IsMessageShown());
  EXPECT_STREQ(pickups->GetMessageText(), "Well done: pickupgem");  // not in the item database
  // Clear forgets pickups, not the message; Select closes it.
  pickups->Clear();
  EXPECT_TRUE(pickups->IsMessageShown());
  EXPECT_FALSE(pickups->CheckPickup(QVec3(0, 0, 0)));
  EXPECT_TRUE(pickups->IsMessageShown());
  Frame({PLAT_VK_RETURN});
  EXPECT_FALSE(pickups->CheckPickup(QVec3(0, 0, 0)));
  EXPECT_FALSE(pickups->IsMessageShown());
}

TEST_F(CollectablesTest, OfTwoInReachTheFirstThenTheSecondAfterTheMessage) {
  CCollectables* pickups = CCollectables::GetInstance();
  CLyingItem first(QVec3(5, 0, 0)), second(QVec3(0, 5, 0));
  pickups->Add(&first, "pickupgem");
  pickups->Add(&second, "secondthing");
  EXPECT_TRUE(pickups->CheckPickup(QVec3(0, 0, 0)));
  ASSERT_EQ(pickups->GetCount(), 1);
  // Taking the first moves the second down to index 0.
  EXPECT_EQ(pickups->GetObject(0), &second);
  // Still standing there: nothing while the message shows.
  EXPECT_FALSE(pickups->CheckPickup(QVec3(0, 0, 0)));
  Frame({PLAT_VK_RETURN});
  // The call that closes the message returns false and takes nothing, though the second item is in
  // reach; the next call can take it.
  EXPECT_FALSE(pickups->CheckPickup(QVec3(0, 0, 0)));  // the press closes the message
  Frame({});
  EXPECT_TRUE(pickups->CheckPickup(QVec3(0, 0, 0)));
  EXPECT_EQ(pickups->GetCount(), 0);
  // An item the database lacks is named by its name.
  EXPECT_STREQ(pickups->GetMessageText(), "Well done: secondthing");
}

TEST_F(CollectablesTest, AFullInventoryKeepsThePickupUntilThereIsRoom) {
  CCollectables* pickups = CCollectables::GetInstance();
  CGirlData* luna = GetLunaInventory();
  // Every name is different, so that each item needs a slot of its own instead of adding to
  // another's count.
  for (int i = 2; i < CGirlData::SLOT_COUNT; ++i)
    ASSERT_TRUE(luna->AddItem(("junk" + std::to_string(i)).c_str(), 1));
  CLyingItem gem(QVec3(0, 0, 0));
  pickups->Add(&gem, "pickupgem");
  EXPECT_FALSE(pickups->CheckPickup(QVec3(1, 1, 0)));
  EXPECT_EQ(pickups->GetCount(), 1);
  EXPECT_FALSE(pickups->IsMessageShown());
  // Each junk item was added with a count of 1, so removing one empties its slot and makes room
  // for the gem.
  luna->RemoveOne("junk5");
  EXPECT_TRUE(pickups->CheckPickup(QVec3(1, 1, 0)));
  EXPECT_EQ(luna->GetCount("pickupgem"), 1);
}

TEST_F(CollectablesTest, TheMessageNamesTheItemByItsCaption) {
  CItemDatabase* items = CItemDatabase::GetInstance();
  items->Clear();
  ASSERT_TRUE(items->LoadItems("World\\Config\\pickupitems.xml"));
  CLyingItem gem(QVec3(0, 0, 0));
  CCollectables::GetInstance()->Add(&gem, "pickupgem");
  // The result and the text are copied before the database is cleared, so a failed check below
  // cannot leave this test's items loaded. The caption is a phrase name: "pickupgem" leads to
  // "gemcap", and that to "Blue gem".
  const bool taken = CCollectables::GetInstance()->CheckPickup(QVec3(0, 0, 0));
  const std::string message = CCollectables::GetInstance()->GetMessageText();
  items->Clear();  // the next tests load their own items
  EXPECT_TRUE(taken);
  EXPECT_EQ(message, "Well done: Blue gem");
}

TEST_F(CollectablesTest, ALongItemNameIsCutToItsBuffer) {
  CCollectables* pickups = CCollectables::GetInstance();
  CLyingItem far(QVec3(1000, 0, 0));
  // The string passed in is gone after this statement, so the list must hold its own copy. Of the
  // 200 letters NAME_SIZE - 1 remain, which leaves room for the closing zero.
  pickups->Add(&far, std::string(200, 'n').c_str());
  EXPECT_EQ(std::string(pickups->GetItemName(0)), std::string(CCollectables::NAME_SIZE - 1, 'n'));
}

}  // namespace
