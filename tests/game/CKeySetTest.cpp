// Key bindings: every set read from a full ".\buttons.ini", digit order and the
// four-key limit, codes of 0 and below, codes above 255 (bound, never down), the
// display text, and the fatal unbound action.
#include "game/CKeySet.h"

#include <gtest/gtest.h>

#include <string>

#include "Ostrel_src/OstrelKeyboard.h"
#include "platform/win/PlatKeyboard.h"
#include "support/TempDir.h"
#include "tools/formats/ButtonsIni.h"

namespace {

// GetKeys returns a list ended by -1, which is why -1 can never be a bound code.
std::vector<int> Keys(const CKeyAction& action) {
  std::vector<int> keys;
  for (const int* key = action.GetKeys(); *key != -1; ++key)
    keys.push_back(*key);
  return keys;
}

// Reads one action from a buttons.ini holding only that section.
std::vector<int> ReadAction(const CTempDir& dir, const std::string& body, std::string* text = nullptr) {
  // CKeyAction is given only the action's name, so the file must be written and the section
  // selected before it is constructed. The path is relative: callers need a CScopedWorkingDir on
  // the same directory.
  dir.Write("buttons.ini", "[Test]\r\n" + body);
  SelectKeySection("Test");
  CKeyAction action("Act");
  if (text)
    *text = action.GetText();
  return Keys(action);
}

TEST(KeySetTest, EveryModeReadsItsSetFromAFullFile) {
  CTempDir dir;
  // Declared after dir and therefore destroyed before it; the tests below keep the same order.
  CScopedWorkingDir cwd(dir.Path());
  std::vector<SButtonSection> sections = DefaultButtonSections();
  ASSERT_EQ(sections.size(), static_cast<size_t>(KEY_SET_COUNT));
  // Give every action its own code so that a member read from the wrong entry shows.
  int code = 1;
  // The formula stays within 1 to 255, so no code is skipped as 0 or below: code 1 gives 2, 254
  // gives 255, and 255 wraps to 1. Codes repeat only after 255 actions.
  for (SButtonSection& section : sections)
    for (SButtonAction& action : section.actions)
      action.codes = {code++ % 255 + 1};
  dir.Write("buttons.ini", WriteButtonsIni(sections));
  // The key sets are global, so any left by an earlier test are dropped before the new file is
  // read.
  DestroyKeySets();
  CreateKeySets();
  ASSERT_TRUE(AreKeySetsCreated());
  for (int set = 0; set < KEY_SET_COUNT; ++set) {
    SCOPED_TRACE(GetKeySetSection(set));
    EXPECT_EQ(GetKeySetSection(set), sections[set].name);
    // This has to stop the test on a mismatch, because the loop below indexes the expected actions
    // by the same count.
    ASSERT_EQ(GetKeySetActionCount(set), static_cast<int>(sections[set].actions.size()));
    for (int action = 0; action < GetKeySetActionCount(set); ++action) {
      EXPECT_EQ(GetKeySetActionName(set, action), sections[set].actions[action].name);
      ASSERT_NE(GetKeySetAction(set, action), nullptr);
      EXPECT_EQ(Keys(*GetKeySetAction(set, action)), sections[set].actions[action].codes);
    }
  }
  // The members by name reach the same objects.
  EXPECT_EQ(g_KeysMenu.Select, GetKeySetAction(1, 4));
  // The index pairs fix the order of the sets and of the actions within them; moving an entry in
  // either table means changing these numbers.
  EXPECT_EQ(g_KeysArrow.AimFire, GetKeySetAction(14, 0));
  EXPECT_EQ(g_KeysBattles.LastStats, GetKeySetAction(13, 9));
  DestroyKeySets();
  // DestroyKeySets also has to null the named members, or they would point at deleted actions.
  EXPECT_EQ(g_KeysMenu.Select, nullptr);
}

struct SActionCase {
  const char* name;
  const char* body;
  std::vector<int> keys;
};
void PrintTo(const SActionCase& c, std::ostream* os) { *os << c.name; }

class KeyActionTest : public testing::TestWithParam<SActionCase> {};

TEST_P(KeyActionTest, ReadsDigitsInOrder) {
  CTempDir dir;
  CScopedWorkingDir cwd(dir.Path());
  EXPECT_EQ(ReadAction(dir, GetParam().body), GetParam().keys);
}

// The digit after the name orders the keys but is not a slot number: Act0 and Act3 give two
// adjacent entries. The limit of four counts accepted codes only, so in the last case -3 and 0 are
// passed over and 1, 300, 4 and 5 still fit.
INSTANTIATE_TEST_SUITE_P(
    Bindings, KeyActionTest,
    testing::Values(
        SActionCase{"GapsBetweenDigits", "Act0=13\r\nAct3=32\r\n", {13, 32}},
        SActionCase{"FirstFourOfFive", "Act0=1\r\nAct2=2\r\nAct4=3\r\nAct6=4\r\nAct9=5\r\n", {1, 2, 3, 4}},
        SActionCase{"CodesOfZeroAndBelowAreSkipped",
                    "Act0=256\r\nAct1=-5\r\nAct2=0\r\nAct3=255\r\nAct4=70000\r\n", {256, 255, 70000}},
        SActionCase{"SkippedCodesDoNotCountTowardFour",
                    "Act0=-3\r\nAct1=1\r\nAct2=0\r\nAct3=300\r\nAct4=4\r\nAct5=5\r\n", {1, 300, 4, 5}}),
    [](const testing::TestParamInfo<SActionCase>& info) { return std::string(info.param.name); });

TEST(KeyActionTest, TextShowsEachKeyPicture) {
  CTempDir dir;
  CScopedWorkingDir cwd(dir.Path());
  std::string text;
  ReadAction(dir, "Act0=13\r\nAct3=32\r\n", &text);
  // Each key is written as 0x04 and its code, with a comma and a space between keys and one space
  // after the last.
  EXPECT_EQ(text, std::string("\x04\x0D, \x04\x20 "));
  ReadAction(dir, "Act0=200\r\nAct1=201\r\nAct2=202\r\nAct3=203\r\n", &text);
  EXPECT_EQ(text, std::string("\x04\xC8, \x04\xC9, \x04\xCA, \x04\xCB "));
  // A code above 255 shows the picture of its low byte.
  ReadAction(dir, "Act0=269\r\n", &text);
  // 269 is 0x10D, and its low byte 0x0D is 13.
  EXPECT_EQ(text, std::string("\x04\x0D "));
}

// A key bound above the key table never reads as down, not even while the key of
// its low byte is held, and locking the action leaves that key alone; the action's
// other keys still answer.
TEST(KeyActionTest, AKeyAboveTheTableIsNeverDown) {
  CTempDir dir;
  CScopedWorkingDir cwd(dir.Path());
  dir.Write("buttons.ini", "[Test]\r\nAct0=269\r\nAct1=32\r\n");
  SelectKeySection("Test");
  CKeyAction action("Act");
  // Keyboard state is shared by the whole program, so the test starts from a cleared one and
  // clears it again at the end.
  Plat_ClearKeyboardState();
  // 13 is the low byte of 269, so a code cut to a byte anywhere in the action would make the
  // checks below see this key.
  Plat_SetKeyState(13, true);
  CKeyboard::Update();
  EXPECT_FALSE(action.IsDown());
  EXPECT_FALSE(action.IsPressed());
  EXPECT_FALSE(action.IsToggled());
  action.Lock();
  CKeyboard::Update();
  // Had Lock cut 269 to 13, the held key would no longer read as down here.
  EXPECT_TRUE(CKeyboard::IsDown(13));
  Plat_SetKeyState(13, false);
  CKeyboard::Update();
  // Key 13 has just gone up, which must not look like a release of the action.
  EXPECT_FALSE(action.IsReleased());
  CKeyboard::Update();
  CKeyboard::Update();
  // Key 32 goes down several updates after Lock, so the next check shows that the action answers
  // again by then, not that it answers at once.
  Plat_SetKeyState(32, true);
  CKeyboard::Update();
  EXPECT_TRUE(action.IsDown());
  // The extra Update carries the cleared state into CKeyboard; otherwise key 32 would still be
  // down for the next test.
  Plat_ClearKeyboardState();
  CKeyboard::Update();
}

struct SDeathCase {
  const char* name;
  const char* ini;  // null: no file
  // A regular expression matched against the child's stderr, so brackets and parentheses in the
  // expected text need escaping.
  const char* message;
};
void PrintTo(const SDeathCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest runs suites whose names end in DeathTest before the others, so the ending matters.
class KeyActionDeathTest : public testing::TestWithParam<SDeathCase> {};

TEST_P(KeyActionDeathTest, UnboundActionEndsTheProgram) {
  CTempDir dir;
  CScopedWorkingDir cwd(dir.Path());
  if (GetParam().ini)
    dir.Write("buttons.ini", GetParam().ini);
  DestroyKeySets();
  // EXPECT_EXIT runs the call in a child process, so the exit with code 1 does not end the test
  // program, and the key sets here stay destroyed.
  EXPECT_EXIT(CreateKeySets(), testing::ExitedWithCode(1), GetParam().message);
}

// A code of 0 is skipped on reading, which leaves the action listed in the file but without a key.
// The section and action must exist in the defaults, as the result of the search is dereferenced
// directly.
std::string FullIniWithout(const char* section, const char* action) {
  std::vector<SButtonSection> sections = DefaultButtonSections();
  FindButtonAction(sections, section, action)->codes = {0};
  return WriteButtonsIni(sections);
}
// The cases keep only c_str() pointers to these strings, so they must live, unchanged, until the
// tests have run.
const std::string kNoWorldDrink = FullIniWithout("World", "Drink");
const std::string kNoArrow = FullIniWithout("Arrow", "AimFire");
const std::string kBadCode = [] {
  std::vector<SButtonSection> sections = DefaultButtonSections();
  // Cut to a byte, -1 would become the valid code 255, so this also shows that the sign is checked
  // on the full value.
  FindButtonAction(sections, "Menu", "Escape")->codes = {-256, -1, 0};
  return WriteButtonsIni(sections);
}();

// With no file or an unreadable one, the report names [HiScore]/Left, the first action found
// without a key, and its second line tells the two apart. LastSet fails only at Arrow, after the
// other sets have found their keys.
INSTANTIATE_TEST_SUITE_P(
    Fatal, KeyActionDeathTest,
    testing::Values(
        SDeathCase{"NoFile", nullptr,
                   "\\[HiScore\\]/Left undefined\nThe key bindings file is missing: \"buttons.ini\" \\(.*buttons.ini\\)"},
        SDeathCase{"GarbageFile", "\x89PNG\r\n\x1a\n\x01\xff garbage",
                   "\\[HiScore\\]/Left undefined\nNo key is bound to it in the key bindings file \"buttons.ini\""},
        SDeathCase{"ZeroCode", kNoWorldDrink.c_str(),
                   "\\[World\\]/Drink undefined\nNo key is bound to it in the key bindings file \"buttons.ini\""},
        SDeathCase{"LastSet", kNoArrow.c_str(), "\\[Arrow\\]/AimFire undefined"},
        SDeathCase{"OnlyCodesOfZeroAndBelow", kBadCode.c_str(), "\\[Menu\\]/Escape undefined"}),
    [](const testing::TestParamInfo<SDeathCase>& info) { return std::string(info.param.name); });

TEST(IniFileTest, StructsRoundTripWithTheirSum) {
  CTempDir dir;
  CScopedWorkingDir cwd(dir.Path());
  CIniFile ini(".\\Test.ini");
  ini.SetSection("S");
  const unsigned char bytes[3] = {0x01, 0xFF, 0x10};
  ASSERT_TRUE(ini.WriteStruct("Block", bytes, 3));
  ASSERT_TRUE(ini.WriteInt("Number", -12));
  char stored[16];
  ini.GetString("Block", "", stored, sizeof stored);
  EXPECT_STREQ(stored, "01FF1010");  // the bytes, then their sum 0x110 cut to a byte
  unsigned char back[3] = {};
  EXPECT_TRUE(ini.GetStruct("Block", back, 3));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 3), std::string(reinterpret_cast<const char*>(bytes), 3));
  // Two bytes and their sum take 6 hex digits, but 8 are stored, so the read is refused rather
  // than cut short.
  EXPECT_FALSE(ini.GetStruct("Block", back, 2));  // another length
  ini.WriteString("Block", "01FF1011");            // wrong sum
  EXPECT_FALSE(ini.GetStruct("Block", back, 3));
  // The fallback 5 differs from the stored value, so a failed read could not pass for a good one.
  EXPECT_EQ(ini.GetInt("Number", 5), -12);
  char text[4];
  // The result is the length actually copied: "default" is cut to 3 characters so that the
  // terminator fits in the 4 bytes.
  EXPECT_EQ(ini.GetString("Missing", "default", text, sizeof text), 3);
  EXPECT_STREQ(text, "def");
}

}  // namespace
