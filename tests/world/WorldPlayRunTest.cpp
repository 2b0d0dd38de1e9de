// Scripted runs over the sample game's world as a player meets it: the pause menu
// held open, a conversation taken back up after the world reloads, a sound zone
// left behind by a sector change, the river crossing under the pause menu, the
// Drink key, a meditation left from its pause, the "WorldStart" conversation, a
// damaged cloth colour, and the world entered in every language.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "dialog/CInventoryData.h"
#include "game/CExitScreen.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CMyFont.h"
#include "game/CMiniGameManager.h"
#include "game/CPauseScreen.h"
#include "game/CPhraseManager.h"
#include "game/CQWLoadScreen.h"
#include "game/CSaveSlot.h"
#include "platform/win/PlatKeyboard.h"
#include "resources/qwresource.h"
#include "support/QuestionBox.h"
#include "support/TestClock.h"
#include "tests/world/WorldRunSupport.h"
#include "tools/samplegame/SampleSectorContent.h"
#include "world/CCompositeBoringGame.h"
#include "world/CCompositeGirl.h"
#include "world/CGauge.h"
#include "world/CRiver.h"
#include "world/CRiverGirlCommands.h"
#include "world/CSectorWatcher.h"
#include "world/CSoundZones.h"
#include "world/CStoneGroup.h"
#include "world/CWorld.h"
#include "world/worldnpc.h"

namespace {

class WorldPlayRun : public CWorldRunTest {
 protected:
  void TearDown() override {
    CDialogVars::GetInstance()->SetInt("Other.WorldStart", 0);
    m_pClock.reset();
    CWorldRunTest::TearDown();
  }
  // The game clock moves by the frames' own deltas, not by the machine's speed.
  std::unique_ptr<CTestClock> m_pClock = std::make_unique<CTestClock>();

