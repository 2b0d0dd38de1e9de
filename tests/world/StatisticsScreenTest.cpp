// The play statistics: the six variables (time as h:mm), the first five lines of
// the entries file, the fade in and out with a click closing at once, and the
// picture and return line on pixels without an entries file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "dialog/CDialogVars.h"
#include "dialog/CWordArray.h"
#include "game/CGameData.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CPhraseManager.h"
#include "game/CSaveSlot.h"
#include "platform/win/PlatKeyboard.h"
#include "support/EffectDrawWorld.h"
#include "tools/formats/ButtonsIni.h"
#include "tools/formats/FntFile.h"
#include "tools/formats/PauseFiles.h"
#include "world/CStatisticsScreen.h"

namespace {

// Writes the files the statistics screen draws on into a test folder, then drives the screen
// through SetActive, Update and Draw with simulated keys. Counters go into the live save slot,
// which the screen exports as dialog variables. Entries has to run before a screen is constructed,
// and Frame before the Update that should see its keys. Slot, key sets, phrases and keyboard are
// shared by the whole program, so TearDown puts back or clears them.
class StatisticsTest : public CEffectDrawWorld {
 protected:
  void SetUp() override {
    CEffectDrawWorld::SetUp();
    m_dir.Write("buttons.ini", WriteButtonsIni(DefaultButtonSections()));
    // Key sets from an earlier test are dropped and made again only once buttons.ini is in place.
    DestroyKeySets();
    CreateKeySets();
    SFntFile font;
    font.lineHeight = 64;
    for (SFntGlyph& g : font.glyphs) {
      g.width = g.height = 4;
      g.advance = 40;
    }
    font.atlasWidth = font.atlasHeight = 2;
    // One alpha value for each of the 2 x 2 atlas pixels; the count has to follow the atlas size.
    font.alpha.assign(4, 15);
    Data("Fonts\\hel.fnt", WriteFnt(font));
    Data("Fonts\\hel2.fnt", WriteFnt(font));
    // The key pictures the message font binds.
    SArgbImage grey{4, 4, std::vector<uint32_t>(16, 0xFF202020u)};
    for (int i = 0; i < KEY_HINT_COUNT; ++i)
      Data(GetKeyHints()[i].texture, WriteBmp(grey, BMP_RGB24, false));
    Data("Dialogs\\Phrases\\phrases.xml",
         "<Phrases>\r\n<Phrase Name=\"returntomain\" Text=\"Press Enter\" />\r\n</Phrases>\r\n");
    CPhraseManager::GetInstance()->Clear();
    ASSERT_TRUE(CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml"));
    // The two pictures differ in colour so that the pixel test can tell which one was drawn.
    SArgbImage red{8, 8, std::vector<uint32_t>(64, 0xFFFF0000u)};
    Data("Game\\Textures\\red.tga", WriteTga(red, true));
    SArgbImage green{8, 8, std::vector<uint32_t>(64, 0xFF00FF00u)};
    Data("Game\\Textures\\green.tga", WriteTga(green, true));
    List("Game\\Config\\res.xml", {{"Texture", "Congratulations", "Game\\Textures\\red.tga", {}},
                                   {"Texture", "Congratulations_W", "Game\\Textures\\green.tga", {}}});
    ASSERT_TRUE(g_pResManager->LoadList("Game\\Config\\res.xml"));
    // A copy, not a reference: the tests overwrite the counters of the live slot, and TearDown
    // writes this copy back.
    m_saved = CGameData::GetInstance()->GetLiveSlot();
    Plat_ClearKeyboardState();
    // Two updates leave no key down in the current frame or the one before, so the first key of a
    // test counts as a fresh press.
    UpdateKeyboard();
    UpdateKeyboard();
  }
  void TearDown() override {
    CGameData::GetInstance()->GetLiveSlot() = m_saved;
    Plat_ClearKeyboardState();
    UpdateKeyboard();
    UpdateKeyboard();
    DestroyKeySets();
    CPhraseManager::GetInstance()->Clear();
    CEffectDrawWorld::TearDown();
  }
  // Labels and values carry their index (L0 and V0, L1 and V1), which shows which entries were
  // kept and in what order.
  void Entries(int count) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < count; ++i)
      entries.push_back({"L" + std::to_string(i), "V" + std::to_string(i)});
    Data("Dialogs\\Phrases\\statistics.xml", WriteStatisticsEntries(entries));
  }
  // Only the keys listed are down in this frame and all others are up, so Frame({}) releases
  // everything and lets the next key count as new.
  static void Frame(std::initializer_list<int> down) {
    Plat_ClearKeyboardState();
    for (int key : down)
      Plat_SetKeyState(key, true);
    UpdateKeyboard();
  }

  CSaveSlot m_saved;
};

