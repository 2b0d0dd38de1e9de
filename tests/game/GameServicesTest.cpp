// Services the engine calls in the game layers: name folding, bounded formatting,
// the data folder, the aspect ratio and the language suffix.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/CGameData.h"
#include "game/GameServices.h"

namespace {

TEST(CopyUpperTest, FoldsOnlyAsciiLetters) {
  struct Case {
    const char* source;
    const char* folded;
  } cases[] = {
      {"abcxyz", "ABCXYZ"},
      {"Textures\\Track.bmp", "TEXTURES\\TRACK.BMP"},
      {"a1_b-z{`@[", "A1_B-Z{`@["},      // the neighbours of the letter ranges stay
      {"caf\xE9 \xFF", "CAF\xE9 \xFF"},  // bytes above 127 stay
      {"", ""},
  };
  for (const auto& c : cases) {
    char buffer[64];
    // The '#' fill makes a write past the terminator visible, since fresh stack memory holds
    // unknown bytes.
    std::memset(buffer, '#', sizeof buffer);
    CopyUpper(buffer, c.source);
    EXPECT_STREQ(buffer, c.folded);
    // For "abcxyz" the terminator is at index 6, so index 7 must still hold its '#'; for the empty
    // source it is index 1.
    EXPECT_EQ(buffer[std::strlen(c.source) + 1], '#');  // terminator copied, nothing after
    EXPECT_EQ(CopyUpper(c.source), c.folded);
  }
}

TEST(CopyUpperTest, TheStringFormHasNoLengthLimit) {
  // 600 characters are more than either bounded formatter below can hold.
  std::string name(600, 'q');
  EXPECT_EQ(CopyUpper(name.c_str()), std::string(600, 'Q'));
}

TEST(FormatTest, FormattingIsBoundedByTheBuffer) {
  struct Case {
    int (*format)(char*, const char*, ...);
    size_t size;
  } cases[] = {{Format256, 256}, {Format512, 512}};
  for (const auto& c : cases) {
    // Text 100 characters too long forces truncation. With Format256 the source has 356
    // characters: the call returns 356, the length before the cut, while the buffer keeps 255 and
    // a terminator.
    std::string text(c.size + 100, 'x');
    // The last 16 bytes lie beyond the size the formatter may use and stand guard against an
    // overrun.
    std::string buffer(c.size + 16, '#');
    EXPECT_EQ(c.format(buffer.data(), "%s", text.c_str()), static_cast<int>(text.size()));
    EXPECT_EQ(std::strlen(buffer.c_str()), c.size - 1);
    EXPECT_EQ(buffer.substr(c.size), std::string(16, '#'));
    // The same buffer is used again, so a short result must end properly over the 'x' characters
    // left by the cut one.
    EXPECT_EQ(c.format(buffer.data(), "%s_%d", "Sector", 3), 8);
    EXPECT_STREQ(buffer.c_str(), "Sector_3");
  }
}

TEST(GameServicesTest, EveryLanguageUsesTheSameDataFolder) {
  CGameData* data = CGameData::GetInstance();
  // The instance is shared by the tests in this process, so the language is put back at the end.
  int saved = data->GetLanguageIndex();
  for (int language = 0; language < 6; ++language) {
    data->SetLanguageIndex(language);
    EXPECT_STREQ(GetDataFolder(), "QW_BigFile\\");
  }
  data->SetLanguageIndex(saved);
}

TEST(GameServicesTest, AspectRatioFollowsTheWidescreenSetting) {
  // This needs widescreen to be off on entry. A test that turns it on has to turn it off again, as
  // this one does.
  EXPECT_EQ(GetAspectRatio(), 4.0f / 3.0f);
  EXPECT_FALSE(IsWidescreen());
  SetWidescreen(true);
  EXPECT_EQ(GetAspectRatio(), 16.0f / 9.0f);
  EXPECT_TRUE(IsWidescreen());
  SetWidescreen(false);
  EXPECT_EQ(GetAspectRatio(), 4.0f / 3.0f);
}

TEST(CGameDataTest, LanguageSuffixes) {
  CGameData* data = CGameData::GetInstance();
  EXPECT_EQ(CGameData::GetInstance(), data);
  // The index into this array is the language index, so the order matters.
  const char* suffixes[] = {"", "_FR", "_ES", "_IT", "_DE", "_RU"};
  for (int language = 0; language < 6; ++language) {
    data->SetLanguageIndex(language);
    EXPECT_STREQ(data->GetLanguageSuffix(), suffixes[language]);
  }
  data->SetLanguageIndex(6);  // out of range: the choice stays
  EXPECT_STREQ(data->GetLanguageSuffix(), "_RU");
  data->SetLanguageIndex(-1);
  EXPECT_STREQ(data->GetLanguageSuffix(), "_RU");
  data->SetLanguageIndex(0);
  EXPECT_STREQ(data->GetLanguageSuffix(), "");
}

}  // namespace