  static int Key(const CKeyAction* action) { return action->GetKeys()[0]; }
  // One whole game frame with these keys down, the game clock `dt` further on.
  static void GameFrame(std::initializer_list<int> down, float dt = 0.02f) {
    Plat_ClearKeyboardState();
    for (int key : down)
      Plat_SetKeyState(key, true);
    Ostrel_StepClock(dt);
    g_pGameLogic->Frame();
  }
  // Game frames until the switch under way is over and its fade is back in.
  static bool FinishSwitch() {
    for (int i = 0; i < 600 && (*g_pGameLogic->GetPendingMode() || !Manager()->GetFader().IsDone()); ++i)
      GameFrame({});
    return !*g_pGameLogic->GetPendingMode() && Manager()->GetFader().IsDone();
  }
  // The first saved game in the world, "WorldStart" seen.
  static CWorld* SavedWorld() {
    CWorld* world = LoadSavedGame(0);
    if (world && world->IsLoaded()) {
      CDialogVars::GetInstance()->SetInt("Other.WorldStart", 1);
      Walk(world);
    }
    return world;
  }
};

// The pause menu stays on screen for 30 s of game frames, the world standing still
// under it, and closes again.
TEST_F(WorldPlayRun, PauseMenuHeldOpenForThirtySeconds) {
  CWorld* world = SavedWorld();
  ASSERT_TRUE(world && world->IsLoaded());
  GameFrame({PLAT_VK_ESCAPE});
  GameFrame({});
  ASSERT_TRUE(world->IsPauseShown());
  const QVec3 luna = Luna(world);
  for (int i = 0; i < 300; ++i)
    GameFrame({}, 0.1f);
  EXPECT_TRUE(world->IsPauseShown());
  EXPECT_EQ(Luna(world), luna);
  GameFrame({PLAT_VK_ESCAPE});
  GameFrame({});
  EXPECT_FALSE(world->IsPauseShown());
}

// The world's pause names what the arrows do: they walk Luna relative to the
// camera (left and right too), they do not turn her.
TEST_F(WorldPlayRun, ThePauseSaysTheArrowsWalk) {
  CWorld* world = SavedWorld();
  ASSERT_TRUE(world && world->IsLoaded());
  GameFrame({PLAT_VK_ESCAPE});
  GameFrame({});
  CMiniGamePause* pause = world->GetCurrentPause();
  ASSERT_TRUE(pause && pause->IsActive());
  const CPauseScreen* screen = pause->GetScreen();
  std::vector<std::string> texts;
  for (int i = 0; i < 4; ++i)
    texts.push_back(screen->GetRow(i).description);
  EXPECT_EQ(texts, (std::vector<std::string>{"Walk forward", "Walk back", "Walk left", "Walk right"}));
}

// The pause's "Quit to the main menu" asks with its own picture: the question in
// white letters, Yes and No, the selected No pulsing up to its full red while Yes
// rests at half its green. No goes back to the pause menu.
TEST_F(WorldPlayRun, QuitToTheMainMenuAsksWithItsQuestionAndBothButtons) {
  CWorld* world = SavedWorld();
  ASSERT_TRUE(world && world->IsLoaded());
  g_pGameLogic->SetDrawingSkipped(true);
  for (int key : {PLAT_VK_ESCAPE, PLAT_VK_UP, PLAT_VK_RETURN}) {
    GameFrame({key});
    GameFrame({});
  }
  CMiniGamePause* pause = world->GetCurrentPause();
  ASSERT_TRUE(pause && pause->IsConfirmingExit());
  const CExitScreen* box = pause->GetExitScreen();
  // The box's first update passes the time since the last exit-confirm update of any
  // pause, in this test or one before it: the buttons may start anywhere in their
  // pulse. Within half a second Yes is back at rest; then No's pulse is waited for.
  for (int i = 0; i < 60; ++i)
    GameFrame({}, 1 / 60.0f);
  for (int i = 0; i < 120 && CExitScreen::ButtonAlpha(box->GetButton(CExitScreen::ANSWER_NO).phase) < 124; ++i)
    GameFrame({}, 1 / 60.0f);
  g_pGameLogic->SetDrawingSkipped(false);
  ExpectQuestionWithNoSelected(ReadQuestionBox(DrawnFrame(), kLeaveQuestionBox), 300);
  GameFrame({PLAT_VK_RETURN});
  GameFrame({});
  EXPECT_TRUE(world->IsPauseShown());
  EXPECT_FALSE(pause->IsConfirmingExit());
}

// The world's pause menu offers nothing that closes it doing nothing: the choice
// after Resume is the way out, which asks before leaving.
TEST_F(WorldPlayRun, ThePauseMenusChoiceAfterResumeAsksToLeave) {
  CWorld* world = SavedWorld();
  ASSERT_TRUE(world && world->IsLoaded());
  GameFrame({PLAT_VK_ESCAPE});
  GameFrame({});
  ASSERT_TRUE(world->IsPauseShown());
  GameFrame({PLAT_VK_DOWN});
  GameFrame({});
  GameFrame({PLAT_VK_RETURN});
  GameFrame({});
  EXPECT_TRUE(world->IsPauseShown());
  EXPECT_TRUE(world->GetCurrentPause()->IsConfirmingExit());
}

// A conversation that was running when the world was left (for a mini-game or a
// battle) goes on after the world has loaded again, with the camera that looks at
// Luna and her partner, not the one behind Luna.
TEST_F(WorldPlayRun, ResumedConversationKeepsItsTalkCamera) {
  CWorld* world = SavedWorld();
  ASSERT_TRUE(world && world->IsLoaded());
  CWorldNPC* joe = world->GetNPCs().FindByName("Joe");
  ASSERT_NE(joe, nullptr);
  const QVec3 at = joe->GetPosition();
  PlaceFacing(world, QVec3(at.x + 80, at.y, at.z), at);
  const int forward = Key(g_KeysWorld.Forward);
  for (int i = 0; i < 300 && world->GetState() != CWorld::STATE_TALK; ++i)
    Walk(world, world->GetState() == CWorld::STATE_PLAY ? std::initializer_list<int>{forward}
                                                        : std::initializer_list<int>{});
  ASSERT_EQ(world->GetState(), CWorld::STATE_TALK);
  ASSERT_TRUE(CDialogManager::GetInstance()->IsBusy());

  Manager()->LoadOrActivate("World", true);  // away and back, the talk suspended
  FinishFade();
  world = dynamic_cast<CWorld*>(Manager()->GetMode("World"));
  ASSERT_TRUE(world && world->IsLoaded());
  ASSERT_EQ(world->GetState(), CWorld::STATE_TALK);
  joe = world->GetNPCs().FindByName("Joe");
  ASSERT_NE(joe, nullptr);
  QVec3 target = (Luna(world) + joe->GetPosition()) * 0.5f;
  target.z += 56.1f;
  QVec3 look = target - world->GetCamera().GetPosition(), forwardDir;
  Vec3Normalize(&look, &look);
  world->GetCamera().GetDirection(&forwardDir);
  EXPECT_GT(Vec3Dot(&look, &forwardDir), 0.999f) << "the camera looks between Luna and Joe";
}

// Luna walks into sector 1's sound zone, its loop plays as the conversations'
// music; she changes sector: the loop stops with its zone and the music channel
// is given up, so a conversation in the new sector lowers the music alone.
TEST_F(WorldPlayRun, ASoundZoneStopsItsLoopWhenTheSectorChanges) {
  ASSERT_TRUE(LoadSaveSlot(0));
  Live().SetSectorLocked(2, false);
  CWorld* world = EnterWorld();
  ASSERT_TRUE(world && world->IsLoaded());
  CDialogVars::GetInstance()->SetInt("Other.WorldStart", 1);
  Walk(world);
  CSoundZones& zones = world->GetSoundZones();
  ASSERT_EQ(zones.GetZoneCount(), 1);
  CSoundZone* zone = zones.GetZone(0);
  PlaceFacing(world, zone->GetPosition() + QVec3(0, -zone->GetRadius() - 40, 0), zone->GetPosition());
  const int forward = Key(g_KeysWorld.Forward);
  for (int i = 0; i < 200 && !zone->IsPlaying(); ++i)
    Walk(world, {forward});
  ASSERT_TRUE(zone->IsPlaying());
  CDialogManager* dialogs = CDialogManager::GetInstance();
  EXPECT_EQ(dialogs->GetMusicSound(), zone->GetSound()->m_pSound);

  const CSectorTrigger* exit = nullptr;
  for (const auto& t : world->GetSectorWatcher().GetTriggers())
    if (t->m_iSector1Bit == 1 && t->m_iDestinationBit == 2)
      exit = t.get();
  ASSERT_NE(exit, nullptr);
  // The sensor's sphere hangs over the gate's foot, its glow over the gate.
  const QVec3 foot = exit->m_vPosition - QVec3(0, 0, kSampleExitGlowHeight);
  PlaceFacing(world, foot - QVec3(120, 0, 0), foot);
  auto outside = [&] {
    const QVec3 d = Luna(world) - exit->m_vPosition;
    return d.x * d.x + d.y * d.y + d.z * d.z >= exit->m_fRadiusSq;
  };
  for (int i = 0; i < 300 && outside(); ++i)
    Walk(world, {forward});
  Walk(world, {Key(g_KeysWorld.Action)});
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "World");
  ASSERT_TRUE(FinishSwitch());
  ASSERT_EQ(world->GetSectorBit(), 2);
  EXPECT_EQ(dialogs->GetMusicBuffer(), -1);
  EXPECT_EQ(dialogs->GetMusicSound(), nullptr);
  // A conversation lowers the music and brings it back.
  world->StartChat("WorldStart");
  for (int i = 0; i < 100 && world->GetState() != CWorld::STATE_TALK; ++i)
    GameFrame({});
  EXPECT_EQ(world->GetState(), CWorld::STATE_TALK);
  for (int i = 0; i < 100 && world->GetState() != CWorld::STATE_PLAY; ++i)
    GameFrame({});
  EXPECT_EQ(world->GetState(), CWorld::STATE_PLAY);
}

