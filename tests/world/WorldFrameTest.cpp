// The world's frame: the order of the frame of play, the talk camera, the robbery
// after a lost world battle, and, in the sample game, the road of a conversation,
// the inventory screen and the pause that freezes every state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/OstrelTimer.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "dialog/CInventoryData.h"
#include "dialog/CScriptHost.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CMiniGameManager.h"
#include "game/CPauseScreen.h"
#include "game/CSaveSlot.h"
#include "platform/win/PlatKeyboard.h"
#include "platform/win/PlatRand.h"
#include "scene/freeflightcamera.h"
#include "support/SampleGameFixture.h"
#include "tests/world/WorldRunSupport.h"
#include "tools/samplegame/SampleSectorContent.h"
#include "world/CCompositeGirl.h"
#include "world/CWorld.h"
#include "world/CWorldGirl.h"
#include "world/PathTestSupport.h"
#include "world/plasmaball.h"
#include "world/worldnpc.h"
#include "game/CExecutor.h"
#include "scene/levelloader.h"
#include "scene/property.h"

namespace {

// A world whose frame-of-play steps only record that they ran.
class CSpyWorld : public CWorld {
 public:
  std::vector<std::string> calls;

 protected:
#define QW_SPY(name) \
  void name() override { calls.push_back(#name); }
  void UpdateFrameTime() override {
    calls.push_back("UpdateFrameTime");
    CWorld::UpdateFrameTime();
  }
  QW_SPY(DrinkPotion)
  QW_SPY(HandleQuestKeys)
  QW_SPY(CheckRiverEntry)
  QW_SPY(UpdateMeditation)
  QW_SPY(UpdateGirl)
  QW_SPY(UpdateWorldStart)
  QW_SPY(UpdateCamera)
  QW_SPY(CheckTalk)
  QW_SPY(UpdateMiniMap)
  QW_SPY(UpdateRiver)
  QW_SPY(UpdateDebugVars)
  QW_SPY(CheckRiverFinished)
  QW_SPY(StepFader)
  QW_SPY(UpdateCreatures)
  QW_SPY(HandleInventoryKeys)
  QW_SPY(UpdateHint)
  QW_SPY(UpdateEffects)
  QW_SPY(UpdateTerrainSurface)
  QW_SPY(UpdateDummyEffects)
  QW_SPY(UpdateSoundZones)
  QW_SPY(UpdateMemCheck)
  QW_SPY(CheckSectorChange)
  QW_SPY(UpdateSectorGlows)
  QW_SPY(UpdateDialogs)
  QW_SPY(UpdateDebugConsole)
  QW_SPY(CheckCollectables)
  QW_SPY(ApplyCameraShake)
  QW_SPY(UpdateDialogDebug)
  QW_SPY(CheckGameDummies)
  QW_SPY(HandlePause)
#undef QW_SPY
};

TEST(WorldFrame, PlayRunsItsStepsInOrder) {
  CSpyWorld world;
  ASSERT_EQ(world.GetState(), CWorld::STATE_PLAY);
  g_fDeltaTime = 0.03f;
  world.Update();
  const std::vector<std::string> expected = {
      "UpdateFrameTime", "DrinkPotion",        "HandleQuestKeys",    "CheckRiverEntry",   "UpdateMeditation",
      "UpdateGirl",      "UpdateWorldStart",   "UpdateCamera",       "CheckTalk",         "UpdateMiniMap",
      "UpdateRiver",     "UpdateDebugVars",    "CheckRiverFinished", "StepFader",         "UpdateCreatures",
      "HandleInventoryKeys", "UpdateHint",     "UpdateEffects",      "UpdateTerrainSurface", "UpdateDummyEffects",
      "UpdateSoundZones", "UpdateMemCheck",    "CheckSectorChange",  "UpdateSectorGlows", "UpdateDialogs",
      "UpdateDebugConsole", "CheckCollectables", "ApplyCameraShake", "UpdateDialogDebug", "CheckGameDummies",
      "HandlePause"};
  EXPECT_EQ(world.calls, expected);
  EXPECT_FLOAT_EQ(world.m_FrameTime.dt, 0.03f);
  g_fDeltaTime = 0;
}

// Ground 800 x 800; the wall case has a wall along x = 250.
SBpaMesh TalkGround(bool wall) {
  SBpaMesh m;
  m.cells = 8;
  m.cellWidth = 100;
  m.cellDepth = 100;
  BpaAddTriangle(m, QVec3(0, 0, 0), QVec3(800, 0, 0), QVec3(800, 800, 0));
  BpaAddTriangle(m, QVec3(0, 0, 0), QVec3(800, 800, 0), QVec3(0, 800, 0));
  if (wall)
    m.walls = {{QVec3(250, 0, 0), QVec3(250, 800, 0), 0}};
  return m;
}

// Luna at (300, 300), the villager 100 east of her; the camera 200 behind Luna's
// side, 50 up, looking at `heading` degrees. The camera ends up at Luna + 0.6 x
// its offset turned by `turn` degrees (height kept), looking at the pair's middle
// raised 1.425 m, unless the wall stops it first.
TEST_F(CPathWorld, TalkCameraTurnsComesInAndStopsAtWalls) {
  struct SCase {
    const char* what;
    float heading;
    float turn;
    bool wall;
  };
  const SCase cases[] = {
      {"along the pair", 0, 45, false},
      {"10 degrees left of it", 10, 35, false},
      {"10 degrees right of it", -10, -35, false},
      {"30 degrees off: kept", 30, 0, false},
      {"180 degrees off: kept", 180, 0, false},
      {"along the pair behind a wall", 0, 45, true},
  };
  const QVec3 luna(300, 300, 0), npc(400, 300, 0);
  const float pi = 3.14159265f;
  for (const SCase& c : cases) {
    auto mesh = Read(TalkGround(c.wall));
    CFreeFlightCamera camera;
    const QVec3 start(100, 300, 50);
    const float h = c.heading * pi / 180;
    camera.SetPosition(start);
    camera.LookAt(start + QVec3(std::cos(h), std::sin(h), 0), QVec3(0, 0, 1));
    CWorld::PlaceTalkCamera(luna, npc, &camera, mesh.get());
    const float t = c.turn * pi / 180;
    const QVec3 e = start - luna;
    QVec3 want = luna + QVec3(0.6f * (e.x * std::cos(t) - e.y * std::sin(t)),
                              0.6f * (e.x * std::sin(t) + e.y * std::cos(t)), e.z);
    if (c.wall)
      want = QVec3(250, 250, 50);  // the line from Luna meets x = 250 at y = 250
    EXPECT_NEAR(camera.GetPosition().x, want.x, 0.05f) << c.what;
    EXPECT_NEAR(camera.GetPosition().y, want.y, 0.05f) << c.what;
    EXPECT_NEAR(camera.GetPosition().z, want.z, 0.05f) << c.what;
    QVec3 dir;
    camera.GetDirection(&dir);
    QVec3 toTarget = QVec3(350, 300, 56.1022466f) - camera.GetPosition();
    Vec3Normalize(&toTarget, &toTarget);
    EXPECT_NEAR(Vec3Dot(&dir, &toTarget), 1.0f, 1e-4f) << c.what;
  }
}

// The robbery takes rand() % b + (b / 2) x 3 moons for the difficulty's b, capped at
// Luna's money, keeps the amount in "RobbedMoney" and starts the loser's talk.
TEST(WorldFrame, RobberyByDifficultyCappedAtLunasMoney) {
  struct SCase {
    int difficulty;
    int low, high;
  };
  const SCase cases[] = {{0, 45, 74}, {1, 90, 149}, {2, 135, 224}, {7, 45, 74}};
  CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
  CGirlData* money = GetLunaInventory();
  const int savedMoney = money->GetMoney();
  CWorld world;
  for (const SCase& c : cases) {
    slot.SetInt(CSaveSlot::OFS_DIFFICULTY, c.difficulty);
    Plat_SRand(54);
    int lowest = 100000, highest = -1;
    for (int i = 0; i < 300; ++i) {
      money->SetMoney(10000);
      world.RobLuna();
      const int taken = 10000 - money->GetMoney();
      EXPECT_EQ(CDialogVars::GetInstance()->GetInt("RobbedMoney", -1), taken);
      lowest = std::min(lowest, taken);
      highest = std::max(highest, taken);
    }
    EXPECT_EQ(lowest, c.low) << c.difficulty;
    EXPECT_EQ(highest, c.high) << c.difficulty;
    money->SetMoney(20);
    world.RobLuna();
    EXPECT_EQ(money->GetMoney(), 0) << c.difficulty;
    EXPECT_EQ(CDialogVars::GetInstance()->GetInt("RobbedMoney", -1), 20);
  }
  EXPECT_STREQ(world.GetCurrentNPCName(), "UltimateLoser");
  EXPECT_EQ(world.GetState(), CWorld::STATE_APPROACH);
  slot.SetByte(CSaveSlot::OFS_PET_OWNED, 1);
  world.RobLuna();
  EXPECT_STREQ(world.GetCurrentNPCName(), "UltimateLoser2");
  slot.Reset();
  money->SetMoney(savedMoney);
}

// ---------------------------------------------------------------------------
// In the sample game.

class WorldFrameGame : public CWorldRunTest {};

// A talk with a name that is no villager's: no turn, no controllers, the camera
// left where it was; another villager is ignored while the script runs; the end
// fades out for 0.5 s, puts Luna at most a metre away and fades back.
TEST_F(WorldFrameGame, TalkRoadWithoutVillager) {
  CWorld* world = EnterWorld();
  ASSERT_TRUE(world && world->IsLoaded());
  Frame(world);  // the one frame after a load
  EXPECT_EQ(world->GetState(), CWorld::STATE_PLAY);
  const QVec3 camera = world->GetCamera().GetPosition();
  world->StartChat("WorldStart");
  EXPECT_EQ(world->GetState(), CWorld::STATE_APPROACH);
  EXPECT_STREQ(world->GetCurrentNPCName(), "WorldStart");
  const QVec3 cameraAfter = world->GetCamera().GetPosition();
  EXPECT_EQ(cameraAfter.x, camera.x);
  EXPECT_EQ(cameraAfter.y, camera.y);
  Frame(world);
  EXPECT_EQ(world->GetState(), CWorld::STATE_WAIT_GREETING);
  Frame(world);
  ASSERT_EQ(world->GetState(), CWorld::STATE_TALK);
  CDialogManager* dialogs = CDialogManager::GetInstance();
  EXPECT_TRUE(dialogs->IsBusy());
  EXPECT_EQ(dialogs->GetLunaController(), nullptr);
  EXPECT_EQ(dialogs->GetNPCController(), nullptr);
  world->StartChat("Matt");
  EXPECT_EQ(world->GetState(), CWorld::STATE_TALK);
  EXPECT_STREQ(world->GetCurrentNPCName(), "WorldStart");
  const QVec3 before = Luna(world);
  int frames = 0;
  bool fading = false;
  for (; frames < 200 && world->GetState() == CWorld::STATE_TALK; ++frames) {
    Frame(world);
    if (!fading && world->GetFader().GetDirection() < 0) {
      fading = true;
      EXPECT_FLOAT_EQ(world->GetFader().GetDuration(), 0.5f);
      frames = 0;
    }
    EXPECT_TRUE(world->IsDialogDisplayOn() || world->GetState() != CWorld::STATE_TALK);
  }
  ASSERT_TRUE(fading);
  EXPECT_EQ(world->GetState(), CWorld::STATE_PLAY);
  // 0.5 s and the 0.1 held at the end, at 0.02 a frame.
  EXPECT_NEAR(frames, 30, 1);
  EXPECT_EQ(world->GetFader().GetDirection(), 1);
  const QVec3 after = Luna(world);
  const float moved = std::hypot(after.x - before.x, after.y - before.y);
  EXPECT_LE(moved, 39.38f);
  EXPECT_FALSE(world->IsScriptRunning());
}

// World "Inventory" opens Luna's own inventory (the scripts see it open), the
// frame runs the inventory state, and the key again closes it back to play.
TEST_F(WorldFrameGame, InventoryKeyOpensAndClosesTheScreen) {
  CWorld* world = EnterWorld();
  ASSERT_TRUE(world && world->IsLoaded());
  CDialogVars::GetInstance()->SetInt("Other.WorldStart", 1);
  Frame(world);
  ASSERT_EQ(world->GetState(), CWorld::STATE_PLAY);
  Frame(world, {'I'});
  EXPECT_EQ(world->GetState(), CWorld::STATE_INVENTORY);
  EXPECT_TRUE(world->GetInventory().IsOpen());
  EXPECT_TRUE(GetScriptHost()->IsInventoryOpen());
  Frame(world);
  EXPECT_EQ(world->GetState(), CWorld::STATE_INVENTORY);
  Frame(world, {'I'});
  Frame(world);
  EXPECT_FALSE(world->GetInventory().IsOpen());
  EXPECT_EQ(world->GetState(), CWorld::STATE_PLAY);
  EXPECT_FALSE(GetScriptHost()->IsInventoryOpen());
  // The trade screen a script opens shows while the talk waits for it.
  world->OpenInventory(nullptr);
  EXPECT_TRUE(world->GetInventory().IsOpen());
  world->GetInventory().Close();
  CDialogVars::GetInstance()->SetInt("Other.WorldStart", 0);
}

// "Dialog debug mode" gives every villager the chosen mood while it is on.
TEST_F(WorldFrameGame, DialogDebugModeSetsEveryMood) {
  CWorld* world = EnterWorld();
  ASSERT_TRUE(world && world->IsLoaded());
  CDialogVars::GetInstance()->SetInt("Other.WorldStart", 1);
  auto var = [](const char* name) -> void* {
    for (int i = 0; i < g_DebugVarManager.GetVarCount(); ++i)
      if (std::strcmp(g_DebugVarManager.GetEntry(i).szName, name) == 0)
        return g_DebugVarManager.GetEntry(i).pVar;
    return nullptr;
  };
  bool* on = static_cast<bool*>(var("Dialog debug mode"));
  int* mood = static_cast<int*>(var("Current NPC mood"));
  ASSERT_TRUE(on && mood);
  const uint8_t* moods = CGameData::GetInstance()->GetLiveSlot().Region(CSaveSlot::OFS_DRESSING_STATE + 96);
  const float before = ReadSaveFloat(moods);
  *mood = 42;
  Frame(world);
  EXPECT_FLOAT_EQ(ReadSaveFloat(moods), before) << "off: the moods are the outfit's";
  *on = true;
  Frame(world);
  for (int npc = 0; npc < 12; ++npc)
    EXPECT_FLOAT_EQ(ReadSaveFloat(moods + 4 * npc), 0.42f) << npc;
  *on = false;
  *mood = 0;
  CDialogVars::GetInstance()->SetInt("Other.WorldStart", 0);
}

// While the pause menu is shown every state takes dt = 0: the world-start
// countdown, the fader and the meditation timers stand still; after a lost world
// battle the next activation robs Luna once and resets the result.
TEST_F(WorldFrameGame, PauseFreezesEveryStateAndALostBattleRobsOnce) {
  CDialogVars::GetInstance()->SetInt("Other.WorldStart", 0);
  CWorld* world = EnterWorld();
  ASSERT_TRUE(world && world->IsLoaded());
  Frame(world);
  EXPECT_FLOAT_EQ(world->GetWorldStartCountdown(), 5.0f);
  world->GetCurrentPause()->SetActive(true);
  world->GetFader().SetDuration(1.0f);
  world->GetFader().StartFadeOut();
  for (CWorld::EState state : {CWorld::STATE_PLAY, CWorld::STATE_TELEPORT, CWorld::STATE_MEDITATION_WON,
                               CWorld::STATE_MEDITATION_END, CWorld::STATE_MEDITATION_FADE,
                               CWorld::STATE_INVENTORY, CWorld::STATE_QUEST_LOG, CWorld::STATE_COLLECT}) {
    world->SetState(state);
    world->SetMeditationTimer(2.0f);
    const float countdown = world->GetWorldStartCountdown(), timer = world->GetMeditationTimer();
    const float fade = world->GetFader().GetRemaining();
    Frame(world);
    EXPECT_EQ(world->m_FrameTime.dt, 0.0f) << state;
    EXPECT_EQ(world->GetWorldStartCountdown(), countdown) << state;
    EXPECT_EQ(world->GetMeditationTimer(), timer) << state;
    EXPECT_EQ(world->GetFader().GetRemaining(), fade) << state;
  }
  world->GetCurrentPause()->SetActive(false);
  world->SetState(CWorld::STATE_PLAY);
  Frame(world);
  EXPECT_NEAR(world->GetWorldStartCountdown(), 5.0f - 0.02f, 1e-5f);

  CGameResults::GetInstance()->SetResult("CombatInWorld", -1);
  CGirlData* money = GetLunaInventory();
  money->SetMoney(1000);
  world->Deactivate();
  ASSERT_TRUE(world->Activate());
  EXPECT_EQ(world->GetState(), CWorld::STATE_AFTER_BATTLE);
  Frame(world);
  EXPECT_EQ(CGameResults::GetInstance()->GetResult("CombatInWorld"), 0);
  EXPECT_LT(money->GetMoney(), 1000);
  EXPECT_STREQ(world->GetCurrentNPCName(), "UltimateLoser");
  EXPECT_EQ(world->GetState(), CWorld::STATE_APPROACH);
  const int left = money->GetMoney();
  world->SetState(CWorld::STATE_PLAY);
  world->Deactivate();
  ASSERT_TRUE(world->Activate());
  Frame(world);
  EXPECT_EQ(money->GetMoney(), left);
  EXPECT_EQ(world->GetState(), CWorld::STATE_PLAY);
}

}  // namespace

namespace {

// A plasma ball circling Luna: four dummies 200 around her, the first the teleport
// with the MobID. The group outlives the ball's use of it.
CDummyGroup* BallAround(std::list<CDummyGroup>* groups, const QVec3& centre, int mobId) {
  groups->emplace_back();
  CDummyGroup& g = groups->back();
  const QVec3 corners[4] = {{200, 0, 0}, {0, 200, 0}, {-200, 0, 0}, {0, -200, 0}};
  for (int i = 0; i < 4; ++i) {
    auto* d = new CSceneDummy;
    d->position = centre + corners[i];
    if (i == 0) {
      d->properties->Add("LOADER", "Teleport");
      d->properties->Add("MobID", std::to_string(mobId).c_str());
    }
    g.push_back(d);
  }
  return &g;
}

// Teleports: with the pet and "Win battles" the battle counts as won in the world;
// with the pet a switch refused while a fade runs is asked again until it is
// accepted; without the pet Luna is robbed and the loser's talk starts.
TEST_F(WorldFrameGame, PlasmaBallTeleports) {
  CDialogVars::GetInstance()->SetInt("Other.WorldStart", 1);
  CWorld* world = EnterWorld();
  ASSERT_TRUE(world && world->IsLoaded());
  ASSERT_NE(world->GetPlasmaBalls(), nullptr);
  Frame(world);
  CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
  std::list<CDummyGroup> groups;
  auto teleport = [&](int mobId) {
    GetPlasmaBallStates()->Reset();
    world->GetPlasmaBalls()->AddFromLevelObject(BallAround(&groups, Luna(world), mobId));
    int frames = 0;
    while (frames < 400 && world->GetState() != CWorld::STATE_TELEPORT) {
      Frame(world);
      ++frames;
    }
    EXPECT_EQ(world->GetState(), CWorld::STATE_TELEPORT) << mobId;
    while (frames < 800 && world->GetState() == CWorld::STATE_TELEPORT) {
      Frame(world);
      ++frames;
    }
  };
  slot.SetByte(CSaveSlot::OFS_PET_OWNED, 1);
  world->SetWinBattles(true);
  teleport(4);
  EXPECT_EQ(world->GetState(), CWorld::STATE_PLAY);
  EXPECT_EQ(CGameResults::GetInstance()->GetResult("CombatInWorld"), 1);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "");
  EXPECT_EQ(g_iCombatLevel, 4);

