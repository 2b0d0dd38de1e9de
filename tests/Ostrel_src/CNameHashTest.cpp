// The name-keyed cache: hash values, table sizes, case folding, bucket chains and
// insertion order through additions and removals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ostrel_src/CNameHash.h"

namespace {

using Table = CNameHash<int>;

// Passing null to GetNext asks for the oldest entry, and a null result ends the walk. The names
// come back in the capitals the table stores, so expected lists are written in upper case.
std::vector<std::string> InsertionOrder(const Table& table) {
  std::vector<std::string> names;
  for (auto* e = table.GetNext(nullptr); e; e = table.GetNext(e))
    names.push_back(e->name);
  return names;
}

TEST(CNameHashTest, HashValues) {
  // The result is already reduced to a bucket index, so each case carries its own bucket count.
  // The byte \xC0 is -64, which as a 32-bit unsigned value is 4294967232 and leaves 65 modulo 113;
  // read as 192 it would leave 79.
  struct Case {
    const char* name;
    unsigned buckets;
    unsigned hash;
  } cases[] = {
      {"A", 113, 65},
      {"AB", 113, 112},     // 2146 mod 113
      {"ABCDEF", 113, 85},  // passes 0x3ffffdf at E and is reduced there
      {"TEXTURES\\TRACK.BMP", 113, 63},
      {"DEFAULT", 23, 2},
      {"", 113, 0},
      {"\xC0", 113, 65},  // bytes above 127 count as negative
      {"A\xE9"
       "B",
       113, 11},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Table::Hash(c.name, c.buckets), c.hash) << c.name;
}

// In each case listed the size is greater than the expected count. An expected count of 0 still
// gives one bucket, so the hash has something to divide by.
TEST(CNameHashTest, TableSizes) {
  struct Case {
    int expected;
    unsigned size;
  } cases[] = {{0, 1}, {1, 3}, {2, 3}, {10, 13}, {20, 23}, {50, 59}, {100, 127}, {1000, 1151}};
  for (const auto& c : cases)
    EXPECT_EQ(Table::GetTableSize(c.expected), c.size) << c.expected;
}

TEST(CNameHashTest, DefaultsTo113Buckets) { EXPECT_EQ(Table().GetBucketCount(), 113u); }

TEST(CNameHashTest, AFullTableTakesMoreBucketsAndKeepsEveryEntryInOrder) {
  // A resource list of many entries must not make every lookup walk a long chain.
  Table table(3);
  // Sized once and left alone, because the table holds pointers to the elements and growing the
  // vector could move them.
  std::vector<int> values(2000);
  int first = -1, second = -2;
  table.Add("twice", &first);
  for (int i = 0; i < 2000; ++i) {
    table.Add(("n" + std::to_string(i)).c_str(), &values[i]);
    // The second entry of this name lands at index 1002, behind "twice" and the 1001 names n0 to
    // n1000.
    if (i == 1000)
      table.Add("TWICE", &second);
  }
  // Chains may average four entries at most, so 2002 entries need at least 501 buckets and the
  // first three cannot suffice.
  EXPECT_GE(table.GetBucketCount() * 4, 2002u);
  // A bucket index depends on the bucket count, so entries added before a growth are found only if
  // they were filed again under the new count.
  for (int i = 0; i < 2000; ++i)
    ASSERT_EQ(table.FindValue(("N" + std::to_string(i)).c_str()), &values[i]) << i;
  std::vector<std::string> order = InsertionOrder(table);
  ASSERT_EQ(order.size(), 2002u);
  EXPECT_EQ(order[0], "TWICE");
  EXPECT_EQ(order[1002], "TWICE");
  EXPECT_EQ(order[2001], "N1999");
  // Of two entries of one name the older is found, and removed, first.
  EXPECT_EQ(table.FindValue("twice"), &first);
  // One call removes one entry, even when two share the name: the count goes from 2002 to 2001 and
  // the newer entry comes into reach.
  table.Remove("twice");
  EXPECT_EQ(table.FindValue("twice"), &second);
  EXPECT_EQ(table.GetCount(), 2001);
}

TEST(CNameHashTest, LookupsIgnoreLetterCase) {
  Table table;
  int value = 7;
  auto* added = table.Add("Textures\\Track.bmp", &value);
  EXPECT_EQ(added->name, "TEXTURES\\TRACK.BMP");
  EXPECT_EQ(table.Find("TEXTURES\\TRACK.BMP"), added);
  EXPECT_EQ(table.Find("textures\\track.bmp"), added);
  EXPECT_EQ(table.FindValue("tExTuReS\\tRaCk.BmP"), &value);
  // A stored name that merely begins with the sought one is no match.
  EXPECT_EQ(table.Find("Textures\\Track.bm"), nullptr);
  EXPECT_EQ(table.Find(nullptr), nullptr);
}

TEST(CNameHashTest, BytesOutsideAsciiLettersAreNotFolded) {
  Table table;
  int value = 1;
  table.Add("caf\xE9", &value);
  // The letters fold to CAF while the byte E9 is kept, so this name equals the stored key byte for
  // byte.
  EXPECT_NE(table.Find("CAF\xE9"), nullptr);
  EXPECT_EQ(table.Find("CAF\xC9"), nullptr);  // no Latin-1 folding
}

// A three-bucket table where A, D, G, J and M all land in bucket 2.
class CNameHashChainTest : public testing::Test {
 protected:
  void SetUp() override {
    // The codes 65, 68 and 71 all leave 2 modulo 3. Checked first, because the tests below mean
    // nothing if the entries sit in separate chains.
    for (const char* name : {"A", "D", "G"})
      ASSERT_EQ(Table::Hash(name, 3), 2u);
    table.Add("a", &values[0]);
    table.Add("d", &values[1]);
    table.Add("g", &values[2]);
  }
  void ExpectFound(std::initializer_list<const char*> names) {
    for (const char* name : names)
      EXPECT_NE(table.Find(name), nullptr) << name;
  }