// On the river, the pause menu stops the crossing: the walk to the stones stands
// still and the arrow keys, which move through the menu, do not make Luna jump.
TEST_F(WorldPlayRun, RiverCrossingStandsStillUnderThePauseMenu) {
  CDialogVars::GetInstance()->SetInt("Other.WorldStart", 1);
  Live().SetInt(CSaveSlot::OFS_MODE_SAVE_STATE, 32);
  CWorld* world = EnterWorld();
  ASSERT_TRUE(world && world->IsLoaded());
  ASSERT_EQ(world->GetSectorBit(), 32);
  Walk(world);
  CRiver& river = world->GetRiver();
  world->EnterRiver();
  ASSERT_TRUE(world->IsOnRiver());
  Walk(world);
  Walk(world, {PLAT_VK_ESCAPE});
  ASSERT_TRUE(world->IsPauseShown());
  const QVec3 girl = river.GetGirl()->GetPosition();
  const float time = river.GetGameTime();
  const int rows[2] = {river.GetGroup(0)->GetCurrentRow(), river.GetGroup(1)->GetCurrentRow()};
  const int arrows[4] = {Key(g_KeysRiver.Left), Key(g_KeysRiver.Right), Key(g_KeysRiver.Up),
                         Key(g_KeysRiver.Down)};
  for (int i = 0; i < 600; ++i) {
    g_fGameTime = g_fGameTime + 0.02f;
    Frame(world, {arrows[i / 2 % 4]}, false);
  }
  ASSERT_TRUE(world->IsPauseShown());
  EXPECT_EQ(river.GetGameTime(), time);
  const QVec3 now = river.GetGirl()->GetPosition();
  EXPECT_EQ(Flat(now, girl), 0.0f) << "she walked under the pause menu";
  EXPECT_EQ(river.GetGroup(0)->GetCurrentRow(), rows[0]);
  EXPECT_EQ(river.GetGroup(1)->GetCurrentRow(), rows[1]);
}

