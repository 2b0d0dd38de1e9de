// The fighter counters and information panels: the level digits' layout and
// sheet windows, the energy row's colours (also on real pixels), the panels' fade
// and the last-hit and statistics panels' contents.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/CFont.h"
#include "combat/CAnimalLevelRenderer.h"
#include "combat/CEnergyCells.h"
#include "combat/CFighterPanels.h"
#include "game/CPhraseManager.h"
#include "support/EffectDrawWorld.h"
#include "support/SolidFont.h"

namespace {

// The screen rectangles hold design units divided by 256, so a 16-unit cell is 0.0625. Expected
// values below are written as design units times this factor.
constexpr float kUnit = 1.0f / 256.0f;

// A cell is two thirds of the size and each number is centred in its box. For 25 at x 100 the
// cells start at 98 and 110 and end at 126, so the middle is 112, that of the box from 100 to 124.
// In the cases with a digit 1 the cells start 8 apart and not 12. On the right side x 650 becomes
// 650 - 720 = -70 from the right edge and the box runs leftwards from there, which puts its middle
// at -82.
TEST(LevelDigits, OneOrTwoCellsPlacedBySideAndGap) {
  struct SCase {
    int level;
    bool left;
    int digits;
    int tens, units;
    float x0, x1;  // design offsets of the cells
  };
  // Box at x 100 (left) or 650 (right), size 24: a cell is 16 wide, the gap 2.
  const SCase cases[] = {
      {7, true, 1, 7, -1, 104, 0},     {17, true, 2, 1, 7, 100, 108},  {25, true, 2, 2, 5, 98, 110},
      {150, true, 2, 9, 9, 98, 110},   {-5, true, 1, 0, -1, 104, 0},   {10, true, 2, 1, 0, 100, 108},
      {7, false, 1, 7, -1, -90, 0},    {25, false, 2, 2, 5, -96, -84}, {71, false, 2, 7, 1, -94, -86},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.level);
    // The cast picks the constructor for a digit sheet, since a bare nullptr would fit the font
    // one as well. No texture is needed because only the layout is read.
    CAnimalLevelRenderer level(static_cast<CTexture*>(nullptr), 4, 3);
    level.SetStyle(24, 128, 128, 128, 128);
    level.SetPosition(QVec3(c.left ? 100.0f : 650.0f, 50, 0), c.left);
    level.SetLevel(c.level);
    // The level is held within 0 to 99, so 150 is laid out as 99 and -5 as 0.
    EXPECT_EQ(level.GetLevel(), c.level > 99 ? 99 : (c.level < 0 ? 0 : c.level));
    CScreenRect rects[2];
    int digits[2];
    ASSERT_EQ(level.GetDigitCells(rects, digits), c.digits);
    EXPECT_EQ(digits[0], c.tens);
    EXPECT_FLOAT_EQ(rects[0].m_fOffsetX, c.x0 * kUnit);
    if (c.digits == 2) {
      EXPECT_EQ(digits[1], c.units);
      EXPECT_FLOAT_EQ(rects[1].m_fOffsetX, c.x1 * kUnit);
    }
    for (int i = 0; i < c.digits; ++i) {
      EXPECT_FLOAT_EQ(rects[i].m_fAnchorX, c.left ? 0.0f : 1.0f);
      EXPECT_FLOAT_EQ(rects[i].m_fOffsetY, (50 + 24.0f / 5) * kUnit);
      EXPECT_FLOAT_EQ(rects[i].m_fWidth, 16 * kUnit);
      EXPECT_FLOAT_EQ(rects[i].m_fHeight, 16 * kUnit);
    }
  }
}