  // A fade of the manager runs: the switch is refused and the world waits.
  world->SetWinBattles(false);
  Manager()->GetFader().StartFadeIn();
  GetPlasmaBallStates()->Reset();
  world->GetPlasmaBalls()->AddFromLevelObject(BallAround(&groups, Luna(world), 6));
  for (int i = 0; i < 400 && g_iCombatLevel != 6; ++i)
    Frame(world);
  ASSERT_EQ(g_iCombatLevel, 6);
  Frame(world);
  EXPECT_EQ(world->GetState(), CWorld::STATE_TELEPORT);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "");
  FinishFade();
  Frame(world);
  EXPECT_EQ(world->GetState(), CWorld::STATE_PLAY);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "CombatInWorld");
  Manager()->LoadOrActivate("World", true);  // the switch done, back in the world
  FinishFade();

  slot.SetByte(CSaveSlot::OFS_PET_OWNED, 0);
  CDialogVars::GetInstance()->SetInt("Other.WorldStart", 1);
  world = dynamic_cast<CWorld*>(Manager()->GetMode("World"));
  Frame(world);
  GetLunaInventory()->SetMoney(1000);
  teleport(2);
  EXPECT_EQ(world->GetState(), CWorld::STATE_APPROACH);
  EXPECT_STREQ(world->GetCurrentNPCName(), "UltimateLoser");
  EXPECT_LT(GetLunaInventory()->GetMoney(), 1000);
  for (CDummyGroup& g : groups)
    for (CSceneDummy* d : g)
      delete d;
  GetPlasmaBallStates()->Reset();
  CDialogVars::GetInstance()->SetInt("Other.WorldStart", 0);
}

}  // namespace