// The Drink key: a full gauge refuses the potion and it stays in the bag; a low
// gauge takes it and one potion goes.
TEST_F(WorldPlayRun, DrinkKeyTakesAPotionOnlyWhenItIsDrunk) {
  CWorld* world = SavedWorld();
  ASSERT_TRUE(world && world->IsLoaded());
  CGirlData* bag = GetLunaInventory();
  bag->AddItem("lunaenergypotion", 2);
  const int potions = bag->GetCount("lunaenergypotion");
  CGauge* gauge = world->GetHeroine()->GetGauge();
  ASSERT_TRUE(gauge->IsFull());
  const int drink = Key(g_KeysWorld.Drink);
  Walk(world, {drink});
  Walk(world);
  EXPECT_EQ(bag->GetCount("lunaenergypotion"), potions) << "refused at a full gauge";
  EXPECT_FALSE(gauge->IsRefilling());
  gauge->SetFill(0.3f);
  Walk(world, {drink});
  EXPECT_EQ(bag->GetCount("lunaenergypotion"), potions - 1);
  EXPECT_TRUE(gauge->IsRefilling());
}

// A meditation as the README tells it: on foot to the spot at (800, 1250), the
// World Action key sits Luna down and the meditation's own pause becomes current;
// Esc opens it, Down picks "Leave the meditation", Select takes it: the pause
// closes, the meditation ends and the world plays on with its normal pause,
// still in the world (not on the way to the main menu).
TEST_F(WorldPlayRun, AMeditationIsLeftFromItsPause) {
  CWorld* world = SavedWorld();
  ASSERT_TRUE(world && world->IsLoaded());
  CCompositeBoringGame* meditation = world->GetMeditation();
  ASSERT_TRUE(meditation && meditation->GetSpotCount() > 0);
  const QVec3 spot = meditation->GetSpot(0)->GetSpot();
  EXPECT_LT(Flat(spot, QVec3(800, 1250, 0)), 1.0f) << "where the README puts the spot";
  for (int i = 0; i < 1500 && Flat(Luna(world), spot) > 20; ++i) {
    if (i % 20 == 0) {
      PlaceFacing(world, Luna(world), spot);
      ASSERT_FALSE(HasFatalFailure());
    }
    Walk(world, {PLAT_VK_UP});
  }
  ASSERT_LT(Flat(Luna(world), spot), 20.0f) << "Luna stopped at " << Luna(world).x << "," << Luna(world).y;
  Walk(world);
  Walk(world, {Key(g_KeysWorld.Action)});
  for (int i = 0; i < 200 && !(world->GetState() == CWorld::STATE_PLAY && meditation->IsMeditationMode()); ++i)
    Walk(world);
  ASSERT_TRUE(meditation->IsMeditationMode());
  ASSERT_EQ(world->GetState(), CWorld::STATE_PLAY);
  CMiniGamePause* pause = world->GetCurrentPause();
  ASSERT_NE(pause, world->GetPause(CWorld::PAUSE_NORMAL)) << "the meditation has a pause of its own";

  Walk(world, {PLAT_VK_ESCAPE});
  Walk(world);
  ASSERT_TRUE(pause->IsActive());
  ASSERT_EQ(pause->GetChoiceCount(), 3) << "Resume, the leave choice and the way out";
  EXPECT_FALSE(DrawnFrame([world] { world->Render(); }).empty());
  Walk(world, {PLAT_VK_DOWN});
  Walk(world);
  Walk(world, {PLAT_VK_RETURN});
  Walk(world);
  EXPECT_FALSE(pause->IsActive());
  EXPECT_FALSE(pause->IsConfirmingExit()) << "the choice asked to leave the game";
  for (int i = 0; i < 300 && (meditation->IsMeditationMode() || world->GetState() != CWorld::STATE_PLAY); ++i)
    Walk(world);
  EXPECT_FALSE(meditation->IsMeditationMode());
  EXPECT_EQ(world->GetState(), CWorld::STATE_PLAY);
  EXPECT_EQ(world->GetCurrentPause(), world->GetPause(CWorld::PAUSE_NORMAL));
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "");
}

