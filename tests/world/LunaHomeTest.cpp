// Luna's home in the sample game, entered through the mini-game manager: loading
// (Komi on his pillow, Luna where the live slot puts her, the room, the home's own
// loading picture), the arrival with "GameStart", the states with a stand-in for
// the dialog manager (Komi's chat only with the pet and nothing running, the fade
// after a conversation and Luna stepping away from Komi, a camera script, the
// pause's exit ignored while the inventory is open or a conversation runs),
// leaving for the world, a new game played from the main menu through the home
// and back, a home without its walk mesh, and a frame read back from the screen
// under the soft-focus overlay.
#include "world/lunahome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "dialog/CInventoryData.h"
#include "dialog/CInventoryManager.h"
#include "effects/CSpaceFx.h"
#include "game/CExitScreen.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CHintMessage.h"
#include "game/CMainMenu.h"
#include "game/CMenuItem.h"
#include "game/CMiniGameManager.h"
#include "game/CPauseScreen.h"
#include "game/CSaveSlot.h"
#include "game/CSubMenuSaveLoad.h"
#include "scene/animatedobj.h"
#include "scene/camerascript.h"
#include "scene/obj.h"
#include "support/QuestionBox.h"
#include "support/SampleGameFixture.h"
#include "support/TestClock.h"
#include "support/Rasterizing.h"
#include "world/CCompositeGirl.h"
#include "world/fadingsound.h"
#include "world/homepokemon.h"
#include "world/path.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "platform/win/PlatKeyboard.h"

namespace {

namespace fs = std::filesystem;

// Conversations as the home sees them: a start either succeeds (and runs until
// Finish) or is refused.
class CFakeDialogs : public CHomeDialogs {
 public:
  bool StartConversation(const char* name) override {
    m_started.emplace_back(name);
    m_bBusy = m_bBusy || m_bAccept;
    return m_bAccept;
  }
  bool IsBusy() override { return m_bBusy; }
  void Update(float) override { ++m_iUpdates; }
  void Render(bool) override {}
  void ToggleQuestLog() override { m_bLog = !m_bLog; }
  bool IsQuestLogOpen() override { return m_bLog; }
  void ShowQuestPage() override {}
  void ShowMissionPage() override {}
  bool LoadResources() override { return true; }
  void UnloadResources() override {}

  bool m_bAccept = false;
  bool m_bBusy = false;
  bool m_bLog = false;
  int m_iUpdates = 0;
  std::vector<std::string> m_started;
};

class LunaHomeTest : public CSampleModesTest {
 protected:
  void SetUp() override {
    CSampleModesTest::SetUp();
    g_fDeltaTime = 0.1f;
  }
  void TearDown() override {
    g_fDeltaTime = 0;
    g_bGamePaused = 0;
    CSampleModesTest::TearDown();
  }

  static CLunaHome* Home() { return dynamic_cast<CLunaHome*>(Manager()->GetMode("LunaHome")); }
  // The home entered as the manager enters a mode, with `dialogs` (null: the real
  // dialog manager).
  static CLunaHome* Enter(CHomeDialogs* dialogs) {
    Home()->SetDialogs(dialogs);
    EXPECT_TRUE(Manager()->LoadOrActivate("LunaHome", false));
    // The loading screen's frames moved the clock: every update from here is 0.1 s,
    // and the manager's fade back in is over (the game logic refuses switches
    // until then).
    g_fDeltaTime = 0.1f;
    FinishFade();
    return Home();
  }
  // One keyboard poll with these keys down.
  static void Keys(std::initializer_list<int> down) {
    Plat_ClearKeyboardState();
    for (int key : down)
      Plat_SetKeyState(key, true);
    UpdateKeyboard();
  }
  static void SetPet(bool owned) { Live().SetByte(CSaveSlot::OFS_PET_OWNED, owned ? 1 : 0); }
  // A new game from the main menu into the home, its welcome answered: playing.
  static void NewGameWelcomed(CLunaHome* home) {
    ASSERT_EQ(NewGameFromTheMainMenu(), home);
    for (int i = 0; i < 20 && home->GetState() == CLunaHome::STATE_ARRIVING; ++i)
      GameFrame();
    Answer(home);
    ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  }
  static QVec3 Komi(CLunaHome* home) { return home->GetKomiObject()->GetModel()->m_vPosition; }
  static float Distance(const QVec3& a, const QVec3& b) {
    const QVec3 d = a - b;
    return std::sqrt(Vec3LengthSq(&d));
  }

