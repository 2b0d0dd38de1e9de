// The battle interface: the layout file read into the part table, the part
// rectangles at 4:3 and 16:9, the opening and closing sequence, the support-bar
// slides, portrait brightness, what is present on the pages, the page changes,
// highlighting, the statistics panels, and the drawing of the opening, a mirrored
// End part and a world battle without Matt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Debug/VarManager/CDebugConsole.h"
#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Ostrel_src/CTextConsole.h"
#include "combat/CCombatGUI.h"
#include "combat/CCombatGUIWidgets.h"
#include "combat/CombatGUITestSupport.h"
#include "game/GameServices.h"
#include "minigames/common/CGlowBar.h"
#include "tools/formats/InterfaceFiles.h"

namespace {

const char kLayout[] = "Combat\\InWorld\\Config\\interface.xml";

// What the interface asks of the level numbers and energy rows.
class RecordingWidgets : public CCombatGUIFighterWidgets {
 public:
  void Create(const CCombatGUI&, CTexture* digits) override {
    ++created;
    this->digits = digits;
  }
  void Destroy() override { ++destroyed; }
  void SetPetEnergyHighlight(int cells) override { highlight = cells; }
  void RenderLevel(int side, int level, uint8_t r, uint8_t g, uint8_t b) override {
    levels.push_back({side, level, r, g, b});
  }
  void RenderEnergy(int side, int count) override { energies.push_back({side, count}); }

  struct SLevel {
    int side, level;
    uint8_t r, g, b;
  };
  int created = 0, destroyed = 0, highlight = -2;
  CTexture* digits = nullptr;
  std::vector<SLevel> levels;
  std::vector<std::pair<int, int>> energies;
};

// A statistics panel as the interface drives it.
struct FakePanel {
  int state = 0, side = 0, shows = 0, hides = 0;
  int GetState() const { return state; }
  int GetSide() const { return side; }
  void Show(int s) {
    side = s;
    state = 2;
    ++shows;
  }
  void Hide() {
    state = 3;
    ++hides;
  }
};

class CombatGUI : public CombatGUIWorld {
 protected:
  void TearDown() override {
    g_DebugVarManager.Unload();  // the slide factors point into the interfaces
    CombatGUIWorld::TearDown();
  }
  // 145 parts, every leaf part with a texture; the parts given replace their defaults.
  static std::vector<SInterfacePart> Layout(const std::vector<std::pair<int, SInterfacePart>>& changes = {}) {
    std::vector<SInterfacePart> parts(145);
    for (int i = 0; i < 145; ++i) {
      parts[static_cast<size_t>(i)].x = static_cast<float>(i);
      parts[static_cast<size_t>(i)].y = 10;
      parts[static_cast<size_t>(i)].width = 20;
      parts[static_cast<size_t>(i)].height = 10;
    }
    for (int i : {66, 67, 68, 69, 106, 107, 108, 109, 110, 111, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141,
                  142})
      parts[static_cast<size_t>(i)].texture = "white";
    for (const auto& [index, part] : changes)
      parts[static_cast<size_t>(index)] = part;
    return parts;
  }
  void WriteLayout(const std::vector<SInterfacePart>& parts) { Data(kLayout, WriteInterfaceFile(parts)); }
  void MakeGUI(CCombatGUI& gui, const std::vector<SInterfacePart>& parts) {
    WriteLayout(parts);
    gui.SetFighterWidgets(&m_widgets);
    gui.Create();
  }
  static void Run(CCombatGUI& gui, float seconds, float dt = 0.125f) {
    for (float t = 0; t < seconds - 1e-4f; t += dt)
      gui.Update(dt);
  }
  static SInterfacePart Part(float x, float y, float w, float h, const char* h_align, const char* v_align,
                             const char* texture = "") {
    SInterfacePart p;
    p.x = x;
    p.y = y;
    p.width = w;
    p.height = h;
    p.hAlignment = h_align;
    p.vAlignment = v_align;
    p.texture = texture;
    return p;
  }