  Table table{3};
  int values[5] = {};
};

TEST_F(CNameHashChainTest, RemovingTheMiddleOfAChainKeepsTheOthers) {
  table.Remove("D");
  ExpectFound({"A", "G"});
  EXPECT_EQ(table.Find("D"), nullptr);
  EXPECT_EQ(InsertionOrder(table), (std::vector<std::string>{"A", "G"}));
  EXPECT_EQ(table.GetCount(), 2);
}

TEST_F(CNameHashChainTest, RemovingTheHeadPassesTheTailRecordOn) {
  // D becomes the head of the chain and must take over the record that G is its tail, or the next
  // Add could not link J where a lookup reaches it.
  table.Remove("A");
  table.Add("J", &values[3]);  // appended through the inherited tail record
  ExpectFound({"D", "G", "J"});
  EXPECT_EQ(InsertionOrder(table), (std::vector<std::string>{"D", "G", "J"}));
}

TEST_F(CNameHashChainTest, RemovingTheTailMovesTheTailRecordBack) {
  table.Remove("G");
  table.Add("M", &values[4]);
  ExpectFound({"A", "D", "M"});
  // Two removals at the tail in a row: the record steps back from M to D and then to A, so J has
  // to be linked behind A.
  table.Remove("M");
  table.Remove("D");
  table.Add("J", &values[3]);
  ExpectFound({"A", "J"});
  EXPECT_EQ(InsertionOrder(table), (std::vector<std::string>{"A", "J"}));
}

TEST_F(CNameHashChainTest, RemovingTheNewestMakesThePreviousTheLast) {
  table.Remove("G");
  ASSERT_NE(table.GetLast(), nullptr);
  EXPECT_EQ(table.GetLast()->name, "D");
  // A forward link left in D would lead a walk on into the removed entry.
  EXPECT_EQ(table.GetLast()->next, nullptr);
}

TEST_F(CNameHashChainTest, ReleasingOldestFirstEmptiesTheTable) {
  std::vector<int*> released;
  while (table.GetCount() > 0) {
    auto* oldest = table.GetNext(nullptr);
    released.push_back(oldest->value);
    // The string passed in belongs to the entry being removed, so Remove must be done with it
    // before that entry goes.
    table.Remove(oldest->name.c_str());
  }
  EXPECT_EQ(released, (std::vector<int*>{&values[0], &values[1], &values[2]}));
  EXPECT_EQ(table.GetNext(nullptr), nullptr);
  EXPECT_EQ(table.GetLast(), nullptr);
}

TEST_F(CNameHashChainTest, RemovingAnAbsentNameChangesNothing) {
  // Z has code 90, which leaves 0 modulo 3, so the search meets an empty bucket and not the chain
  // in bucket 2.
  table.Remove("Z");
  EXPECT_EQ(table.GetCount(), 3);
  EXPECT_EQ(InsertionOrder(table), (std::vector<std::string>{"A", "D", "G"}));
}

TEST(CNameHashTest, RemovingTheOnlyEntryEmptiesTheTable) {
  Table table;
  int value = 0;
  table.Add("only", &value);
  table.Remove("ONLY");
  EXPECT_EQ(table.GetCount(), 0);
  EXPECT_EQ(table.GetNext(nullptr), nullptr);
  EXPECT_EQ(table.GetLast(), nullptr);
  table.Add("again", &value);  // the emptied table works as new
  EXPECT_NE(table.Find("AGAIN"), nullptr);
}

TEST(CNameHashTest, NamesLongerThan255CharactersWork) {
  Table table;
  int value = 3;
  std::string name;
  for (int i = 0; i < 600; ++i)
    name += static_cast<char>('a' + i % 26);
  table.Add(name.c_str(), &value);
  std::string upper = name;
  for (char& c : upper)
    c = static_cast<char>(c - 'a' + 'A');
  EXPECT_EQ(table.FindValue(upper.c_str()), &value);
  // These 601 characters agree with the stored name in the first 600, so a comparison cut short
  // would wrongly report a match.
  EXPECT_EQ(table.Find((name + "x").c_str()), nullptr);
  table.Remove(name.c_str());
  EXPECT_EQ(table.GetCount(), 0);
}

}  // namespace
