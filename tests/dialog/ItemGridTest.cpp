// Item grids: the honeycomb navigation under scripted keys and the mouse, loading
// and saving the copies, the money count-up and the item pop; the tooltip's timing
// and word wrap; and on real pixels a cell with its count, the pop flash inside the
// icon's shape and the tooltip panels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "dialog/CInventoryData.h"
#include "dialog/CItemTooltip.h"
#include "dialog/CLunaInventory.h"
#include "dialog/ItemTestData.h"
#include "game/CGameData.h"
#include "game/MainWindowProc.h"
#include "game/CMyFont.h"
#include "game/CSaveSlot.h"
#include "game/SaveDataFolder.h"
#include "support/GameShaders.h"
#include "support/ResourceWorld.h"
#include "support/SolidFont.h"

namespace {

// Luna's record is the one every grid reads: each test sets it and puts it back.
class ItemGridTest : public testing::Test {
 protected:
  void SetUp() override {
    LoadTestItems(m_folder.Dir());
    m_saved = *GetLunaInventory();
    m_savedStock = *CNPCInventoryTable::GetInstance()->Find("Joe");
    GetLunaInventory()->Clear();
    SetInventoryKeysOverride(&m_keys);
  }
  void TearDown() override {
    SetInventoryKeysOverride(nullptr);
    *GetLunaInventory() = m_saved;
    *CNPCInventoryTable::GetInstance()->Find("Joe") = m_savedStock;
    // The test items go: the next game reads the real ones again.
    CItemDatabase::GetInstance()->Clear();
  }
  // One frame with the key down, then one without it.
  void Press(CInventory2& grid, bool SInventoryKeys::*key) {
    m_keys = SInventoryKeys{};
    m_keys.*key = true;
    grid.Update(0.01f);
    m_keys = SInventoryKeys{};
    grid.Update(0.01f);
  }