// The sheet has 3 columns and 4 rows: digit 4 is in column 4 % 3 = 1 and row 4 / 3 = 1, so its
// cell starts at 1/3 and 0.25. A shift that belongs to the digit, in multiples of 1/256, then
// moves the corner, here v by -0.00390625, while the window keeps the size of a full cell. The
// corner may therefore fall below 0, as it does for digit 0.
TEST(LevelDigits, SheetWindowsFollowTheCellAndItsNudge) {
  struct SCase {
    int digit;
    float u, v;
  };
  const SCase cases[] = {{0, 0 - 0.0078125f, 0 - 0.01171875f},
                         {1, 1.0f / 3 - 0.015625f, -0.01171875f},
                         {4, 1.0f / 3, 0.25f - 0.00390625f},
                         {8, 2.0f / 3 + 0.0078125f, 0.5f + 0.00390625f},
                         {9, -0.0078125f, 0.75f + 0.01171875f}};
  for (const SCase& c : cases) {
    float u, v, du, dv;
    CAnimalLevelRenderer::GetDigitWindow(c.digit, &u, &v, &du, &dv);
    EXPECT_FLOAT_EQ(u, c.u) << c.digit;
    EXPECT_FLOAT_EQ(v, c.v) << c.digit;
    EXPECT_FLOAT_EQ(du, 1.0f / 3);
    EXPECT_FLOAT_EQ(dv, 0.25f);
  }
}

TEST(LevelDigits, FontModeConvertsThePositionToTheScreenAtOnce) {
  CAnimalLevelRenderer left(static_cast<CFont*>(nullptr), 4, 3);
  left.SetPosition(QVec3(100, 256, 0), true);
  EXPECT_TRUE(left.IsFontMode());
  // 4:3: x = (100 / 256 / (8/3) - 0.5) x 512 + 2048 + 4.
  EXPECT_NEAR(left.GetPosition().x, 1792 + 75 + 4, 1e-3);
  // Two design units down make one screen unit: 1920 + 256 / 2 = 2048, then the inset of 3.
  EXPECT_NEAR(left.GetPosition().y, 2048 + 3, 1e-3);
  CAnimalLevelRenderer right(static_cast<CFont*>(nullptr), 4, 3);
  right.SetPosition(QVec3(620, 0, 0), false);
  // 620 lies 100 units left of 720, and 100 units are 75 across the screen. The inset of 4 points
  // inwards on both sides, so here it is subtracted.
  EXPECT_NEAR(right.GetPosition().x, 2304 - 75 - 4, 1e-3);
  EXPECT_NEAR(right.GetPosition().y, 1920 + 3, 1e-3);
  right.Render();  // no font: nothing drawn, no fault
}

TEST(EnergyCells, HighlightDimsTheRestAndBrightensTheLastCells) {
  CEnergyCells cells(nullptr, nullptr, true);
  // -1 means that no highlight is set, and the cells then keep the neutral 128.
  EXPECT_EQ(cells.GetHighlight(), -1);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(cells.GetCellColour(i, 10), 128);
  // The highlight counts back from the last filled cell, not from the tenth: with 10 filled it
  // covers cells 8 and 9, with 5 filled cells 3 and 4.
  cells.SetHighlight(2);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(cells.GetCellColour(i, 10), i < 8 ? 96 : 255) << i;
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(cells.GetCellColour(i, 5), i < 3 ? 96 : 255) << i;
  cells.SetHighlight(11);
  EXPECT_EQ(cells.GetHighlight(), 0);
  cells.Render(4);  // no textures: nothing drawn
}

TEST(EnergyCells, RightRowIsAnchoredToTheRightEdgeAndMirrored) {
  CEnergyCells cells(nullptr, nullptr, false);
  cells.SetCellSize(20, 10);
  cells.SetBackgroundSize(24, 14);
  cells.SetPositions(3, QVec3(700, 40, 0), QVec3(698, 38, 0));
  cells.SetPositions(10, QVec3(1, 1, 0), QVec3(1, 1, 0));  // no such cell: ignored
  const CScreenRect c = cells.GetCellRect(3), b = cells.GetBackgroundRect(3);
  EXPECT_FLOAT_EQ(c.m_fAnchorX, 1);
  // x 700 is 20 units left of 720. The negative width makes the cell run left from there, from -20
  // to -40, which mirrors the picture.
  EXPECT_FLOAT_EQ(c.m_fOffsetX, -20 * kUnit);
  EXPECT_FLOAT_EQ(c.m_fWidth, -20 * kUnit);
  EXPECT_FLOAT_EQ(c.m_fOffsetY, 40 * kUnit);
  EXPECT_FLOAT_EQ(c.m_fHeight, 10 * kUnit);
  EXPECT_FLOAT_EQ(b.m_fOffsetX, -22 * kUnit);
  EXPECT_FLOAT_EQ(b.m_fWidth, -24 * kUnit);
}