  CFakeDialogs m_dialogs;
};

TEST_F(LunaHomeTest, LoadsTheRoomKomiAndLunaAndArrivesWithGameStart) {
  Live().SetVec3(CSaveSlot::OFS_POSITION, QVec3(40, -60, 0));
  SetPet(true);
  CLunaHome* home = Enter(nullptr);
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(home->IsLoaded());
  EXPECT_STREQ(home->GetLoadScreenMode(), "LunaHome");
  EXPECT_TRUE(home->GetRoom().IsLoaded());
  EXPECT_NE(home->GetRoom().GetScene(), nullptr);
  EXPECT_NE(home->GetRoom().FindObjectByName("crate"), nullptr);
  EXPECT_EQ(home->GetGameDummies().GetCount(), 3);  // the save spot, the door, the wardrobe
  ASSERT_NE(home->GetPathMesh(), nullptr);
  ASSERT_NE(home->GetKomi(), nullptr);
  EXPECT_EQ(Komi(home), QVec3(-155, 307, 10));
  EXPECT_TRUE(home->GetKomiObject()->m_bVisible);
  const QVec3 luna = home->GetLunaPosition();
  EXPECT_NEAR(luna.x, 40, 0.01f);
  EXPECT_NEAR(luna.y, -60, 0.01f);
  EXPECT_EQ(home->GetState(), CLunaHome::STATE_ARRIVING);
  EXPECT_EQ(home->GetPlayerModel(), home->GetHeroine()->GetModelInstance());

  // The first frame starts "GameStart" (a first arrival): talking over the stars.
  home->Update();
  EXPECT_EQ(home->GetState(), CLunaHome::STATE_TALKING);
  EXPECT_TRUE(CDialogManager::GetInstance()->IsBusy());
  EXPECT_STREQ(CDialogManager::GetInstance()->GetConversationName(), "GameStart");
  EXPECT_TRUE(home->GetStarField()->IsActive());
  EXPECT_FALSE(home->GetMagic()->IsActive());
  EXPECT_TRUE(home->GetSpiritSound()->IsPlaying());
  // The helicopter camera hangs 150 behind and 60 above Luna.
  EXPECT_TRUE(home->GetPlayerCamera().IsActive());
  EXPECT_FLOAT_EQ(home->GetPlayerCamera().m_fDistance, 150);
  EXPECT_FLOAT_EQ(home->GetPlayerCamera().m_fHeight, 60);
  home->Render();
}

TEST_F(LunaHomeTest, ArrivalWithoutAConversationPlaysAndKomiTalksOnlyWithThePetAndNothingRunning) {
  Live().SetVec3(CSaveSlot::OFS_POSITION, QVec3(0, 0, 0));
  SetPet(false);
  CLunaHome* home = Enter(&m_dialogs);
  ASSERT_TRUE(home->IsLoaded());
  EXPECT_FALSE(home->GetKomiObject()->m_bVisible);
  home->Update();
  ASSERT_EQ(m_dialogs.m_started.size(), 1u);
  EXPECT_EQ(m_dialogs.m_started[0], "GameStart");
  EXPECT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  EXPECT_FALSE(home->GetStarField()->IsActive());

  // Next to Komi without the pet: nothing starts.
  home->GetHeroine()->SetPosition(QVec3(-155 + 70, 307, 10));
  home->Update();
  EXPECT_EQ(m_dialogs.m_started.size(), 1u);
  // With the pet, but a conversation running: nothing either.
  SetPet(true);
  m_dialogs.m_bBusy = true;
  home->Update();
  EXPECT_EQ(m_dialogs.m_started.size(), 1u);
  // 80 units or more away: nothing.
  m_dialogs.m_bBusy = false;
  home->GetHeroine()->SetPosition(QVec3(-155 + 81, 307, 10));
  home->Update();
  EXPECT_EQ(m_dialogs.m_started.size(), 1u);
  // Within 80 units: "Komi", and the home talks.
  m_dialogs.m_bAccept = true;
  home->GetHeroine()->SetPosition(QVec3(-155 + 70, 307, 10));
  home->Update();
  ASSERT_EQ(m_dialogs.m_started.size(), 2u);
  EXPECT_EQ(m_dialogs.m_started[1], "Komi");
  EXPECT_EQ(home->GetState(), CLunaHome::STATE_TALKING);
}

TEST_F(LunaHomeTest, AfterAConversationTheScreenFadesAndLunaStandsAwayFromKomi) {
  SetPet(true);
  m_dialogs.m_bAccept = true;
  CLunaHome* home = Enter(&m_dialogs);
  home->Update();
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_TALKING);
  const QVec3 near = Komi(home) + QVec3(40, 0, 0);
  home->GetHeroine()->SetPosition(near);
  home->Update();
  EXPECT_EQ(home->GetFader().GetState(), CScreenFader::STATE_SHOWN);

  // The conversation ends: a 0.5 s fade out, still talking meanwhile; the fade
  // covers the screen and holds it 0.1 s, then the home plays.
  m_dialogs.m_bBusy = false;
  home->Update();
  EXPECT_EQ(home->GetState(), CLunaHome::STATE_TALKING);
  EXPECT_FLOAT_EQ(home->GetFader().GetDuration(), 0.5f);
  EXPECT_EQ(home->GetFader().GetDirection(), -1);
  int frames = 1;
  for (; frames < 10 && home->GetState() == CLunaHome::STATE_TALKING; ++frames) {
    EXPECT_EQ(home->GetLunaPosition(), near);
    home->Update();
  }
  EXPECT_GE(frames, 6);
  EXPECT_LE(frames, 7);
  EXPECT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  EXPECT_EQ(home->GetFader().GetDirection(), 1);
  EXPECT_GT(Distance(home->GetLunaPosition(), Komi(home)), Distance(near, Komi(home)));
  EXPECT_FALSE(home->GetStarField()->IsActive());
  EXPECT_TRUE(home->GetMagic()->IsActive());
}

