// The minimap: eased zoom under the scripted "Zoom" key with one sound per key
// change, blinking icons and marks, icon names, the marks' save-slot entries and
// sector locks, and the map drawn on real pixels (a mark, Luna's arrow turned, the
// centred map without marks). Then the sample world's map as a player sees it on
// each screen, from the first saved game loaded on the main menu's load page and
// through Nil's talk: the opened sectors lit, the rest dim, the map's whole square
// shown with its west half empty.
#include "world/minimap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "game/CGameData.h"
#include "game/CKeySet.h"
#include "game/CSaveSlot.h"
#include "platform/win/PlatKeyboard.h"
#include "support/GameShaders.h"
#include "support/ResourceWorld.h"
#include "dialog/CChatFile.h"
#include "dialog/CConversation.h"
#include "dialog/CDialogManager.h"
#include "game/CMainMenu.h"
#include "support/DrawnScreens.h"
#include "support/TestClock.h"
#include "tests/world/WorldRunSupport.h"
#include "tools/formats/ButtonsIni.h"
#include "tools/formats/LevelFiles.h"

namespace {

constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

struct SMark {
  const char* id;
  float x, y;
  const char* sector;
};

SLevelDummy MarkDummy(const SMark& m, int id) {
  SLevelDummy d;
  d.id = id;
  d.name = m.id;
  d.matrix = LevelMatrix(m.x, m.y, 0);
  d.properties = {{"Loader", "mark"}, {"ID", m.id}};
  if (m.sector)
    d.properties.push_back({"Sector", m.sector});
  return d;
}

class MiniMapTest : public CResourceWorld {
 protected:
  void SetUp() override {
    CopyGameShaders(m_dir);
    CResourceWorld::SetUp();
    g_pVertexShaderManager = new CVertexShaderManager;
    g_pSpriteView = new CSpriteView;
    m_dir.Write("buttons.ini", WriteButtonsIni(DefaultButtonSections()));
    DestroyKeySets();
    CreateKeySets();
    Plat_ClearKeyboardState();
    CKeyboard::Update();
    CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
    // The live slot is the game's one record: the tests give it back as they found it.
    m_savedSlot.assign(slot.Region(0), slot.Region(0) + CSaveSlot::SIZE);
    std::memset(slot.Region(CSaveSlot::OFS_MINIMAP_MARKS), 0, CMiniMapMarkList::MAX_MARKS * CSaveSlot::MINIMAP_MARK_SIZE);
    std::memset(slot.Region(CSaveSlot::OFS_SECTOR_LOCKS), 0, 6);
    slot.SetInt(CSaveSlot::OFS_DIFFICULTY, 2);
    SArgbImage arrow{8, 8, std::vector<uint32_t>(64, 0)};
    for (int i = 0; i < 32; ++i)
      arrow.pixels[static_cast<size_t>(i)] = 0xFFFFFFFFu;  // top half white, bottom half clear
    Data("Textures\\arrow.tga", WriteTga(arrow, true));
    Solid("map1", kGreen);
    Solid("mapmark", kRed);
    Solid("mapmark2", kBlue);
    Wave("Sounds\\zoom.wav", 8000);
    Wave("Sounds\\shrink.wav", -8000);
  }
  void TearDown() override {
    if (!m_savedSlot.empty())
      std::memcpy(CGameData::GetInstance()->GetLiveSlot().Region(0), m_savedSlot.data(), m_savedSlot.size());
    Plat_ClearKeyboardState();
    CKeyboard::Update();
    DestroyKeySets();
    delete g_pSpriteView;
    g_pSpriteView = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    CResourceWorld::TearDown();
  }
  void Solid(const std::string& name, uint32_t argb) {
    SArgbImage image{8, 8, std::vector<uint32_t>(64, argb)};
    Data("Textures\\" + name + ".tga", WriteTga(image, true));
  }
  // The resources of the world's map; `marks` false leaves the mark pictures out.
  void LoadResources(bool marks = true) {
    std::vector<SResEntry> entries = {{"Texture", "map1", "Textures\\map1.tga", {}},
                                      {"Texture", "arrow", "Textures\\arrow.tga", {}},
                                      {"Sound", "ZoomMiniMap", "Sounds\\zoom.wav", {}},
                                      {"Sound", "ShrinkMiniMap", "Sounds\\shrink.wav", {}}};
    if (marks) {
      entries.push_back({"Texture", "mapmark", "Textures\\mapmark.tga", {}});
      entries.push_back({"Texture", "mapmark2", "Textures\\mapmark2.tga", {}});
    }
    List("res.xml", entries);
    ASSERT_TRUE(g_pResManager->LoadList("res.xml"));
  }
  void WriteMarks(const std::vector<SMark>& marks, bool withOther = true) {
    SLevelScene scene;
    int id = 1;
    for (const SMark& m : marks)
      scene.dummies.push_back(MarkDummy(m, id++));
    if (withOther) {
      SLevelDummy other;
      other.id = id;
      other.properties = {{"Loader", "SpawnPos"}, {"ID", "NotAMark"}};
      scene.dummies.push_back(other);
    }
    Data("World\\Levels\\Marks.blv", WriteBlv(scene));
  }
  static void Zoom(bool down) {
    Plat_SetKeyState(g_KeysCommon.Zoom->GetKeys()[0], down);
    CKeyboard::Update();
  }
  // What sounds now: +1 the zoom sound, -1 the shrink sound, 0 silence.
  static int Heard() {
    const float v = Render(1)[0];
    Render(200);
    return v > 0.01f ? 1 : v < -0.01f ? -1 : 0;
  }
  // 0 nothing, 1 the mark's first icon, 2 its second.
  static int Shows(const CMiniMapMark& mark) {
    const CMiniMapIcon* icon = mark.GetShownIcon();
    if (!icon || !icon->IsVisible())
      return 0;
    return icon == mark.m_pFirst.get() ? 1 : 2;
  }
  static CSaveSlot& Slot() { return CGameData::GetInstance()->GetLiveSlot(); }
  static std::string SavedID(int entry) {
    return reinterpret_cast<const char*>(
        Slot().Region(CSaveSlot::OFS_MINIMAP_MARKS + entry * CSaveSlot::MINIMAP_MARK_SIZE));
  }
  static int SavedState(int entry) {
    return Slot().GetInt(CSaveSlot::OFS_MINIMAP_MARKS + entry * CSaveSlot::MINIMAP_MARK_SIZE + 128);
  }
  static void SaveEntry(int entry, const char* id, int state) {
    uint8_t* at = Slot().Region(CSaveSlot::OFS_MINIMAP_MARKS + entry * CSaveSlot::MINIMAP_MARK_SIZE);
    std::memset(at, 0, 128);
    std::memcpy(at, id, std::strlen(id));
    WriteSaveInt(at + 128, state);
  }
  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> pixels;
    unsigned w = 0, h = 0;
    EXPECT_EQ(g_Engine.pDevice->ReadBackBuffer(&pixels, &w, &h), PLAT_OK);
    return pixels;
  }
  static uint32_t At(const std::vector<uint32_t>& p, int x, int y) { return p[static_cast<size_t>(y) * 800 + x]; }
  static int R(uint32_t c) { return (c >> 16) & 0xFF; }
  static int G(uint32_t c) { return (c >> 8) & 0xFF; }
  static int B(uint32_t c) { return c & 0xFF; }

