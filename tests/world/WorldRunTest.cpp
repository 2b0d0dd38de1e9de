// Scripted runs over the sample game on the keys, as a player plays: across the
// river of sector 6 on the stepping stones, into a plasma ball that swallows Luna
// and starts a battle, and the villagers ahead where a player first stands.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CExecutor.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CKeySet.h"
#include "game/CMainMenu.h"
#include "game/CMiniGameManager.h"
#include "game/CSaveSlot.h"
#include "platform/win/PlatKeyboard.h"
#include "tools/samplegame/SampleSectorContent.h"
#include "world/CCompositeGirl.h"
#include "world/CRiver.h"
#include "world/CRiverGirlCommands.h"
#include "world/CSectorWatcher.h"
#include "world/CStoneGroup.h"
#include "world/CWorld.h"
#include "world/CWorldGirl.h"
#include "world/path.h"
#include "world/plasmaball.h"
#include "support/TestClock.h"
#include "tests/world/WorldRunSupport.h"

namespace {

class WorldRunGame : public CWorldRunTest {
 protected:
  // Saved game `slot` in the world, sector 6 open.
  static CWorld* LoadSavedGame(int slot) {
    if (!LoadSaveSlot(slot))
      return nullptr;
    Live().SetSectorLocked(6, false);
    return EnterWorld();
  }
  static int Key(const CKeyAction* action) { return action->GetKeys()[0]; }
};

// The first saved game: Luna walks into sector 1's exit to sector 6 and Select
// takes her there. On the river's east bank she walks into the crossing's sphere
// and Action starts it: she walks to the first stretch, watches which stones sink,
// and answers each row's arrows with the key of a stone that held; the first
// stretch hands over to the second, and from its far end she walks onto the west
// bank, where the world plays on and the river's walls keep her.
TEST_F(WorldRunGame, AcrossTheRiverOnTheArrowKeys) {
  CWorld* world = LoadSavedGame(0);
  ASSERT_TRUE(world && world->IsLoaded());
  ASSERT_EQ(world->GetSectorBit(), 1);
  Walk(world);
  ASSERT_EQ(world->GetState(), CWorld::STATE_PLAY);
  const CSectorTrigger* exit = nullptr;
  for (const auto& t : world->GetSectorWatcher().GetTriggers())
    if (t->m_iSector1Bit == 1 && t->m_iDestinationBit == 32)
      exit = t.get();
  ASSERT_NE(exit, nullptr);
  // The sensor's sphere hangs over the gate's foot, its glow over the gate.
  const QVec3 sensor = exit->m_vPosition - QVec3(0, 0, kSampleExitGlowHeight);
  QVec3 before = sensor - QVec3(120, 0, 0);
  PlaceFacing(world, before, sensor);
  const int forward = Key(g_KeysWorld.Forward), action = Key(g_KeysWorld.Action);
  auto outside = [&] {
    const QVec3 d = Luna(world) - exit->m_vPosition;
    return d.x * d.x + d.y * d.y + d.z * d.z >= exit->m_fRadiusSq;
  };
  for (int i = 0; i < 300 && outside(); ++i)
    Walk(world, {forward});
  Walk(world, {action});
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "World");
  for (int i = 0; i < 600 && (*g_pGameLogic->GetPendingMode() || !Manager()->GetFader().IsDone()); ++i) {
    Plat_ClearKeyboardState();
    g_fGameTime = g_fGameTime + 0.02f;
    g_pGameLogic->Frame();
  }
  ASSERT_TRUE(world->IsLoaded());
  ASSERT_EQ(world->GetSectorBit(), 32);
  CRiver& river = world->GetRiver();
  ASSERT_TRUE(river.IsLoaded());
  ASSERT_EQ(world->GetRiverTriggers().GetCount(), 4);