// The whole way to 128 takes 0.3 s at a steady pace, so 0.15 s gives 64. Turning round keeps the
// alpha reached: 64 falls by 128 * 0.075 / 0.3 = 32, to 32. A fade that restarted from 0 or 128
// would make the panel jump when the key is released early.
TEST(PanelFade, AppearsAndDisappearsOverAThirdOfASecondFromTheReachedAlpha) {
  CPanelFade fade;
  fade.Hide();  // ignored while hidden
  EXPECT_EQ(fade.GetState(), CPanelFade::HIDDEN);
  fade.Show();
  fade.Update(0.15f);
  EXPECT_EQ(fade.GetState(), CPanelFade::APPEARING);
  EXPECT_EQ(fade.GetAlpha(), 64);
  fade.Hide();  // the key released half-way
  fade.Update(0);
  EXPECT_EQ(fade.GetState(), CPanelFade::DISAPPEARING);
  EXPECT_EQ(fade.GetAlpha(), 64);
  fade.Update(0.075f);
  EXPECT_EQ(fade.GetAlpha(), 32);
  fade.Show();  // and pressed again: back up from 32
  fade.Update(0);
  EXPECT_EQ(fade.GetAlpha(), 32);
  fade.Update(0.3f);
  EXPECT_EQ(fade.GetState(), CPanelFade::SHOWN);
  EXPECT_EQ(fade.GetAlpha(), 128);
  fade.Hide();
  fade.Update(0.3f);
  EXPECT_EQ(fade.GetState(), CPanelFade::HIDDEN);
  EXPECT_EQ(fade.GetAlpha(), 0);
}

