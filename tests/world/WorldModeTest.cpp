// The world mode in the sample game, entered through the mini-game manager as the
// game enters it: loading from the live slot (common and sector parts), the
// World-to-World reload, unloading, the sector change at a sensor, activation and
// a frame read back from the screen.
#include "world/CWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CD3DDeviceResources.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/OstrelTimer.h"
#include "dialog/CDialogManager.h"
#include "effects/CWaterSurface.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CKeySet.h"
#include "game/CMiniGameManager.h"
#include "game/CPetStats.h"
#include "game/CPhraseManager.h"
#include "game/CSaveSlot.h"
#include "resources/qwresource.h"
#include "resources/xml.h"
#include "support/SampleGameFixture.h"
#include "world/minimap.h"
#include "support/RegexText.h"
#include "support/TempDir.h"
#include "support/Rasterizing.h"
#include "world/CCompositeGirl.h"
#include "world/CSectorWatcher.h"
#include "world/CWorldGirl.h"
#include "world/CWorldLevelLoader.h"
#include "world/path.h"

namespace {

namespace fs = std::filesystem;

class WorldMode : public CSampleModesTest {
 protected:
  void TearDown() override {
    CWorld::s_pfnShowBonusImageObjective = nullptr;
    CSampleModesTest::TearDown();
    g_bWorldReload = 0;
  }

  static CWorld* World() { return dynamic_cast<CWorld*>(Manager()->GetMode("World")); }
  // The world entered as the manager enters a mode (from the mode now current).
  static CWorld* Enter() {
    Manager()->LoadOrActivate("World", Manager()->GetCurrentMode() != nullptr);
    return World();
  }
  static QVec3 Luna(CWorld* world) { return world->GetHeroine()->GetPart(0)->GetPos(); }
  static int GroupCount(int group) { return g_pResManager->GetGroup(group)->GetCount(); }
  static bool HasTexture(const char* name) {
    return g_pResManager->GetGroup(CResManager::GROUP_TEXTURE)->Find(name) != nullptr;
  }
  // The sensor of that ID in the loaded sensors.
  static CSectorTrigger* Sensor(CWorld* world, const char* id);
};

// The sample sensors file keeps its triggers in ID order of writing; the spawn
// point of "s<from>to<to>" lies in sector <to>. The trigger is found by its
// sectors, which the file pairs with the ID.
CSectorTrigger* WorldMode::Sensor(CWorld* world, const char* id) {
  const int from = id[1] - '0', to = id[4] - '0';
  for (const auto& t : world->GetSectorWatcher().GetTriggers())
    if (t->m_iSector1Bit == 1 << (from - 1) && t->m_iSector2Bit == 1 << (to - 1) &&
        t->m_iDestinationBit == 1 << (to - 1))
      return t.get();
  return nullptr;
}

// The sample terrain's height at (1300, 1200), in the village east of its green
// (which does not reach there): 60 sin(x / 700) cos(y / 900) + 25 sin((x + y) / 300) + 30.
const float kGroundAtFirstPlace = static_cast<float>(60 * std::sin(1300.0 / 700) * std::cos(1200.0 / 900) +
                                                     25 * std::sin(2500.0 / 300) + 30);

// The frame as a binary PPM, for looking at it.
void WritePpm(const char* file, const std::vector<uint32_t>& pixels) {
  FILE* f = std::fopen(file, "wb");
  if (!f)
    return;
  std::fprintf(f, "P6 800 600 255\n");
  for (uint32_t p : pixels) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                  static_cast<unsigned char>(p)};
    std::fwrite(rgb, 1, 3, f);
  }
  std::fclose(f);
}