  // A few steps east of the sphere before the crossing's east end, on the keys into it.
  const QVec3 east = river.GetGroup(0)->GetEnd(0);
  const QVec3 sphere = east + QVec3(60, 0, 0);
  PlaceFacing(world, sphere + QVec3(200, 30, 0), sphere);
  int frames = 0;
  for (; frames < 200 && !world->GetRiverTriggers().IsInside(); ++frames)
    Walk(world, {forward});
  ASSERT_TRUE(world->GetRiverTriggers().IsInside())
      << "Luna stopped at " << Luna(world).x << "," << Luna(world).y << " after " << frames << " frames";
  Walk(world);
  Walk(world, {action});
  ASSERT_TRUE(world->IsOnRiver());
  ASSERT_EQ(river.GetActiveGroup(), river.GetGroup(0));
  EXPECT_TRUE(river.GetGroup(0)->IsForward());

  // The player: remembers the stones seen sunk while the traps show, and presses
  // the key of a shown arrow on a stone of the next row that did not sink.
  const int arrowKeys[4] = {Key(g_KeysRiver.Right), Key(g_KeysRiver.Left), Key(g_KeysRiver.Down),
                            Key(g_KeysRiver.Up)};
  std::set<const CStoneGroup::CStone*> sunk;
  std::vector<const CStoneGroup*> stretches;
  int respawns = 0, jumps = 0;
  bool pressed = false;
  CRiver::EState last = river.GetState();
  for (frames = 0; frames < 3000 && world->IsOnRiver(); ++frames) {
    int key = 0;
    if (CStoneGroup* group = river.GetActiveGroup()) {
      if (stretches.empty() || stretches.back() != group)
        stretches.push_back(group);
      const CStoneGroup::EState state = group->GetState();
      if (state == CStoneGroup::STATE_AT_BANK)
        sunk.clear();
      if (state == CStoneGroup::STATE_HIDE_TRAPS)
        for (int row = 0; row < group->GetRowCount(); ++row)
          for (int column = 1; column <= 2; ++column) {
            const CStoneGroup::CStone* stone = group->GetStone(row, column);
            if (stone && stone->m_vPosition.z < stone->m_vBase.z - 1)
              sunk.insert(stone);
          }
      const int row = group->GetCurrentRow();
      if (state == CStoneGroup::STATE_PLAYING && !pressed && row >= 0 && row < group->GetRowCount())
        for (int column = 1; column <= 2 && !key; ++column) {
          const CStoneGroup::CStone* stone = group->GetStone(row, column);
          if (stone && stone->m_iArrowDirection > 0 && stone->GetArrowAlpha() > 0 && !sunk.count(stone))
            key = arrowKeys[stone->m_iArrow];
        }
      const int rowBefore = group->GetCurrentRow();
      pressed = key != 0;
      if (key)
        Walk(world, {key});
      else
        Walk(world);
      if (group->GetCurrentRow() != rowBefore)
        ++jumps;
    } else {
      pressed = false;
      Walk(world);
    }
    if (river.GetState() == CRiver::STATE_RESPAWN && last != CRiver::STATE_RESPAWN)
      ++respawns;
    last = river.GetState();
  }
  ASSERT_FALSE(world->IsOnRiver()) << "still on the river after " << frames << " frames, " << jumps << " jumps";
  EXPECT_EQ(respawns, 0);
  EXPECT_EQ(jumps, 12);
  ASSERT_EQ(stretches.size(), 2u);
  EXPECT_EQ(stretches[0], river.GetGroup(0));
  EXPECT_EQ(stretches[1], river.GetGroup(1));

  // On the west bank, 1.5 m on from the far end, and the world plays on.
  const QVec3 west = river.GetGroup(1)->GetEnd(1);
  const QVec3 landed = Luna(world);
  EXPECT_LT(landed.x, west.x);
  EXPECT_NEAR(Flat(landed, west), 1.5f * 39.37f, 2.0f);
  EXPECT_EQ(world->GetState(), CWorld::STATE_PLAY);
  EXPECT_TRUE(world->GetPlayerCamera().IsActive());
  // Walking back east, the river's wall stops her on the bank.
  PlaceFacing(world, landed, east);
  for (int i = 0; i < 100; ++i)
    Walk(world, {forward});
  EXPECT_GT(Luna(world).x, landed.x + 20) << "she walks";
  EXPECT_LT(Luna(world).x, west.x + 25.5f) << "the wall holds her";
  EXPECT_FALSE(world->IsOnRiver());
}