// A camera script given to the home places the camera while it runs, in play and
// in a conversation; once it has run out the camera follows Luna again.
TEST_F(LunaHomeTest, ACameraScriptPlacesTheCameraWhileItRuns) {
  CLunaHome* home = Enter(&m_dialogs);
  home->Update();
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  const QVec3 eye(200, -200, 150);
  CCameraScriptEntryPause hold(0.5f, true, eye, Komi(home));
  home->GetCameraScript().Add(&hold);
  home->GetCameraScript().Start();
  home->Update();
  EXPECT_LT(Distance(home->GetCamera().GetPosition(), eye), 0.01f);
  m_dialogs.m_bAccept = true;
  ASSERT_TRUE(home->StartChatNamed("Komi"));
  home->Update();
  EXPECT_EQ(home->GetState(), CLunaHome::STATE_TALKING);
  EXPECT_LT(Distance(home->GetCamera().GetPosition(), eye), 0.01f);
  m_dialogs.m_bBusy = false;
  for (int i = 0; i < 20 && home->GetState() != CLunaHome::STATE_PLAYING; ++i)
    home->Update();
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  home->Update();
  EXPECT_TRUE(home->GetCameraScript().IsFinished());
  EXPECT_GT(Distance(home->GetCamera().GetPosition(), eye), 10.0f);
  home->GetCameraScript().Clear(false);
}

// The pause menu opened in the home stays on screen for 30 s of game frames and
// closes again.
TEST_F(LunaHomeTest, PauseMenuHeldOpenForThirtySeconds) {
  CLunaHome* home = Enter(&m_dialogs);
  GameFrame();
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  GameFrame({PLAT_VK_ESCAPE});
  ASSERT_TRUE(home->GetPause()->IsActive());
  for (int i = 0; i < 300; ++i) {
    g_fGameTime = g_fGameTime + 0.1f;
    GameFrame();
  }
  EXPECT_TRUE(home->GetPause()->IsActive());
  GameFrame({PLAT_VK_ESCAPE});
  EXPECT_FALSE(home->GetPause()->IsActive());
}

// Under the pause menu the inventory key opens nothing: the menu keeps the keys, and
// Escape (or Resume) closes it and the home plays on.
TEST_F(LunaHomeTest, UnderThePauseMenuTheInventoryKeyOpensNothing) {
  CLunaHome* home = Enter(&m_dialogs);
  GameFrame();
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  GameFrame({PLAT_VK_ESCAPE});
  ASSERT_TRUE(home->GetPause()->IsActive());
  for (int key : {int('I'), int(PLAT_VK_TAB), int('I')}) {
    GameFrame({key});
    EXPECT_FALSE(home->GetInventory()->IsOpen()) << key;
    EXPECT_EQ(home->GetState(), CLunaHome::STATE_PLAYING) << key;
  }
  EXPECT_TRUE(home->GetPause()->IsActive());
  GameFrame({PLAT_VK_RETURN});  // Resume
  EXPECT_FALSE(home->GetPause()->IsActive());
  GameFrame({'I'});
  EXPECT_TRUE(home->GetInventory()->IsOpen());
  EXPECT_EQ(home->GetState(), CLunaHome::STATE_INVENTORY);
}

TEST_F(LunaHomeTest, ThePausesExitIsIgnoredInTheInventoryAndWhileTalking) {
  CLunaHome* home = Enter(&m_dialogs);
  home->Update();
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  // World "Inventory" opens the screen without a trader.
  Keys({});
  Keys({'I'});
  home->Update();
  EXPECT_EQ(home->GetState(), CLunaHome::STATE_INVENTORY);
  ASSERT_TRUE(home->GetInventory()->IsOpen());
  home->OnPauseResult(CMiniGamePause::RESULT_LEAVE);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "");
  // The key again closes it; the home plays on.
  Keys({});
  home->Update();
  Keys({'I'});
  home->Update();
  EXPECT_FALSE(home->GetInventory()->IsOpen());
  EXPECT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  Keys({});
  // Talking: ignored too.
  m_dialogs.m_bAccept = true;
  ASSERT_TRUE(home->StartChatNamed("Komi"));
  EXPECT_EQ(home->GetState(), CLunaHome::STATE_TALKING);
  home->OnPauseResult(CMiniGamePause::RESULT_LEAVE);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "");
  EXPECT_EQ(g_bGamePaused, 0);
  // Playing: another choice stays, the exit leaves for the main menu, paused.
  m_dialogs.m_bBusy = false;
  for (int i = 0; i < 8 && home->GetState() != CLunaHome::STATE_PLAYING; ++i)
    home->Update();
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  home->OnPauseResult(CMiniGamePause::RESULT_ACTION);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "");
  home->OnPauseResult(CMiniGamePause::RESULT_LEAVE);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "MainMenu");
  EXPECT_EQ(g_bGamePaused, 1);
}