void ExpectNear(const QVec3& a, const QVec3& b, float tolerance, const char* what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST_F(WorldMode, DefaultSlotLoadsSectorOneAtItsPose) {
  CWorld* world = Enter();
  ASSERT_NE(world, nullptr);
  ASSERT_TRUE(world->IsLoaded());
  EXPECT_EQ(Manager()->GetCurrentMode(), world);
  EXPECT_EQ(world->GetSectorBit(), 1);
  EXPECT_EQ(world->GetSaveState(), 1);
  ExpectNear(Luna(world), QVec3(10, 200, 10), 0.01f, "Luna");
  EXPECT_TRUE(world->GetTerrain().IsSectorLoaded(1));
  EXPECT_NE(world->GetPathMesh(), nullptr);
  EXPECT_NE(world->GetStatisticsScreen(), nullptr);
  EXPECT_EQ(world->GetWaterSurface(), nullptr);
  EXPECT_NE(world->GetSectorObjects(0).GetNext(nullptr), nullptr);
  EXPECT_NE(world->FindObjectByName("HOUSE"), nullptr);  // any letter case
  EXPECT_EQ(world->FindObjectByName("levelfigure"), nullptr);
  EXPECT_EQ(world->GetSectorWatcher().GetTriggers().size(), 16u);
  EXPECT_TRUE(world->GetSectorWatcher().IsActive());
  EXPECT_EQ(world->GetCurrentPause(), world->GetPause(CWorld::PAUSE_NORMAL));
  EXPECT_STREQ(Manager()->GetCurrentModeName(), "World");
  // Loaded again without the activation that hands the view to the player camera:
  // the world camera stands at the slot's camera pose.
  world->Deactivate();
  world->Unload();
  ASSERT_TRUE(world->Load());
  ExpectNear(world->GetCamera().GetPosition(), QVec3(11, 199, 10), 0.001f, "camera position");
  QVec3 direction;
  world->GetCamera().GetDirection(&direction);
  ExpectNear(direction, QVec3(1, 0, 0), 0.001f, "camera direction");
  EXPECT_FLOAT_EQ(world->GetCamera().GetNear(), 10);
  EXPECT_FLOAT_EQ(world->GetCamera().GetFar(), 5000);
}

// A slot saved in Luna's home holds 0 as its state, a damaged one anything: both
// give sector 1 instead of indexing the sector tables.
TEST_F(WorldMode, SaveStateThatIsNoSectorBitGivesSectorOne) {
  CWorld* world = Enter();
  ASSERT_TRUE(world->IsLoaded());
  for (int state : {0, 64, -8}) {
    Live().SetInt(CSaveSlot::OFS_MODE_SAVE_STATE, 2);
    Enter();
    ASSERT_EQ(world->GetSectorBit(), 2);
    Live().SetInt(CSaveSlot::OFS_MODE_SAVE_STATE, state);
    Enter();
    ASSERT_TRUE(world->IsLoaded()) << state;
    EXPECT_EQ(world->GetSectorBit(), 1) << state;
    EXPECT_TRUE(world->GetTerrain().IsSectorLoaded(1)) << state;
  }
}

// Each sector by a World-to-World switch: water in sectors 2 and 6 only, the
// statistics screen in sector 1 only, the sector's own level, terrain and walk mesh.
TEST_F(WorldMode, EachSectorLoadsItsOwnPart) {
  CWorld* world = Enter();
  ASSERT_TRUE(world->IsLoaded());
  for (int sector = 1; sector <= 6; ++sector) {
    const int bit = 1 << (sector - 1);
    Live().SetInt(CSaveSlot::OFS_MODE_SAVE_STATE, bit);
    Enter();
    ASSERT_TRUE(world->IsLoaded()) << sector;
    EXPECT_EQ(world->GetSectorBit(), bit);
    EXPECT_EQ(world->GetWaterSurface() != nullptr, sector == 2 || sector == 6) << sector;
    EXPECT_EQ(world->GetStatisticsScreen() != nullptr, sector == 1) << sector;
    EXPECT_EQ(world->GetTerrain().GetCount(), 1) << sector;
    EXPECT_TRUE(world->GetTerrain().IsSectorLoaded(bit)) << sector;
    EXPECT_NE(world->GetLevelLoader()->FindSector(bit), nullptr) << sector;
    EXPECT_NE(world->FindObjectByName("house"), nullptr) << sector;
    for (int other = 0; other < 6; ++other)
      EXPECT_EQ(world->GetSectorObjects(other).GetNext(nullptr) != nullptr, other == sector - 1) << sector;
  }
  if (CWaterSurface* water = world->GetWaterSurface()) {
    EXPECT_NE(water->GetLevel(), CWorld::WATER_LEVEL_SECTOR2);  // sector 6 keeps its own level
  }
  Live().SetInt(CSaveSlot::OFS_MODE_SAVE_STATE, 2);
  Enter();
  ASSERT_NE(world->GetWaterSurface(), nullptr);
  EXPECT_FLOAT_EQ(world->GetWaterSurface()->GetLevel(), CWorld::WATER_LEVEL_SECTOR2);
}

// A World-to-World switch keeps the common part (its resources and Luna); a return
// from another mode loads it again.
TEST_F(WorldMode, SectorChangeKeepsTheCommonPartAReturnReloadsIt) {
  CWorld* world = Enter();
  ASSERT_TRUE(world->IsLoaded());
  CCompositeGirl* luna = world->GetHeroine();
  CMyFont* font = world->GetFont();
  ASSERT_TRUE(HasTexture("cloud"));
  Live().SetInt(CSaveSlot::OFS_MODE_SAVE_STATE, 2);
  Enter();
  EXPECT_EQ(g_bWorldReload, 1);
  ASSERT_TRUE(world->IsLoaded());
  EXPECT_EQ(world->GetHeroine(), luna);
  EXPECT_EQ(world->GetFont(), font);
  EXPECT_TRUE(HasTexture("cloud"));
  Manager()->LoadOrActivate("MainMenu", true);
  EXPECT_EQ(g_bWorldReload, 0);
  EXPECT_FALSE(world->IsCommonLoaded());
  EXPECT_FALSE(world->IsSectorLoaded());
  EXPECT_FALSE(HasTexture("cloud"));
  EXPECT_EQ(world->GetHeroine(), nullptr);
  Enter();
  EXPECT_EQ(g_bWorldReload, 0);
  ASSERT_TRUE(world->IsLoaded());
  EXPECT_TRUE(HasTexture("cloud"));
  EXPECT_NE(world->GetHeroine(), nullptr);
  EXPECT_EQ(world->GetSectorBit(), 2);
}

// Unloading gives back every resource the load made, in both forms of the unload.
TEST_F(WorldMode, UnloadLeavesEveryResourceGroupAsBefore) {
  CWorld* world = Enter();
  ASSERT_TRUE(world->IsLoaded());
  world->Deactivate();
  world->Unload();
  std::vector<int> before;
  for (int g = 0; g < CResManager::GROUP_COUNT; ++g)
    before.push_back(GroupCount(g));
  ASSERT_TRUE(world->Load());
  EXPECT_GT(GroupCount(CResManager::GROUP_TEXTURE), before[CResManager::GROUP_TEXTURE]);
  // The sector part alone, as a World-to-World switch unloads it.
  std::vector<int> common;
  g_bWorldReload = 1;
  world->Unload();
  EXPECT_TRUE(world->IsCommonLoaded());
  EXPECT_FALSE(world->IsLoaded());
  for (int g = 0; g < CResManager::GROUP_COUNT; ++g)
    common.push_back(GroupCount(g));
  ASSERT_TRUE(world->Load());
  world->Unload();
  for (int g = 0; g < CResManager::GROUP_COUNT; ++g)
    EXPECT_EQ(GroupCount(g), common[static_cast<size_t>(g)]) << "group " << g << " after the sector part";
  g_bWorldReload = 0;
  world->Unload();
  for (int g = 0; g < CResManager::GROUP_COUNT; ++g)
    EXPECT_EQ(GroupCount(g), before[static_cast<size_t>(g)]) << "group " << g;
  EXPECT_FALSE(world->IsCommonLoaded());
}

// Without its walk mesh the sector does not load; without the sensors file it
// loads with no sector triggers.
TEST_F(WorldMode, MissingPathOrSensorsFile) {
  CWorld* world = Enter();
  ASSERT_TRUE(world->IsLoaded());
  // The sector part alone, as a World-to-World switch reloads it.
  world->Deactivate();
  g_bWorldReload = 1;
  world->Unload();
  const fs::path data = fs::path(s_pDir->Path()) / "QW_BigFile" / "World";
  const fs::path path = data / "Models" / "S1_path.bpa", sensors = data / "Levels" / "sensors.blv";
  fs::rename(sensors, sensors.string() + ".away");
  const bool withoutSensors = world->Load();
  EXPECT_TRUE(world->GetSectorWatcher().GetTriggers().empty());
  EXPECT_EQ(world->GetWaterDummies().GetCount(), 0);
  world->Unload();
  fs::rename(sensors.string() + ".away", sensors);
  EXPECT_TRUE(withoutSensors);
  fs::rename(path, path.string() + ".away");
  const bool withoutPath = world->Load();
  EXPECT_TRUE(world->IsCommonLoaded());
  EXPECT_FALSE(world->IsSectorLoaded());
  EXPECT_EQ(world->GetPathMesh(), nullptr);
  world->Unload();
  fs::rename(path.string() + ".away", path);
  EXPECT_FALSE(withoutPath);
  EXPECT_EQ(world->GetLevelLoader(), nullptr);  // the failed sector part is gone too
  g_bWorldReload = 0;
}

// Luna in the sensor toward sector 2 with Select: the live slot gets the spawn
// point, a facing from the spawn toward where Luna stood and the camera behind;
// the world switches to itself and loads sector 2 there.
TEST_F(WorldMode, SensorWithSelectChangesToTheNeighbourSector) {
  CWorld* world = Enter();
  ASSERT_TRUE(world->IsLoaded());
  FinishFade();
  world->SetSectorLock(1, false);  // sector 2 is locked in a new game
  EXPECT_FALSE(Live().IsSectorLocked(2));
  CSectorTrigger* trigger = Sensor(world, "s1to2");
  ASSERT_NE(trigger, nullptr);
  EXPECT_FALSE(trigger->m_bLocked);
  const QVec3 sensor = trigger->m_vPosition, spawn = trigger->m_vSpawnPosition;
  world->GetHeroine()->SetPosition(sensor);
  uint8_t* record = CDialogManager::GetInstance()->GetNPCRecord("Matt");
  ASSERT_NE(record, nullptr);
  record[1] = record[2] = 1;
  world->CheckSectorChange(true);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "World");
  EXPECT_EQ(Live().GetInt(CSaveSlot::OFS_MODE_SAVE_STATE), 2);
  char mode[CSaveSlot::MODE_NAME_SIZE + 1];
  Live().GetModeName(mode);
  EXPECT_STREQ(mode, "World");
  ExpectNear(Live().GetVec3(CSaveSlot::OFS_POSITION), spawn, 0.001f, "slot position");
  QVec3 facing(sensor.x - spawn.x, sensor.y - spawn.y, 0);
  Vec3Normalize(&facing, &facing);
  ExpectNear(Live().GetVec3(CSaveSlot::OFS_DIRECTION), facing, 0.001f, "slot facing");
  ExpectNear(Live().GetVec3(CSaveSlot::OFS_CAMERA_DIRECTION), QVec3(-facing.x, -facing.y, 0), 0.001f,
             "slot camera direction");
  ExpectNear(Live().GetVec3(CSaveSlot::OFS_CAMERA_POSITION), world->GetPlayerCamera().GetPosition(), 0.001f,
             "slot camera position");
  EXPECT_EQ(record[1], 0);
  EXPECT_EQ(record[2], 0);
  EXPECT_FALSE(world->GetSectorWatcher().IsActive());
  // The switch the game logic runs at the end of the fade.
  Enter();
  ASSERT_TRUE(world->IsLoaded());
  EXPECT_EQ(world->GetSectorBit(), 2);
  ExpectNear(Luna(world), spawn, 0.01f, "Luna in sector 2");
}

