// The phrase table: case-insensitive lookups, defaults, duplicates and the fatal miss.
#include <gtest/gtest.h>

#include "game/CPhraseManager.h"
#include "game/SaveDataFolder.h"

namespace {

TEST(PhraseManagerTest, LooksUpTheFirstPhraseOfANameInAnyCase) {
  CSaveDataFolder folder(
      "<Phrase Name=\"Continue\" Text=\"Go on\" />\r\n"
      "<Phrase Name=\"continue\" Text=\"Second\" />\r\n"
      "<Phrase Name=\"blank\" />\r\n"
      "<Phrase Text=\"nameless\" />\r\n"
      "<Other Name=\"skipped\" Text=\"no\" />\r\n");
  CPhraseManager* phrases = CPhraseManager::GetInstance();
  EXPECT_STREQ(phrases->GetPhrase("CONTINUE"), "Go on");
  EXPECT_STREQ(phrases->GetPhrase("blank"), " ");
  EXPECT_STREQ(phrases->GetPhrase("Unknown"), "nameless");
  EXPECT_EQ(phrases->FindPhrase("skipped"), nullptr);
  EXPECT_EQ(phrases->GetCount(), 7);  // three of the folder, four here
  EXPECT_EXIT(phrases->GetPhrase("missing"), testing::ExitedWithCode(1),
              "phrasemanager:119> Phrase missing not found, check phrase file");
  EXPECT_FALSE(phrases->Load("Dialogs\\Phrases\\phrases_FR.xml"));
  folder.Dir().Write("QW_BigFile\\empty.xml", "");
  EXPECT_TRUE(phrases->Load("empty.xml"));
  EXPECT_EQ(phrases->GetCount(), 7);
}

}  // namespace
