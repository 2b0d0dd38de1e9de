// The hi-score table and screen: a new table's rows, the rows out of range, the
// name entry on the "HiScore" keys (stepping, typing, moving, ending, blinking),
// the header from the menu file's "Chapters" entry, the fatal errors for what the
// screen cannot do without, and the box and header on pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Ostrel_src/OstrelKeyboard.h"
#include "game/CGameData.h"
#include "game/CHiScoreScreen.h"
#include "game/CKeySet.h"
#include "platform/win/PlatKeyboard.h"
#include "support/EffectDrawWorld.h"
#include "tools/formats/ButtonsIni.h"
#include "tools/formats/FntFile.h"
#include "tools/formats/MenuFileWriter.h"

namespace {

TEST(HiScoreTableTest, NewTableAndRowsOutOfRange) {
  CHiScoreTable table;
  for (int row = 0; row < 5; ++row) {
    EXPECT_STREQ(table.GetEntry(row)->name, "AAA");
    EXPECT_EQ(table.GetScore(row), 0);
  }
  table.SetScore(2, 1234);
  table.SetName(2, "BOBBY");
  EXPECT_EQ(table.GetScore(2), 1234);
  EXPECT_STREQ(table.GetEntry(2)->name, "BOB");
  // Rows past the table, and below it, read nothing and change nothing.
  const CHiScoreTable before = table;
  for (int row : {5, 7, -1}) {
    EXPECT_EQ(table.GetScore(row), 0) << row;
    EXPECT_EQ(table.GetEntry(row), nullptr) << row;
    table.SetScore(row, 99);
    table.SetName(row, "ZZZ");
  }
  EXPECT_EQ(std::memcmp(&before, &table, sizeof table), 0);
  // The stored layout: name at 8 x i, score at 8 x i + 4.
  int32_t score = 0;
  std::memcpy(&score, reinterpret_cast<const char*>(&table) + 8 * 2 + 4, 4);
  EXPECT_EQ(score, 1234);
  EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&table) + 8 * 2, "BOB", 4), 0);
}

// A data folder with the key sets, the font, the menu file and the two textures.
class HiScoreScreenTest : public CEffectDrawWorld {
 protected:
  void SetUp() override {
    CEffectDrawWorld::SetUp();
    m_dir.Write("buttons.ini", WriteButtonsIni(DefaultButtonSections()));
    DestroyKeySets();
    CreateKeySets();
    Plat_ClearKeyboardState();
    UpdateKeyboard();
    SFntFile font;
    font.lineHeight = 64;
    font.atlasWidth = font.atlasHeight = 2;
    font.alpha.assign(4, 15);
    Data("Fonts\\hel2.fnt", WriteFnt(font));
  }
  void TearDown() override {
    Plat_ClearKeyboardState();
    UpdateKeyboard();
    DestroyKeySets();
    CEffectDrawWorld::TearDown();
  }
  // The menu file with a "Chapters" entry (or one of another name) whose header
  // texture is `header`; the box and header textures loaded unless left out.
  void Folder(const std::string& menuId = "Chapters", const std::string& missing = "") {
    SMenuPage page;
    page.id = menuId;
    page.texture = "Chapters_Header";
    page.header.wd = 256;
    page.header.ht = 64;
    page.header.startU = 128;
    page.header.startV = 32;
    Data("MainMenu\\Config\\menuitems.xml", WriteMenuFile({page}));
    LoadWhiteTextures("Game", {"HiScores_TextBox", "Chapters_Header"}, missing);
  }
  // One frame with the key down, then one with it up.
  static void Tap(CHiScoreScreen& screen, int key) {
    Plat_SetKeyState(key, true);
    UpdateKeyboard();
    screen.Update(0.01f);
    Plat_SetKeyState(key, false);
    UpdateKeyboard();
  }
  static std::string Name(const CHiScoreScreen& screen, int row) { return screen.GetTable().GetEntry(row)->name; }
};
using HiScoreScreenDeathTest = HiScoreScreenTest;

enum : int { kBack = 8, kReturn = 13, kLeft = 37, kUp = 38, kRight = 39, kDown = 40 };

TEST_F(HiScoreScreenTest, NewTableDrawsFiveRowsAndTheChaptersHeader) {
  Folder();
  CHiScoreScreen screen;
  EXPECT_TRUE(screen.IsActive());
  EXPECT_FALSE(screen.IsEnteringName());
  for (int row = 0; row < 5; ++row)
    EXPECT_EQ(screen.GetRowText(row), std::to_string(row + 1) + ".  AAA ..........00000");
  CHiScoreTable table;
  table.SetScore(0, 4321);
  table.SetName(0, "K7Q");
  screen.SetTable(table);
  EXPECT_EQ(screen.GetRowText(0), "1.  K7Q ..........04321");
  // Header window of 256 x 64 at (128, 32) of a 512 x 128 reference.
  EXPECT_FLOAT_EQ(screen.GetHeaderWindow()[0], 0.25f);
  EXPECT_FLOAT_EQ(screen.GetHeaderWindow()[1], 0.25f);
  EXPECT_FLOAT_EQ(screen.GetHeaderWindow()[2], 0.5f);
  EXPECT_FLOAT_EQ(screen.GetHeaderWindow()[3], 0.5f);
  EXPECT_NE(screen.GetHeaderTexture(), nullptr);
  EXPECT_NE(screen.GetBoxTexture(), nullptr);
}