// A sensor leading to the sector Luna is in does nothing; nor does a sensor while
// "Auto load sectors" is off, or one chosen while the game logic refuses a switch
// (a fade runs): the slot, the villagers' records and the watcher stay as they are.
TEST_F(WorldMode, SensorsThatChangeNothing) {
  CWorld* world = Enter();
  ASSERT_TRUE(world->IsLoaded());
  FinishFade();
  world->SetSectorLock(1, false);
  const QVec3 slotPosition = Live().GetVec3(CSaveSlot::OFS_POSITION);
  uint8_t* record = CDialogManager::GetInstance()->GetNPCRecord("Matt");
  ASSERT_NE(record, nullptr);
  record[1] = 1;
  auto unchanged = [&](const char* what) {
    EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "") << what;
    EXPECT_EQ(Live().GetInt(CSaveSlot::OFS_MODE_SAVE_STATE), 1) << what;
    ExpectNear(Live().GetVec3(CSaveSlot::OFS_POSITION), slotPosition, 0, what);
    EXPECT_EQ(record[1], 1) << what;
    EXPECT_TRUE(world->GetSectorWatcher().IsActive()) << what;
  };
  CSectorTrigger* home = Sensor(world, "s2to1");
  ASSERT_NE(home, nullptr);
  world->GetHeroine()->SetPosition(home->m_vPosition);
  world->CheckSectorChange(true);
  unchanged("toward the current sector");
  world->GetHeroine()->SetPosition(QVec3(-3000, -3000, 0));
  world->CheckSectorChange(false);  // leave the sensor before entering the next
  world->GetHeroine()->SetPosition(Sensor(world, "s1to2")->m_vPosition);
  world->SetAutoLoadSectors(false);
  world->CheckSectorChange(true);
  unchanged("auto load off");
  world->SetAutoLoadSectors(true);
  ASSERT_TRUE(g_pGameLogic->SwitchMode("World", "HitIt"));
  world->CheckSectorChange(true);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "HitIt");
  EXPECT_EQ(Live().GetInt(CSaveSlot::OFS_MODE_SAVE_STATE), 1);
  ExpectNear(Live().GetVec3(CSaveSlot::OFS_POSITION), slotPosition, 0, "refused");
  EXPECT_EQ(record[1], 1);
  EXPECT_TRUE(world->GetSectorWatcher().IsActive());
}