// The panels look their labels up by name, so a phrase table is loaded into the shared
// CPhraseManager. It is cleared before loading and again at the end, so that texts do not pass
// from one test to another.
class FighterPanels : public CEffectDrawWorld {
 protected:
  void SetUp() override {
    CEffectDrawWorld::SetUp();
    std::string phrases = "<Phrases>\r\n";
    const char* names[][2] = {{"fast2", "Quick"},
                              {"strong2", "Strong"},
                              {"mega2", "Mega"},
                              {"attack", "attack"},
                              {"defence", "Defence"},
                              {"defence2", "Wrong defence"},
                              {"strengthpotion", "Strength potion"},
                              {"fireclaws", "Fire claws"},
                              {"infernalweakness", "Infernal weakness"},
                              {"criticalhit", "Critical hit"},
                              {"endurancepotion", "Endurance potion"},
                              {"stoneskin", "Stone skin"},
                              {"blindingfog", "Blinding fog"},
                              {"miss2", "Miss"},
                              {"health", "Health"},
                              {"agility2", "Agility"},
                              {"strength2", "Strength"},
                              {"endurance2", "Endurance"},
                              {"fast", "Quick"},
                              {"strong", "Strong"},
                              {"mega", "Mega"},
                              {"critical", "Critical"},
                              {"miss", "Miss"},
                              {"hunger", "Hunger"},
                              {"mood", "Mood"}};
    for (auto& n : names)
      phrases += std::string("<Phrase Name=\"") + n[0] + "\" Text=\"" + n[1] + "\" />\r\n";
    Data("Dialogs\\Phrases\\phrases.xml", phrases + "</Phrases>\r\n");
    CPhraseManager::GetInstance()->Clear();
    ASSERT_TRUE(CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml"));
  }
  void TearDown() override {
    CPhraseManager::GetInstance()->Clear();
    CEffectDrawWorld::TearDown();
  }
  static CTexture* FindTexture(const char* name) {
    CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
    return res ? res->m_pTexture : nullptr;
  }
  // Pixels are stored in rows of 800, with green in bits 8 to 15. The coordinates are not checked,
  // so they must lie on the screen.
  static uint32_t At(const std::vector<uint32_t>& p, int x, int y) { return p[static_cast<size_t>(y) * 800 + x]; }
};

TEST_F(FighterPanels, EnergyRowDrawsEightDimAndTwoBrightCells) {
  LoadWhiteTextures("Combat\\InWorld", {"cell"}, "");
  Data("Combat\\InWorld\\Textures\\dark.tga", WriteTga(SArgbImage{8, 8, std::vector<uint32_t>(64, 0xFF404040u)}, true));
  List("Combat\\InWorld\\Config\\dark.xml", {{"Texture", "dark", "Combat\\InWorld\\Textures\\dark.tga", {}}});
  ASSERT_TRUE(g_pResManager->LoadList("Combat\\InWorld\\Config\\dark.xml"));
  CEnergyCells cells(FindTexture("cell"), FindTexture("dark"), true);
  cells.SetCellSize(20, 20);
  cells.SetBackgroundSize(26, 26);
  for (int i = 0; i < 10; ++i)
    cells.SetPositions(i, QVec3(20.0f + 40 * i, 100, 0), QVec3(17.0f + 40 * i, 97, 0));
  cells.SetHighlight(2);
  // One design unit is 1.171875 pixels at 800 x 600.
  auto pixel = [](float design) { return static_cast<int>(design * 1.171875f); };
  for (int count : {10, 25}) {  // more than ten draws ten
    SCOPED_TRACE(count);
    // Cleared on each round, or the pixels of the first count could satisfy the checks of the
    // second.
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
    cells.Render(count);
    const std::vector<uint32_t> p = Pixels();
    for (int i = 0; i < 10; ++i) {
      const uint32_t c = At(p, pixel(30.0f + 40 * i), pixel(110));
      // Colour 128 leaves a texture as it is, so the dim 96 turns white into 255 * 96 / 128 = 191,
      // while 255 goes past full white and is cut there.
      const int green = static_cast<int>((c >> 8) & 0xFF);
      if (i < 8)
        EXPECT_NEAR(green, 191, 3) << i;
      else
        EXPECT_GE(green, 250) << i;
      // The background's rim around the cell.
      EXPECT_NEAR(static_cast<int>((At(p, pixel(18.5f + 40 * i), pixel(110)) >> 8) & 0xFF), 0x40, 3) << i;
    }
  }
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
  cells.Render(3);
  const std::vector<uint32_t> p = Pixels();
  EXPECT_NEAR(static_cast<int>((At(p, pixel(30), pixel(110)) >> 8) & 0xFF), 191, 3);  // 3 - 2: one dim
  EXPECT_GE(static_cast<int>((At(p, pixel(70), pixel(110)) >> 8) & 0xFF), 250);
  // Backgrounds are drawn for empty cells too: x 150 is the middle of the cell at index 3, the
  // first unfilled one.
  EXPECT_NEAR(static_cast<int>((At(p, pixel(150), pixel(110)) >> 8) & 0xFF), 0x40, 3);  // cell 4 empty
}

TEST_F(FighterPanels, LastHitLinesFollowTheRecordsFlags) {
  CLastHitPanel panel;
  SLastHit hit{};
  hit.attackKind = 0;
  hit.attack = 40;
  hit.defenceKind = 1;
  hit.defence = 12;
  hit.result = 28;
  panel.SetRecord(hit);
  CLastHitPanel::SLine lines[CLastHitPanel::MAX_LINES];
  ASSERT_EQ(panel.BuildLines(lines), 2);
  EXPECT_STREQ(lines[0].label, "Quick attack:");
  // The icon is 8 less the kind, so 8 for fast, 7 for strong and 6 for mega, in attack and defence
  // alike. The defence is labelled wrong when its kind differs from the attack's.
  EXPECT_EQ(lines[0].icon, 8);
  EXPECT_EQ(lines[0].value, 40);
  EXPECT_STREQ(lines[1].label, "Wrong defence:");
  EXPECT_EQ(lines[1].icon, 7);
  EXPECT_EQ(lines[1].value, 12);
  // An empty panel is 80 high and a line adds 30: 80 + 2 * 30 = 140. The top is then 256.5 - 70 =
  // 186.5.
  EXPECT_FLOAT_EQ(panel.GetHeight(2), 140);
  EXPECT_FLOAT_EQ(panel.GetTop(2) + panel.GetHeight(2) / 2, 256.5f);  // centred on the 513-unit screen

  // The fields are filled by position, so their order in SLastHit matters. After the miss flag
  // come attack kind 2 with 90, three pairs of flag and value (25, 5, -5) and the critical 30,
  // then defence kind 2 with 20 and its own three pairs. The last number, 99, is the result, which
  // gets no line.
  SLastHit all{0, 2, 90, 1, 25, 1, 5, 1, -5, 30, 2, 20, 1, 25, 1, 5, 1, -5, 99};
  panel.SetRecord(all);
  ASSERT_EQ(panel.BuildLines(lines), 9);
  const int icons[9] = {6, 9, 3, 0, 2, 6, 10, 5, 1};
  const int values[9] = {90, 25, 5, -5, 30, 20, 25, 5, -5};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(lines[i].icon, icons[i]) << i;
    EXPECT_EQ(lines[i].value, values[i]) << i;
  }
  EXPECT_STREQ(lines[0].label, "Mega attack:");
  EXPECT_STREQ(lines[1].label, "Strength potion");
  EXPECT_STREQ(lines[2].label, "Fire claws:");
  EXPECT_STREQ(lines[4].label, "Critical hit");
  EXPECT_STREQ(lines[5].label, "Defence:");  // the same kind as the attack
  EXPECT_STREQ(lines[8].label, "Blinding fog");