namespace {

// Sector 6: Luna steps onto the river (hidden, the "River" pause menu current);
// the pause menu's middle choice fades out and puts her at the river's landing
// point nearest to where she stood, with the facing she had when she entered.
TEST_F(WorldFrameGame, LeavingTheRiverByItsPauseMenu) {
  CDialogVars::GetInstance()->SetInt("Other.WorldStart", 1);
  CGameData::GetInstance()->GetLiveSlot().SetInt(CSaveSlot::OFS_MODE_SAVE_STATE, 32);
  CWorld* world = EnterWorld();
  ASSERT_TRUE(world && world->IsLoaded());
  ASSERT_EQ(world->GetSectorBit(), 32);
  ASSERT_TRUE(world->GetRiver().IsLoaded());
  Frame(world);
  ASSERT_EQ(world->GetState(), CWorld::STATE_PLAY);
  world->GetHeroine()->SetFacing(QVec3(0, 1, 0));
  const QMatrix facing = world->GetHeroine()->GetModelInstance()->m_mRotation;
  const QVec3 entry = Luna(world);
  QVec3 landing;
  world->GetRiver().GetNearestCancelPoint(&landing, entry);
  world->EnterRiver();
  EXPECT_TRUE(world->IsOnRiver());
  EXPECT_EQ(world->GetCurrentPause(), world->GetPause(CWorld::PAUSE_RIVER));
  EXPECT_FALSE(world->GetPlayerCamera().IsActive());
  Frame(world);
  Frame(world, {PLAT_VK_ESCAPE});
  ASSERT_TRUE(world->GetCurrentPause()->IsActive());
  Frame(world, {PLAT_VK_DOWN});
  Frame(world, {PLAT_VK_RETURN});
  EXPECT_EQ(world->GetState(), CWorld::STATE_RIVER_EXIT);
  for (int i = 0; i < 400 && world->GetState() == CWorld::STATE_RIVER_EXIT; ++i)
    Frame(world);
  EXPECT_EQ(world->GetState(), CWorld::STATE_PLAY);
  EXPECT_FALSE(world->IsOnRiver());
  EXPECT_EQ(world->GetCurrentPause(), world->GetPause(CWorld::PAUSE_NORMAL));
  EXPECT_TRUE(world->GetPlayerCamera().IsActive());
  const QVec3 at = Luna(world);
  EXPECT_NEAR(at.x, landing.x, 0.01f);
  EXPECT_NEAR(at.y, landing.y, 0.01f);
  const QMatrix& now = world->GetHeroine()->GetModelInstance()->m_mRotation;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(now.m[r][c], facing.m[r][c], 1e-5f) << r << c;
  CDialogVars::GetInstance()->SetInt("Other.WorldStart", 0);
}

}  // namespace