  RecordingWidgets m_widgets;
};

TEST(CombatGUIAlignment, LastMatchOfStartCenterEndWins) {
  const struct {
    const char* text;
    int want;
  } cases[] = {{"Start", 0}, {"Center", 1}, {"End", 2}, {"Unknown", 0}, {"", 0},
               {"EndStart", 2}, {"CenterStart", 1}, {"StartCenter", 1}, {"end", 0}, {"HEnd", 2}};
  for (const auto& c : cases)
    EXPECT_EQ(ParseCombatGUIAlignment(c.text), c.want) << c.text;
  EXPECT_EQ(ParseCombatGUIAlignment(nullptr), 0);
}

// Each case in design units: the edge a part keeps its distance from and where
// its rectangle lies, at 4:3 and at 16:9.
TEST(CombatGUIRects, PartsKeepTheirDistanceFromTheirEdge) {
  const struct {
    int h, v;
    float x, y, w, h_size;
    // Design units from the edge (or centre) the part keeps its distance from.
    float left, top, width, height;
    bool fromRight, fromCentre;
  } cases[] = {
      // End: x 700, width 40 spans 20..60 left of the right edge, mirrored (negative width).
      {2, 0, 700, 30, 40, 16, -20, 30, -40, 16, true, false},
      {0, 0, 25, 40, 50, 20, 25, 40, 50, 20, false, false},
      // Center: x is the part's middle, measured from 360; y from 256.
      {1, 1, 360, 256, 100, 64, -50, -32, 100, 64, false, true},
      {1, 2, 400, 500, 80, 24, 0, -12, 80, -24, false, true},
  };
  for (bool wide : {false, true}) {
    SetWidescreen(wide);
    const float aspect = GetAspectRatio();
    for (const auto& c : cases) {
      SCombatGUIPart part;
      part.m_iHAlignment = c.h;
      part.m_iVAlignment = c.v;
      part.m_vPosition = QVec3(c.x, c.y, 0);
      part.m_fWidth = c.w;
      part.m_fHeight = c.h_size;
      const CScreenRect r = part.GetRect();
      // One design unit is 1 / aspect virtual units across and 0.5 down.
      float left = (r.GetLeft2D() - 1792) * aspect;
      if (c.fromRight)
        left = (r.GetLeft2D() - 2304) * aspect;
      if (c.fromCentre)
        left = (r.GetLeft2D() - 2048) * aspect;
      EXPECT_NEAR(left, c.left, 1e-2f) << "x " << c.x << " wide " << wide;
      EXPECT_NEAR(r.GetWidth2D() * aspect, c.width, 1e-2f);
      float top = (r.GetTop2D() - 1920) * 2;
      if (c.v == 1)
        top = (r.GetTop2D() - 2048) * 2;
      if (c.v == 2)
        top = (r.GetTop2D() - 2176) * 2;
      EXPECT_NEAR(top, c.top, 1e-2f) << "y " << c.y;
      EXPECT_NEAR(r.GetHeight2D() * 2, c.height, 1e-2f);
    }
  }
  SetWidescreen(false);
  // The mirrored copy of a Start part: x becomes 720 - x and End-aligned, so it lies
  // as far from the right edge as the part from the left, turned around.
  SCombatGUIPart start;
  start.m_vPosition = QVec3(30, 0, 0);
  start.m_fWidth = 50;
  const SCombatGUIPart mirrored = start.Mirrored();
  EXPECT_EQ(mirrored.m_iHAlignment, SCombatGUIPart::ALIGN_END);
  EXPECT_FLOAT_EQ(mirrored.m_vPosition.x, 690);
  const CScreenRect r = mirrored.GetRect();
  EXPECT_NEAR(2304 - r.GetLeft2D(), start.GetRect().GetLeft2D() - 1792, 1e-3f);
  EXPECT_NEAR(r.GetWidth2D(), -start.GetRect().GetWidth2D(), 1e-3f);
}

TEST_F(CombatGUI, ReadsThePartsOfTheLayoutFile) {
  LoadTextures({{"white", {0xFFFFFFFFu, 0xFFFFFFFFu}}, {"second", {0xFF00FF00u, 0xFF00FF00u}}});
  SInterfacePart special = Part(700, 12.5f, 40, 8, "HEnd", "VCenter", "white");
  special.z = 3;
  special.texture2 = "second";
  SInterfacePart missing = Part(1, 2, 3, 4, "Start", "End", "nosuchtexture");
  for (bool childForm : {false, true}) {
    Data(kLayout, WriteInterfaceFile(Layout({{5, special}, {144, missing}}), childForm));
    CCombatGUI gui;
    ASSERT_TRUE(gui.LoadLayout(kLayout));
    const SCombatGUIPart& p = gui.GetPart(5);
    EXPECT_EQ(p.m_vPosition, QVec3(700, 12.5f, 3));
    EXPECT_FLOAT_EQ(p.m_fWidth, 40);
    EXPECT_FLOAT_EQ(p.m_fHeight, 8);
    EXPECT_EQ(p.m_iHAlignment, SCombatGUIPart::ALIGN_END);
    EXPECT_EQ(p.m_iVAlignment, SCombatGUIPart::ALIGN_CENTER);
    EXPECT_EQ(p.m_pTexture, Texture("white"));
    EXPECT_EQ(p.m_pTexture2, Texture("second"));
    EXPECT_EQ(p.m_byColour[0], 128);
    EXPECT_EQ(gui.GetPart(144).m_pTexture, nullptr) << "a texture that is not loaded";
    EXPECT_EQ(gui.GetPart(144).m_iVAlignment, SCombatGUIPart::ALIGN_END);
    EXPECT_EQ(gui.GetPart(7).m_pTexture, nullptr);
    EXPECT_FLOAT_EQ(gui.GetPart(7).m_vPosition.x, 7);
  }
}

// Defaults of a part written with nothing but its element: 0 0 0, sizes 0, Start,
// no textures.
TEST_F(CombatGUI, PartsWithoutValuesTakeTheDefaults) {
  Data(kLayout, "<Interface>\r\n  <Part />\r\n  <Part Width=\"5\" HAlignment=\"End\" />\r\n</Interface>\r\n");
  CCombatGUI gui;
  ASSERT_TRUE(gui.LoadLayout(kLayout));
  EXPECT_EQ(gui.GetPart(0).m_vPosition, QVec3(0, 0, 0));
  EXPECT_FLOAT_EQ(gui.GetPart(0).m_fWidth, 0);
  EXPECT_EQ(gui.GetPart(0).m_iHAlignment, 0);
  EXPECT_EQ(gui.GetPart(0).m_pTexture, nullptr);
  EXPECT_FLOAT_EQ(gui.GetPart(1).m_fWidth, 5);
  EXPECT_EQ(gui.GetPart(1).m_iHAlignment, 2);
}

// More than 145 parts do not fit: the rest is ignored, with a debug-console line.
TEST_F(CombatGUI, PartsBeyondTheTableAreIgnored) {
  std::vector<SInterfacePart> parts = Layout();
  for (int i = 0; i < 5; ++i)
    parts.push_back(Part(999, 999, 1, 1, "Start", "Start", "white"));
  WriteLayout(parts);
  GetDebugConsole()->Clear();
  CCombatGUI gui;
  ASSERT_TRUE(gui.LoadLayout(kLayout));
  EXPECT_FLOAT_EQ(gui.GetPart(144).m_vPosition.x, 144);
  ASSERT_EQ(GetDebugConsole()->GetLineCount(), 1);
  EXPECT_NE(std::string(GetDebugConsole()->GetLine(0)).find("5 extra parts ignored"), std::string::npos)
      << GetDebugConsole()->GetLine(0);
}

// A missing file (or one without "Interface") leaves every part empty; the
// interface still works, draws nothing, and its menus answer.
TEST_F(CombatGUI, MissingLayoutDrawsNothing) {
  for (const char* text : {"", "<Other>\r\n  <Part TextureName=\"white\" />\r\n</Other>\r\n"}) {
    LoadTextures({{"white", {0xFFFFFFFFu, 0xFFFFFFFFu}}});
    if (*text)
      Data(kLayout, text);
    CCombatGUI gui;
    EXPECT_FALSE(gui.LoadLayout(kLayout));
    gui.SetFighterWidgets(&m_widgets);
    gui.Create();
    EXPECT_TRUE(gui.IsCreated());
    EXPECT_EQ(gui.GetPart(0).m_pTexture, nullptr);
    gui.StartOpening();
    gui.ShowPetAttackMenu();
    gui.ShowLunaSupportBar();
    Run(gui, 2);
    EXPECT_EQ(gui.GetState(), CCombatGUI::STATE_OPEN);
    Clear();
    gui.Render();
    const std::vector<uint32_t> p = Pixels();
    int drawn = 0;
    for (uint32_t px : p)
      drawn += !Near(px, kBackground);
    EXPECT_EQ(drawn, 0);
    g_pResManager->UnloadList("Combat\\gui_test.xml");
  }
}

// "gui-num" missing: the level widgets are made without digits (and draw nothing).
TEST_F(CombatGUI, DigitTextureGoesToTheLevelWidgets) {
  CCombatGUI without;
  MakeGUI(without, Layout());
  EXPECT_EQ(m_widgets.created, 1);
  EXPECT_EQ(m_widgets.digits, nullptr);
  LoadTextures({{"gui-num", {0xFFFFFFFFu, 0xFFFFFFFFu}}});
  CCombatGUI with;
  MakeGUI(with, Layout());
  EXPECT_EQ(m_widgets.digits, Texture("gui-num"));
  with.Destroy();
  EXPECT_EQ(m_widgets.destroyed, 1);
  with.Destroy();
  EXPECT_EQ(m_widgets.destroyed, 1) << "only once";
}

// The real widgets: energy rows from parts 31..40 and 51..60 over 21..30 and
// 41..50 with the cell and background textures of part 122, level numbers at parts
// 64 and 65 sized by part 64's width; the highlight reaches the pet's row only.
TEST_F(CombatGUI, FighterWidgetsArePlacedFromThePartTable) {
  LoadTextures({{"gui-num", {0xFFFFFFFFu, 0xFFFFFFFFu}}, {"cell", {0xFF00FF00u, 0xFF00FF00u}}, {"cellback", {0xFF202020u, 0xFF202020u}}});
  SInterfacePart textures;
  textures.texture = "cell";
  textures.texture2 = "cellback";
  SInterfacePart level;
  level.x = 300;
  level.y = 40;
  level.width = 24;
  level.height = 24;
  CCombatGUIWidgets widgets;
  CCombatGUI gui;
  WriteLayout(Layout({{CCombatGUIWidgets::CELL_TEXTURES, textures}, {CCombatGUIWidgets::PET_LEVEL, level}}));
  gui.SetFighterWidgets(&widgets);
  gui.Create();
  for (int side = 0; side < 2; ++side) {
    ASSERT_NE(widgets.GetEnergy(side), nullptr);
    ASSERT_NE(widgets.GetLevel(side), nullptr);
    EXPECT_FALSE(widgets.GetLevel(side)->IsFontMode());
  }
  EXPECT_FLOAT_EQ(widgets.GetLevel(0)->GetPosition().x, 300);
  EXPECT_FLOAT_EQ(widgets.GetLevel(1)->GetPosition().x, 65);  // the sample layout puts part i at x = i
  // Each row's first cell and background sit where their parts are, at their sizes.
  const CScreenRect cell = widgets.GetEnergy(0)->GetCellRect(0), back = widgets.GetEnergy(0)->GetBackgroundRect(0);
  EXPECT_GT(cell.GetWidth2D(), 0);
  EXPECT_NE(cell.GetLeft2D(), widgets.GetEnergy(0)->GetCellRect(1).GetLeft2D());
  EXPECT_NE(cell.GetLeft2D(), back.GetLeft2D());
  widgets.SetPetEnergyHighlight(2);
  EXPECT_EQ(widgets.GetEnergy(0)->GetHighlight(), 2);
  EXPECT_EQ(widgets.GetEnergy(1)->GetHighlight(), -1);
  widgets.RenderLevel(0, 150, 128, 0, 0);
  EXPECT_EQ(widgets.GetLevel(0)->GetLevel(), 99);
  widgets.RenderLevel(2, 5, 128, 128, 128);  // no such side: nothing
  gui.Destroy();
  EXPECT_EQ(widgets.GetEnergy(0), nullptr);
  EXPECT_EQ(widgets.GetLevel(1), nullptr);
}

TEST_F(CombatGUI, OpensAndClosesInHalfSecondSteps) {
  CCombatGUI gui;
  MakeGUI(gui, Layout());
  EXPECT_EQ(gui.GetState(), CCombatGUI::STATE_OPENING);
  Run(gui, 1);
  EXPECT_EQ(gui.GetSlideFactor(CCombatGUI::LEFT_UPPER_CIRCLE), 0) << "not running before StartOpening";
  gui.StartOpening();
  Run(gui, 0.25f);
  for (int s : {CCombatGUI::LEFT_UPPER_CIRCLE, CCombatGUI::RIGHT_UPPER_CIRCLE})
    EXPECT_FLOAT_EQ(gui.GetSlideFactor(s), 0.5f);
  EXPECT_EQ(gui.GetSlideFactor(CCombatGUI::LEFT_UPPER_BORDER), 0);
  Run(gui, 0.5f);
  for (int s : {CCombatGUI::LEFT_UPPER_CIRCLE, CCombatGUI::RIGHT_UPPER_CIRCLE})
    EXPECT_FLOAT_EQ(gui.GetSlideFactor(s), 1);
  for (int s : {CCombatGUI::LEFT_UPPER_BORDER, CCombatGUI::RIGHT_UPPER_BORDER})
    EXPECT_FLOAT_EQ(gui.GetSlideFactor(s), 0.5f);
  EXPECT_FALSE(gui.AreFighterBarsShown(0));
  EXPECT_FALSE(gui.AreFighterBarsShown(1));
  Run(gui, 0.25f);
  EXPECT_TRUE(gui.AreFighterBarsShown(0)) << "the health bars come once the borders are in";
  EXPECT_TRUE(gui.AreFighterBarsShown(1));
  EXPECT_EQ(gui.GetSlideFactor(CCombatGUI::LEFT_LOWER_CIRCLE), 0);
  EXPECT_EQ(gui.GetState(), CCombatGUI::STATE_OPENING);
  Run(gui, 0.5f);
  EXPECT_EQ(gui.GetState(), CCombatGUI::STATE_OPEN);
  for (int s = 0; s < CCombatGUI::SLIDE_COUNT; ++s)
    EXPECT_EQ(gui.GetSlideFactor(s), 1);

  // Closing runs the other way round: lower circles, borders, upper circles.
  gui.StartClosing();
  EXPECT_EQ(gui.GetSupportFrameFactor(CCombatGUI::SIDE_LUNA), 1);
  Run(gui, 0.25f);
  EXPECT_FLOAT_EQ(gui.GetSlideFactor(CCombatGUI::LEFT_LOWER_CIRCLE), 0.5f);
  EXPECT_FLOAT_EQ(gui.GetSlideFactor(CCombatGUI::RIGHT_LOWER_CIRCLE), 0.5f);
  EXPECT_EQ(gui.GetSlideFactor(CCombatGUI::LEFT_UPPER_BORDER), 1);
  Run(gui, 0.5f);
  EXPECT_FLOAT_EQ(gui.GetSlideFactor(CCombatGUI::LEFT_UPPER_BORDER), 0.5f);
  EXPECT_FALSE(gui.AreFighterBarsShown(0));
  EXPECT_EQ(gui.GetSlideFactor(CCombatGUI::LEFT_LOWER_CIRCLE), 0);
  EXPECT_EQ(gui.GetSlideFactor(CCombatGUI::LEFT_UPPER_CIRCLE), 1);
  Run(gui, 0.75f);
  EXPECT_EQ(gui.GetState(), CCombatGUI::STATE_CLOSED);
  for (int s = 0; s < CCombatGUI::SLIDE_COUNT; ++s)
    EXPECT_EQ(gui.GetSlideFactor(s), 0);
}

TEST_F(CombatGUI, SupportBarsSlideInAndOut) {
  CCombatGUI gui;
  MakeGUI(gui, Layout({{129, Part(100, 400, 60, 10, "Start", "Start")}}));
  CGlowBar* bar = gui.GetBar(CCombatGUI::BAR_LUNA_SUPPORT);
  EXPECT_FALSE(gui.IsSupportBarVisible(CCombatGUI::SIDE_LUNA));
  gui.ShowLunaSupportBar();
  EXPECT_TRUE(gui.IsSupportBarVisible(CCombatGUI::SIDE_LUNA));
  EXPECT_EQ(gui.GetSupportBarState(CCombatGUI::SIDE_LUNA), CCombatGUI::BAR_APPEARING);
  gui.Update(0.1f);
  // From (-(x + w), y) halfway to the part's position.
  EXPECT_NEAR(bar->GetPosition().x, (-160 + 100) / 2.0f, 1e-3f);
  EXPECT_FLOAT_EQ(bar->GetPosition().y, 400);
  EXPECT_NEAR(gui.GetSupportFrameFactor(CCombatGUI::SIDE_LUNA), 0.5f, 1e-5f);
  gui.Update(0.15f);
  EXPECT_EQ(gui.GetSupportBarState(CCombatGUI::SIDE_LUNA), CCombatGUI::BAR_SHOWN);
  EXPECT_FLOAT_EQ(bar->GetPosition().x, 100);
  gui.ShowLunaSupportBar();  // shown: ignored
  EXPECT_EQ(gui.GetSupportBarState(CCombatGUI::SIDE_LUNA), CCombatGUI::BAR_SHOWN);
  gui.HideLunaSupportBar();
  gui.Update(0.05f);
  EXPECT_NEAR(gui.GetSupportFrameFactor(CCombatGUI::SIDE_LUNA), 0.75f, 1e-5f);
  gui.Update(0.2f);
  EXPECT_EQ(gui.GetSupportBarState(CCombatGUI::SIDE_LUNA), CCombatGUI::BAR_HIDDEN);
  EXPECT_FALSE(gui.IsSupportBarVisible(CCombatGUI::SIDE_LUNA));
  EXPECT_FLOAT_EQ(bar->GetPosition().x, -160);
  gui.HideLunaSupportBar();  // hidden: ignored
  EXPECT_EQ(gui.GetSupportBarState(CCombatGUI::SIDE_LUNA), CCombatGUI::BAR_HIDDEN);
  gui.ShowMattSupportBar();
  EXPECT_EQ(gui.GetSupportBarState(CCombatGUI::SIDE_MATT), CCombatGUI::BAR_APPEARING);
}

TEST_F(CombatGUI, PortraitsEaseTowardTheirBrightness) {
  CCombatGUI gui;
  gui.SetEnemyType(7);
  MakeGUI(gui, Layout());
  EXPECT_EQ(gui.GetEnemyPortraitPart(), 8);
  gui.SetPortraitDim(CCombatGUI::PORTRAIT_PET);
  gui.SetPortraitDim(CCombatGUI::PORTRAIT_ENEMY);
  gui.Update(0.01f);
  // 1 + (0.75 - 1) x 10 x 0.01
  EXPECT_NEAR(gui.GetPortraitBrightness(CCombatGUI::PORTRAIT_PET), 0.975f, 1e-6f);
  EXPECT_EQ(gui.GetPart(0).m_byColour[0], 124);
  EXPECT_EQ(gui.GetPart(8).m_byColour[2], 124);
  EXPECT_EQ(gui.GetPart(8).m_byColour[3], 128) << "alpha stays";
  EXPECT_EQ(gui.GetPart(10).m_byColour[0], 128);
  EXPECT_EQ(gui.GetPart(1).m_byColour[0], 128) << "not the enemy's portrait";
  Run(gui, 2, 0.05f);
  EXPECT_NEAR(gui.GetPortraitBrightness(CCombatGUI::PORTRAIT_PET), 0.75f, 1e-3f);
  gui.CloseSupportMenus();
  Run(gui, 2, 0.05f);
  EXPECT_NEAR(gui.GetPortraitBrightness(CCombatGUI::PORTRAIT_ENEMY), 1, 1e-3f);
  for (int type : {0, 1, 8, 9, -1}) {
    gui.SetEnemyType(type);
    EXPECT_EQ(gui.GetEnemyPortraitPart(), type >= 1 && type <= 8 ? 1 + type : 1) << type;
  }
}

// What Luna's main page offers, from her counts and what the fighters carry.
TEST_F(CombatGUI, MainPageLeavesFollowCountsAndCarriedTypes) {
  CCombatGUI gui;
  MakeGUI(gui, Layout());
  SCombatGUIStatus& pet = gui.GetPetStatus();
  SCombatGUIStatus& enemy = gui.GetEnemyStatus();
  for (int& c : pet.m_aiCounts)
    c = 1;
  gui.Update(0);
  for (int leaf = 0; leaf < 4; ++leaf)
    EXPECT_TRUE(gui.IsLunaLeafPresent(CCombatGUI::PAGE_MAIN, leaf)) << leaf;
  // Carrying all four buff types hides the buffs leaf (3); three are not enough.
  for (int slot : {5, 6, 7})
    pet.m_abCarries[slot] = true;
  gui.Update(0);
  EXPECT_TRUE(gui.IsLunaLeafPresent(CCombatGUI::PAGE_MAIN, 3));
  pet.m_abCarries[8] = true;
  gui.Update(0);
  EXPECT_FALSE(gui.IsLunaLeafPresent(CCombatGUI::PAGE_MAIN, 3));
  for (int leaf = 0; leaf < 4; ++leaf)  // each carried buff also goes from the buff page
    EXPECT_FALSE(gui.IsLunaLeafPresent(CCombatGUI::PAGE_BUFFS, leaf));
  // The debuffs leaf (2) goes when the enemy carries all four curses, or none is left.
  for (int slot : {9, 10, 11, 12})
    enemy.m_abCarries[slot] = true;
  gui.Update(0);
  EXPECT_FALSE(gui.IsLunaLeafPresent(CCombatGUI::PAGE_MAIN, 2));
  for (int slot : {9, 10, 11, 12}) {
    enemy.m_abCarries[slot] = false;
    pet.m_aiCounts[slot] = 0;
  }
  gui.Update(0);
  EXPECT_FALSE(gui.IsLunaLeafPresent(CCombatGUI::PAGE_MAIN, 2));
  pet.m_aiCounts[11] = 2;
  gui.Update(0);
  EXPECT_TRUE(gui.IsLunaLeafPresent(CCombatGUI::PAGE_MAIN, 2));
  EXPECT_TRUE(gui.IsLunaLeafPresent(CCombatGUI::PAGE_DEBUFFS, 1)) << "stinky swamp";
  EXPECT_FALSE(gui.IsLunaLeafPresent(CCombatGUI::PAGE_DEBUFFS, 0));
  // Heal (0) needs a count and no heal entry on the pet; potions (1) any potion not carried.
  pet.m_abCarries[0] = true;
  for (int slot : {1, 2, 3, 4})
    pet.m_abCarries[slot] = true;
  gui.Update(0);
  EXPECT_FALSE(gui.IsLunaLeafPresent(CCombatGUI::PAGE_MAIN, 0));
  EXPECT_FALSE(gui.IsLunaLeafPresent(CCombatGUI::PAGE_MAIN, 1));
  // Matt's main page stays whole; his buff page looks at the enemy.
  EXPECT_TRUE(gui.IsMattLeafPresent(CCombatGUI::PAGE_MAIN, 0));
  enemy.m_aiCounts[5] = 1;
  gui.Update(0);
  EXPECT_TRUE(gui.IsMattLeafPresent(CCombatGUI::PAGE_BUFFS, 3)) << "fire claws";
  enemy.m_abCarries[5] = true;
  gui.Update(0);
  EXPECT_FALSE(gui.IsMattLeafPresent(CCombatGUI::PAGE_BUFFS, 3));
}

TEST_F(CombatGUI, PotionLeavesShowTheirCounts) {
  CCombatGUI gui;
  MakeGUI(gui, Layout());
  SCombatGUIStatus& pet = gui.GetPetStatus();
  pet.m_aiCounts[2] = 7;  // health potion: leaf 0
  pet.m_aiCounts[1] = 0;  // speed potion: leaf 1
  pet.m_aiCounts[3] = 2;  // defence potion: leaf 2, carried
  pet.m_abCarries[3] = true;
  pet.m_aiCounts[4] = 1;  // strength: leaf 3
  gui.Update(0);
  const CPotionLeafMenu& potions = *gui.GetPotionMenu(CCombatGUI::SIDE_LUNA);
  EXPECT_TRUE(gui.IsLunaLeafPresent(CCombatGUI::PAGE_POTIONS, 0));
  EXPECT_FALSE(gui.IsLunaLeafPresent(CCombatGUI::PAGE_POTIONS, 1)) << "none left";
  EXPECT_FALSE(gui.IsLunaLeafPresent(CCombatGUI::PAGE_POTIONS, 2)) << "carried";
  EXPECT_TRUE(gui.IsLunaLeafPresent(CCombatGUI::PAGE_POTIONS, 3));
  for (int c = 0; c < 5; ++c) {
    EXPECT_TRUE(potions.GetCounters(0).IsLeafPresent(c));
    EXPECT_EQ(potions.GetCounters(3).IsLeafPresent(c), c < 1);
  }
  EXPECT_EQ(potions.GetCount(0), 7);
  // The console shows the potion leaves, 3 first.
  const std::string console = g_pTextConsole->GetRecentLines(64);
  EXPECT_NE(console.find("potion leaf 3 renderable: 1"), std::string::npos) << console;
  EXPECT_NE(console.find("potion leaf 0 buff count: 7"), std::string::npos);
  EXPECT_LT(console.find("potion leaf 3"), console.find("potion leaf 0"));
}

TEST_F(CombatGUI, MegaLeafNeedsMoreThanThreeEnergy) {
  CCombatGUI gui;
  MakeGUI(gui, Layout());
  gui.GetPetStatus().m_iEnergy = 3;
  gui.GetEnemyStatus().m_iEnergy = 4;
  gui.Update(0);
  EXPECT_FALSE(gui.GetAttackMenu(0)->IsLeafPresent(2));
  EXPECT_TRUE(gui.GetAttackMenu(0)->IsLeafPresent(1));
  EXPECT_TRUE(gui.GetAttackMenu(1)->IsLeafPresent(2));
}

// Opening the buff page lets the main leaves swing out for 0.5 s first; going
// back to the main page waits for the buff leaves likewise.
TEST_F(CombatGUI, PagesChangeOnlyAfterTheOldPageHasGone) {
  CCombatGUI gui;
  MakeGUI(gui, Layout());
  gui.OpenLunaBuffPage();  // only from the main page
  gui.Update(0.1f);
  EXPECT_EQ(gui.GetLunaPage(), CCombatGUI::PAGE_NONE);
  gui.OpenLunaMainPage();
  gui.Update(0);
  EXPECT_EQ(gui.GetLunaPage(), CCombatGUI::PAGE_MAIN);
  EXPECT_EQ(gui.GetPageMenuState(0, CCombatGUI::PAGE_MAIN), CGUILeafMenu::STATE_APPEARING);
  gui.Update(0.5f);
  EXPECT_EQ(gui.GetFighterMenuState(0, 3), CGUILeafMenu::STATE_SHOWN);
  gui.OpenLunaBuffPage();
  gui.Update(0.25f);
  EXPECT_EQ(gui.GetLunaPage(), CCombatGUI::PAGE_MAIN);
  EXPECT_EQ(gui.GetPageMenuState(0, CCombatGUI::PAGE_MAIN), CGUILeafMenu::STATE_DISAPPEARING);
  EXPECT_EQ(gui.GetPageMenuState(0, CCombatGUI::PAGE_BUFFS), CGUILeafMenu::STATE_HIDDEN);
  gui.Update(0.125f);
  gui.Update(0.125f);
  EXPECT_EQ(gui.GetLunaPage(), CCombatGUI::PAGE_BUFFS);
  EXPECT_EQ(gui.GetPageMenuState(0, CCombatGUI::PAGE_BUFFS), CGUILeafMenu::STATE_APPEARING);
  EXPECT_EQ(gui.GetPageMenuState(0, CCombatGUI::PAGE_MAIN), CGUILeafMenu::STATE_HIDDEN);
  gui.OpenLunaPotionPage();  // not from the buff page
  gui.Update(0.5f);
  EXPECT_EQ(gui.GetLunaPage(), CCombatGUI::PAGE_BUFFS);
  gui.OpenLunaMainPage();
  gui.Update(0.25f);
  EXPECT_EQ(gui.GetLunaPage(), CCombatGUI::PAGE_BUFFS);
  gui.Update(0.25f);
  EXPECT_EQ(gui.GetLunaPage(), CCombatGUI::PAGE_MAIN);
  EXPECT_EQ(gui.GetPageMenuState(0, CCombatGUI::PAGE_MAIN), CGUILeafMenu::STATE_APPEARING);
  EXPECT_EQ(gui.GetPageMenuState(0, 0), CGUILeafMenu::STATE_HIDDEN);
  EXPECT_EQ(gui.GetFighterMenuState(0, 0), CGUILeafMenu::STATE_HIDDEN);

  // Matt's pages change the same way; closing the menus forgets Luna's page only.
  gui.OpenMattMainPage();
  gui.Update(0.5f);
  gui.OpenMattDebuffPage();
  gui.Update(0.5f);
  EXPECT_EQ(gui.GetMattPage(), CCombatGUI::PAGE_DEBUFFS);
  gui.CloseSupportMenus();
  EXPECT_EQ(gui.GetLunaPage(), CCombatGUI::PAGE_NONE);
  EXPECT_EQ(gui.GetMattPage(), CCombatGUI::PAGE_DEBUFFS);
  EXPECT_EQ(gui.GetPageMenuState(1, CCombatGUI::PAGE_DEBUFFS), CGUILeafMenu::STATE_DISAPPEARING);
  EXPECT_EQ(gui.GetPageMenuState(0, CCombatGUI::PAGE_MAIN), CGUILeafMenu::STATE_DISAPPEARING);
}

TEST_F(CombatGUI, HighlightsDimTheOtherLeavesAndMarkEnergy) {
  CCombatGUI gui;
  MakeGUI(gui, Layout());
  SCombatGUIStatus& pet = gui.GetPetStatus();
  pet.m_iEnergy = 7;
  gui.ShowPetAttackMenu();
  gui.ShowEnemyAttackMenu();
  const int want[3] = {1, 2, 7};
  for (int leaf = 0; leaf < 3; ++leaf) {
    pet.m_iHighlightedLeaf = leaf;
    gui.Update(0.1f);
    EXPECT_EQ(gui.GetEnergyHighlight(), want[leaf]);
    EXPECT_EQ(m_widgets.highlight, want[leaf]);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(gui.GetAttackMenu(0)->GetLeaf(i)->GetColour()[3], i == leaf ? 128 : 64);
      EXPECT_EQ(gui.GetAttackMenu(1)->GetLeaf(i)->GetColour()[3], 128) << "the enemy's stay full";
    }
  }
  gui.CloseSupportMenus();
  gui.Update(0.5f);
  EXPECT_EQ(gui.GetEnergyHighlight(), -1);
  gui.ShowPetAttackMenu();
  gui.Update(0.1f);
  gui.SetKeepEnergyHighlight(true);
  gui.CloseSupportMenus();
  gui.Update(0.5f);
  EXPECT_EQ(gui.GetEnergyHighlight(), 7) << "held during the strike";
  gui.SetKeepEnergyHighlight(false);
  gui.Update(0);
  EXPECT_EQ(m_widgets.highlight, -1);
}