  CSaveDataFolder m_folder;
  CGirlData m_saved;
  CNPCInventoryData m_savedStock;
  SInventoryKeys m_keys;
};
using ItemGridDeathTest = ItemGridTest;

struct SNavCase {
  const char* name;
  bool mission, quest;
  std::vector<bool SInventoryKeys::*> keys;
  int column, row, cell;
};
void PrintTo(const SNavCase& c, std::ostream* os) { *os << c.name; }

class GridNavigation : public ItemGridTest, public testing::WithParamInterface<SNavCase> {};

constexpr auto R = &SInventoryKeys::right;
constexpr auto L = &SInventoryKeys::left;
constexpr auto U = &SInventoryKeys::up;
constexpr auto D = &SInventoryKeys::down;

TEST_P(GridNavigation, KeysMoveAcrossTheHoneycomb) {
  const SNavCase& c = GetParam();
  if (c.mission)
    GetLunaInventory()->AddItem("map", 1);
  if (c.quest)
    GetLunaInventory()->AddItem("flower", 1);
  CLunaInventory grid(nullptr);
  grid.SetActive(true);
  for (auto key : c.keys)
    Press(grid, key);
  EXPECT_EQ(grid.GetCursorColumn(), c.column);
  EXPECT_EQ(grid.GetCursorRow(), c.row);
  EXPECT_EQ(grid.GetSelected(), c.cell);
}

INSTANTIATE_TEST_SUITE_P(
    Luna, GridNavigation,
    testing::Values(SNavCase{"StartsOnCell2WithoutReservedItems", false, false, {}, 1, 1, 2},
                    SNavCase{"UpFromTheTopRowDoesNothing", false, false, {U}, 1, 1, 2},
                    SNavCase{"StartsOnTheMissionItem", true, true, {}, 1, 0, 0},
                    SNavCase{"QuestOnlyStartsOnCell1", false, true, {}, 2, 0, 1},
                    SNavCase{"QuestOnlyUpFrom11FindsNoCell", false, true, {D, L, U}, 1, 1, 2},
                    SNavCase{"QuestOnlyUpFrom21ReachesCell1", false, true, {D, U}, 2, 0, 1},
                    SNavCase{"LeftEdge", false, false, {D, L, L}, 0, 2, 5},
                    SNavCase{"RightEdge", false, false, {D, R, R, R}, 3, 2, 8},
                    SNavCase{"DownFrom02ReachesCell9", false, false, {D, L, D}, 1, 3, 9},
                    SNavCase{"UpFrom02TakesTheOtherNeighbour", false, false, {D, L, U}, 1, 1, 2},
                    SNavCase{"DownFromAnOddRowKeepsTheColumn", false, false, {R, D}, 2, 2, 7},
                    SNavCase{"BottomRowStops", false, false, {D, D, R, R, D}, 3, 3, 11}),
    [](const testing::TestParamInfo<SNavCase>& info) { return std::string(info.param.name); });

TEST_F(ItemGridTest, TraderGridNavigationAndDirectionsOutOfRange) {
  CNPCInventory grid("JOE", nullptr);
  grid.SetActive(true);
  EXPECT_EQ(grid.GetSelected(), 0);
  Press(grid, D);  // even row: (0,1)
  EXPECT_EQ(grid.GetSelected(), 2);
  Press(grid, D);  // odd row: (0,2)
  EXPECT_EQ(grid.GetSelected(), 5);
  Press(grid, R);
  Press(grid, R);  // (2,2) has no cell
  EXPECT_EQ(grid.GetSelected(), 6);
  grid.Move(6);
  grid.Move(-1);
  EXPECT_EQ(grid.GetSelected(), 6);
  // A held key moves once and is ignored on the next frame.
  m_keys = SInventoryKeys{};
  m_keys.up = true;
  grid.Update(0.01f);
  EXPECT_EQ(grid.GetSelected(), 3);  // (1,2) even row: up-left is (1,1)
  grid.Update(0.01f);
  EXPECT_EQ(grid.GetSelected(), 3);
  grid.Update(0.01f);
  EXPECT_EQ(grid.GetSelected(), 1);
}

// The pointer takes the selection on a frame it moves onto a cell; resting there it
// leaves the keys theirs, and a pointer that rested on a cell since the grid was made
// (the screen opened under it) takes nothing.
TEST_F(ItemGridTest, AMovingPointerTakesTheSelectionAndARestingOneLeavesTheKeys) {
  const PLAT_POINT saved = g_MousePos;
  const int savedWidth = g_iScreenWidth, savedHeight = g_iScreenHeight;
  g_iScreenWidth = 800;
  g_iScreenHeight = 600;
  auto over = [](const CScreenRect& r) {  // the pixel at the rect's centre
    const float x = r.GetLeft2D() + r.GetWidth2D() / 2, y = r.GetTop2D() + r.GetHeight2D() / 2;
    return PLAT_POINT{static_cast<int>((x - 1792) * static_cast<float>(g_iScreenWidth) / 512),
                      static_cast<int>((y - 1920) * static_cast<float>(g_iScreenHeight) / 256)};
  };
  {
    CLunaInventory grid(nullptr);
    grid.SetActive(true);
    g_MousePos = over(grid.GetCell(10).m_rect);
    grid.Update(0.01f);
    EXPECT_EQ(grid.GetSelected(), 10);
    EXPECT_EQ(grid.GetCursorColumn(), 2);
    EXPECT_EQ(grid.GetCursorRow(), 3);
    Press(grid, L);  // the pointer still rests on cell 10
    EXPECT_EQ(grid.GetSelected(), 9);
    // An inactive grid takes neither the keys nor a moving pointer.
    grid.SetActive(false);
    g_MousePos = over(grid.GetCell(11).m_rect);
    Press(grid, R);
    EXPECT_EQ(grid.GetSelected(), 9);
  }
  {
    CLunaInventory probe(nullptr);
    g_MousePos = over(probe.GetCell(4).m_rect);
    CLunaInventory grid(nullptr);  // opened with the pointer on cell 4
    grid.SetActive(true);
    for (int i = 0; i < 3; ++i)
      grid.Update(0.01f);
    EXPECT_EQ(grid.GetSelected(), 2) << "a resting pointer took the selection";
    Press(grid, R);
    EXPECT_EQ(grid.GetSelected(), 3);
    Press(grid, R);  // onto the cell under the pointer and past it
    Press(grid, L);
    Press(grid, L);
    EXPECT_EQ(grid.GetSelected(), 2);
  }
  g_MousePos = saved;
  g_iScreenWidth = savedWidth;
  g_iScreenHeight = savedHeight;
}

TEST_F(ItemGridTest, GridsCopyTheirRecordsAndWriteThemBack) {
  CGirlData* luna = GetLunaInventory();
  luna->SetMoney(300);
  luna->AddItem("food", 3);
  luna->AddItem("flower", 1);
  CLunaInventory grid(nullptr, true);
  EXPECT_FALSE(grid.GetCell(0).IsActive());
  EXPECT_TRUE(grid.GetCell(1).IsActive());
  EXPECT_EQ(grid.GetCell(2).m_name, "food");
  EXPECT_EQ(grid.GetCell(2).m_iCount, 3);
  EXPECT_EQ(grid.GetMoney(), 300);
  EXPECT_TRUE(grid.HasRoomFor("anything"));
  grid.AddItem("FOOD", nullptr, 2);  // joins the cell in any letter case
  EXPECT_EQ(grid.GetCell(2).m_iCount, 5);
  grid.AddItem("berry", nullptr, 1);
  EXPECT_EQ(grid.GetCell(3).m_name, "berry");  // the reserved cell 0 is inactive
  grid.AddMoney(-500);
  EXPECT_EQ(grid.GetMoney(), 0);
  grid.SaveTo(*luna);
  EXPECT_EQ(luna->GetCount("food"), 5);
  EXPECT_EQ(luna->GetCount("berry"), 1);
  EXPECT_EQ(luna->GetMoney(), 0);

  // Beside a trader Luna's grid stands in the left half.
  CLunaInventory alone(nullptr);
  EXPECT_LT(grid.GetBackgroundRect().m_fOffsetX, alone.GetBackgroundRect().m_fOffsetX);

  // Every free cell taken: no room, and a new item is dropped.
  for (int i = 4; i < 12; ++i) {
    grid.GetCell(i).SetItem(("thing" + std::to_string(i)).c_str(), 0, nullptr);
    grid.GetCell(i).m_iCount = 1;
  }
  grid.GetCell(2).m_iCount = 0;
  grid.GetCell(2).m_name = "food";
  EXPECT_TRUE(grid.HasRoomFor("stone"));
  grid.GetCell(2).m_iCount = 1;
  EXPECT_FALSE(grid.HasRoomFor("stone"));
  EXPECT_TRUE(grid.HasRoomFor("BERRY"));
  grid.AddItem("stone", nullptr, 1);
  for (int i = 0; i < 12; ++i)
    EXPECT_NE(grid.GetCell(i).m_name, "stone");
}

TEST_F(ItemGridDeathTest, RefusesSmallRecordsEmptyLayoutsAndRetypingCells) {
  CNPCInventory grid("Joe", nullptr);
  CInventoryData small(3);
  EXPECT_EXIT(grid.LoadFrom(small, nullptr), testing::ExitedWithCode(1),
              "inventory2:0> Inventory record has 3 slots, the grid 7 cells");
  EXPECT_EXIT(grid.SaveTo(small), testing::ExitedWithCode(1), "Inventory record has 3 slots, the grid 7 cells");
  grid.GetCell(0).m_iCount = 2;
  EXPECT_EXIT(grid.GetCell(0).SetItem("food", 1, nullptr), testing::ExitedWithCode(1),
              "inventory2:174> Trying to change type of non-empty cell");

  class CEmptyGrid : public CInventory2 {
   public:
    CEmptyGrid() : CInventory2(2, 2, 0, 1, "none", 0) {}
    void BuildLayout() override { FindFirstCell(); }
    CInventoryData* GetData() override { return nullptr; }
    void Build() { Init(nullptr); }
  };
  CEmptyGrid empty;
  EXPECT_EXIT(empty.Build(), testing::ExitedWithCode(1), "inventory2:47> inventory grid empty");
}

TEST_F(ItemGridTest, AnUnknownTraderHasNoStock) {
  CNPCInventory grid("Luna", nullptr);
  EXPECT_EQ(grid.GetData(), nullptr);
  EXPECT_EQ(grid.GetCell(0).m_iCount, 0);
}

TEST_F(ItemGridTest, PendingMoneyCountsUpOverFiveSeconds) {
  GetLunaInventory()->SetMoney(100);
  CLunaInventory grid(nullptr);
  grid.SetPendingMoney(true);
  CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
  const int spent = live.GetInt(CSaveSlot::OFS_MOONS_SPENT);
  grid.AddMoney(50);
  grid.Update(2.5f);
  EXPECT_TRUE(grid.IsCountingUp());
  EXPECT_EQ(grid.GetShownMoney(), 125);
  EXPECT_EQ(grid.GetMoney(), 100);
  // Saving during the count-up already includes the delta.
  CGirlData copy;
  grid.SaveTo(copy);
  EXPECT_EQ(copy.GetMoney(), 150);
  grid.Update(2.5f);
  EXPECT_FALSE(grid.IsCountingUp());
  EXPECT_EQ(grid.GetMoney(), 150);
  EXPECT_EQ(grid.GetShownMoney(), 150);
  EXPECT_EQ(grid.GetPendingDelta(), 0);
  grid.AddMoney(-30);  // a new delta replaces the old; money paid counts as spent
  grid.AddMoney(-20);
  grid.Update(5.0f);
  EXPECT_EQ(grid.GetMoney(), 130);
  EXPECT_EQ(live.GetInt(CSaveSlot::OFS_MOONS_SPENT), spent + 50);
  live.SetInt(CSaveSlot::OFS_MOONS_SPENT, spent);
}

TEST_F(ItemGridTest, PendingItemsPopIntoTheirCells) {
  GetLunaInventory()->AddItem("food", 2);
  CLunaInventory grid(nullptr);
  grid.SetPendingMoney(true);
  grid.AddItem("food", nullptr, 3);
  EXPECT_TRUE(grid.IsPopping());
  EXPECT_EQ(grid.GetPopCell(), 2);
  EXPECT_EQ(grid.GetCell(2).m_iCount, 2);  // not yet
  grid.Update(0.1f);                        // u 0.25: rising
  EXPECT_EQ(grid.GetPopAlpha(), 128);
  EXPECT_NEAR(grid.GetPopScale(), 0.9f, 1e-5f);
  grid.Update(0.2f);  // u 0.75: v 0.5
  EXPECT_EQ(grid.GetPopAlpha(), 64);
  EXPECT_NEAR(grid.GetPopScale(), 1.15f, 1e-5f);
  grid.Update(0.15f);
  EXPECT_FALSE(grid.IsPopping());
  EXPECT_EQ(grid.GetCell(2).m_iCount, 5);
  // A new item takes the first free cell with count 0 at once.
  grid.AddItem("berry", nullptr, 1);
  EXPECT_EQ(grid.GetPopCell(), 3);
  EXPECT_EQ(grid.GetCell(3).m_name, "berry");
  EXPECT_EQ(grid.GetCell(3).m_iCount, 0);
}

TEST_F(ItemGridTest, TooltipWaitsThenFadesInAndRestartsOnAMove) {
  CNPCInventoryData* joe = CNPCInventoryTable::GetInstance()->Find("Joe");
  joe->Clear();
  joe->GetSlot(0) = {"food", 1};
  joe->GetSlot(1) = {"stone", 1};
  CNPCInventory grid("Joe", nullptr);
  grid.SetActive(true);
  const CItemTooltip* tip = grid.GetCell(0).m_pTooltip.get();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->GetSide(), 1);
  grid.Update(1.39f);
  EXPECT_EQ(tip->GetFade(), 0.0f);
  grid.Update(0.02f);
  EXPECT_GT(tip->GetFade(), 0.0f);
  grid.Update(0.99f);  // 2.4 s
  EXPECT_NEAR(tip->GetFade(), 1.0f, 1e-5f);
  grid.Update(5.0f);
  EXPECT_FLOAT_EQ(tip->GetTime(), CItemTooltip::DELAY + CItemTooltip::FADE_TIME);
  Press(grid, R);
  Press(grid, L);  // back on cell 0: its wait starts again
  EXPECT_LT(tip->GetTime(), 0.05f);
  // Switching the grid on restarts it too.
  grid.Update(2.0f);
  grid.SetActive(true);
  EXPECT_EQ(tip->GetTime(), 0.0f);
}

