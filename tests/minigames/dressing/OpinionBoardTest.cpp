// The opinion board: the villager records read for it, the gauge's fan on real
// pixels (nothing, half a segment, one segment, all eight), the star layers lit
// only inside the fill, the service icons (never, always, dim and lit), a villager
// without a portrait left out, and the column's scroll along its path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "combat/CombatGUITestSupport.h"
#include "dialog/CDialogVars.h"
#include "game/CGameData.h"
#include "minigames/dressing/CDressingLuna.h"
#include "minigames/dressing/CDressingNPC.h"
#include "minigames/dressing/COpinionBoard.h"
#include "support/FragmentCount.h"
#include "tools/formats/OpinionFiles.h"
#include "tools/formats/ParticleFiles.h"

namespace {

constexpr uint32_t kPortrait = 0xFF000040u;  // dark blue
constexpr uint32_t kClear = 0x00000000u;

class OpinionBoardDraw : public CombatGUIWorld {
 protected:
  void SetUp() override {
    CombatGUIWorld::SetUp();
    if (HasFatalFailure())
      return;
    LoadTextures({{"opinion", {0xFFFFFFFFu, 0xFFFFFFFFu}},
                  {"stars", {0xFFFFFFFFu, 0xFFFFFFFFu}},
                  {"blick", {kClear, kClear}},
                  {"shade", {kClear, kClear}},
                  {"names", {0xFFFFFFFFu, 0xFFFFFFFFu}},
                  {"portrait", {kPortrait, kPortrait}},
                  {"icon", {0xFFFFFFFFu, 0xFFFFFFFFu}},
                  {"white", {0xFFFFFFFFu, 0xFFFFFFFFu}}});
  }
  void TearDown() override {
    CGameData::GetInstance()->GetLiveSlot().Reset();
    CombatGUIWorld::TearDown();
  }
  // A rectangle of 200 layout units at (600, 500).
  static CScreenRect Rect() {
    COpinionBoardEntry e;
    e.SetPosition(600, 500, 1.0f / 635);
    return e.GetRect();
  }
  // Pixel at (u, v) of the rectangle.
  static uint32_t AtRect(const std::vector<uint32_t>& p, const CScreenRect& r, float u, float v) {
    return AtVirtual(p, r.GetLeft2D() + u * r.GetWidth2D(), r.GetTop2D() + v * r.GetHeight2D());
  }
  static COpinionBoardEntry::SSetup Entry(const char* name = "Joe") {
    COpinionBoardEntry::SSetup s;
    s.portrait = Texture("portrait");
    s.opinion = Texture("opinion");
    s.stars = Texture("stars");
    s.blick = Texture("blick");
    s.name = name;
    return s;
  }
};

TEST_F(OpinionBoardDraw, GaugeFillsWholeAndPartialSegmentsClockwise) {
  COpinionGauge gauge;
  gauge.SetTexture(Texture("white"));
  const CScreenRect rect = Rect();
  gauge.SetRect(rect);
  // Half of the first segment ends at tan(pi/8) of the edge from its middle.
  const COpinionGauge::SPoint half = gauge.GetPartialPoint(0.0625f);
  EXPECT_NEAR((half.v - 0.5f) / 0.5f, std::tan(3.14159265f / 8), 1e-4f);
  EXPECT_FLOAT_EQ(half.u, 1);
  // An opinion of a damaged save: NaN is an empty gauge.
  const COpinionGauge::SPoint none = gauge.GetPartialPoint(std::numeric_limits<float>::quiet_NaN());
  const COpinionGauge::SPoint zero = gauge.GetPartialPoint(0);
  EXPECT_FLOAT_EQ(none.x, zero.x);
  EXPECT_FLOAT_EQ(none.y, zero.y);
  const struct {
    float value;
    float u, v;  // a point of the rectangle
    bool filled;
  } cases[] = {
      {0, 0.9f, 0.55f, false},      // nothing at 0
      {0.0625f, 0.9f, 0.55f, true},  // inside the half segment
      {0.0625f, 0.95f, 0.8f, false}, // beyond its partial point
      {0.125f, 0.95f, 0.8f, true},   // one whole segment reaches the corner
      {0.125f, 0.7f, 0.95f, false},  // but not the bottom edge
      {1, 0.05f, 0.05f, true},       // all eight: every corner
      {1, 0.95f, 0.1f, true},
  };
  for (const auto& c : cases) {
    Clear();
    gauge.Render(c.value, false);
    const uint32_t p = AtRect(Pixels(), rect, c.u, c.v);
    EXPECT_EQ(p != kBackground, c.filled) << c.value << " at " << c.u << "," << c.v << std::hex << " " << p;
  }
  // Orange when low, green when full.
  Clear();
  gauge.Render(1, false);
  uint32_t p = AtRect(Pixels(), rect, 0.3f, 0.3f);
  EXPECT_TRUE(Near(p, 0xFF00FF24u)) << std::hex << p;
  Clear();
  gauge.Render(0.125f, false);
  p = AtRect(Pixels(), rect, 0.95f, 0.6f);
  EXPECT_GT((p >> 16) & 0xFF, (p >> 8) & 0xFF) << std::hex << p;
  EXPECT_EQ(gauge.GetColour()[0], 224);  // 255 + trunc(-255 / 8)
}

// The full gauge shows its texture the way up a plain rectangle shows it.
TEST_F(OpinionBoardDraw, TheGaugeTextureStandsUpright) {
  SArgbImage image{8, 8, std::vector<uint32_t>(64)};
  for (int i = 0; i < 64; ++i)
    image.pixels[static_cast<size_t>(i)] = i / 8 < 4 ? 0xFFFFFFFFu : 0xFF000000u;
  Data("Combat\\halves.tga", WriteTga(image, true));
  List("Combat\\halves_test.xml", {{"Texture", "halves", "Combat\\halves.tga", {}}});
  ASSERT_TRUE(g_pResManager->LoadList("Combat\\halves_test.xml"));
  const CScreenRect rect = Rect();
  Clear();
  DrawScreenRect(Texture("halves"), rect, 128, 128, 128, 128, 0, 0, 1, 1, true, false);
  std::vector<uint32_t> p = Pixels();
  const bool topBright = (AtRect(p, rect, 0.5f, 0.25f) & 0xFF00) > 0x8000;
  ASSERT_NE(topBright, (AtRect(p, rect, 0.5f, 0.75f) & 0xFF00) > 0x8000);
  COpinionGauge gauge;
  gauge.SetTexture(Texture("halves"));
  gauge.SetRect(rect);
  Clear();
  gauge.Render(1, false);
  p = Pixels();
  // The full gauge is green over the texture's bright half, dark over the other.
  EXPECT_EQ((AtRect(p, rect, 0.5f, 0.25f) & 0xFF00) > 0x8000, topBright) << std::hex << AtRect(p, rect, 0.5f, 0.25f);
  EXPECT_EQ((AtRect(p, rect, 0.5f, 0.75f) & 0xFF00) > 0x8000, !topBright) << std::hex << AtRect(p, rect, 0.5f, 0.75f);
  g_pResManager->UnloadList("Combat\\halves_test.xml");
}

TEST_F(OpinionBoardDraw, StarsLightOnlyTheFilledPart) {
  COpinionBoardEntry entry;
  entry.Setup(Entry());
  entry.SetPosition(600, 500, 1.0f / 635);
  entry.SetOpinion(0.25f);  // the bottom-right quarter
  COpinionGauge gauge;
  gauge.SetTexture(Texture("opinion"));
  gauge.SetRect(entry.GetRect());
  Clear();
  DrawScreenRect(Texture("portrait"), entry.GetRect(), 128, 128, 128, 128, 0, 0, 1, 1, true, false);
  gauge.Render(0.25f, false);
  const std::vector<uint32_t> plain = Pixels();
  Clear();
  entry.Render();
  const std::vector<uint32_t> starred = Pixels();
  const CScreenRect& r = entry.GetRect();
  // Outside the fill the portrait is untouched; inside, the stars add light.
  // (The star layers leave destination alpha behind: colours only.)
  EXPECT_EQ(AtRect(starred, r, 0.2f, 0.2f) & 0xFFFFFF, kPortrait & 0xFFFFFF);
  const uint32_t in = AtRect(starred, r, 0.8f, 0.8f), before = AtRect(plain, r, 0.8f, 0.8f);
  EXPECT_GT(in & 0xFF, before & 0xFF) << std::hex << in << " " << before;
}

// The star layers read destination alpha, so what they add must not hang on the
// alpha the frame held before the portrait: over a frame of alpha 0 and one of
// alpha 255 every pixel comes out alike, layers turned so that their corners reach
// past the portrait's included; and the alpha cleared for them is about the
// portrait, not the whole screen twice (what made the board cost 24 screens).
TEST_F(OpinionBoardDraw, StarLayersHangOnlyOnTheirOwnGauge) {
  const struct {
    float opinion;
    float seconds;  // of turning: a quarter turn a second each way
  } cases[] = {{0.25f, 0}, {1, 0.5f}, {0.6f, 0.3f}, {1, 0.15f}};
  for (const auto& c : cases) {
    COpinionBoardEntry entry;
    entry.Setup(Entry());
    entry.SetPosition(600, 500, 1.0f / 635);
    entry.SetOpinion(c.opinion);
    entry.Update(c.seconds);
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, kBackground & 0xFFFFFFu, 0, 0);
    entry.Render();
    const std::vector<uint32_t> overNone = Pixels();
    Clear();
    const int64_t fragments = CountFragments([&] { entry.Render(); });
    const std::vector<uint32_t> overFull = Pixels();
    int differing = 0, first = -1;
    for (size_t i = 0; i < overNone.size(); ++i)
      if ((overNone[i] ^ overFull[i]) & 0xFFFFFFu) {
        if (first < 0)
          first = static_cast<int>(i);
        ++differing;
      }
    EXPECT_EQ(differing, 0) << c.opinion << " after " << c.seconds << " s, first at (" << first % 800 << ", "
                            << first / 800 << ")";
    const CScreenRect& r = entry.GetRect();
    const double area = r.GetWidth2D() * 800 / 512 * r.GetHeight2D() * 600 / 256;
    ASSERT_GE(fragments, 0) << "the driver counts no fragments";
    EXPECT_LT(static_cast<double>(fragments), 16 * area) << c.opinion << ": portrait of " << area << " pixels";
  }
}