  std::vector<uint8_t> m_savedSlot;
};
using MiniMapDeathTest = MiniMapTest;

TEST_F(MiniMapTest, ZoomEasesToFullSizeWithOneSoundPerKeyChange) {
  LoadResources();
  WriteMarks({});
  CMiniMap map("map1", 15000);
  EXPECT_FLOAT_EQ(map.GetScale(), 0.3f);
  EXPECT_EQ(map.GetAlpha(), 50);
  constexpr float dt = 0.05f;
  map.Update(dt);
  EXPECT_EQ(map.GetAlpha(), 75);
  EXPECT_EQ(Heard(), 0);
  Zoom(true);
  std::vector<float> scales;
  std::vector<int> heard;
  for (int frame = 0; frame < 10; ++frame) {
    map.Update(dt);
    heard.push_back(Heard());
    scales.push_back(map.GetScale());
    if (frame == 0)
      Zoom(true);  // held: the next polls see no change
  }
  EXPECT_EQ(heard, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_NEAR(scales[0], 0.3f + 0.4f * std::sin(0.1f * 1.5707964f), 1e-5f);
  // Eased: more than half the way after half the time, full size at 0.5 s.
  EXPECT_GT(scales[4], 0.5f);
  EXPECT_FLOAT_EQ(scales[9], 0.7f);
  EXPECT_EQ(map.GetAlpha(), 100);
  map.Update(dt);
  EXPECT_FLOAT_EQ(map.GetScale(), 0.7f);  // clamped
  Zoom(false);
  map.Update(dt);
  EXPECT_EQ(Heard(), -1);
  EXPECT_LT(map.GetScale(), 0.7f);
  Zoom(false);
  map.Update(dt);
  EXPECT_EQ(Heard(), 0);
}

TEST_F(MiniMapTest, IconsBlinkAndMarksInStateThreeTakeTurns) {
  LoadResources();
  WriteMarks({{"Well", 0, 0, "1"}});
  CMiniMap map("map1", 15000);
  const float where[3] = {0, 0, 0};
  CTexture* arrow = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "arrow")->m_pTexture;
  CMiniMapIcon* blink = map.AddIcon(arrow, 0.1f, where, nullptr, "Boat", true);
  ASSERT_NE(blink, nullptr);
  EXPECT_EQ(map.AddIcon(arrow, 0.1f, where, nullptr, "bOAT", false), nullptr);
  EXPECT_EQ(map.GetIconCount(), 1);
  ASSERT_EQ(GetMiniMapMarks()->GetCount(), 1);
  CMiniMapMark& mark = *GetMiniMapMarks()->Get(0);
  GetMiniMapMarks()->SetMark("WELL", 3);
  EXPECT_EQ(mark.m_iState, 3);
  // A 0.0625 s frame runs the blink time down by 0.125: 0.25 s shown, 0.25 s hidden.
  std::string icon, marks;
  for (int frame = 0; frame < 19; ++frame) {
    icon += blink->IsVisible() ? 'V' : '-';
    marks += static_cast<char>('0' + Shows(mark));
    map.Update(0.0625f);
  }
  EXPECT_EQ(icon, "VVVVV----VVVVV----V");
  EXPECT_EQ(marks, "1111100002222200001");
  map.RemoveIcon("boat");
  EXPECT_EQ(map.GetIconCount(), 0);
}