TEST(TooltipWrapTest, WordsFillLinesWithinTheirLimits) {
  // Every character one unit wide.
  auto measure = [](const std::string& s) { return static_cast<float>(s.size()); };
  using Lines = std::vector<std::string>;
  EXPECT_EQ(WrapTooltipText("aa bb cc dd", 6, 9, measure), (Lines{"aa bb ", "cc dd "}));
  EXPECT_EQ(WrapTooltipText("aa bbbb cc", 4, 100, measure), (Lines{"aa ", "bbbb cc "}));
  EXPECT_EQ(WrapTooltipText("unbreakable", 5, 20, measure), (Lines{"", "unbreakable "}));
  EXPECT_EQ(WrapTooltipText("  spaced   out  ", 100, 100, measure), (Lines{"spaced out "}));
  EXPECT_TRUE(WrapTooltipText("", 5, 5, measure).empty());
  EXPECT_TRUE(WrapTooltipText(nullptr, 5, 5, measure).empty());
}

TEST(TooltipFrameTest, BodyGrowsWithTheLinesAndMirrorsForTraders) {
  const float h = 10;
  EXPECT_FLOAT_EQ(CItemTooltipFrame(0, 0, 100, 10, h, 0, 0).GetBodyHeight(), 12.5f);
  EXPECT_FLOAT_EQ(CItemTooltipFrame(0, 0, 100, 10, h, 2, 0).GetBodyHeight(), 12.5f);  // 11.88 - 10 < 5
  EXPECT_FLOAT_EQ(CItemTooltipFrame(0, 0, 100, 10, h, 3, 0).GetBodyHeight(), 17.82f);
  CItemTooltipFrame right(0, 0, 100, 10, h, 1, 0), left(0, 0, 100, 10, h, 1, 1);
  for (int i = 0; i < CItemTooltipFrame::POINT_COUNT; ++i) {
    EXPECT_FLOAT_EQ(left.GetPoint(i)[0], -right.GetPoint(i)[0]);
    EXPECT_FLOAT_EQ(left.GetPoint(i)[1], right.GetPoint(i)[1]);
  }
}

