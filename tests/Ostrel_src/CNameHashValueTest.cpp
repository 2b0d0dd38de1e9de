// Removing one of several entries filed under one name: the entry that holds the
// released object goes, whatever its age, and the other stays findable.
#include "Ostrel_src/CNameHash.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int*> InOrder(const CNameHash<int>& table) {
  std::vector<int*> values;
  for (auto* e = table.GetNext(nullptr); e; e = e->next)
    values.push_back(e->value);
  return values;
}

TEST(CNameHashValueTest, RemovesTheEntryHoldingTheValue) {
  int older = 1, newer = 2, other = 3;
  struct {
    const char* what;
    int* released;
    int* kept;
  } cases[] = {{"newer released first", &newer, &older}, {"older released first", &older, &newer}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CNameHash<int> table(1);  // one bucket: every entry shares the chain
    table.Add("Fonts\\Hel.fnt", &older);
    table.Add("other", &other);
    table.Add("FONTS\\HEL.FNT", &newer);

    EXPECT_TRUE(table.RemoveValue("fonts\\hel.fnt", c.released));
    EXPECT_EQ(2, table.GetCount());
    EXPECT_EQ(c.kept, table.FindValue("Fonts\\Hel.fnt"));
    EXPECT_EQ(&other, table.FindValue("OTHER"));
    EXPECT_FALSE(table.RemoveValue("Fonts\\Hel.fnt", c.released));
    EXPECT_FALSE(table.RemoveValue("other", c.kept));  // right value, wrong name

    EXPECT_TRUE(table.RemoveValue("Fonts\\Hel.fnt", c.kept));
    EXPECT_EQ(nullptr, table.Find("Fonts\\Hel.fnt"));
    EXPECT_EQ(std::vector<int*>{&other}, InOrder(table));
    table.Add("late", &older);  // the bucket's tail record still leads to the chain end
    EXPECT_EQ(&older, table.FindValue("LATE"));
    EXPECT_EQ((std::vector<int*>{&other, &older}), InOrder(table));
  }
}

}  // namespace