// The second saved game (Luna owns her pet): sector 1's plasma ball roams its
// loop; Luna walks toward it on the keys and stops; it drifts to her, swallows her
// in its flash and the game switches to the battle in the world against its MobID.
TEST_F(WorldRunGame, IntoAPlasmaBallAndOnToTheBattle) {
  CWorld* world = LoadSavedGame(1);
  ASSERT_TRUE(world && world->IsLoaded());
  ASSERT_EQ(world->GetSectorBit(), 1);
  ASSERT_TRUE(CGameData::GetInstance()->GetLiveSlot().IsPetOwned());
  ASSERT_TRUE(GetPlasmaBallStates()->IsEnabled()) << "the saved game has the balls on";
  Walk(world);
  ASSERT_EQ(world->GetState(), CWorld::STATE_PLAY);
  CPlasmaBallManager* balls = world->GetPlasmaBalls();
  ASSERT_NE(balls, nullptr);
  ASSERT_EQ(balls->GetBallCount(), 1);
  CPlasmaBall* ball = balls->GetBall(0);
  EXPECT_EQ(ball->GetMobID(), 0);
  EXPECT_EQ(ball->GetState(), CPlasmaBall::STATE_ROAM);
  const float loop = ball->GetLoopPosition();
  Walk(world);
  EXPECT_GT(ball->GetLoopPosition(), loop) << "it roams";

  // 350 north of the ball (away from the villagers round the green south of its
  // loop), facing it; forward until it is 100 away, then she stands.
  PlaceFacing(world, ball->GetPosition() + QVec3(0, 350, 0), ball->GetPosition());
  const int forward = Key(g_KeysWorld.Forward);
  bool approached = false, flashed = false;
  int frames = 0;
  for (; frames < 600 && world->GetState() == CWorld::STATE_PLAY; ++frames) {
    Walk(world, Flat(Luna(world), ball->GetPosition()) > 100 ? std::initializer_list<int>{forward}
                                                               : std::initializer_list<int>{});
    approached = approached || ball->GetState() == CPlasmaBall::STATE_APPROACH;
  }
  EXPECT_TRUE(approached);
  ASSERT_EQ(world->GetState(), CWorld::STATE_TELEPORT) << "not swallowed after " << frames << " frames";
  EXPECT_EQ(ball->GetState(), CPlasmaBall::STATE_ABSORB);
  const QVec3 gap = Luna(world) - ball->GetPosition();
  EXPECT_LT(Vec3Length(&gap), 10.0f);
  const QVec3 swallowed = Luna(world);
  for (frames = 0; frames < 100 && !*g_pGameLogic->GetPendingMode(); ++frames) {
    Walk(world, {forward});
    flashed = flashed || ball->GetFlashAlpha() > 64;
  }
  EXPECT_TRUE(flashed);
  EXPECT_NEAR(frames, 35, 2) << "the swallow takes 0.7 s";
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "CombatInWorld");
  EXPECT_EQ(g_iCombatLevel, 0);
  EXPECT_EQ(GetPlasmaBallStates()->GetUseCount(0, 0), 1);
  EXPECT_EQ(GetPlasmaBallStates()->GetWaitCount(0, 0), 1);
  EXPECT_EQ(Flat(Luna(world), swallowed), 0.0f) << "she stands while swallowed";
  // The battle returns her to this spot: the game was captured here, in the world.
  CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
  EXPECT_LT(Flat(live.GetVec3(CSaveSlot::OFS_POSITION), swallowed), 0.01f);
  char mode[CSaveSlot::MODE_NAME_SIZE + 1];
  live.GetModeName(mode);
  EXPECT_STREQ(mode, "World");
  EXPECT_EQ(live.GetInt(CSaveSlot::OFS_MODE_SAVE_STATE), 1);
  GetPlasmaBallStates()->Reset();
}