// ---- pixels ----

constexpr uint32_t kClear = 0xFF000000u;

class ItemGridPixels : public CResourceWorld {
 protected:
  void SetUp() override {
    CopyGameShaders(m_dir);
    CResourceWorld::SetUp();
    LoadTestItems(m_dir);
    g_pVertexShaderManager = new CVertexShaderManager;
    g_pSpriteView = new CSpriteView;
    ASSERT_TRUE(Ostrel_FrameStart());
    m_saved = *GetLunaInventory();
    m_savedStock = *CNPCInventoryTable::GetInstance()->Find("Joe");
    GetLunaInventory()->Clear();
    LoadTextures();
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, kClear, 0, 0);
  }
  void TearDown() override {
    *GetLunaInventory() = m_saved;
    *CNPCInventoryTable::GetInstance()->Find("Joe") = m_savedStock;
    // The test items go: the next game reads the real ones again.
    CItemDatabase::GetInstance()->Clear();
    delete g_pSpriteView;
    g_pSpriteView = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    CResourceWorld::TearDown();
  }
  // "invitems": icon 63 blue, icon 8 black on its left half and transparent on its
  // right, every other icon green. "gui-num" 3 x 4 cells: digit 1 red, digit 2
  // yellow, the rest grey. "white_square" white.
  void LoadTextures() {
    SArgbImage icons{64, 64, std::vector<uint32_t>(64 * 64, 0xFF00FF00u)};
    for (unsigned y = 0; y < 8; ++y)
      for (unsigned x = 0; x < 8; ++x) {
        icons.pixels[(56 + y) * 64 + 56 + x] = 0xFF0000FFu;
        icons.pixels[(8 + y) * 64 + x] = x < 4 ? 0xFF000000u : 0x00000000u;
      }
    Data("Inv\\icons.tga", WriteTga(icons, true));
    SArgbImage digits{24, 32, std::vector<uint32_t>(24 * 32, 0xFF808080u)};
    for (unsigned y = 0; y < 8; ++y)
      for (unsigned x = 0; x < 8; ++x) {
        digits.pixels[y * 24 + 8 + x] = 0xFFFF0000u;   // digit 1: column 1, row 0
        digits.pixels[y * 24 + 16 + x] = 0xFFFFFF00u;  // digit 2: column 2, row 0
      }
    Data("Inv\\digits.tga", WriteTga(digits, true));
    Data("Inv\\white.tga", WriteTga(SArgbImage{4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu)}, true));
    List("Inv\\res.xml", {{"Texture", "invitems", "Inv\\icons.tga", {}},
                          {"Texture", "gui-num", "Inv\\digits.tga", {}},
                          {"Texture", "white_square", "Inv\\white.tga", {}}});
    ASSERT_TRUE(g_pResManager->LoadList("Inv\\res.xml"));
  }
  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> pixels;
    unsigned w = 0, h = 0;
    EXPECT_EQ(g_Engine.pDevice->ReadBackBuffer(&pixels, &w, &h), PLAT_OK);
    return pixels;
  }
  // The pixel at a point of the 2D virtual screen.
  static uint32_t At2D(const std::vector<uint32_t>& p, float x, float y) {
    const int px = static_cast<int>((x - 1792.0f) / 512.0f * 800.0f);
    const int py = static_cast<int>((y - 1920.0f) / 256.0f * 600.0f);
    return p[static_cast<size_t>(py) * 800 + px];
  }
  // The pixel at fractions (fx, fy) of a cell's rect.
  static uint32_t InRect(const std::vector<uint32_t>& p, const CScreenRect& r, float fx, float fy) {
    return At2D(p, r.GetLeft2D() + fx * r.GetWidth2D(), r.GetTop2D() + fy * r.GetHeight2D());
  }
  static void ExpectRgb(uint32_t argb, int r, int g, int b, const char* what, int tolerance = 6) {
    const int cr = (argb >> 16) & 0xFF, cg = (argb >> 8) & 0xFF, cb = argb & 0xFF;
    EXPECT_TRUE(std::abs(cr - r) <= tolerance && std::abs(cg - g) <= tolerance && std::abs(cb - b) <= tolerance)
        << what << ": got " << cr << "," << cg << "," << cb << " expected " << r << "," << g << "," << b;
  }
  CGirlData m_saved;
  CNPCInventoryData m_savedStock;
};