// The pet's statistics panel hides its attack menu; letting go brings it back.
TEST_F(CombatGUI, StatisticsPanelHidesThePetsMenu) {
  CCombatGUI gui;
  MakeGUI(gui, Layout());
  FakePanel panel;
  gui.ShowPetAttackMenu();
  gui.Update(0.5f);
  gui.ShowStatsPanel(&panel, 0);
  EXPECT_EQ(panel.shows, 1);
  EXPECT_EQ(gui.GetFighterMenuState(0, 1), CGUILeafMenu::STATE_DISAPPEARING);
  gui.ShowStatsPanel(&panel, 0);  // appearing: left alone
  EXPECT_EQ(panel.shows, 1);
  gui.Update(0.5f);
  EXPECT_EQ(gui.GetFighterMenuState(0, 1), CGUILeafMenu::STATE_HIDDEN);
  gui.HideStatsPanel(&panel, 1);  // not the side it shows
  EXPECT_EQ(panel.hides, 0);
  gui.HideStatsPanel(&panel, 0);
  EXPECT_EQ(panel.hides, 1);
  EXPECT_EQ(gui.GetFighterMenuState(0, 1), CGUILeafMenu::STATE_APPEARING);
  EXPECT_EQ(gui.GetFighterMenuState(0, 2), CGUILeafMenu::STATE_HIDDEN);
  gui.HideStatsPanel(&panel, 0);  // disappearing already
  EXPECT_EQ(panel.hides, 1);
  // A disappearing panel of the same side comes back; of the other side it does not.
  gui.ShowStatsPanel(&panel, 0);
  EXPECT_EQ(panel.shows, 2);
  panel.state = 3;
  gui.ShowStatsPanel(&panel, 1);
  EXPECT_EQ(panel.shows, 2);
  // The enemy's panel leaves the pet's menus alone.
  gui.ShowPetAttackMenu();
  gui.Update(0.5f);
  FakePanel enemy;
  gui.ShowStatsPanel(&enemy, 1);
  EXPECT_EQ(enemy.side, 1);
  EXPECT_EQ(gui.GetFighterMenuState(0, 1), CGUILeafMenu::STATE_SHOWN);
}