// Activation lowers the pet's food a little, never below 0; the first activation
// that completes the six visited sectors shows the bonus picture objective once.
TEST_F(WorldMode, ActivationFeedsTheVisitsAndStarvesThePet) {
  static int s_iShown = 0;
  static int s_iPicture = -1;
  s_iShown = 0;
  CWorld::s_pfnShowBonusImageObjective = [](int picture) {
    ++s_iShown;
    s_iPicture = picture;
  };
  CGameData* data = CGameData::GetInstance();
  for (int i = 1; i < 6; ++i)
    Live().SetByte(CSaveSlot::OFS_SECTORS_VISITED + i, 1);
  ASSERT_NE(data->GetBonusLock(3), 0);
  SPetRecord& pet = CPetStats::GetInstance()->Record();
  pet.food = 0.5f;
  CWorld* world = Enter();
  ASSERT_TRUE(world->IsLoaded());
  EXPECT_NEAR(pet.food, 0.49f, 1e-6f);
  EXPECT_EQ(Live().GetByte(CSaveSlot::OFS_SECTORS_VISITED), 1);
  EXPECT_EQ(s_iShown, 1);
  EXPECT_EQ(s_iPicture, 3);
  EXPECT_EQ(data->GetBonusLock(3), 0);
  pet.food = 0.005f;
  world->Deactivate();
  ASSERT_TRUE(world->Activate());
  EXPECT_EQ(pet.food, 0.0f);
  EXPECT_EQ(s_iShown, 1);
  pet.food = 1.0f;
}