namespace {

constexpr int kReturnKey = 13, kEscapeKey = 27, kLeftKey = 37, kUpKey = 38;

// A scripted run over the sample game: the first saved game loaded, Luna walks on
// the "World" keys into the sector-1 exit's sensor, Select takes her to sector 2;
// there the pause menu's last choice and Yes lead to the main menu.
TEST_F(WorldFrameGame, ScriptedRunToSectorTwoAndOutToTheMainMenu) {
  ASSERT_TRUE(LoadSaveSlot(0));
  Live().SetSectorLocked(2, false);
  CWorld* world = EnterWorld();
  ASSERT_TRUE(world && world->IsLoaded());
  ASSERT_EQ(world->GetSectorBit(), 1);
  Walk(world);
  ASSERT_EQ(world->GetState(), CWorld::STATE_PLAY) << "a saved game walks at once";
  const CSectorTrigger* exit = nullptr;
  for (const auto& t : world->GetSectorWatcher().GetTriggers())
    if (t->m_iSector1Bit == 1 && t->m_iDestinationBit == 2)
      exit = t.get();
  ASSERT_NE(exit, nullptr);
  // Luna a few steps before the sensor, the camera behind her looking at it.
  QVec3 toward(exit->m_vPosition.x - Luna(world).x, exit->m_vPosition.y - Luna(world).y, 0);
  Vec3Normalize(&toward, &toward);
  // The sensor's sphere hangs over the gate's foot, its glow over the gate.
  const QVec3 foot = exit->m_vPosition - QVec3(0, 0, kSampleExitGlowHeight);
  const QVec3 start(foot.x - toward.x * 120, foot.y - toward.y * 120, foot.z);
  PlaceFacing(world, start, foot);
  if (HasFatalFailure())
    return;
  auto inside = [&] {
    const QVec3 d = Luna(world) - exit->m_vPosition;
    return d.x * d.x + d.y * d.y + d.z * d.z < exit->m_fRadiusSq;
  };
  int frames = 0;
  for (; frames < 300 && !inside(); ++frames)
    Walk(world, {kUpKey});
  ASSERT_TRUE(inside()) << "Luna walked from " << start.x << "," << start.y << " to " << Luna(world).x << ","
                        << Luna(world).y << " in " << frames << " frames";
  Walk(world, {kReturnKey});
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "World");
  // The game's own frames fade out, load sector 2 and fade in again.
  for (int i = 0; i < 600 && (*g_pGameLogic->GetPendingMode() || !Manager()->GetFader().IsDone()); ++i) {
    Plat_ClearKeyboardState();
    g_fGameTime = g_fGameTime + 0.02f;
    g_pGameLogic->Frame();
  }
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "");
  ASSERT_TRUE(world->IsLoaded());
  EXPECT_EQ(world->GetSectorBit(), 2);
  // She arrives in no sensor: a Select at the spawn point must not lead straight back.
  for (const auto& t : world->GetSectorWatcher().GetTriggers()) {
    const QVec3 d = Luna(world) - t->m_vPosition;
    EXPECT_GE(d.x * d.x + d.y * d.y + d.z * d.z, t->m_fRadiusSq) << "the sensor at " << t->m_vPosition.x << "," << t->m_vPosition.y;
  }
  // Pause, the last choice (up from the first wraps to it), Select, then Yes.
  Walk(world);
  Walk(world, {kEscapeKey});
  ASSERT_TRUE(world->GetCurrentPause()->IsActive());
  Walk(world);
  Walk(world, {kUpKey});
  Walk(world);
  EXPECT_EQ(world->GetCurrentPause()->GetSelection(), world->GetCurrentPause()->GetChoiceCount() - 1);
  Walk(world, {kReturnKey});
  ASSERT_TRUE(world->GetCurrentPause()->IsConfirmingExit());
  Walk(world);
  Walk(world, {kLeftKey});
  Walk(world);
  Walk(world, {kReturnKey});
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "MainMenu");
}

}  // namespace