TEST_F(MiniMapTest, SetClearAndSaveTheMarkStates) {
  LoadResources();
  SaveEntry(0, "Bridge", 2);
  SaveEntry(1, "Mill", 1);
  SaveEntry(2, "Nowhere", 3);
  Slot().Region(CSaveSlot::OFS_SECTOR_LOCKS)[2 - 1] = 1;  // sector 2 locked
  WriteMarks({{"Bridge", 0, 0, "1"}, {"Mill", 100, 0, "2"}, {"Tower", 0, 100, "9"}, {"Gate", 0, 0, nullptr}});
  {
    CMiniMap map("map1", 15000);
    CMiniMapMarkList* list = GetMiniMapMarks();
    ASSERT_EQ(list->GetCount(), 4);
    EXPECT_STREQ(list->Get(0)->m_szID, "Gate");  // newest first
    EXPECT_EQ(list->Find("Gate")->m_iSector, 1);  // default sector
    EXPECT_EQ(list->Find("bridge")->m_iState, 2);
    EXPECT_EQ(list->Find("Mill")->m_iState, 0);  // its sector is locked
    list->SetMark("Mill", 1);
    EXPECT_EQ(list->Find("Mill")->m_iState, 0);
    list->SetMark("Tower", 2);  // sector 9 has no lock byte: never locked
    EXPECT_EQ(list->Find("Tower")->m_iState, 2);
    list->SetMark("Bridge", 1);
    list->ClearMark("Bridge", 2);
    EXPECT_EQ(list->Find("Bridge")->m_iState, 1);
    list->SetMark("Gate", 3);
    list->ClearAll(1);
    EXPECT_EQ(list->Find("Gate")->m_iState, 2);
    EXPECT_EQ(list->Find("Bridge")->m_iState, 0);
    SaveEntry(4, "Old", 3);
    SaveEntry(5, "Older", 1);
  }  // unloading saves
  EXPECT_EQ(GetMiniMapMarks()->GetCount(), 0);
  EXPECT_EQ(SavedID(0), "Gate");
  EXPECT_EQ(SavedState(0), 2);
  EXPECT_EQ(SavedID(1), "Tower");
  EXPECT_EQ(SavedState(1), 2);
  EXPECT_EQ(SavedID(3), "Bridge");
  EXPECT_EQ(SavedState(3), 0);
  EXPECT_EQ(SavedState(4), 0);  // the entry after the last mark
  EXPECT_EQ(SavedState(5), 1);
}