// A pause leave given while the switch into the home still fades in is refused by
// the game logic; it stands, the manager asks again each frame in place of the
// home's update, and it goes once the fade is over with nothing pressed again (the
// home stayed paused with its menu closed before).
TEST_F(LunaHomeTest, APauseLeaveInTheFadeInGoesOnceTheFadeIsOver) {
  Home()->SetDialogs(&m_dialogs);
  ASSERT_TRUE(Manager()->LoadOrActivate("LunaHome", false));
  g_fDeltaTime = 0.1f;
  CLunaHome* home = Home();
  home->Update();
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  ASSERT_FALSE(Manager()->GetFader().IsDone());
  home->OnPauseResult(CMiniGamePause::RESULT_LEAVE);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "");
  EXPECT_TRUE(home->IsLeaving());
  for (int i = 0; i < 100 && !*g_pGameLogic->GetPendingMode(); ++i)
    Manager()->Update();
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "MainMenu");
  EXPECT_EQ(g_bGamePaused, 1);
}

TEST_F(LunaHomeTest, TheSpiritFadesOutFirstAndLeavingMarksTheSlotForTheWorld) {
  m_dialogs.m_bAccept = true;
  CLunaHome* home = Enter(&m_dialogs);
  home->Update();
  m_dialogs.m_bBusy = false;
  for (int i = 0; i < 8; ++i)
    home->Update();
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  EXPECT_TRUE(home->StartChatNamed("sPiRiT"));
  EXPECT_EQ(home->GetState(), CLunaHome::STATE_SPIRIT_FADE);
  EXPECT_STREQ(home->GetPendingChat(), "sPiRiT");
  const size_t before = m_dialogs.m_started.size();
  int frames = 0;
  for (; frames < 40 && home->GetState() == CLunaHome::STATE_SPIRIT_FADE; ++frames) {
    EXPECT_EQ(m_dialogs.m_started.size(), before);
    EXPECT_FALSE(home->GetFader().IsDone());
    home->Update();
  }
  // The fade has covered the screen: the conversation, the stars and the sound.
  EXPECT_GE(frames, 5);
  EXPECT_EQ(home->GetState(), CLunaHome::STATE_TALKING);
  EXPECT_EQ(home->GetFader().GetDirection(), 1);
  EXPECT_EQ(m_dialogs.m_started.back(), "sPiRiT");
  EXPECT_TRUE(home->GetStarField()->IsActive());
  EXPECT_TRUE(home->GetSpiritSound()->IsPlaying());

  Live().SetModeName("LunaHome");
  Live().SetInt(CSaveSlot::OFS_MODE_SAVE_STATE, 7);
  home->Deactivate();
  char mode[CSaveSlot::MODE_NAME_SIZE + 1];
  Live().GetModeName(mode);
  EXPECT_STREQ(mode, "World");
  EXPECT_EQ(Live().GetInt(CSaveSlot::OFS_MODE_SAVE_STATE), 1);
  EXPECT_EQ(g_bGamePaused, 0);
}