TEST_F(ItemGridPixels, ACellShowsItsIconAndCount) {
  CNPCInventoryData* joe = CNPCInventoryTable::GetInstance()->Find("Joe");
  joe->Clear();
  joe->GetSlot(0) = {"gem", 12};
  joe->GetSlot(1) = {"gem", 1};
  CNPCInventory grid("Joe", nullptr);
  grid.SetActive(true);
  grid.Render(nullptr, nullptr, nullptr);
  const std::vector<uint32_t> p = Pixels();
  const CScreenRect& twelve = grid.GetCell(0).m_rect;  // selected: full alpha
  ExpectRgb(InRect(p, twelve, 0.5f, 0.3f), 0, 0, 254, "icon above the digits");
  ExpectRgb(InRect(p, twelve, 1 - 0.2875f / 2, 0.58f + 0.19f), 254, 254, 0, "the 2 at the right edge");
  ExpectRgb(InRect(p, twelve, 1 - 0.2875f * 1.5f, 0.58f + 0.19f), 254, 0, 0, "the 1 left of it");
  ExpectRgb(InRect(p, twelve, 1 - 0.2875f * 2.5f, 0.58f + 0.19f), 0, 0, 254, "no third digit");
  // Count 1 draws no digits; other cells are drawn at half alpha.
  const CScreenRect& one = grid.GetCell(1).m_rect;
  ExpectRgb(InRect(p, one, 1 - 0.2875f / 2, 0.58f + 0.19f), 0, 0, 127, "no digit for one", 8);
  ExpectRgb(InRect(p, one, 0.5f, 0.3f), 0, 0, 127, "half alpha", 8);
  ExpectRgb(InRect(p, grid.GetCell(2).m_rect, 0.5f, 0.5f), 0, 0, 0, "empty cell");
}