TEST_F(MiniMapTest, MoreThanTwentyFiveMarksNeverReachTheRecordsAfterTheSlotTable) {
  LoadResources();
  std::vector<std::string> names;
  for (int i = 0; i < 30; ++i)
    names.push_back("Mark" + std::to_string(i));
  std::vector<SMark> marks;
  for (const std::string& name : names)
    marks.push_back({name.c_str(), 0, 0, "1"});
  WriteMarks(marks);
  // A saved ID without its terminating zero stays inside its field.
  uint8_t* first = Slot().Region(CSaveSlot::OFS_MINIMAP_MARKS);
  std::memset(first, 'x', 128);
  WriteSaveInt(first + 128, 1);
  Slot().SetInt(CSaveSlot::OFS_DIFFICULTY, 2);
  {
    CMiniMap map("map1", 15000);
    ASSERT_EQ(GetMiniMapMarks()->GetCount(), 25);
    EXPECT_STREQ(GetMiniMapMarks()->Get(0)->m_szID, "Mark24");
    for (int i = 0; i < 25; ++i)
      GetMiniMapMarks()->SetMark(names[static_cast<size_t>(i)].c_str(), 3);
  }
  EXPECT_EQ(SavedID(24), "Mark0");
  EXPECT_EQ(SavedState(24), 3);
  EXPECT_EQ(Slot().GetInt(CSaveSlot::OFS_DIFFICULTY), 2);
}

TEST_F(MiniMapTest, DrawsTheMapWithAMarkAndTheTurnedArrow) {
  ASSERT_TRUE(Ostrel_FrameStart());
  LoadResources();
  WriteMarks({{"Well", 0, 0, "1"}});
  CMiniMap map("map1", 15000);
  GetMiniMapMarks()->SetMark("Well", 1);
  // Luna a quarter of the map right of and above the centre; the camera looks
  // along -y, so the arrow stands upright.
  const float luna[3] = {3750, 3750, 0};
  QMatrix camera;
  MatrixIdentity(&camera);
  camera._21 = 0;
  camera._22 = -1;
  ASSERT_NE(map.AddIconByName("arrow", 0.2f, luna, &camera, "girl", false), nullptr);
  map.Update(0.01f);  // shown; blink time still in the first half
  auto draw = [&]() {
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0, 0);
    map.Render();
    return Pixels();
  };
  // The map: 180 pixels square in the top right corner (x 620..800, y 0..180).
  std::vector<uint32_t> p = draw();
  EXPECT_NEAR(G(At(p, 640, 20)), 255 * 75 / 128, 4);  // map alpha 75
  EXPECT_EQ(G(At(p, 600, 20)), 0);                    // left of the map
  EXPECT_EQ(G(At(p, 640, 190)), 0);                   // below it
  // The mark at the world origin, the map's centre (710, 90), drawn at alpha 95.
  EXPECT_NEAR(R(At(p, 710, 90)), 255 * 95 / 128, 4);
  // The arrow around (755, 45), 36 pixels: white above its centre, map below.
  EXPECT_GT(B(At(p, 755, 35)), 150);
  EXPECT_EQ(B(At(p, 755, 55)), 0);
  // Looking along +y turns it half round: white below, map above.
  camera._22 = 1;
  p = draw();
  EXPECT_EQ(B(At(p, 755, 35)), 0);
  EXPECT_GT(B(At(p, 755, 55)), 150);
  // A forward row without a horizontal part keeps the last heading.
  camera._22 = 0;
  camera._23 = 1;
  p = draw();
  EXPECT_GT(B(At(p, 755, 55)), 150);
}