TEST_F(OpinionBoardDraw, IconsFanOutTowardsTheCentreAndLightAtTheirThresholds) {
  COpinionBoardEntry::SSetup s = Entry();
  s.tradeMood = 2;     // never: no icon
  s.learnMood = 0;     // always lit
  s.questMood = 0.6f;  // dim at 0.5
  s.gameIcon = Texture("icon");
  s.gameMood = 0.3f;
  SetBoardIcons(Texture("icon"), Texture("icon"), Texture("icon"));
  COpinionBoardEntry entry;
  entry.Setup(s);
  entry.SetPosition(900, 400, 1.0f / 635);
  entry.SetOpinion(0.5f);
  EXPECT_EQ(entry.GetIconCount(), 3);
  COpinionBoardEntry::SIcon icons[4];
  ASSERT_EQ(entry.GetIcons(icons), 3);
  const int kinds[3] = {1, 2, 3};
  const bool lit[3] = {true, false, true};
  const CScreenRect& r = entry.GetRect();
  const float mx = r.GetLeft2D() + r.GetWidth2D() / 2, my = r.GetTop2D() + r.GetHeight2D() / 2;
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(icons[k].kind, kinds[k]) << k;
    EXPECT_EQ(icons[k].lit, lit[k]) << k;
  }
  // The middle icon sits on the line to the screen centre (measured in portrait
  // widths and heights); its neighbours 22.5 degrees either side.
  const float toCentre = std::atan2(2048 - my, 2048 - mx);
  const float middle = std::atan2((icons[1].y - my) / r.GetHeight2D() * r.GetWidth2D(), icons[1].x - mx);
  EXPECT_NEAR(middle, toCentre, 1e-3f);
  const float a0 = std::atan2((icons[0].y - my) / r.GetHeight2D(), (icons[0].x - mx) / r.GetWidth2D());
  const float a1 = std::atan2((icons[1].y - my) / r.GetHeight2D(), (icons[1].x - mx) / r.GetWidth2D());
  EXPECT_NEAR(std::fabs(a0 - a1), 3.14159265f / 8, 1e-3f);
  // Lit icons at full strength, dim ones at 50 of 128, over the black screen.
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF000000u, 0, 0);
  entry.Render();
  const std::vector<uint32_t> p = Pixels();
  EXPECT_TRUE(Near(AtVirtual(p, icons[0].x, icons[0].y), 0xFFFFFFFFu)) << std::hex << AtVirtual(p, icons[0].x, icons[0].y);
  const uint32_t dim = AtVirtual(p, icons[1].x, icons[1].y);
  EXPECT_NEAR(static_cast<int>(dim & 0xFF), 50 * 255 / 128, 4) << std::hex << dim;
}