// The level goes to the widgets in red for the strong monsters; overlays wait for
// the upper circles (level) and the borders (bars, energy).
TEST_F(CombatGUI, EnemyLevelRedForStrongMonsters) {
  for (int type : {5, 6, 7, 8}) {
    CCombatGUI gui;
    gui.SetEnemyType(type);
    MakeGUI(gui, Layout());
    gui.GetEnemyStatus().m_iLevel = 12;
    gui.GetEnemyStatus().m_iEnergy = 6;
    m_widgets.levels.clear();
    m_widgets.energies.clear();
    gui.Render();
    EXPECT_TRUE(m_widgets.levels.empty()) << "closed: no level yet";
    gui.StartOpening();
    Run(gui, 0.5f);
    gui.Render();
    ASSERT_EQ(m_widgets.levels.size(), 2u);
    EXPECT_TRUE(m_widgets.energies.empty());
    const RecordingWidgets::SLevel& level = m_widgets.levels[1];
    EXPECT_EQ(level.side, 1);
    EXPECT_EQ(level.level, 12);
    const bool red = type >= 6;
    EXPECT_EQ(level.r, 128);
    EXPECT_EQ(level.g, red ? 0 : 128) << type;
    EXPECT_EQ(level.b, red ? 0 : 128);
    Run(gui, 0.5f);
    gui.Render();
    ASSERT_EQ(m_widgets.energies.size(), 2u);
    EXPECT_EQ(m_widgets.energies[1], std::make_pair(1, 6));
  }
}