TEST_F(HiScoreScreenTest, UpAndDownStepThroughLettersAndDigits) {
  Folder();
  CHiScoreScreen screen;
  screen.BeginNameEntry(1);
  EXPECT_TRUE(screen.IsEnteringName());
  Tap(screen, kUp);
  EXPECT_EQ(Name(screen, 1), "9AA");  // 'A' wraps back to '9'
  Tap(screen, kDown);
  EXPECT_EQ(Name(screen, 1), "AAA");  // and '9' on to 'A'
  for (int i = 0; i < 25; ++i)
    Tap(screen, kDown);
  EXPECT_EQ(Name(screen, 1), "ZAA");
  Tap(screen, kDown);
  EXPECT_EQ(Name(screen, 1), "0AA");  // 'Z' is followed by '0'
  // A letter outside the set becomes 'A', whether stepped up or down.
  CHiScoreTable table;
  table.SetName(2, "a?b");
  screen.BeginNameEntry(2);
  EXPECT_EQ(Name(screen, 2), "AAA");  // the entry starts from "AAA"
  screen.SetTable(table);             // a table given during the entry keeps its odd name
  Tap(screen, kUp);
  EXPECT_EQ(Name(screen, 2), "A?b");
  Tap(screen, kRight);
  Tap(screen, kDown);
  EXPECT_EQ(Name(screen, 2), "AAb");
}

TEST_F(HiScoreScreenTest, TypedKeysFillTheNameAndTheLastOneReplacesTheThird) {
  Folder();
  CHiScoreScreen screen;
  screen.BeginNameEntry(3);
  Tap(screen, kLeft);
  EXPECT_EQ(screen.GetLetterPosition(), 0);  // Left at 0 stays
  Tap(screen, 'K');
  Tap(screen, '7');
  Tap(screen, 'Q');
  EXPECT_EQ(Name(screen, 3), "K7Q");
  EXPECT_EQ(screen.GetLetterPosition(), 2);
  Tap(screen, 'X');
  EXPECT_EQ(Name(screen, 3), "K7X");
  EXPECT_EQ(screen.GetLetterPosition(), 2);
  Tap(screen, kBack);
  EXPECT_EQ(screen.GetLetterPosition(), 1);
  Tap(screen, kRight);
  Tap(screen, kRight);
  EXPECT_EQ(screen.GetLetterPosition(), 2);  // not past the third letter
  Tap(screen, kReturn);
  EXPECT_FALSE(screen.IsEnteringName());
  Tap(screen, 'B');  // idle: keys do nothing
  EXPECT_EQ(Name(screen, 3), "K7X");
}

TEST_F(HiScoreScreenTest, TheLetterBeingEnteredBlinksAndAnInactiveScreenStands) {
  Folder();
  CHiScoreScreen screen;
  screen.BeginNameEntry(0);
  screen.Update(0.05f);
  EXPECT_EQ(screen.GetRowText(0), "1.  AAA ..........00000");
  screen.Update(0.05f);  // the blink period is reached: the letter turns blank
  EXPECT_FALSE(screen.IsBlinkOn());
  EXPECT_EQ(screen.GetRowText(0), "1.   AA ..........00000");
  EXPECT_EQ(screen.GetRowText(1), "2.  AAA ..........00000");
  screen.Update(0.1f);
  EXPECT_TRUE(screen.IsBlinkOn());
  screen.SetActive(false);
  Plat_SetKeyState('Z', true);
  UpdateKeyboard();
  screen.Update(0.01f);
  EXPECT_EQ(Name(screen, 0), "AAA");
}

TEST_F(HiScoreScreenTest, BoxAndHeaderOnPixels) {
  Folder();
  CHiScoreScreen screen;
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
  screen.Render();
  const std::vector<uint32_t> pixels = Pixels();
  // The box (147, 85) .. (485, 382) of the 640 x 480 layout, white; outside it black.
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * 600 / 480) * 800 + x * 800 / 640] & 0xFFFFFF; };
  EXPECT_EQ(at(160, 100), 0xFFFFFFu);
  EXPECT_EQ(at(100, 100), 0u);
  EXPECT_EQ(at(600, 400), 0u);
  screen.SetActive(false);
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
  screen.Render();
  EXPECT_EQ(Pixels()[static_cast<size_t>(100 * 600 / 480) * 800 + 160 * 800 / 640] & 0xFFFFFF, 0u);
}

TEST_F(HiScoreScreenDeathTest, WhatTheScreenCannotDoWithoutIsFatalNamingIt) {
  struct SCase {
    const char* menuId;
    const char* missing;
    const char* message;
  } cases[] = {{"Chapters", "HiScores_TextBox", "Texture HiScores_TextBox not found"},
               {"Chapters", "Chapters_Header", "Texture Chapters_Header not found"},
               {"Options", "", "menuitems.xml: no menu Chapters"}};
  for (const SCase& c : cases) {
    Folder(c.menuId, c.missing);
    EXPECT_DEATH(CHiScoreScreen(), c.message) << c.message;
    g_pResManager->UnloadList("Game\\Config\\res.xml");
  }
}

TEST_F(HiScoreScreenDeathTest, MissingMenuFileIsFatalNamingIt) {
  LoadWhiteTextures("Game", {"HiScores_TextBox"}, "");
  EXPECT_DEATH(CHiScoreScreen(), "Could not read file MainMenu.Config.menuitems.xml");
}

}  // namespace
