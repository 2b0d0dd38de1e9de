// Ini reading and writing: defaults, case, blanks, quotes, truncation, and writes
// that keep every other line.
#include "platform/win/PlatIni.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TempDir.h"

namespace {

// Checks ini reads and writes against small files in a temporary directory that is made current,
// because the tests pass relative names such as .\\GameConfig.ini. Reads go through the string and
// integer functions and are compared with tables of expected values. Writes are checked on the
// whole file text, which ReadAll returns byte for byte, so that changes to other lines or line
// endings show up. The last tests mix writes and reads of one file.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Holds two sections whose names differ only in case, with Sound=7 in the first and Sound=9 in the
// second, so a lookup that merges them or takes the last one is noticed.
const char kSample[] =
    "; settings\r\n"
    "Top=outside\r\n"
    "[Settings]\r\n"
    "Adapter = Radeon X  \r\n"
    "Resolution=\"1024 x  768, 24 bit\"\r\n"
    "Sound=7\r\n"
    "Neg=-12abc\r\n"
    "Huge=99999999999\r\n"
    "Empty=\r\n"
    "\r\n"
    "[Other]\r\n"
    "Sound=1\r\n"
    "[settings]\r\n"
    "Sound=9\r\n";

TEST(PlatIni, ReadsValuesAndFallsBackToDefaults) {
  CTempDir dir;
  dir.Write("GameConfig.ini", kSample);
  CScopedWorkingDir cwd(dir.Path());
  struct {
    const char* section;
    const char* key;
    const char* fallback;
    const char* expected;
  } const cases[] = {
      {"Settings", "Adapter", "", "Radeon X"},                     // blanks around key and value go
      {"SETTINGS", "adapter", "", "Radeon X"},                     // sections and keys ignore case
      {"Settings", "Resolution", "", "1024 x  768, 24 bit"},      // quotes go, inner blanks stay
      {"Settings", "Sound", "5", "7"},                             // the first section of a name wins
      {"Other", "Sound", "5", "1"},
      {"Settings", "Empty", "x", ""},                              // present but empty is not missing
      {"Settings", "Missing", "1024x 768, 32 bit  ", "1024x 768, 32 bit"},  // default without trailing blanks
      {"Nowhere", "Sound", "dflt", "dflt"},
      {"Settings", "Top", "none", "none"},                         // keys before any section belong to none
  };
  for (const auto& c : cases) {
    // Filled beforehand so that a call that leaves the buffer alone cannot pass, above all where
    // an empty string is expected.
    char buffer[256] = "garbage";
    int n = Plat_GetPrivateProfileString(c.section, c.key, c.fallback, buffer, sizeof buffer, ".\\GameConfig.ini");
    EXPECT_STREQ(buffer, c.expected) << c.section << "/" << c.key;
    // The result is the number of characters copied, without the terminating zero.
    EXPECT_EQ(n, static_cast<int>(strlen(c.expected)));
  }
}

TEST(PlatIni, TruncatesToTheBuffer) {
  CTempDir dir;
  dir.Write("a.ini", "[S]\nK=abcdefgh\n");
  CScopedWorkingDir cwd(dir.Path());
  // Room for four characters and the terminator, so the eight-character value is cut to "abcd" and
  // the result is 4, not 8.
  char buffer[5];
  EXPECT_EQ(Plat_GetPrivateProfileString("S", "K", "", buffer, sizeof buffer, "a.ini"), 4);
  EXPECT_STREQ(buffer, "abcd");
}

TEST(PlatIni, ReadsIntegers) {
  CTempDir dir;
  dir.Write("GameConfig.ini", kSample);
  CScopedWorkingDir cwd(dir.Path());
  // Parsing stops at the first character that is not part of the number, so -12abc gives -12, and
  // a number too large is held at 2147483647. A key that is present but empty or not numeric gives
  // 0; the fallback is used only when the key is missing.
  struct {
    const char* key;
    int fallback;
    int expected;
  } const cases[] = {
      {"Sound", 5, 7}, {"Neg", 0, -12}, {"Huge", 0, 2147483647}, {"Empty", 3, 0}, {"Adapter", 3, 0}, {"Missing", 5, 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Plat_GetPrivateProfileInt("Settings", c.key, c.fallback, ".\\GameConfig.ini"), c.expected) << c.key;
}

TEST(PlatIni, MissingFileGivesDefaults) {
  CTempDir dir;
  CScopedWorkingDir cwd(dir.Path());
  char buffer[16];
  EXPECT_EQ(Plat_GetPrivateProfileString("S", "K", "d", buffer, sizeof buffer, "none.ini"), 1);
  EXPECT_STREQ(buffer, "d");
  EXPECT_EQ(Plat_GetPrivateProfileInt("S", "K", 42, "none.ini"), 42);
}

TEST(PlatIni, WritesKeepOtherLinesAndSections) {
  // A null value removes the key, and a null key removes the whole section. A replaced line takes
  // the caller's spelling, so Sound=5 becomes SOUND=3. A last line without a line break gets one
  // before a new section is added.
  struct {
    const char* name;
    const char* section;
    const char* key;
    const char* value;  // null removes
    const char* before;
    const char* after;
  } const cases[] = {
      {"replace in place", "settings", "SOUND", "3", "; c\r\n[Settings]\r\nSound=5\r\nMusic=5\r\n[X]\r\nSound=1\r\n",
       "; c\r\n[Settings]\r\nSOUND=3\r\nMusic=5\r\n[X]\r\nSound=1\r\n"},
      {"new key after the section's last line", "Settings", "Widescreen", "1",
       "[Settings]\r\nSound=5\r\n\r\n[X]\r\nA=1\r\n", "[Settings]\r\nSound=5\r\nWidescreen=1\r\n\r\n[X]\r\nA=1\r\n"},
      {"new section at the end", "New", "K", "v", "[Settings]\r\nSound=5", "[Settings]\r\nSound=5\r\n[New]\r\nK=v\r\n"},
      {"new file", "Settings", "Sound", "5", nullptr, "[Settings]\r\nSound=5\r\n"},
      {"line feeds stay line feeds", "S", "B", "2", "[S]\nA=1\n", "[S]\nA=1\nB=2\n"},
      {"remove a key", "S", "A", nullptr, "[S]\r\nA=1\r\nB=2\r\n", "[S]\r\nB=2\r\n"},
      {"remove a section", "S", nullptr, nullptr, "[S]\r\nA=1\r\n[T]\r\nB=2\r\n", "[T]\r\nB=2\r\n"},
  };
  for (const auto& c : cases) {
    CTempDir dir;
    // Where before is null no file is made, so the write has to create it.
    if (c.before)
      dir.Write("f.ini", c.before);
    CScopedWorkingDir cwd(dir.Path());
    EXPECT_TRUE(Plat_WritePrivateProfileString(c.section, c.key, c.value, ".\\f.ini")) << c.name;
    EXPECT_EQ(ReadAll(dir.File("f.ini")), c.after) << c.name;
  }
}

TEST(PlatIni, WrittenValueReadsBack) {
  CTempDir dir;
  CScopedWorkingDir cwd(dir.Path());
  ASSERT_TRUE(Plat_WritePrivateProfileString("Settings", "Music", "8", ".\\GameConfig.ini"));
  // The file name differs in case from the one written, as do the section and key, so finding the
  // file must ignore case too.
  EXPECT_EQ(Plat_GetPrivateProfileInt("settings", "music", 5, ".\\gameconfig.INI"), 8);
}

// Reads of one file come from what it holds at each read: a file written again at
// once, with as many bytes (within one tick of the file clock), through the game,
// from outside it, and gone.
TEST(PlatIni, EachReadSeesTheFileAsItIsThen) {
  CTempDir dir;
  CScopedWorkingDir cwd(dir.Path());
  dir.Write("k.ini", "[Keys]\nJump=1\n");
  EXPECT_EQ(Plat_GetPrivateProfileInt("Keys", "Jump", 0, ".\\k.ini"), 1);
  dir.Write("k.ini", "[Keys]\nJump=2\n");
  // Only one digit differs and the length is the same, so values remembered by file size and time
  // could still give 1.
  EXPECT_EQ(Plat_GetPrivateProfileInt("Keys", "Jump", 0, ".\\k.ini"), 2);
  ASSERT_TRUE(Plat_WritePrivateProfileString("Keys", "Jump", "3", ".\\k.ini"));
  EXPECT_EQ(Plat_GetPrivateProfileInt("Keys", "Jump", 0, ".\\k.ini"), 3);
  EXPECT_TRUE(Plat_HasPrivateProfileSection("Keys", ".\\k.ini"));
  dir.Write("k.ini", "[Pads]\nJump=4\n");
  // The section name was replaced by another of equal length, so the old section must be gone
  // along with its key.
  EXPECT_FALSE(Plat_HasPrivateProfileSection("Keys", ".\\k.ini"));
  EXPECT_EQ(Plat_GetPrivateProfileInt("Pads", "Jump", 0, ".\\k.ini"), 4);
  std::filesystem::remove(dir.File("k.ini"));
  // Once the file is removed the fallback 9 must come back, not the 4 read just before.
  EXPECT_EQ(Plat_GetPrivateProfileInt("Pads", "Jump", 9, ".\\k.ini"), 9);
}

}  // namespace