TEST_F(OpinionBoardDraw, NameLabelOnlyForAKnownName) {
  for (const char* name : {"Joe", "Stranger"}) {
    COpinionBoardEntry entry;
    entry.Setup(Entry(name));
    entry.SetPosition(600, 400, 1.0f / 635);
    entry.SetOpinion(0);
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF000000u, 0, 0);
    entry.Render();
    const CScreenRect& r = entry.GetRect();
    // Under the portrait, a tenth of its width in.
    const uint32_t label = AtRect(Pixels(), r, 0.5f, 1.07f);
    EXPECT_EQ((label & 0xFFFFFF) == 0, std::string(name) == "Stranger") << name << std::hex << " " << label;
  }
}

// The board over a file of villagers and a straight path.
class OpinionBoardColumn : public OpinionBoardDraw {
 protected:
  void SetUp() override {
    OpinionBoardDraw::SetUp();
    if (HasFatalFailure())
      return;
    SSplFile spline;
    spline.points = {QVec3(500, 0, 1100), QVec3(600, 0, 600), QVec3(700, 0, 100)};
    Data("DressingLuna\\spline.spl", WriteSpl(spline));
  }
  void WriteVillagers(const std::vector<SOpinionVillager>& villagers) {
    Data("DressingLuna\\Config\\Opinions.xml", WriteOpinionsFile(villagers));
  }
  static std::vector<SOpinionVillager> Twelve() {
    std::vector<SOpinionVillager> v(12);
    for (auto& villager : v) {
      villager.name = "Joe";
      villager.fileName = "portrait";
    }
    return v;
  }
};