  // A miss suppresses the lines altogether, whatever else the record holds.
  all.miss = 1;
  panel.SetRecord(all);
  EXPECT_EQ(panel.BuildLines(lines), 0);
  EXPECT_FLOAT_EQ(panel.GetHeight(0), 80);
}

TEST_F(FighterPanels, PanelsNeedTheirFontAndTextures) {
  Data("Fonts\\solid.fnt", SolidFont());
  CFont font("Fonts\\solid.fnt");
  CFighterStatsPanel stats;
  CLastHitPanel hit;
  stats.Init(nullptr);
  hit.Init(nullptr);
  EXPECT_FALSE(stats.IsReady());
  EXPECT_FALSE(hit.IsReady());
  LoadWhiteTextures("Combat\\InWorld",
                    {"animal_stats_bg", "animal_stats_komi", "animal_stats_enemy", "last_hit_stats_bg_top",
                     "last_hit_stats_bg_middle", "last_hit_stats_bg_bottom", "last_hit_stats_icons"},
                    "animal_stats_enemy");
  // With animal_stats_enemy left out, the statistics panel is not ready even though it now has a
  // font; the last-hit panel does not depend on that picture. Init can be called again after an
  // attempt that failed.
  stats.Init(&font);
  hit.Init(&font);
  EXPECT_FALSE(stats.IsReady());
  EXPECT_TRUE(hit.IsReady());
  hit.Release();
  EXPECT_FALSE(hit.IsReady());
}

// Where each widget lands on the 800 x 600 screen: white pictures on black.
TEST_F(FighterPanels, WidgetsDrawInTheirPlaces) {
  Data("Fonts\\solid.fnt", SolidFont());
  CFont font("Fonts\\solid.fnt");
  LoadWhiteTextures("Combat\\InWorld",
                    {"gui-num", "animal_stats_bg", "animal_stats_komi", "animal_stats_enemy", "last_hit_stats_bg_top",
                     "last_hit_stats_bg_middle", "last_hit_stats_bg_bottom", "last_hit_stats_icons"},
                    "");
  auto white = [](uint32_t c) { return (c & 0xFFFFFFu) == 0xFFFFFFu; };
  // Clears the screen, renders one widget and reads the pixels back, so that widgets drawn earlier
  // do not disturb the samples.
  auto draw = [&](const std::function<void()>& render) {
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
    render();
    return Pixels();
  };
  // Level 7 at (100, 50), size 24: one cell over design x 104..120, y 54.8..70.8.
  CAnimalLevelRenderer level(FindTexture("gui-num"), 4, 3);
  level.SetStyle(24, 128, 128, 128, 128);
  level.SetPosition(QVec3(100, 50, 0), true);
  level.SetLevel(7);
  std::vector<uint32_t> p = draw([&] { level.Render(); });
  // Pixel 130 is about design x 111, inside the cell. Pixels 115 and 150 are about 98 and 128,
  // outside it, which also shows that no second digit is drawn.
  EXPECT_TRUE(white(At(p, 130, 73)));
  EXPECT_FALSE(white(At(p, 115, 73)));
  EXPECT_FALSE(white(At(p, 150, 73)));

  // The pet's statistics: the background over x 185..408, y 81..491 once shown.
  CFighterStatsPanel stats;
  stats.Init(&font);
  ASSERT_TRUE(stats.IsReady());
  p = draw([&] { stats.Render(); });
  EXPECT_FALSE(white(At(p, 250, 300)));  // hidden
  stats.Show(CFighterStatsPanel::SIDE_PET);
  // Show only starts the fade; without this 0.3 s the panel would not yet be opaque.
  stats.Update(0.3f);
  p = draw([&] { stats.Render(); });
  EXPECT_TRUE(white(At(p, 250, 300)));
  EXPECT_FALSE(white(At(p, 170, 300)));
  EXPECT_FALSE(white(At(p, 600, 300)));

  // Two lines: 140 units high, centred, from y 219 to 383.
  CLastHitPanel hit;
  hit.Init(&font);
  SLastHit record{};
  record.defenceKind = 1;
  hit.SetRecord(record);
  hit.Show();
  hit.Update(0.3f);
  p = draw([&] { hit.Render(); });
  // The top at 186.5 and the bottom at 326.5 units become 219 and 383 pixels, and the samples lie
  // 5 to 7 pixels from those edges. One line more or less would move each edge by 15 units, some
  // 17 pixels, and fail.
  EXPECT_TRUE(white(At(p, 400, 225)));
  EXPECT_TRUE(white(At(p, 400, 378)));
  EXPECT_FALSE(white(At(p, 400, 212)));
  EXPECT_FALSE(white(At(p, 400, 390)));
}