TEST_F(ItemGridPixels, ThePopFlashCoversOnlyTheIconsShape) {
  CLunaInventory grid(nullptr);
  grid.SetPendingMoney(true);
  grid.AddItem("berry", nullptr, 1);  // icon 8
  grid.Update(0.2f);                  // u 0.5: scale 1.3, flash at full strength
  ASSERT_EQ(grid.GetPopAlpha(), 128);
  grid.Render(nullptr, nullptr, nullptr);
  const std::vector<uint32_t> p = Pixels();
  const CScreenRect& r = grid.GetCell(grid.GetPopCell()).m_rect;
  ExpectRgb(InRect(p, r, 0.25f, 0.5f), 254, 254, 254, "flash over the opaque half");
  ExpectRgb(InRect(p, r, 0.75f, 0.5f), 0, 0, 0, "nothing over the transparent half");
  ExpectRgb(InRect(p, r, -0.25f, 0.5f), 0, 0, 0, "beside the icon, scaled by 1.3");
}

// The counted-up money's delta is printed in (128, 254, 128) when money comes and
// (254, 128, 128) when it goes, on the font's 0..128 scale, fading as it rises.
TEST_F(ItemGridPixels, TheCountUpsDeltaTakesItsColours) {
  Data("Fonts\\solid.fnt", SolidFont());
  CMyFont font("Fonts\\solid.fnt"), expected("Fonts\\solid.fnt");
  GetLunaInventory()->SetMoney(100);
  CLunaInventory grid(nullptr);
  grid.SetActive(true);
  grid.SetPendingMoney(true);
  struct SCase {
    int delta, r, g, b;
  };
  for (const SCase& c : {SCase{50, 128, 254, 128}, SCase{-50, 254, 128, 128}}) {
    grid.AddMoney(c.delta);
    grid.Update(2.5f);  // half way: the delta at half the grid's alpha
    grid.Render(&font, &font, &font);
    expected.SetColor(c.r, c.g, c.b, 0);
    EXPECT_EQ(font.GetColor() & 0x00FFFFFFu, expected.GetColor() & 0x00FFFFFFu) << c.delta;
  }
}