TEST_F(MiniMapTest, CentredMapDrawsNoMarks) {
  ASSERT_TRUE(Ostrel_FrameStart());
  LoadResources();
  WriteMarks({{"Well", 0, 0, "1"}});
  CCenteredMiniMap map("map1", 15000);
  EXPECT_EQ(GetMiniMapMarks()->GetCount(), 1);
  EXPECT_FALSE(GetMiniMapMarks()->AreIconsMade());  // marks loaded, no icons for them
  GetMiniMapMarks()->SetMark("Well", 1);
  map.Update(0.01f);
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0, 0);
  map.Render();
  std::vector<uint32_t> p = Pixels();
  // Centred at the top: x 310..490; the mark would be at (400, 90).
  EXPECT_NEAR(G(At(p, 400, 90)), 255 * 75 / 128, 4);
  EXPECT_EQ(R(At(p, 400, 90)), 0);
  EXPECT_EQ(G(At(p, 300, 90)), 0);
}

TEST_F(MiniMapDeathTest, MissingPicturesAreFatal) {
  LoadResources(false);
  WriteMarks({});
  EXPECT_DEATH(CMiniMap("map9", 15000), "Could not find texture map9 for minimap");
  EXPECT_DEATH(CMiniMap("map1", 15000), "Could not find texture mapmark for minimap object");
}

TEST_F(MiniMapDeathTest, MissingIconPictureIsFatal) {
  LoadResources();
  WriteMarks({});
  CMiniMap map("map1", 15000);
  EXPECT_DEATH(map.AddIconByName("boat", 0.1f, nullptr, nullptr, "Boat", false),
               "Could not find texture boat for minimap object");
}

// ---- the sample world's map, played ----

class MiniMapRun : public CWorldRunTest {
 protected:
  void TearDown() override {
    SetSlideShowPlayer(nullptr);
    CWorldRunTest::TearDown();
  }
  CTestClock m_clock;
  CWorld* m_pWorld = nullptr;

  QVec3 Luna() const { return CWorldRunTest::Luna(m_pWorld); }
  // A talk played through: Select through its lines, at a menu Down to its last
  // answer (which ends the talk) and Select.
  void TalkThrough() {
    CWorldRunTest::TalkThrough(m_pWorld);
  }
  // On the walking keys through the way points until `arrived` holds; talks met on
  // the way are played through. Whether it held.
  bool WalkAlong(const std::vector<QVec3>& way, const std::function<bool()>& arrived) {
    size_t next = 0;
    for (int i = 0; i < 3000; ++i) {
      if (arrived())
        return true;
      if (m_pWorld->GetState() != CWorld::STATE_PLAY)
        TalkThrough();
      while (next + 1 < way.size() && Flat(Luna(), way[next]) < 60)
        ++next;
      Hold(StepToward(Luna(), m_pWorld->GetCamera().GetPosition(), way[next]));
    }
    return arrived();
  }
  // The map as drawn, and the frame without it (its fader held hidden), with the
  // world's clock held so that only the map differs.
  void DrawnWithAndWithoutTheMap(SFrame* with, SFrame* without) {
    CMiniMap* map = m_pWorld->GetMiniMap();
    const CFrameTime kept = m_pWorld->m_FrameTime;
    m_pWorld->m_FrameTime.dt = 0;
    *with = DrawnScreen();
    map->GetFader().HideNow();
    map->GetFader().UpdateValue();
    *without = DrawnScreen();
    map->GetFader().ShowNow();
    map->GetFader().UpdateValue();
    m_pWorld->m_FrameTime = kept;
  }
  // How much the map brightens the frame around a world point (mean luma with the
  // map less without it, over the pixels within 300 units of the point).
  double Brightening(const SFrame& with, const SFrame& without, float wx, float wy) const {
    CMiniMap* map = m_pWorld->GetMiniMap();
    CScreenRect rect;
    map->GetMapRect(&rect);
    const SPixelRect r = PixelRect(rect, with);
    const float size = map->GetWorldSize();
    const double px = r.x0 + (r.x1 - r.x0) * (0.5 + wx / size), py = r.y0 + (r.y1 - r.y0) * (0.5 - wy / size);
    const double reach = std::max(1.0, (r.x1 - r.x0) * 300.0 / size);
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(py - reach); y <= static_cast<int>(py + reach); ++y)
      for (int x = static_cast<int>(px - reach); x <= static_cast<int>(px + reach); ++x)
        if (x >= 0 && y >= 0 && x < with.width && y < with.height) {
          sum += drawn_screens::Luma(with.At(x, y)) - drawn_screens::Luma(without.At(x, y));
          ++n;
        }
    return n ? sum / n : 0;
  }
  // On the frame: the sectors in `lit` drawn light and the others of the four the
  // map shows (1, 2 and, north of them, 4 and 5) dim; the map's west half drawn
  // (its veil) with no land in it.
  void ExpectTheMapShows(std::initializer_list<int> lit, const char* when) {
    SFrame with, without;
    DrawnWithAndWithoutTheMap(&with, &without);
    ASSERT_FALSE(with.pixels.empty());
    struct SSector {
      int sector;
      float x, y;  // its middle, within the map's reach (7500 from the world's origin)
    } const sectors[] = {{1, 2000, 2000}, {2, 6000, 2000}, {4, 2000, 6000}, {5, 6000, 6000}};
    double darkestLit = 1e9, lightestDim = -1e9;
    std::string seen;
    for (const SSector& s : sectors) {
      const double b = Brightening(with, without, s.x, s.y);
      const bool isLit = std::find(lit.begin(), lit.end(), s.sector) != lit.end();
      (isLit ? darkestLit : lightestDim) = isLit ? std::min(darkestLit, b) : std::max(lightestDim, b);
      seen += " sector " + std::to_string(s.sector) + ": " + std::to_string(static_cast<int>(b));
    }
    EXPECT_GT(darkestLit, lightestDim + 30) << when << ", the map brightens" << seen;
    // The west half: the veil over the view, not land.
    CScreenRect rect;
    m_pWorld->GetMiniMap()->GetMapRect(&rect);
    const SPixelRect map = PixelRect(rect, with);
    const SPixelRect west = {map.x0 + (map.x1 - map.x0) / 10, std::max(0, map.y0) + (map.y1 - map.y0) / 10,
                             map.x0 + (map.x1 - map.x0) * 4 / 10, map.y1 - (map.y1 - map.y0) / 10};
    EXPECT_TRUE(Covers(with, without, west, 0.8f)) << when << ", the map's west half is not drawn";
    for (float y : {-3750.0f, 3750.0f}) {
      const double b = Brightening(with, without, -3750, y);
      EXPECT_LT(b, darkestLit - 30) << when << ", land in the map's west half";
    }
  }
};