// The first saved game in the world: Luna walks a while on the keys and the game is
// saved there as the save menu saves it (the world opens no save menu of its own).
// From the main menu's load page the world comes back with Luna on that spot and
// the camera where it stood, looking the same way.
TEST_F(WorldRunGame, SavedInTheWorldLoadsAtTheSameSpotAndCamera) {
  // The walk is as long on every machine: each frame is 1/60 s of game time.
  CTestClock clock;
  CWorld* world = LoadSavedGame(0);
  ASSERT_TRUE(world && world->IsLoaded());
  FinishSwitch();
  const QVec3 start = Luna(world);
  // Turned to the right first, she walks clear of the villagers.
  const int forward = Key(g_KeysWorld.Forward), right = Key(g_KeysWorld.Right);
  for (int i = 0; i < 120; ++i)
    Hold({forward, i < 40 ? right : 0});
  for (int i = 0; i < 30; ++i)
    Hold({});
  ASSERT_EQ(world->GetState(), CWorld::STATE_PLAY);
  const QVec3 spot = Luna(world);
  ASSERT_GT(Flat(spot, start), 50.0f);
  const QVec3 eye = world->GetCamera().GetPosition();
  QVec3 view;
  world->GetCamera().GetDirection(&view);

  CGameData* data = CGameData::GetInstance();
  ASSERT_EQ(data->Load(true), 0);
  data->CaptureState(CGameData::CAPTURE_ALL);
  data->StoreLiveSlot(3);
  ASSERT_EQ(data->Save(), 0);

  CMainMenu* menu = PauseToMainMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(LoadFromTheLoadPage(menu, 3), world) << Manager()->GetCurrentModeName();
  ASSERT_TRUE(world->IsLoaded());
  Hold({});
  EXPECT_EQ(world->GetSectorBit(), 1);
  EXPECT_LT(Flat(Luna(world), spot), 1.0f);
  const QVec3 eyeGap = world->GetCamera().GetPosition() - eye;
  EXPECT_LT(Vec3Length(&eyeGap), 5.0f);
  QVec3 viewAfter;
  world->GetCamera().GetDirection(&viewAfter);
  EXPECT_GT(Vec3Dot(&view, &viewAfter), 0.99f);
}

// Where a player first stands in the world, the camera behind Luna shows the
// villagers of sector 1 ahead: each saved game of the sample save, and a new game
// out of the home's door (the live slot as a new game leaves it; the switch from
// the home puts Luna where the way from the home arrives). Seen is what the drawn
// frame shows of their figures.
TEST_F(WorldRunGame, EveryFirstPlaceShowsTheVillagersAhead) {
  const int slots[] = {0, 1, -1};
  for (int slot : slots) {
    SCOPED_TRACE(slot < 0 ? std::string("a new game") : "saved game " + std::to_string(slot));
    CWorld* world = nullptr;
    if (slot >= 0) {
      ASSERT_TRUE(LoadSaveSlot(slot));
      world = EnterWorld();
    } else {
      Live().Reset();
      ASSERT_TRUE(g_pGameLogic->SwitchMode("LunaHome", "World"));
      ASSERT_TRUE(FinishSwitch());
      world = dynamic_cast<CWorld*>(Manager()->GetCurrentMode());
    }
    ASSERT_TRUE(world && world->IsLoaded());
    ASSERT_EQ(world->GetSectorBit(), 1);
    for (int i = 0; i < 60; ++i)  // a second on: the villagers' figures have come in
      Walk(world);
    const std::vector<std::string> seen = VillagersSeen(world);
    std::string names;
    for (const std::string& name : seen)
      names += name + " ";
    EXPECT_GE(seen.size(), 5u) << "seen: " << names;
  }
}

}  // namespace