// A grid that hands the keys over (Tab on the trade screen) takes its tooltip away:
// only the grid with the keys shows one, so the two never overlap.
TEST_F(ItemGridPixels, OnlyTheGridWithTheKeysShowsItsTooltip) {
  CNPCInventoryData* joe = CNPCInventoryTable::GetInstance()->Find("Joe");
  joe->Clear();
  joe->GetSlot(0) = {"gem", 1};
  CNPCInventory grid("Joe", nullptr);
  grid.SetActive(true);
  grid.Update(3.0f);
  const CScreenRect& cell = grid.GetCell(0).m_rect;
  const float cw = cell.GetWidth2D(), h = 0.8f * cell.GetHeight2D();
  const float bodyX = cell.GetLeft2D() + cw / 2 - 5 * cw / 2, bodyY = cell.GetTop2D() + cell.GetHeight2D() / 2 + 1.6f * h;
  grid.Render(nullptr, nullptr, nullptr);
  ExpectRgb(At2D(Pixels(), bodyX, bodyY), 176, 126, 57, "the tooltip's body", 8);
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, kClear, 0, 0);
  grid.SetActive(false);
  grid.Render(nullptr, nullptr, nullptr);
  ExpectRgb(At2D(Pixels(), bodyX, bodyY), 0, 0, 0, "no tooltip without the keys");
}

TEST_F(ItemGridPixels, TooltipPanelsInTheirSchemes) {
  CScreenRect cell;
  cell.m_fAnchorX = 0.5f;
  cell.m_fOffsetX = -0.1f;
  cell.m_fOffsetY = 0.5f;
  cell.m_fWidth = cell.m_fHeight = CInventory2::CELL_SIZE;
  CItemTooltip luna("Caption", "", cell, 0, false, nullptr);
  luna.Update(1.0f);
  luna.Render(nullptr, nullptr);
  std::vector<uint32_t> p = Pixels();
  ExpectRgb(InRect(p, cell, 0.5f, 0.5f), 0, 0, 0, "nothing before the delay");
  luna.Update(1.4f);
  luna.Render(nullptr, nullptr);
  p = Pixels();
  const float cw = cell.GetWidth2D(), ch = cell.GetHeight2D();
  const float ax = cell.GetLeft2D() + cw / 2, ay = cell.GetTop2D() + ch / 2;
  const float w = 5 * cw, h = 0.8f * ch, w0 = 0.8f * 0.8660254f * cw;
  ExpectRgb(At2D(p, ax + w0 + 1, ay), 142, 195, 245, "caption band next to the cell", 8);
  ExpectRgb(At2D(p, ax + w - 1, ay), 75, 166, 246, "caption band's outer end", 8);
  ExpectRgb(At2D(p, ax + w / 2, ay + h + 0.6f * h), 9, 3, 69, "body", 8);
  ExpectRgb(At2D(p, ax - w / 2, ay + h + 0.6f * h), 0, 0, 0, "nothing to the left");

  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, kClear, 0, 0);
  CItemTooltip trader("Caption", "", cell, 1, true, nullptr);
  trader.Update(3.0f);
  trader.Render(nullptr, nullptr);
  p = Pixels();
  ExpectRgb(At2D(p, ax - w0 - 1, ay), 176, 126, 57, "trader's band next to the cell", 8);
  ExpectRgb(At2D(p, ax - w / 2, ay + h + 0.6f * h), 176, 126, 57, "trader's body", 8);
  ExpectRgb(At2D(p, ax + w / 2, ay + h + 0.6f * h), 0, 0, 0, "nothing to the right");
}

}  // namespace