using MiniMapScreens = CScreensRun<MiniMapRun>;

// The first saved game, loaded from the main menu: only sector 1 is open, and the
// map lights it alone. Luna walks on the keys round the west of the green to Nil
// and talks with him; his talk opens the road to sector 2, and the map then lights
// sectors 1 and 2 (south-west and south-east of its land), sectors 4 and 5 north
// of them still dim.
TEST_P(MiniMapScreens, TheMapLightsTheOpenedSectorsBeforeAndAfterNilsTalk) {
  ASSERT_TRUE(UseScreen(GetParam()));
  ASSERT_TRUE(Manager()->LoadOrActivate("MainMenu", false) && FinishSwitch());
  auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
  ASSERT_NE(menu, nullptr);
  m_pWorld = dynamic_cast<CWorld*>(LoadFromTheLoadPage(menu, 0));
  ASSERT_NE(m_pWorld, nullptr);
  for (int i = 0; i < 30; ++i)
    Hold({});
  ASSERT_NE(m_pWorld->GetMiniMap(), nullptr);
  ASSERT_TRUE(Live().IsSectorLocked(2));
  ExpectTheMapShows({1}, "before Nil's talk");

  const CWorldNPC* nil = m_pWorld->GetNPCs().FindByName("Nil");
  ASSERT_NE(nil, nullptr);
  ASSERT_TRUE(WalkAlong({QVec3(500, 1700, 0), QVec3(600, 2100, 0), nil->GetPosition()}, [&] {
    return m_pWorld->GetState() != CWorld::STATE_PLAY && std::strcmp(m_pWorld->GetCurrentNPCName(), "Nil") == 0;
  }));
  TalkThrough();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(Live().IsSectorLocked(2)) << "Nil's talk opens the road to sector 2";
  for (int i = 0; i < 60; ++i)  // the talk's end fades back in
    Hold({});
  ExpectTheMapShows({1, 2}, "after Nil's talk");
}

INSTANTIATE_TEST_SUITE_P(Screens, MiniMapScreens, testing::ValuesIn(kPlayerScreens), PlayerScreenName);

}  // namespace
