// The phrase table: case-insensitive lookups, defaults, duplicates and the fatal miss.
#include <gtest/gtest.h>

#include "game/CGameData.h"
#include "game/CPhraseManager.h"
#include "game/SaveDataFolder.h"

namespace {

// Feeds phrase files to the shared phrase table and checks what its lookups return. The folder
// helper supplies the first phrases, further files are loaded on top, and the count shows that
// loads add up. The table outlives a test, so the second test clears it between files.
TEST(PhraseManagerDeathTest, LooksUpTheFirstPhraseOfANameInAnyCase) {
  CSaveDataFolder folder(
      "<Phrase Name=\"Continue\" Text=\"Go on\" />\r\n"
      "<Phrase Name=\"continue\" Text=\"Second\" />\r\n"
      "<Phrase Name=\"blank\" />\r\n"
      "<Phrase Text=\"nameless\" />\r\n"
      "<Other Name=\"skipped\" Text=\"no\" />\r\n");
  CPhraseManager* phrases = CPhraseManager::GetInstance();
  EXPECT_STREQ(phrases->GetPhrase("CONTINUE"), "Go on");
  EXPECT_STREQ(phrases->GetPhrase("blank"), " ");
  // A phrase without a name is stored under "Unknown".
  EXPECT_STREQ(phrases->GetPhrase("Unknown"), "nameless");
  EXPECT_EQ(phrases->FindPhrase("skipped"), nullptr);
  EXPECT_EQ(phrases->GetCount(), 7);  // three of the folder, four here
  EXPECT_EXIT(phrases->GetPhrase("missing"), testing::ExitedWithCode(1),
              "phrasemanager:119> Phrase missing not found, check phrase file");
  EXPECT_FALSE(phrases->Load("Dialogs\\Phrases\\phrases_FR.xml"));
  folder.Dir().Write("QW_BigFile\\empty.xml", "");
  // An empty file loads successfully and adds nothing, unlike the missing file above, which fails.
  EXPECT_TRUE(phrases->Load("empty.xml"));
  EXPECT_EQ(phrases->GetCount(), 7);
}

TEST(PhraseManagerTest, EachLanguageReadsItsOwnFileWithKeyPictures) {
  CSaveDataFolder folder;
  const char* const suffixes[6] = {"", "_FR", "_ES", "_IT", "_DE", "_RU"};
  for (int language = 1; language < 6; ++language)
    folder.Dir().Write(std::string("QW_BigFile\\Dialogs\\Phrases\\phrases") + suffixes[language] + ".xml",
                       std::string("<Phrases><Phrase Name=\"Skip\" Text=\"[Esc]") + suffixes[language] +
                           "\" /></Phrases>");
  CPhraseManager* phrases = CPhraseManager::GetInstance();
  for (int language = 1; language < 6; ++language) {
    SCOPED_TRACE(language);
    // The first phrase of a name wins, so without clearing, "skip" would keep returning the
    // previous language's text.
    phrases->Clear();
    CGameData::GetInstance()->SetLanguageIndex(language);
    ASSERT_TRUE(phrases->LoadLanguageFile());
    // The key mark [Esc] becomes two bytes, and the suffix after it shows which language's file
    // was read.
    EXPECT_EQ(std::string(phrases->GetPhrase("skip")), std::string("\x04\xFE") + suffixes[language]);
  }
  CGameData::GetInstance()->SetLanguageIndex(0);
  phrases->Clear();
  // A text too long for its 256-byte buffer is cut, never written past it.
  folder.Dir().Write("QW_BigFile\\long.xml",
                     "<Phrases><Phrase Name=\"long\" Text=\"" + std::string(300, 'x') + "\" /></Phrases>");
  ASSERT_TRUE(phrases->Load("long.xml"));
  // 255 characters and the terminator fill the buffer exactly.
  EXPECT_EQ(std::string(phrases->GetPhrase("long")), std::string(255, 'x'));
}

}  // namespace