TEST_F(StatisticsTest, ExportsTheCountersAndTheTimeAsHoursAndMinutes) {
  CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
  // Five different counts, so that two variables exchanged by mistake would show.
  live.SetInt(CSaveSlot::OFS_MOONS_SPENT, 11);
  live.SetInt(CSaveSlot::OFS_BATTLES_WON, 12);
  live.SetInt(CSaveSlot::OFS_BATTLES_PLAYED, 13);
  live.SetInt(CSaveSlot::OFS_MINIGAMES_PLAYED, 14);
  live.SetInt(CSaveSlot::OFS_QUESTS_COMPLETED, 15);
  CDialogVars* vars = CDialogVars::GetInstance();
  // Hours are not padded but minutes are: 125 is 2 * 60 + 5 and reads 2:05.
  const std::vector<std::pair<int, std::string>> times = {{125, "2:05"}, {0, "0:00"}, {59, "0:59"}, {600, "10:00"}};
  for (const auto& [minutes, text] : times) {
    live.SetInt(CSaveSlot::OFS_MINUTES_PLAYED, minutes);
    ExportStatistics();
    ASSERT_NE(vars->GetString("Statistics.TimePlayed"), nullptr);
    EXPECT_STREQ(vars->GetString("Statistics.TimePlayed"), text.c_str()) << minutes;
  }
  // The fallback of -1 matches none of the counts, so a variable that was never set fails.
  EXPECT_EQ(vars->GetInt("Statistics.MoonsSpent", -1), 11);
  EXPECT_EQ(vars->GetInt("Statistics.BattlesWon", -1), 12);
  EXPECT_EQ(vars->GetInt("Statistics.BattlesPlayed", -1), 13);
  EXPECT_EQ(vars->GetInt("Statistics.GamesPlayed", -1), 14);
  EXPECT_EQ(vars->GetInt("Statistics.QuestsCompleted", -1), 15);
}

TEST_F(StatisticsTest, SevenEntriesShowTheFirstFive) {
  Entries(7);
  CStatisticsScreen screen;
  ASSERT_EQ(screen.GetEntryCount(), 5);
  // A word keeps the space that follows it, even the last one of a line.
  EXPECT_EQ(screen.GetLabel(4)->GetWord(0), "L4 ");
  EXPECT_EQ(screen.GetValue(4)->GetWord(0), "V4 ");
  EXPECT_STREQ(screen.GetReturnLine(), "Press Enter");
  EXPECT_FALSE(screen.IsActive());
  EXPECT_EQ(screen.GetAlpha(), 0);
}

TEST_F(StatisticsTest, FadesInAndAClickWhileFadingInTurnsItBack) {
  Entries(2);
  CStatisticsScreen screen;
  // Set after the screen was constructed, so 1:01 can only come from the export in SetActive.
  CGameData::GetInstance()->GetLiveSlot().SetInt(CSaveSlot::OFS_MINUTES_PLAYED, 61);
  screen.SetActive(true);  // exports the counts again
  EXPECT_STREQ(CDialogVars::GetInstance()->GetString("Statistics.TimePlayed"), "1:01");
  Frame({});
  // The fade takes 1.5 s, so 0.75 s brings it to half.
  screen.Update(0.75f);
  EXPECT_NEAR(screen.GetFader().GetValue(), 0.5f, 0.01f);
  Frame({PLAT_VK_LBUTTON});
  // No time passes in this update, so the value can change only if the click makes the fade jump.
  screen.Update(0.0f);
  EXPECT_FALSE(screen.IsActive());
  EXPECT_NEAR(screen.GetFader().GetValue(), 0.5f, 0.01f);  // from where it was
  Frame({});
  // 0.3 s of 1.5 s is 0.2, which takes the fade from 0.5 down to 0.3.
  screen.Update(0.3f);
  EXPECT_NEAR(screen.GetFader().GetValue(), 0.3f, 0.01f);
  screen.Update(1.0f);
  EXPECT_EQ(screen.GetAlpha(), 0);
  // Select closes too, but only while active.
  screen.SetActive(true);
  screen.Update(2.0f);
  // A full fade gives an alpha of 128, not 255.
  EXPECT_EQ(screen.GetAlpha(), 128);
  Frame({PLAT_VK_RETURN});
  screen.Update(0.0f);
  EXPECT_FALSE(screen.IsActive());
}

TEST_F(StatisticsTest, WithoutEntriesThePictureAndTheReturnLineStillShow) {
  CStatisticsScreen screen;
  EXPECT_EQ(screen.GetEntryCount(), 0);
  auto draw = [&]() {
    // Clearing to black first means that any other colour comes from Draw. Pixels are indexed as y
    // * 800 + x.
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
    screen.Draw();
    return Pixels();
  };
  EXPECT_EQ(draw()[10 * 800 + 10], 0xFF000000u);  // hidden: nothing
  screen.SetActive(true);
  screen.Update(2.0f);
  // 2 s is past the end of the fade, so the picture is opaque. The mask below compares red and
  // green and leaves blue out; the green wide picture would fail it.
  const std::vector<uint32_t> pixels = draw();
  // The red (4:3) picture over the whole screen (above the return line's band).
  for (int at : {10 * 800 + 10, 10 * 800 + 790, 300 * 800 + 400, 480 * 800 + 790})
    EXPECT_EQ(pixels[at] & 0x00FFFF00u, 0x00FF0000u) << at;
  // The return line's band (blue-violet at 0.3 alpha) darkens the picture at y 2156.
  const int band = VirtualToPixelY(2156.0f);
  // At 0.3 alpha the band leaves the picture about 0.7 * 255 = 178 of its red, well under 250, and
  // adds blue that the red picture lacks.
  EXPECT_LT((pixels[band * 800 + 5] >> 16) & 0xFF, 250u);
  EXPECT_GT(pixels[band * 800 + 5] & 0xFF, 0u);
}

}  // namespace