// A new game as the player starts it: the main menu's game page, "start" and a
// difficulty; the home loads behind the main menu's picture, the welcome (which
// gives Luna her pet, who then shows on his pillow) is answered, Luna walks on the keys up to Komi and he purrs,
// the inventory opens and closes on its key, and the pause menu leads back to the
// main menu. Every frame is a whole game frame: input, update, drawing, switches.
TEST_F(LunaHomeTest, NewGameFromTheMainMenuThroughTheHomeAndBack) {
  CRasterizing rasterizing;  // reads back frames its run draws
  ASSERT_TRUE(Manager()->LoadOrActivate("MainMenu", false));
  ASSERT_TRUE(FinishSwitch());
  auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
  ASSERT_NE(menu, nullptr);
  ASSERT_FALSE(Live().IsPetOwned());
  // Main page: "game"; game page: "start"; difficulty page: "easy".
  ASSERT_TRUE(Choose(menu, "game"));
  ASSERT_EQ(menu->GetCurrentIndex(), 2);
  ASSERT_TRUE(Choose(menu, "start"));
  ASSERT_EQ(menu->GetCurrentIndex(), 6);
  ASSERT_TRUE(Choose(menu, "easy"));
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "LunaHome");
  ASSERT_TRUE(FinishSwitch());
  CLunaHome* home = Home();
  ASSERT_EQ(Manager()->GetCurrentMode(), home);
  ASSERT_TRUE(home->IsLoaded());
  EXPECT_STREQ(home->GetLoadScreenMode(), "MainMenu");
  EXPECT_FALSE(Manager()->GetNewGameFlag());

  // Arrival: "GameStart" with its answers; Select goes through the lines and takes
  // the first answer.
  CDialogManager* dialogs = CDialogManager::GetInstance();
  for (int i = 0; i < 20 && home->GetState() == CLunaHome::STATE_ARRIVING; ++i)
    GameFrame();
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_TALKING);
  EXPECT_STREQ(dialogs->GetConversationName(), "GameStart");
  Answer(home);
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  EXPECT_EQ(CDialogVars::GetInstance()->GetInt("GameStart.Seen", 0), 1);
  EXPECT_TRUE(Live().IsPetOwned());
  EXPECT_TRUE(home->GetKomiObject()->m_bVisible) << "Komi sits on his pillow once he is Luna's";

  // Up to Komi on the walking keys, steered by where the camera looks from.
  const float start = Distance(home->GetLunaPosition(), Komi(home));
  EXPECT_GE(start, 80.0f);
  float before = start;
  int frames = 0;
  for (; frames < 400 && home->GetState() == CLunaHome::STATE_PLAYING; ++frames) {
    before = Distance(home->GetLunaPosition(), Komi(home));
    Hold(StepToward(home, Komi(home)));
  }
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_TALKING)
      << "Luna stopped " << Distance(home->GetLunaPosition(), Komi(home)) << " from Komi after " << frames
      << " frames";
  EXPECT_STREQ(dialogs->GetConversationName(), "Komi");
  EXPECT_LT(before, 80.0f);
  EXPECT_GT(frames, 3);
  Answer(home);
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  EXPECT_EQ(CDialogVars::GetInstance()->GetInt("Komi.Seen", 0), 1);
  EXPECT_GE(Distance(home->GetLunaPosition(), Komi(home)), 80.0f);

  // The room's level built its decoration (the banner) as the home loaded.
  EXPECT_EQ(home->GetRoom().GetLevel().m_staticQuads.size(), 1u);

  // The inventory, open and closed with its key.
  GameFrame({'I'});
  EXPECT_EQ(home->GetState(), CLunaHome::STATE_INVENTORY);
  EXPECT_TRUE(home->GetInventory()->IsOpen());
  GameFrame();
  GameFrame({'I'});
  GameFrame();
  EXPECT_FALSE(home->GetInventory()->IsOpen());
  EXPECT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);

  // The save spot, on the keys by way of a point south of the table; Select there
  // opens the save menu, Down twice reaches the first empty slot, Select saves at
  // once and Select again closes the note. The suite's save file is put back after.
  const fs::path save = fs::path(s_pDir->Path()) / "Halvereen.sav";
  std::string saved;
  {
    std::ifstream in(save, std::ios::binary);
    saved.assign(std::istreambuf_iterator<char>(in), {});
  }
  for (const QVec3& spot : {QVec3(-50, -200, 0), QVec3(kSampleSaveSpotX, kSampleSaveSpotY, 0)}) {
    const float near = spot.x > 0 ? 30.0f : 60.0f;
    for (int i = 0; i < 600 && Distance(QVec3(home->GetLunaPosition().x, home->GetLunaPosition().y, 0), spot) > near;
         ++i)
      Hold(StepToward(home, spot));
  }
  GameFrame({PLAT_VK_RETURN});
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_SAVE_MENU)
      << "Luna stopped at " << home->GetLunaPosition().x << "," << home->GetLunaPosition().y;
  GameFrame({PLAT_VK_DOWN});
  GameFrame({PLAT_VK_DOWN});
  GameFrame({PLAT_VK_RETURN});
  GameFrame();
  GameFrame({PLAT_VK_RETURN});
  for (int i = 0; i < 50 && home->GetState() != CLunaHome::STATE_PLAYING; ++i)
    GameFrame();
  EXPECT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  {
    auto reader = std::make_unique<CGameData>();
    EXPECT_EQ(reader->Load(false), 0);
    EXPECT_NE(reader->GetSlotDescription(2), nullptr) << "saved in the first empty slot";
  }
  std::ofstream(save, std::ios::binary) << saved;

  // The pause: open, up to its last choice, asked, Yes; the main menu again.
  GameFrame({PLAT_VK_ESCAPE});
  ASSERT_TRUE(home->GetPause()->IsActive());
  GameFrame({PLAT_VK_UP});
  GameFrame({PLAT_VK_RETURN});
  GameFrame({PLAT_VK_LEFT});
  GameFrame({PLAT_VK_RETURN});
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "MainMenu");
  ASSERT_TRUE(FinishSwitch());
  EXPECT_EQ(Manager()->GetCurrentMode(), menu);
  EXPECT_FALSE(home->IsLoaded());
  char mode[CSaveSlot::MODE_NAME_SIZE + 1];
  Live().GetModeName(mode);
  EXPECT_STREQ(mode, "World");
}