TEST_F(FighterPanels, StatisticsRowsShowTheValuesColouredByTheirSigns) {
  CFighterStatsPanel panel;
  int* v = panel.GetValues(CFighterStatsPanel::SIDE_ENEMY);
  // In order: health and its maximum, agility, strength, endurance, fast, strong, mega, critical,
  // miss, hunger and mood, then five signs for agility, strength, endurance, critical and miss. A
  // sign of 1 colours the row green, 2 red and 0 white.
  const int values[17] = {80, 120, 11, 12, 13, 2, 3, 4, 15, 10, 75, 50, 1, 2, 0, 1, 2};
  std::memcpy(v, values, sizeof values);
  panel.Show(CFighterStatsPanel::SIDE_ENEMY);
  EXPECT_EQ(panel.GetSide(), CFighterStatsPanel::SIDE_ENEMY);
  struct SRow {
    const char* phrase;
    const char* value;
    int rgb[3];
  };
  const SRow rows[11] = {{"health", "80 / 120", {255, 255, 255}},   {"agility2", "11", {128, 255, 128}},
                         {"strength2", "12", {255, 128, 128}},      {"endurance2", "13", {255, 255, 255}},
                         {"fast", "2", {255, 255, 255}},            {"strong", "3", {255, 255, 255}},
                         {"mega", "4", {255, 255, 255}},            {"critical", "15 %", {128, 255, 128}},
                         {"miss", "10 %", {255, 128, 128}},         {"hunger", "75 %", {255, 255, 255}},
                         {"mood", "50 %", {255, 255, 255}}};
  for (int r = 0; r < 11; ++r) {
    SCOPED_TRACE(r);
    EXPECT_STREQ(panel.GetRowPhrase(r), rows[r].phrase);
    char text[64];
    panel.FormatRowValue(r, text, sizeof text);
    EXPECT_STREQ(text, rows[r].value);
    int rgb[3];
    panel.GetRowColour(r, rgb);
    EXPECT_EQ(rgb[0], rows[r].rgb[0]);
    EXPECT_EQ(rgb[1], rows[r].rgb[1]);
    EXPECT_EQ(rgb[2], rows[r].rgb[2]);
  }
  panel.Update(0.3f);
  panel.Show(CFighterStatsPanel::SIDE_PET);  // ignored while shown
  EXPECT_EQ(panel.GetSide(), CFighterStatsPanel::SIDE_ENEMY);
  // In design units these offsets are about 378.3 down and 200.6 across.
  EXPECT_FLOAT_EQ(panel.GetRowRect(1, 10).m_fOffsetY, 1.47758f);
  EXPECT_FLOAT_EQ(panel.GetRowRect(0, 0).m_fOffsetX, 0.78363f);
}

}  // namespace
