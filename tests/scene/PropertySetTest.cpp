// Property sets: typed getters with defaults, case-blind names, ids that are never
// reused, copies, multi-value lookups and the vector parser's token rules.
#include "scene/property.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds small property sets from name and value pairs and checks what the lookups return. Entries
// go in through Add in list order, so their ids count up from 1 and a duplicate name keeps both
// records. The typed getters parse the stored text at each check and use the caller's fallback
// when the name is missing, while the pointer lookups hand back the records themselves. The vector
// getter is stricter: a present value with fewer than three tokens ends the process, so those
// cases run as a death test.
CPropertySet MakeSet(std::initializer_list<std::pair<const char*, const char*>> entries) {
  CPropertySet set;
  for (const auto& e : entries)
    set.Add(e.first, e.second);
  return set;
}

TEST(PropertySet, ScalarGettersAndDefaults) {
  const CPropertySet set = MakeSet({{"Loader", "path"},
                                    {"VisibleDistance", "1500.5"},
                                    {"Bad", "abc"},
                                    {"Lead", "12xyz"},
                                    {"Flag", "true"},
                                    {"Upper", "TRUE"},
                                    {"Trailing", "true "},
                                    {"Off", "false"},
                                    {"loader", "second"}});
  EXPECT_STREQ(set.GetString("LOADER", "none"), "path");  // first of two, any case
  const char* fallback = "none";
  // Both sides are const char pointers, so this compares addresses: the getter must return the
  // fallback pointer itself, not a copy of its text.
  EXPECT_EQ(set.GetString("Missing", fallback), fallback);

  // The fallback is 7 in each row, which separates a missing name (7) from a value that is present
  // but unreadable (0).
  struct FloatCase {
    const char* name;
    float fallback, want;
  } floats[] = {
      {"visibledistance", 7, 1500.5f},  // case-blind
      {"Bad", 7, 0},                    // no leading number
      {"Lead", 7, 12},                  // leading number only
      {"Missing", 7, 7},
  };
  for (const FloatCase& c : floats)
    EXPECT_FLOAT_EQ(set.GetFloat(c.name, c.fallback), c.want) << c.name;

  // Only the exact text "true" reads as true. "TRUE" and "true " are present, so they read false
  // even with a fallback of true; the fallback counts only for a missing name.
  struct BoolCase {
    const char* name;
    bool fallback, want;
  } bools[] = {
      {"Flag", false, true},      {"Upper", true, false}, {"Trailing", true, false},
      {"Off", true, false},       {"Missing", true, true}, {"Missing", false, false},
  };
  for (const BoolCase& c : bools)
    EXPECT_EQ(set.GetBool(c.name, c.fallback), c.want) << c.name << " default " << c.fallback;
}

TEST(PropertySet, VectorsAndColours) {
  struct Case {
    const char* value;
    QVec3 want;
  } cases[] = {
      {"10 20 30", {10, 20, 30}},
      {"10, 20, 30", {10, 20, 30}},       // commas after later numbers are ignored
      {"  ,,10 20 30", {10, 20, 30}},     // leading blanks and commas are skipped
      {"1 2 3 4", {1, 2, 3}},             // tokens after the third are ignored
      {"255 255 255", {255, 255, 255}},
      {"-1.5 0 2e2", {-1.5f, 0, 200}},
      {"x y z", {0, 0, 0}},               // unreadable numbers give 0
  };
  for (const Case& c : cases) {
    const CPropertySet set = MakeSet({{"ObjectColor", c.value}});
    QVec3 got;
    // No expected row equals (9, 9, 9), so a getter that wrongly used the fallback would fail
    // here.
    set.GetVector(&got, "objectcolor", QVec3(9, 9, 9));
    EXPECT_EQ(got, c.want) << c.value;
  }
  const CPropertySet empty;
  QVec3 got;
  // The getter returns its output pointer, which is why the call can be dereferenced in place.
  EXPECT_EQ(*empty.GetVector(&got, "ObjectColor", QVec3(255, 255, 255)), QVec3(255, 255, 255));
}

// Values longer than any fixed working buffer are read whole, without overrunning.
TEST(PropertySet, LongVectorValuesAreReadWhole) {
  const std::string pad(300, ' ');
  // The strings behind these c_str() pointers die at the end of the statement, so the reads below
  // need the set to hold its own copies. "Pos" is 4 x 300 + 3 = 1203 characters long.
  const CPropertySet set = MakeSet({{"Pos", (pad + "1" + pad + "2" + pad + "3" + pad).c_str()},
                                    {"Big", ("5 " + std::string("0.") + std::string(70, '0') + "1 7").c_str()}});
  QVec3 got;
  EXPECT_EQ(*set.GetVector(&got, "Pos", QVec3()), QVec3(1, 2, 3));
  set.GetVector(&got, "Big", QVec3());
  EXPECT_FLOAT_EQ(got.x, 5);
  // The middle token is 73 characters long and stands for 1e-71, far below the smallest float, so
  // it reads as 0. Were the token split, its remaining digits would land in z instead of 7.
  EXPECT_FLOAT_EQ(got.y, 0);
  EXPECT_FLOAT_EQ(got.z, 7);
}