// A new player's way to the save spot, as the README gives it: a new game from the
// main menu, the welcome answered; the stand with "SAVE" on it, south-east in the
// room, shows on the drawn frame as Luna walks toward it; its hint ("Select: save
// the game") shows on the frame as she comes up to the stand, and Select there
// saves the game on the first empty cloud.
TEST_F(LunaHomeTest, ANewGameWalksToTheSaveSpotByItsStandSeesTheHintAndSaves) {
  CTestClock clock;
  CLunaHome* home = Home();
  ASSERT_NO_FATAL_FAILURE(NewGameWelcomed(home));
  CObj* stand = home->GetRoom().FindObjectByName("savespot");
  ASSERT_NE(stand, nullptr) << "nothing marks the save spot";
  // Pixels of the frame that change when the thing is drawn or not.
  auto changed = [](const std::function<void(bool)>& show) {
    const std::vector<uint32_t> with = DrawnFrame();
    show(false);
    const std::vector<uint32_t> without = DrawnFrame();
    show(true);
    int count = 0;
    for (size_t i = 0; i < with.size() && i < without.size(); ++i)
      count += with[i] != without[i] ? 1 : 0;
    return count;
  };
  int most = 0, frames = 0;
  ASSERT_TRUE(WalkToTheHomesSaveSpot(home, [&] {
    if (frames++ % 20 == 0)
      most = std::max(most, changed([&](bool on) { stand->SetVisible(on); }));
  })) << "no hint at " << home->GetLunaPosition().x << "," << home->GetLunaPosition().y;
  EXPECT_GT(most, 1000) << "the stand on the frame on the way";
  for (int i = 0; i < 30; ++i)  // the hint fades in
    GameFrame();
  ASSERT_TRUE(SaveHintShown());
  CHintMessage* hint = CHintMessage::GetInstance();
  EXPECT_GT(changed([&](bool on) {
              if (on) {
                hint->Show("Select: save the game", false);
                for (int i = 0; i < 30; ++i)
                  hint->Update(0.02f);
              } else {
                hint->Hide();
              }
            }),
            100)
      << "the hint line's text on the frame";
  const int slot = SaveAtTheHomesSaveSpot(home);
  ASSERT_GE(slot, 0);
  EXPECT_NE(CGameData::GetInstance()->GetSlotDescription(slot), nullptr);
}

// A new game saved in Luna's home right after its start conversation, at the save
// spot on the keys: the slot names the home, and choosing it on the main menu's load page
// gives the home again, with Luna where she was saved.
TEST_F(LunaHomeTest, SavedInTheHomeLoadsIntoTheHome) {
  // Frames of 1/60 s whatever the build's speed: the walk to the stand takes its steps.
  CTestClock clock;
  // No check here reads a frame: the run goes undrawn.
  g_pGameLogic->SetDrawingSkipped(true);
  CLunaHome* home = Home();
  ASSERT_NO_FATAL_FAILURE(NewGameWelcomed(home));

  // Saved at the save spot, on the keys, with money earned before.
  GetLunaInventory()->AddMoney(137);
  const int money = GetLunaInventory()->GetMoney();
  const int slot = SaveAtTheHomesSaveSpot(home);
  ASSERT_GE(slot, 0);
  const QVec3 saved = home->GetLunaPosition();
  ASSERT_LT(std::hypot(saved.x - 250, saved.y + 250), 90.0f) << "within the save spot's reach";
  ASSERT_NE(CGameData::GetInstance()->GetSlotDescription(slot), nullptr);

  // The slot names the home: the load page can enter it.
  const uint8_t* bytes = CGameData::GetInstance()->GetSlotBytes(slot);
  char mode[CSaveSlot::MODE_NAME_SIZE + 1];
  ReadSaveText(bytes + CSaveSlot::OFS_MODE_NAME, CSaveSlot::MODE_NAME_SIZE, mode);
  EXPECT_STREQ(mode, "LunaHome");

  // Back to the main menu, and in again through its load page.
  CMainMenu* again = PauseToMainMenu();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(home->IsLoaded());
  EXPECT_EQ(LoadFromTheLoadPage(again, slot), home) << Manager()->GetCurrentModeName();
  ASSERT_TRUE(home->IsLoaded());
  EXPECT_LT(std::hypot(home->GetLunaPosition().x - saved.x, home->GetLunaPosition().y - saved.y), 1.0f);
  EXPECT_TRUE(Live().IsPetOwned());
  EXPECT_EQ(GetLunaInventory()->GetMoney(), money);
}