namespace {

// Walking up to a villager in the sample world starts his conversation: Luna comes
// within 1.5 m of Joe on the "World" keys and the world turns both toward each other
// and talks.
TEST_F(WorldFrameGame, WalkingUpToAVillagerStartsHisConversation) {
  CWorld* world = EnterWorld();
  ASSERT_TRUE(world && world->IsLoaded());
  CDialogVars::GetInstance()->SetInt("Other.WorldStart", 1);
  Walk(world);
  ASSERT_EQ(world->GetState(), CWorld::STATE_PLAY);
  CWorldNPC* joe = world->GetNPCs().FindByName("Joe");
  ASSERT_NE(joe, nullptr);
  const QVec3 target = joe->GetPosition();
  QVec3 toward(target.x - Luna(world).x, target.y - Luna(world).y, 0);
  Vec3Normalize(&toward, &toward);
  // Two metres before him, the camera behind her.
  PlaceFacing(world, QVec3(target.x - toward.x * 80, target.y - toward.y * 80, target.z), target);
  if (HasFatalFailure())
    return;
  int frames = 0;
  for (; frames < 300 && world->GetState() == CWorld::STATE_PLAY; ++frames)
    Walk(world, {kUpKey});
  EXPECT_NE(world->GetState(), CWorld::STATE_PLAY) << "no talk after " << frames << " frames";
  EXPECT_STREQ(world->GetCurrentNPCName(), "Joe");
  CDialogVars::GetInstance()->SetInt("Other.WorldStart", 0);
}

}  // namespace