TEST_F(OpinionBoardColumn, RecordsFromTheFile) {
  std::vector<SOpinionVillager> v = Twelve();
  v[0].name = std::string(300, 'x');
  v[1].minigame = "icon";
  v[1].gameMood = 45;
  v[2].realMiniGame = "HitIt";
  v[2].gameMood = 10;
  v[3].fileName = "nobody";
  v[4].realMiniGame = "Rabbits";  // not locked
  v.resize(13, v[5]);              // a thirteenth villager is ignored
  WriteVillagers(v);
  // The locks of the running game's save record count, neither the main menu's nor
  // the script variables a script has changed since the record was last written:
  // Hit It locked in the record is not offered though open on the menu and in its
  // variable; the rabbits open in the record are, though locked in both others.
  CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
  live.SetByte(CSaveSlot::OFS_GAME_LOCKS + 2, 0);  // "Rabbits"
  live.SetByte(CSaveSlot::OFS_GAME_LOCKS + 3, 1);  // "HitIt"
  CGameData::GetInstance()->SetGameLock("HitIt", 0);
  CGameData::GetInstance()->SetGameLock("Rabbits", 1);
  CDialogVars::GetInstance()->SetInt("HitIt.Lock", 0);
  CDialogVars::GetInstance()->SetInt("Rabbits.Lock", 1);
  CDressingNPC npcs[12];
  CDressingLuna::LoadNPCRecords(npcs);
  live.Reset();
  CGameData::GetInstance()->SetGameLock("Rabbits", 0);
  CDialogVars::GetInstance()->SetInt("Rabbits.Lock", 0);
  EXPECT_EQ(std::string(npcs[0].m_szName), std::string(254, 'x'));
  EXPECT_EQ(npcs[1].m_pGameIcon, Texture("icon"));
  EXPECT_FLOAT_EQ(npcs[1].m_fGameMood, 0.45f);
  EXPECT_EQ(npcs[0].m_pGameIcon, nullptr);
  EXPECT_FLOAT_EQ(npcs[2].m_fGameMood, 2) << "a locked game is never offered";
  EXPECT_FLOAT_EQ(npcs[4].m_fGameMood, 0.35f);
  EXPECT_EQ(npcs[3].m_pPortrait, nullptr);
  EXPECT_EQ(npcs[5].m_pPortrait, Texture("portrait"));

  // No file: every record empty.
  Data("DressingLuna\\Config\\Opinions.xml", "");
  CDressingNPC none[12];
  CDressingLuna::LoadNPCRecords(none);
  EXPECT_EQ(none[0].m_pPortrait, nullptr);
  EXPECT_STREQ(none[0].m_szName, "");
}