// Drawing ------------------------------------------------------------------------

// The pet's upper circle (part 127), 100 x 60 at the top-left corner, and the
// enemy's (part 128), End-aligned at the top-right corner: at 0.25 s each is half in.
TEST_F(CombatGUI, OpeningDrawsHalfTheUpperCirclesAtAQuarterSecond) {
  LoadTextures({{"red", {0xFFFF0000u, 0xFFFF0000u}}, {"blue", {0xFF0000FFu, 0xFF0000FFu}}});
  CCombatGUI gui;
  MakeGUI(gui, Layout({{127, Part(0, 0, 100, 60, "Start", "Start", "red")},
                       {128, Part(720, 0, 100, 60, "End", "Start", "blue")},
                       {123, Part(0, 100, 100, 60, "Start", "Start", "red")}}));
  gui.StartOpening();
  Run(gui, 0.25f);
  Clear();
  gui.Render();
  const std::vector<uint32_t> p = Pixels();
  // 100 design units are 100 x 600 / 512 = 117 pixels; half of it shows.
  EXPECT_TRUE(Near(At(p, 10, 30), 0xFFFF0000u));
  EXPECT_TRUE(Near(At(p, 50, 30), 0xFFFF0000u));
  EXPECT_TRUE(Near(At(p, 66, 30), kBackground)) << "the other half is still outside";
  EXPECT_TRUE(Near(At(p, 789, 30), 0xFF0000FFu));
  EXPECT_TRUE(Near(At(p, 750, 30), 0xFF0000FFu));
  EXPECT_TRUE(Near(At(p, 733, 30), kBackground));
  EXPECT_TRUE(Near(At(p, 10, 150), kBackground)) << "the border has not started";
}