// EXPECT_EXIT runs the call in a child process, so the exit with code 1 does not end the test run.
TEST(PropertySetDeathTest, VectorWithTooFewNumbersIsFatal) {
  struct Case {
    const char* value;
  } cases[] = {{"1 2"}, {"10,20,30"}, {""}};  // "10,20,30": its second token is "20,30"
  for (const Case& c : cases) {
    const CPropertySet set = MakeSet({{"ObjectColor", c.value}});
    QVec3 got;
    // The expected text is used as a regular expression on stderr. The values hold only digits,
    // blanks and commas, so they match literally; the empty value leaves two blanks before "is".
    EXPECT_EXIT(set.GetVector(&got, "ObjectColor", QVec3()), testing::ExitedWithCode(1),
                std::string("property:172> Property ObjectColor value ") + c.value + " is not vector")
        << c.value;
  }
}

TEST(PropertySet, IdsGrowAndAreNeverReused) {
  CPropertySet set = MakeSet({{"a", "1"}, {"b", "2"}, {"c", "3"}});
  EXPECT_TRUE(set.RemoveById(3));
  EXPECT_FALSE(set.RemoveById(3));
  // Id 3 is free again, yet "d" gets 4: the next id comes from a running counter, not from the
  // count or the highest id in use.
  set.Add("d", "4");
  ASSERT_NE(set.Find("d"), nullptr);
  EXPECT_EQ(set.Find("d")->GetId(), 4);
  EXPECT_EQ(set.GetCount(), 3);

  // SetById replaces the name and value but keeps the id, so the old name stops matching. An
  // unknown id changes nothing and returns false.
  EXPECT_TRUE(set.SetById(1, "Renamed", "new"));
  EXPECT_EQ(set.Find("a"), nullptr);
  EXPECT_STREQ(set.GetString("renamed", ""), "new");
  EXPECT_FALSE(set.SetById(99, "x", "y"));
  EXPECT_EQ(set.FindById(2), set.Find("b"));
  EXPECT_EQ(set.FindById(3), nullptr);
}

TEST(PropertySet, CopyRenumbersInOrder) {
  CPropertySet set;
  // Entry "pN" gets id N, so the removals below can be read as names too.
  for (int i = 1; i <= 9; ++i)
    set.Add(std::string("p").append(std::to_string(i)).c_str(), std::to_string(i).c_str());
  for (int id : {1, 3, 4, 6, 7, 8})
    set.RemoveById(id);  // ids 2, 5 and 9 are left
  const CPropertySet copy(set);
  const auto all = copy.GetAll();
  ASSERT_EQ(all.size(), 3u);
  const char* names[] = {"p2", "p5", "p9"};
  for (int i = 0; i < 3; ++i) {
    // The copy numbers its records from 1 without gaps: p2, p5 and p9 had ids 2, 5 and 9 and now
    // have 1, 2 and 3.
    EXPECT_EQ(all[i]->GetId(), i + 1);
    EXPECT_STREQ(all[i]->GetName(), names[i]);
  }
  EXPECT_NE(all[0], set.Find("p2"));  // its own records
}

TEST(PropertySet, FindAllAndWithValue) {
  const CPropertySet set =
      MakeSet({{"Visibility", "0 100"}, {"Loader", "Path"}, {"VISIBILITY", "3 300"}, {"loader", "grass"}});
  // Matches come back in the order they were added.
  const auto vis = set.FindAll("visibility");
  ASSERT_EQ(vis.size(), 2u);
  EXPECT_STREQ(vis[0]->GetValue(), "0 100");
  EXPECT_STREQ(vis[1]->GetValue(), "3 300");
  EXPECT_TRUE(set.FindAll("Missing").empty());
  // The value is compared without regard to case as well: "path" finds "Path", and the second
  // "loader" entry is dropped because its value is "grass".
  const auto paths = set.FindAllWithValue("LOADER", "path");
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_STREQ(paths[0]->GetValue(), "Path");
  EXPECT_TRUE(set.FindAllWithValue("Loader", "tree").empty());
  EXPECT_TRUE(CPropertySet().IsEmpty());
  EXPECT_TRUE(CPropertySet().GetAll().empty());
}

}  // namespace