TEST_F(OpinionBoardColumn, NoPortraitNoEntry) {
  std::vector<SOpinionVillager> v = Twelve();
  v[7].fileName = "nobody";
  WriteVillagers(v);
  CDressingNPC npcs[12];
  CDressingLuna::LoadNPCRecords(npcs);
  COpinionTable table;
  COpinionBoard board;
  board.Setup(npcs, &table);
  ASSERT_TRUE(board.IsLoaded());
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(board.GetEntry(i).IsSetUp(), i != 7) << i;
  // Without records nothing is set up.
  COpinionBoard empty;
  empty.Setup(nullptr, &table);
  EXPECT_FALSE(empty.IsLoaded());
}

TEST_F(OpinionBoardColumn, ScrollGlidesExceptAcrossTheEnds) {
  WriteVillagers(Twelve());
  CDressingNPC npcs[12];
  CDressingLuna::LoadNPCRecords(npcs);
  COpinionTable table;
  COpinionBoard board;
  board.Setup(npcs, &table);
  for (int i = 0; i < 12; ++i)
    EXPECT_FLOAT_EQ(board.GetT(i), COpinionBoard::SLOT_T[i]) << i;
  const float x5 = board.GetEntry(5).GetX();
  ASSERT_TRUE(board.ScrollUp());
  EXPECT_FALSE(board.ScrollUp()) << "a second scroll while one runs";
  EXPECT_FALSE(board.ScrollDown());
  // The villager of slot 11 jumps to the path's start at once.
  EXPECT_EQ(board.GetSlot(11), 0);
  EXPECT_FLOAT_EQ(board.GetT(11), 0);
  board.Update(0.25f, -1, -1, 0, 1, true);
  EXPECT_NEAR(board.GetT(5), 0.35f + 0.5f * (0.46f - 0.35f), 1e-5f);
  EXPECT_TRUE(board.IsScrolling());
  board.Update(0.25f, -1, -1, 0, 1, true);
  EXPECT_FALSE(board.IsScrolling());
  EXPECT_FLOAT_EQ(board.GetT(5), 0.46f);
  EXPECT_NE(board.GetEntry(5).GetX(), x5);
  // Down again: slot 0 wraps to 11 and jumps to the end.
  ASSERT_TRUE(board.ScrollDown());
  EXPECT_EQ(board.GetSlot(11), 11);
  EXPECT_FLOAT_EQ(board.GetT(11), 1);
  board.Update(0.5f, -1, -1, 0, 1, true);
  EXPECT_FLOAT_EQ(board.GetEntry(5).GetX(), x5);

  // In widescreen every portrait sits 560 units further right.
  SetWidescreen(true);
  COpinionBoard wide;
  wide.Setup(npcs, &table);
  EXPECT_NEAR(wide.GetEntry(5).GetX(), x5 + 560, 1e-3f);
}

TEST_F(OpinionBoardColumn, OpinionsPreviewTheHighlightedItemUnlessAtOK) {
  WriteVillagers(Twelve());
  CDressingNPC npcs[12];
  CDressingLuna::LoadNPCRecords(npcs);
  COpinionTable table;
  table.SetPart(3, 1, 2, 0.9f, 0.0f);  // Joe loves top style 2
  COpinionBoard board;
  board.Setup(npcs, &table);
  SOutfitRecord worn[4] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {3, 0, 0, 1}};
  board.SetOutfit(worn);
  board.Update(0.016f, 1, 2, 0, 1, false);
  SOutfitRecord tried[4] = {worn[0], {1, 2, 0, 1}, worn[2], worn[3]};
  EXPECT_FLOAT_EQ(board.GetEntry(3).GetOpinion(), table.GetOpinion(3, tried));
  board.Update(0.016f, 1, 2, 0, 1, true);
  EXPECT_FLOAT_EQ(board.GetEntry(3).GetOpinion(), table.GetOpinion(3, worn));
  EXPECT_NE(table.GetOpinion(3, worn), table.GetOpinion(3, tried));
}

}  // namespace