// An End part: x 700, width 40 lies 20..60 units left of the right edge, its
// texture mirrored (the texture's left half, red, toward the edge).
TEST_F(CombatGUI, EndPartIsMirroredAtTheRightEdge) {
  LoadTextures({{"halves", {0xFFFF0000u, 0xFF0000FFu}}});
  CCombatGUI gui;
  MakeGUI(gui, Layout({{13, Part(700, 200, 40, 40, "End", "Start", "halves")}}));
  gui.StartOpening();
  Run(gui, 1.5f);
  Clear();
  gui.Render();
  const std::vector<uint32_t> p = Pixels();
  // 600 / 512 pixels per unit: 20 units = 23.4 px, 60 units = 70.3 px from the edge.
  const int y = static_cast<int>(220 * 600.0f / 512);
  EXPECT_TRUE(Near(At(p, 800 - 20, y), kBackground));
  EXPECT_TRUE(Near(At(p, 800 - 30, y), 0xFFFF0000u)) << std::hex << At(p, 770, y);
  EXPECT_TRUE(Near(At(p, 800 - 60, y), 0xFF0000FFu)) << std::hex << At(p, 740, y);
  EXPECT_TRUE(Near(At(p, 800 - 75, y), kBackground));
}

// Matt's portrait, lower circle, support frame and pages: drawn in the arena only.
TEST_F(CombatGUI, WorldBattleDrawsNothingOfMatts) {
  LoadTextures({{"white", {0xFFFFFFFFu, 0xFFFFFFFFu}}, {"green", {0xFF00FF00u, 0xFF00FF00u}}});
  for (int mode : {0, 1}) {
    CCombatGUI gui;
    gui.SetBattleMode(mode);
    std::vector<SInterfacePart> parts = Layout({{11, Part(720, 400, 80, 80, "End", "Start", "green")},
                                                {126, Part(720, 300, 80, 80, "End", "Start", "green")},
                                                {144, Part(720, 200, 80, 40, "End", "Start", "green")},
                                                {74, Part(560, 100, 0, 0, "Start", "Start")}});
    // Matt's leaves, mirrored from Luna's leaf rectangle 66, hinged at part 74.
    parts[66] = Part(160, 100, 80, 40, "Start", "Start", "white");
    parts[134] = Part(0, 0, 0, 0, "Start", "Start", "green");
    MakeGUI(gui, parts);
    gui.StartOpening();
    gui.ShowMattSupportBar();
    gui.OpenMattMainPage();
    Run(gui, 1.5f);
    ASSERT_EQ(gui.GetMattPage(), CCombatGUI::PAGE_MAIN);
    Clear();
    gui.Render();
    const std::vector<uint32_t> p = Pixels();
    auto px = [&](float x, float y) { return At(p, 800 - static_cast<int>((720 - x) * 600 / 512), static_cast<int>(y * 600 / 512)); };
    const uint32_t want = mode == 1 ? 0xFF00FF00u : kBackground;
    EXPECT_TRUE(Near(px(680, 440), want)) << "portrait, mode " << mode;
    EXPECT_TRUE(Near(px(680, 340), want)) << "lower circle";
    EXPECT_TRUE(Near(px(680, 220), want)) << "support frame";
    EXPECT_TRUE(Near(px(520, 120), want)) << "main page leaf heal";
  }
}

}  // namespace