// Every load scores the stored outfit with the villagers' tastes: the sample's
// first styles are liked ("9" Matt, "A" Joe, "B" Artus at their own colour), the
// top's second style ("4", half the wheel from its colour) much less.
TEST_F(WorldMode, LoadSetsTheVillagersMoodsFromTheStoredOutfit) {
  const int top = CSaveSlot::OFS_DRESSING_STATE + 16 + 20;
  Live().SetInt(top + 4, 1);
  const int moods = CSaveSlot::OFS_DRESSING_STATE + 96;
  for (int npc = 0; npc < 12; ++npc)
    WriteSaveFloat(Live().Region(moods + 4 * npc), 0.01f);
  CWorld* world = Enter();
  ASSERT_TRUE(world->IsLoaded());
  const float liked4 = 1 / 3.0f - 0.05f;
  const struct {
    int npc;
    float first;
  } cases[] = {{0, 0.75f}, {3, 10 / 12.0f + 0.05f}, {2, 1.0f}};
  for (const auto& c : cases)
    EXPECT_NEAR(ReadSaveFloat(Live().Region(moods + 4 * c.npc)), (3 * c.first + liked4) / 4, 1e-4f) << c.npc;
  EXPECT_EQ(CMiniMap::GetCurrent(), world->GetMiniMap()) << "the world's map is the current one once active";
  Live().SetInt(top + 4, 0);
}