// The save menu opened in the home shows its page, not a blank screen: the page's
// background and its "SAVE GAME" header, and a selected cloud that stands out from
// the others and follows Down.
TEST_F(LunaHomeTest, TheSaveMenuShowsItsHeaderAndTheSelectedCloud) {
  CRasterizing rasterizing;  // reads back frames its run draws
  CLunaHome* home = Enter(&m_dialogs);
  GameFrame();
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  home->OpenSaveMenu();
  CSubMenuSave* page = home->GetSaveMenu()->GetPage();
  ASSERT_NE(page, nullptr);
  auto settle = [] {
    for (int i = 0; i < 40; ++i)
      GameFrame();
  };
  // Mean red + green + blue over the left part of a slot's cloud, clear of its text.
  auto cloud = [page](const std::vector<uint32_t>& pixels, int slot) {
    for (auto* n = page->GetItems().GetNext(nullptr); n; n = n->next) {
      if (static_cast<CLoadItem*>(n->item)->GetSlot() != slot)
        continue;
      const CScreenRect& r = n->item->m_Layout.rect;
      const int x0 = std::max(0, VirtualToPixelX(r.GetLeft2D() + r.GetWidth2D() * 0.12f));
      const int x1 = std::min(800, VirtualToPixelX(r.GetLeft2D() + r.GetWidth2D() * 0.3f));
      const int y0 = std::max(0, VirtualToPixelY(r.GetTop2D() + r.GetHeight2D() * 0.4f));
      const int y1 = std::min(600, VirtualToPixelY(r.GetTop2D() + r.GetHeight2D() * 0.6f));
      double sum = 0;
      int count = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++count) {
          const uint32_t p = pixels[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
          sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
        }
      return count ? sum / count : 0.0;
    }
    return 0.0;
  };
  settle();
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_SAVE_MENU);
  ASSERT_EQ(page->GetSelectedSlot()->GetSlot(), 0);
  const std::vector<uint32_t> first = DrawnFrame();
  ASSERT_EQ(first.size(), 800u * 600u);
  int white = 0, header = 0;
  for (size_t i = 0; i < first.size(); ++i) {
    const int r = (first[i] >> 16) & 0xFF, g = (first[i] >> 8) & 0xFF, b = first[i] & 0xFF;
    white += r > 235 && g > 235 && b > 235;
    header += i < 800 * 200 && std::abs(r - 0x3A) < 14 && std::abs(g - 0x20) < 14 && std::abs(b - 0x50) < 14;
  }
  EXPECT_LT(white, 800 * 600 / 4) << "a blank page";
  EXPECT_GT(header, 2000) << "no header in the top third";
  EXPECT_GT(cloud(first, 0), cloud(first, 1) + 20);
  GameFrame({PLAT_VK_DOWN});
  settle();
  ASSERT_EQ(page->GetSelectedSlot()->GetSlot(), 1);
  const std::vector<uint32_t> second = DrawnFrame();
  ASSERT_EQ(second.size(), 800u * 600u);
  EXPECT_GT(cloud(second, 1), cloud(second, 0) + 20);
}

// Saving over a saved game asks first, with the box's own picture: the question in
// white letters, Yes and No, the selected No pulsing up to its full red while Yes
// rests at half its green. No keeps the saved game.
TEST_F(LunaHomeTest, SavingOverASavedGameAsksWithItsQuestionAndBothButtons) {
  CTestClock clock;  // 1/60 s frames: the walk to the stand takes its steps in any build
  CLunaHome* home = Home();
  ASSERT_NO_FATAL_FAILURE(NewGameWelcomed(home));
  CSubMenuSave* page = OpenTheHomesSaveMenu(home);
  ASSERT_NE(page, nullptr);
  g_pGameLogic->SetDrawingSkipped(true);
  ASSERT_TRUE(SelectSlot(page, 0));
  ASSERT_NE(CGameData::GetInstance()->GetSlotDescription(0), nullptr);
  const std::string before = CGameData::GetInstance()->GetSlotDescription(0);
  GameFrame({PLAT_VK_RETURN});
  const CSaveLoadMessage* box = page->GetMessage();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->GetCurrent(), CSaveLoadMessage::BUTTON_NO);
  {
    CTestClock clock;  // frames of 1/60 s for the pulse
    for (int i = 0; i < 120 && CExitScreen::ButtonAlpha(box->GetButton(CSaveLoadMessage::BUTTON_NO).phase) < 124; ++i)
      GameFrame();
  }
  ASSERT_GE(CExitScreen::ButtonAlpha(box->GetButton(CSaveLoadMessage::BUTTON_NO).phase), 124);
  g_pGameLogic->SetDrawingSkipped(false);
  ExpectQuestionWithNoSelected(ReadQuestionBox(DrawnFrame(), kMessageBox), 100);
  GameFrame({PLAT_VK_RETURN});
  EXPECT_EQ(page->GetMessage(), nullptr);
  EXPECT_EQ(CGameData::GetInstance()->GetSlotDescription(0), before);
}

