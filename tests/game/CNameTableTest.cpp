// The name table of the game-mode registry: keys folded to upper case, the bucket
// hash, duplicates, removal and insertion order.
#include "game/CNameTable.h"

#include <gtest/gtest.h>

namespace {

TEST(NameTable, FindsANameInAnyLetterCaseAndKeepsOtherBytes) {
  CNameTable<int> table(20);
  int menu = 1, accented = 2;
  table.Insert("MainMenu", &menu);
  table.Insert("caf\xe9", &accented);
  for (const char* name : {"MainMenu", "mainmenu", "MAINMENU", "mAiNmEnU"})
    EXPECT_EQ(table.FindValue(name), &menu) << name;
  EXPECT_EQ(table.Find("MainMenu")->name, "MAINMENU");
  EXPECT_EQ(table.Find("CAF\xe9")->name, "CAF\xe9");  // the non-ASCII byte is kept
  EXPECT_EQ(table.FindValue("CAF\xc9"), nullptr);
  EXPECT_EQ(table.Find(nullptr), nullptr);
}

TEST(NameTable, HashFoldsSignedBytesAndReducesLargeValues) {
  // h = h x 32 + c with c a signed byte, reduced modulo the buckets at 67108832.
  EXPECT_EQ(CNameTable<int>::Hash("AB", 20), (65u * 32u + 66u) % 20u);
  EXPECT_EQ(CNameTable<int>::Hash("\xff", 20), 0xFFFFFFFFu % 20u);
  uint32_t h = 0;
  for (char c : std::string("MAINMENU")) {
    h = h * 32u + static_cast<uint32_t>(c);
    if (h >= 67108832u)
      h %= 20u;
  }
  EXPECT_EQ(CNameTable<int>::Hash("MAINMENU", 20), h % 20u);
}

TEST(NameTable, DuplicatesRemovalAndClear) {
  CNameTable<int> table(5);
  int first = 1, second = 2, other = 3;
  table.Insert("game", &first);
  table.Insert("GAME", &second);
  table.Insert("dialog", &other);
  EXPECT_EQ(table.FindValue("Game"), &first);  // the first inserted
  table.Remove("game");
  EXPECT_EQ(table.FindValue("game"), &second);
  EXPECT_EQ(table.GetCount(), 2);
  EXPECT_EQ(table.GetNext(nullptr)->value, &second);  // insertion order kept
  EXPECT_EQ(table.GetNext(table.GetNext(nullptr))->value, &other);
  table.Clear();
  EXPECT_EQ(table.GetCount(), 0);
  EXPECT_EQ(table.FindValue("dialog"), nullptr);
  table.Insert("save", &first);
  EXPECT_EQ(table.FindValue("SAVE"), &first);
}

}  // namespace