// The world's frame from the default slot: sky above the horizon, the terrain
// below, Luna in the middle; "Show GUI" off leaves no depth or alpha writes on.
TEST_F(WorldMode, SectorOneFrame) {
  CRasterizing rasterizing;  // reads back frames its run draws
  // Luna on the ground at (1300, 1200) facing east, the camera 150 behind and 60 above
  // her, as a game saved there holds them.
  const QVec3 luna(1300, 1200, kGroundAtFirstPlace);
  Live().SetVec3(CSaveSlot::OFS_POSITION, luna);
  Live().SetVec3(CSaveSlot::OFS_CAMERA_POSITION, luna + QVec3(-150, 0, 60));
  CWorld* world = Enter();
  ASSERT_TRUE(world->IsLoaded());
  world->SetGlow(false);
  CLevelLoaderSector* level = world->GetLevelLoader()->FindSector(1);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->m_niceObjects.size(), 2u);
  EXPECT_EQ(level->m_grass.size(), 1u);
  auto frame = [&](std::vector<uint32_t>* pixels) {
    g_fFrameTime = 0.02f;
    ASSERT_TRUE(Ostrel_FrameStart());
    ResetRenderStates();
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
    world->Update();
    world->Render();
    unsigned width = 0, height = 0;
    ASSERT_EQ(g_Engine.pDevice->ReadBackBuffer(pixels, &width, &height), PLAT_OK);
    Ostrel_FrameFinish();
    ASSERT_EQ(width, 800u);
    ASSERT_EQ(height, 600u);
  };
  std::vector<uint32_t> pixels;
  frame(&pixels);
  if (const char* out = std::getenv("QW_WORLD_FRAME_DUMP"))
    WritePpm(out, pixels);
  auto at = [&](int x, int y) {
    const uint32_t p = pixels[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
    return std::array<int, 3>{static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                              static_cast<int>(p & 0xFF)};
  };
  // Sky in the top corners, blue over the horizon's lighter blue (the drifting
  // clouds may cover one of the points, not all of them).
  int skyPoints = 0;
  for (const auto& [x, y] : {std::pair{790, 150}, std::pair{790, 40}, std::pair{20, 40}, std::pair{780, 260}}) {
    const auto sky = at(x, y);
    if (sky[2] > sky[0] + 60 && sky[2] > sky[1])
      ++skyPoints;
  }
  EXPECT_GE(skyPoints, 2);
  // Grassy terrain below the horizon, left and right of Luna (on the left beside
  // the near post of the sign over the game's spot).
  for (int x : {20, 740}) {
    const auto ground = at(x, 560);
    EXPECT_GT(ground[1], ground[0]) << x;
    EXPECT_GT(ground[1], ground[2]) << x;
  }
  // Luna in the middle, standing on the ground before the camera: her dark cloth
  // skirt, far from the grass's colour.
  const auto dress = at(400, 400), grass = at(20, 560);
  EXPECT_GT(std::abs(dress[0] - grass[0]) + std::abs(dress[1] - grass[1]) + std::abs(dress[2] - grass[2]), 100);
  // The crate (an opaque prop) to the right, and the copse of billboard trees
  // drawn after the props: dark leaves above the crate and above Luna's head.
  const auto crate = at(680, 400);
  EXPECT_GT(crate[0], crate[1]);
  EXPECT_GT(crate[1], crate[2]);
  for (const auto& leaf : {at(610, 150), at(330, 150)}) {
    EXPECT_GT(leaf[1], leaf[0] + 15);
    EXPECT_GT(leaf[1], leaf[2]);
    EXPECT_LT(leaf[1], 140);
  }
  // The HUD over the top of the picture goes with "Show GUI".
  const auto hud = at(380, 20);
  world->m_bModeFlag = 0;
  frame(&pixels);
  const auto noHud = at(380, 20);
  EXPECT_GT(noHud[2], noHud[0] + 60);  // the sky where the gauge was
  EXPECT_GT(std::abs(hud[0] - noHud[0]) + std::abs(hud[1] - noHud[1]) + std::abs(hud[2] - noHud[2]), 60);
  uint32_t zwrite = 1, colour = 0;
  g_Engine.pDevice->GetRenderState(PLAT_RS_ZWRITEENABLE, &zwrite);
  g_Engine.pDevice->GetRenderState(PLAT_RS_COLORWRITEENABLE, &colour);
  EXPECT_EQ(zwrite, 0u);
  EXPECT_EQ(colour, 7u);
  world->m_bModeFlag = 1;
}

}  // namespace

// Outside the sample game: the neighbour rule and the fatal error for a sector that
// is not a neighbour.
TEST(WorldModeRulesDeathTest, OnlyNeighboursMayBeEntered) {
  CWorld world;
  EXPECT_EQ(world.GetSectorBit(), 1);
  EXPECT_FALSE(world.IsLoaded());
  struct SCase {
    int bit;
    bool allowed;
  };
  const SCase cases[] = {{2, true}, {16, true}, {32, true}, {1, false}, {4, false}, {8, false}, {0, false},
                         {3, false}, {64, false}};
  for (const SCase& c : cases)
    EXPECT_EQ(world.CanEnterSector(c.bit), c.allowed) << c.bit;
  EXPECT_DEATH(world.ChangeSector(4), ConsoleTextPattern("world.cpp:2597> \nFor some reason cant load sector 2\n"));
}