// The camera behind Luna standing by each wall, facing across the room (the camera
// pushed out against the wall behind her, where the walk mesh pulls it back): the
// middle of the frame shows the room, the wallpaper of the wall across (blue over
// red), not a brown surface filling the screen.
TEST_F(LunaHomeTest, TheCameraByEachWallShowsTheRoomAcross) {
  struct SCase {
    const char* wall;
    QVec3 luna, toward;
  };
  const SCase cases[] = {{"east", QVec3(330, -100, 0), QVec3(-1, 0, 0)},
                         {"west", QVec3(-330, 0, 0), QVec3(1, 0, 0)},
                         {"south", QVec3(0, -240, 0), QVec3(0, 1, 0)},
                         {"north", QVec3(100, 240, 0), QVec3(0, -1, 0)}};
  CLunaHome* home = Enter(&m_dialogs);
  ASSERT_TRUE(home->IsLoaded());
  home->Update();
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.wall);
    home->GetHeroine()->SetPosition(c.luna);
    home->GetPlayerCamera().Init(c.luna - c.toward * 150 + QVec3(0, 0, 60), c.toward);
    home->GetPlayerCamera().PlaceAt(c.luna);
    home->Update();
    const std::vector<uint32_t> frame = DrawnFrame([home] { home->Render(); });
    ASSERT_EQ(frame.size(), 800u * 600u);
    int wallpaper = 0, count = 0;
    for (size_t y = 120; y < 300; y += 4)
      for (size_t x = 0; x < 800; x += 4) {
        const uint32_t p = frame[y * 800 + x];
        wallpaper += (p & 0xFF) > ((p >> 16) & 0xFF) ? 1 : 0;
        ++count;
      }
    EXPECT_GT(wallpaper, count / 2) << "the camera at " << home->GetCamera().GetPosition().x << ","
                                    << home->GetCamera().GetPosition().y;
  }
}

TEST_F(LunaHomeTest, WithoutItsWalkMeshTheHomeDoesNotLoad) {
  const fs::path mesh = fs::path(s_pDir->Path()) / "QW_BigFile" / "LunaHome" / "Models" / "patch.bpa";
  const fs::path kept = mesh.string() + ".kept";
  CLunaHome* home = Enter(&m_dialogs);
  home->Unload();
  fs::rename(mesh, kept);
  const bool loaded = home->Load();
  EXPECT_EQ(home->GetPathMesh(), nullptr);
  home->Unload();
  fs::rename(kept, mesh);
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(home->IsLoaded());
}

TEST(LunaHomeDeathTest, TheSpiritsConversationMustStart) {
  CFakeDialogs dialogs;
  CLunaHome home;
  home.SetDialogs(&dialogs);
  g_fDeltaTime = 0.1f;
  EXPECT_TRUE(home.StartChatNamed("Spirit"));
  EXPECT_EXIT(
      {
        for (int i = 0; i < 30; ++i)
          home.Update();
      },
      testing::ExitedWithCode(1), "lunahome.cpp:633> could not start spirit chat");
  g_fDeltaTime = 0;
}

TEST_F(LunaHomeTest, FrameShowsTheRoomUnderTheSoftFocus) {
  CRasterizing rasterizing;  // reads back frames its run draws
  Live().SetVec3(CSaveSlot::OFS_POSITION, QVec3(-150, 150, 0));
  CLunaHome* home = Enter(&m_dialogs);
  home->Update();
  home->Update();
  ASSERT_TRUE(Ostrel_FrameStart());
  // The room alone from the home's camera, then the whole frame.
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
  home->GetCamera().Update();
  home->GetRoom().Render();
  std::vector<uint32_t> room, frame;
  unsigned w = 0, h = 0;
  ASSERT_EQ(g_Engine.pDevice->ReadBackBuffer(&room, &w, &h), PLAT_OK);
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
  home->Render();
  ASSERT_EQ(g_Engine.pDevice->ReadBackBuffer(&frame, &w, &h), PLAT_OK);
  ASSERT_EQ(w, 800u);
  // The room fills the view: the floor's wood (red above green above blue) in the
  // lower half of the picture.
  double sumRoom = 0, sumFrame = 0;
  int wood = 0, count = 0;
  for (unsigned y = 450; y < 590; y += 4)
    for (unsigned x = 20; x < 300; x += 4) {
      const uint32_t r = room[y * w + x], f = frame[y * w + x];
      const int red = (r >> 16) & 0xFF, green = (r >> 8) & 0xFF, blue = r & 0xFF;
      wood += red > green && green > blue ? 1 : 0;
      ++count;
      sumRoom += red + green + blue;
      sumFrame += ((f >> 16) & 0xFF) + ((f >> 8) & 0xFF) + (f & 0xFF);
    }
  EXPECT_GT(wood, count * 9 / 10);
  // Luna stands in the room's north-west, so the camera looks past her at the
  // cyan banner on the north wall.
  int banner = 0;
  for (uint32_t p : room) {
    const int red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
    banner += red < 60 && green > 150 && blue > 150 && std::abs(green - blue) < 30 ? 1 : 0;
  }
  EXPECT_GT(banner, 2000) << "banner pixels seen from the home's camera";
  // The overlay darkens by 2 x 30 / 255 and adds eight blurred copies at 2 x 4 / 255
  // each: (255 - 60 + 64) / 255 of the picture on average.
  ASSERT_GT(sumRoom, 0);
  EXPECT_NEAR(sumFrame / sumRoom, 259.0 / 255.0, 0.03);
}

}  // namespace