// "WorldStart" is asked for once when its countdown runs out: after it has run,
// the world plays on and does not start it again.
TEST_F(WorldPlayRun, WorldStartIsAskedForOnce) {
  ASSERT_TRUE(LoadSaveSlot(0));
  CWorld* world = EnterWorld();
  ASSERT_TRUE(world && world->IsLoaded());
  CDialogVars* vars = CDialogVars::GetInstance();
  vars->SetInt("Other.WorldStart", 0);
  vars->SetInt("WorldStart.Seen", 0);
  Walk(world);
  int talks = 0;
  for (int i = 0; i < 600; ++i) {  // 12 s
    const CWorld::EState before = world->GetState();
    Walk(world);
    talks += before != CWorld::STATE_TALK && world->GetState() == CWorld::STATE_TALK;
  }
  EXPECT_EQ(talks, 1);
  EXPECT_EQ(vars->GetInt("WorldStart.Seen", 0), 1);
  EXPECT_EQ(world->GetState(), CWorld::STATE_PLAY);
}

// A saved outfit whose colour lies below the colour table (a damaged save) loads:
// the colour takes the table's first entries.
TEST_F(WorldPlayRun, ClothColourBelowTheTableLoads) {
  ASSERT_TRUE(LoadSaveSlot(0));
  constexpr int kClothRecords = CSaveSlot::OFS_DRESSING_STATE + 16;
  for (int part = 0; part < 5; ++part)
    Live().SetInt(kClothRecords + 20 * part + 8, -7);
  CWorld* world = EnterWorld();
  ASSERT_TRUE(world && world->IsLoaded());
  EXPECT_NE(world->GetHeroine(), nullptr);
}

// The mode manager's font, made anew with each mode, shows the key pictures of
// the hint texts ("[Enter]", "[Esc]", ...).
TEST_F(WorldPlayRun, TheManagersFontHasTheKeyPictures) {
  CWorld* world = SavedWorld();
  ASSERT_TRUE(world && world->IsLoaded());
  ASSERT_NE(Manager()->GetFont(), nullptr);
  const SKeyHint* hints = GetKeyHints();
  for (int i = 0; i < KEY_HINT_COUNT; ++i)
    EXPECT_NE(Manager()->GetFont()->GetImage(hints[i].code).pTexture, nullptr) << hints[i].tag;
}

// The world's loading screen pulses its caption on the engine's clock: during a
// switch the game time stands still.
TEST_F(WorldPlayRun, TheLoadingCaptionPulsesWhileTheGameTimeStandsStill) {
  ASSERT_TRUE(SavedWorld());
  g_bGamePaused = 1;
  {
    CQWLoadScreen screen("World", true);
    ASSERT_NE(screen.GetCaption(), nullptr);
    screen.Draw();
    EXPECT_GE(screen.GetLastCaptionAlpha(), 125);
    Ostrel_StepClock(0.5);  // half a second of the engine's clock
    screen.Draw();
    EXPECT_NEAR(screen.GetLastCaptionAlpha(), 64, 2);
  }
  g_bGamePaused = 0;
}

// Every language of the language screen starts the game and enters the world with
// its own phrases: the quest log's titles and the saved game's mission.
class WorldInEveryLanguage : public CWorldRunTest, public testing::WithParamInterface<int> {};

TEST_P(WorldInEveryLanguage, StartsAndEntersTheWorld) {
  m_services.reset();
  m_services = std::make_unique<CSampleGameServices>(GetParam());
  g_pShaderManager->SetFolderInKey(true);
  Manager()->RegisterModes();
  CWorld* world = LoadSavedGame(0);
  ASSERT_TRUE(world && world->IsLoaded());
  CDialogVars::GetInstance()->SetInt("Other.WorldStart", 1);
  Walk(world);
  EXPECT_FALSE(Draw(world).empty());
  EXPECT_STRNE(CPhraseManager::GetInstance()->GetPhrase("Mission1Title"), "");
}

INSTANTIATE_TEST_SUITE_P(Languages, WorldInEveryLanguage, testing::Range(0, 6));

}  // namespace