namespace {

// The fighter widgets inside the opened interface: the pet's row on the left with
// four of ten cells filled, the enemy's mirrored on the right with two, and both
// level numbers (the enemy's red for a strong kind) where parts 64 and 65 put them.
TEST_F(CombatGUI, OpenedInterfaceDrawsEnergyRowsAndLevels) {
  LoadTextures({{"gui-num", {0xFFFFFFFFu, 0xFFFFFFFFu}},
                {"cell", {0xFF00FF00u, 0xFF00FF00u}},
                {"cellback", {0xFF0000FFu, 0xFF0000FFu}}});
  std::vector<std::pair<int, SInterfacePart>> changes;
  SInterfacePart textures;
  textures.texture = "cell";
  textures.texture2 = "cellback";
  changes.push_back({CCombatGUIWidgets::CELL_TEXTURES, textures});
  for (int i = 0; i < 10; ++i) {
    const float x = static_cast<float>(100 + 20 * i), mirrored = static_cast<float>(620 - 20 * i);
    for (int part : {CCombatGUIWidgets::PET_CELLS + i, CCombatGUIWidgets::PET_BACKGROUNDS + i})
      changes.push_back({part, Part(x, 300, 16, 16, "Start", "Start")});
    for (int part : {CCombatGUIWidgets::ENEMY_CELLS + i, CCombatGUIWidgets::ENEMY_BACKGROUNDS + i})
      changes.push_back({part, Part(mirrored, 300, 16, 16, "Start", "Start")});
  }
  changes.push_back({CCombatGUIWidgets::PET_LEVEL, Part(300, 40, 24, 24, "Start", "Start")});
  changes.push_back({CCombatGUIWidgets::ENEMY_LEVEL, Part(420, 40, 24, 24, "Start", "Start")});

  CCombatGUIWidgets widgets;
  CCombatGUI gui;
  gui.SetEnemyType(7);
  WriteLayout(Layout(changes));
  gui.SetFighterWidgets(&widgets);
  gui.Create();
  gui.GetPetStatus().m_iLevel = 7;
  gui.GetPetStatus().m_iEnergy = 4;
  gui.GetEnemyStatus().m_iLevel = 12;
  gui.GetEnemyStatus().m_iEnergy = 2;
  gui.StartOpening();
  Run(gui, 1.5f);
  Clear();
  gui.Render();
  const std::vector<uint32_t> p = Pixels();
  constexpr float px = 600.0f / 512;  // pixels per design unit
  auto left = [&](float x, float y) { return At(p, static_cast<int>(x * px), static_cast<int>(y * px)); };
  auto right = [&](float x, float y) { return At(p, 800 - static_cast<int>((720 - x) * px), static_cast<int>(y * px)); };
  for (int i = 0; i < 10; ++i) {
    const uint32_t pet = left(108.0f + 20 * i, 308), enemy = right(612.0f - 20 * i, 308);
    EXPECT_TRUE(Near(pet, i < 4 ? 0xFF00FF00u : 0xFF0000FFu)) << "pet cell " << i << std::hex << " " << pet;
    EXPECT_TRUE(Near(enemy, i < 2 ? 0xFF00FF00u : 0xFF0000FFu)) << "enemy cell " << i << std::hex << " " << enemy;
  }
  EXPECT_TRUE(Near(left(118, 308), kBackground)) << "the gap between two cells";
  // One digit centred in the pet's 24-unit box, two digits ending at the enemy's part.
  EXPECT_TRUE(Near(left(312, 53), 0xFFFFFFFFu)) << std::hex << left(312, 53);
  EXPECT_TRUE(Near(right(412, 53), 0xFFFF0000u)) << std::hex << right(412, 53);
  EXPECT_TRUE(Near(right(400, 53), 0xFFFF0000u)) << std::hex << right(400, 53);
  EXPECT_TRUE(Near(left(330, 53), kBackground));
  gui.Destroy();
}

}  // namespace
