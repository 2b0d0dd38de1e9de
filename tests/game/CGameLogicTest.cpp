// The game logic over registered test modes, driven frame by frame in a headless
// engine: the switch fade (1.5, stepped 0.04 per frame) that freezes mode updates
// and game time while it covers, the old mode deactivated and unloaded, the shared
// managers rebuilt (kept when the world reloads itself), the new mode loaded and
// activated, the fade-in; where ExitMode leads; what the switch records in the save
// data; Start with "minigame.xml"; and the fatal ends.
#include "game/CGameLogic.h"
#include "minigames/dressing/CDressingLuna.h"

#include <gtest/gtest.h>

#include "combat/Combat.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "game/CGameData.h"
#include "game/CMiniGame.h"
#include "game/CMiniGameManager.h"
#include "game/CMainMenu.h"
#include "minigames/archery/CArrowWorld.h"
#include "minigames/boat/CBoat.h"
#include "minigames/hitit/CHitIt.h"
#include "minigames/invent/CInvent.h"
#include "minigames/kitten/CKitten.h"
#include "minigames/labclean/CLabClean.h"
#include "minigames/labyrinth/CLabyrinth.h"
#include "minigames/rabbits/CLostRabbits.h"
#include "world/CWorld.h"
#include "world/lunahome.h"
#include "resources/qwresource.h"
#include "resources/xml.h"
#include "scene/smartrender.h"
#include "scene/InputTestSupport.h"
#include "support/EngineSession.h"
#include "support/GameShaders.h"
#include "support/KeyPictures.h"
#include "support/TempDir.h"
#include "tools/formats/FntFile.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/WaveWriter.h"
#include "tools/formats/XmlFiles.h"

namespace {

using Log = std::vector<std::string>;

// A mode that writes what the manager asks of it into a shared log.
template <class Base>
class CLoggingMode : public Base {
 public:
  CLoggingMode(const char* name, Log* log) : m_name(name), m_log(log) {}
  bool Load() override {
    m_log->push_back("Load " + m_name);
    listsLoadedAtLoad = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "beep") != nullptr;
    this->m_bLoaded = loadResult && !loadLeavesUnloaded;
    return loadResult;
  }
  void Unload() override {
    m_log->push_back("Unload " + m_name);
    listsLoadedAtUnload = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "beep") != nullptr;
    this->m_bLoaded = false;
  }
  bool Activate() override {
    m_log->push_back("Activate " + m_name);
    return activateResult;
  }
  void Deactivate() override { m_log->push_back("Deactivate " + m_name); }
  void Update() override {
    this->m_FrameTime.dt = GetFrameTime();
    this->m_FrameTime.time += this->m_FrameTime.dt;
    ++updates;
  }
  void Render() override { ++renders; }

  bool loadResult = true;
  bool loadLeavesUnloaded = false;
  bool activateResult = true;
  bool listsLoadedAtLoad = false;
  bool listsLoadedAtUnload = false;
  int updates = 0;
  int renders = 0;

 protected:
  std::string m_name;
  Log* m_log;
};

using CTestMode = CLoggingMode<CMiniGame>;

class CTestPrimary : public CLoggingMode<CPrimaryGame> {
 public:
  using CLoggingMode::CLoggingMode;
  void OpenSaveMenu() override {}
  void StartChat(const char*) override {}
  void ShakeCamera(float) override {}
  CCompositeGirl* GetHeroine() override { return nullptr; }
  void OpenInventory(const char*) override {}
  void SetSoundVolume(float factor) override { volumes.push_back(factor); }
  CModelInstance* GetPlayerModel() override { return playerModel; }

  std::vector<float> volumes;
  CModelInstance* playerModel = nullptr;
};

// The slide shows the manager asked for, by title key (the shows themselves have
// their own tests).
std::vector<std::string> g_slideShows;
void RecordSlideShow(const char*, const char*, const char* key) { g_slideShows.push_back(key); }

// The live slot's counters and entry position, read back from the save data.
int LiveInt(int offset) { return CGameData::GetInstance()->GetLiveSlot().GetInt(offset); }
QVec3 LivePosition() { return CGameData::GetInstance()->GetLiveSlot().GetVec3(CSaveSlot::OFS_POSITION); }

// The save data as a fresh game has it, with the settings Sound 4 and Music 8.
void ResetSaveData() {
  CGameData* data = CGameData::GetInstance();
  data->ResetSaveFile();
  data->GetLiveSlot().Reset();
  data->SetSettings(4, 8, false);
}

class GameLogicTest : public testing::Test {
 protected:
  void SetUp() override {
    CopyGameShaders(m_dir);
    Data("validchars.dat", MakeXmlNameChars());
    SFntFile font;
    font.lineHeight = 16;
    font.atlasWidth = font.atlasHeight = 2;
    font.alpha.assign(4, 15);
    Data("Fonts/hel.fnt", WriteFnt(font));
    WriteKeyPictures(m_dir);
    for (const char* list : {"res.xml", "res_pause_m.xml"})
      Data(std::string("General/Config/") + list, WriteResList({}));
    // One general resource, to see the general lists come and go with the modes.
    SWaveDesc beep;
    beep.samples = {1, 2, 3};
    Data("General/Sounds/beep.wav", WriteWave(beep));
    Data("General/Config/res_pause.xml", WriteResList({{"Sound", "beep", "General\\Sounds\\beep.wav", {}}}));
    Data("minigame.xml", "<Other _=\"x\" />\r\n");
    // The dialog manager the game logic makes loads only with a mission list.
    Data("Dialogs/MissionList.xml", "<Quests>\r\n</Quests>\r\n");
    m_cwd = std::make_unique<CScopedWorkingDir>(m_dir.Path());
    m_session = std::make_unique<CEngineSession>();
    g_pVertexShaderManager = new CVertexShaderManager;
    g_pSpriteView = new CSpriteView;
    g_pFileOpener = new CFileOpener("QW_BigFile\\");
    LoadXMLNameChars();
    g_pShaderManager = new CShaderManager("Materials\\");
    ResetSaveData();
    g_slideShows.clear();
    SetSlideShowPlayer(RecordSlideShow);
    g_pGameLogic = new CGameLogic;
  }
  void TearDown() override {
    SetSlideShowPlayer(nullptr);
    delete g_pGameLogic;
    g_pGameLogic = nullptr;
    ResetSaveData();  // the save data is the game's one instance: leave it fresh
    delete g_pFileOpener;
    g_pFileOpener = nullptr;
    delete g_pSpriteView;
    g_pSpriteView = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    m_session.reset();
    m_cwd.reset();
    g_bWorldReload = 0;
    g_bGamePaused = 0;
  }

  void Data(const std::string& relative, const std::string& bytes) { m_dir.Write("QW_BigFile/" + relative, bytes); }
  // A fresh game logic (and save data) in the same engine session, for the next case
  // of a table.
  void RestartLogic() {
    delete g_pGameLogic;
    g_pShaderManager = new CShaderManager("Materials\\");
    g_pGameLogic = new CGameLogic;
    ResetSaveData();
    m_log.clear();
  }
  CGameLogic& Logic() { return *g_pGameLogic; }
  CMiniGameManager& Manager() { return *g_pGameLogic->GetMiniGameManager(); }
  template <class Mode = CTestMode>
  Mode* Register(const char* name) {
    auto* mode = new Mode(name, &m_log);
    Manager().RegisterMode(name, mode);
    return mode;
  }
  // Makes the mode current and lets the start-up fade settle, as after Start.
  void Enter(const char* name) {
    ASSERT_TRUE(Manager().LoadOrActivate(name, false));
    for (int i = 0; i < 3; ++i)
      Logic().Frame();
    ASSERT_TRUE(Manager().GetFader().IsDone());
  }
  // Ends the running fade at once (the frame-by-frame fade has its own test).
  void FinishFade() { Manager().GetFader().Step(2.0f); }
  // A requested switch done in one frame, its fade-in finished.
  void SwitchNow() {
    FinishFade();
    Logic().Frame();
    FinishFade();
  }
  // Frames until no switch is pending and the fade-in has finished.
  int RunUntilIdle() {
    int frames = 0;
    while ((*Logic().GetPendingMode() || !Manager().GetFader().IsDone()) && frames < 200) {
      Logic().Frame();
      ++frames;
    }
    return frames;
  }
  static bool GeneralListsLoaded() { return FindResource<CSoundRes>(CResManager::GROUP_SOUND, "beep") != nullptr; }
  static void MarkTextureManager() {
    const uint32_t pixel = 0xFFFFFFFFu;
    g_pTextureManager->CreateFromMemory("marker", 1, 1, 4, &pixel);
  }

  CTempDir m_dir;
  std::unique_ptr<CScopedWorkingDir> m_cwd;
  std::unique_ptr<CEngineSession> m_session;
  Log m_log;
};

TEST_F(GameLogicTest, SwitchCoversFreezesSwapsTheModesAndUncovers) {
  auto* world = Register<CTestPrimary>("World");
  auto* hitIt = Register("HitIt");
  Enter("World");
  EXPECT_EQ(m_log, (Log{"Load World", "Activate World"}));
  EXPECT_TRUE(GeneralListsLoaded());
  EXPECT_EQ(world->updates, 3);
  EXPECT_FLOAT_EQ(g_pSoundManager->GetSoundLevelLeft(), 0.4f);  // the settings 4 and 8
  EXPECT_FLOAT_EQ(g_pSoundManager->GetMusicLevelRight(), 0.8f);
  MarkTextureManager();
  m_log.clear();
  CGameData* data = CGameData::GetInstance();
  data->SetGameLock("HitIt", 1);
  ASSERT_FALSE(data->IsTutorialSeen("HitIt"));
  ASSERT_FALSE(std::filesystem::exists(m_dir.File("Halvereen.sav")));

  ASSERT_TRUE(Logic().SwitchMode("World", "HitIt"));
  EXPECT_FALSE(Logic().SwitchMode("World", "Boat"));  // one switch at a time
  EXPECT_FALSE(Logic().ExitMode("World", 0));
  EXPECT_STREQ(Logic().GetPendingMode(), "HitIt");
  EXPECT_STREQ(Logic().GetReturnMode(), "World");
  CScreenFader& fader = Manager().GetFader();
  EXPECT_EQ(fader.GetRemaining(), 1.5f);
  EXPECT_EQ(fader.GetDirection(), -1);
  EXPECT_EQ(fader.GetColor().r, 44);
  EXPECT_EQ(fader.GetColor().b, 68);

  int frames = 0;
  float timeAtFrame2 = 0.0f;
  while (std::string(Manager().GetCurrentModeName()) == "World" && frames < 100) {
    Logic().Frame();
    ++frames;
    if (frames == 2)
      timeAtFrame2 = g_fGameTime;
    if (frames >= 2 && frames <= 40) {
      EXPECT_EQ(g_bGamePaused, 1) << frames;
      EXPECT_EQ(g_fFrameTime, 0.0f) << frames;
      EXPECT_EQ(g_fGameTime, timeAtFrame2) << frames;
    }
    if (frames <= 37) {
      // Music and the world's own sounds follow the covering fade down.
      const float f = fader.GetRemaining() / 1.5f;
      EXPECT_FLOAT_EQ(world->volumes.back(), f) << frames;
      EXPECT_FLOAT_EQ(g_pSoundManager->GetMusicLevelLeft(), 0.8f * f) << frames;
    }
  }
  EXPECT_EQ(frames, 41);  // 0.04 per frame: done at -0.1 after 41 steps
  EXPECT_EQ(g_slideShows, (std::vector<std::string>{"HITIT.PSS"}));  // its tutorial, the first time
  EXPECT_EQ(world->updates, 3);  // no update while covering
  EXPECT_EQ(m_log, (Log{"Deactivate World", "Unload World", "Load HitIt", "Activate HitIt"}));
  EXPECT_FALSE(world->listsLoadedAtUnload);  // the general lists go first
  EXPECT_TRUE(hitIt->listsLoadedAtLoad);      // and come back before the new mode loads
  EXPECT_STREQ(Manager().GetCurrentModeName(), "HitIt");
  EXPECT_EQ(Manager().GetCurrentMode(), hitIt);
  EXPECT_EQ(g_pTextureManager->Find("marker"), nullptr);  // the managers were rebuilt
  EXPECT_NE(Manager().GetFont(), nullptr);
  EXPECT_EQ(g_bWorldReload, 0);
  EXPECT_EQ(g_bGamePaused, 0);
  EXPECT_STREQ(Logic().GetPendingMode(), "");
  EXPECT_EQ(fader.GetDirection(), 1);  // the fade-in starts
  EXPECT_EQ(fader.GetRemaining(), 1.5f);
  // Entering the game unlocked it and marked its tutorial seen, in the save file too.
  EXPECT_EQ(data->GetGameLock("HitIt"), 0);
  EXPECT_TRUE(data->IsTutorialSeen("HitIt"));
  EXPECT_TRUE(std::filesystem::exists(m_dir.File("Halvereen.sav")));
  EXPECT_EQ(LiveInt(CSaveSlot::OFS_MINIGAMES_PLAYED), 1);

  // The new mode already updates while the fade-in uncovers it, but requests wait
  // until the fader is done.
  Logic().Frame();
  EXPECT_EQ(hitIt->updates, 1);
  int steps = 1;
  while (!Logic().ExitMode("HitIt", 0) && steps < 100) {
    Logic().Frame();
    ++steps;
  }
  EXPECT_EQ(steps, 41);
  EXPECT_STREQ(Logic().GetPendingMode(), "World");  // back to where it started
  RunUntilIdle();
  EXPECT_STREQ(Manager().GetCurrentModeName(), "World");
  EXPECT_EQ(m_log, (Log{"Deactivate World", "Unload World", "Load HitIt", "Activate HitIt", "Deactivate HitIt",
                        "Unload HitIt", "Load World", "Activate World"}));
  EXPECT_EQ(g_slideShows.size(), 1u);  // the world has none
}

TEST_F(GameLogicTest, OwnsTheDialogManagerAndExportsTheGameStateOnModeChanges) {
  CDialogManager* dialogs = CDialogManager::GetInstance();
  ASSERT_NE(dialogs, nullptr);
  EXPECT_TRUE(dialogs->IsLoaded());
  EXPECT_EQ(dialogs->GetConversationCount(), 19);
  Register<CTestPrimary>("World");
  Register("HitIt");
  Enter("World");
  CGameData::GetInstance()->GetLiveSlot().SetInt(CSaveSlot::OFS_OUTFITS_LOCKED, 3);
  ASSERT_TRUE(Logic().SwitchMode("World", "HitIt"));
  RunUntilIdle();
  EXPECT_EQ(CDialogVars::GetInstance()->GetInt("Outfits.Locked", -1), 3);
  delete g_pGameLogic;
  g_pGameLogic = nullptr;
  EXPECT_EQ(CDialogManager::GetInstance(), nullptr);
}

TEST_F(GameLogicTest, PlayTimeCountsWholeMinutesOfModeUpdatesOnly) {
  auto* hitIt = Register("HitIt");
  Enter("HitIt");
  CMiniGameManager& manager = Manager();
  const float start = manager.GetPlaySeconds();
  g_fFrameTime = 0.1f;
  int steps = 0;
  while (LiveInt(CSaveSlot::OFS_MINUTES_PLAYED) == 0 && steps < 1000) {
    manager.Update();
    ++steps;
  }
  EXPECT_NEAR(steps, static_cast<int>((60.0f - start) / 0.1f), 2);
  EXPECT_EQ(manager.GetPlaySeconds(), 0.0f);
  // While the switch fade covers the screen nothing counts.
  const int updates = hitIt->updates;
  manager.GetFader().StartFadeOut();
  for (int i = 0; i < 30; ++i)
    manager.Update();
  EXPECT_EQ(hitIt->updates, updates);
  EXPECT_EQ(manager.GetPlaySeconds(), 0.0f);
  EXPECT_EQ(g_bGamePaused, 1);
  g_fFrameTime = 0.0f;
}

TEST_F(GameLogicTest, WorldReloadKeepsTheManagersUnlessATutorialIsRequested) {
  auto* world = Register<CTestPrimary>("World");
  Enter("World");
  MarkTextureManager();
  m_log.clear();
  ASSERT_TRUE(Logic().SwitchMode("World", "World"));
  SwitchNow();
  EXPECT_EQ(m_log, (Log{"Deactivate World", "Unload World", "Load World", "Activate World"}));
  EXPECT_EQ(g_bWorldReload, 1);
  EXPECT_NE(g_pTextureManager->Find("marker"), nullptr);
  EXPECT_TRUE(world->listsLoadedAtUnload);  // the general lists stay across the reload
  EXPECT_STREQ(Logic().GetReturnMode(), "");  // the world is no mini-game

  Manager().RequestTutorial("River");
  ASSERT_TRUE(Logic().SwitchMode("World", "World"));
  SwitchNow();
  EXPECT_EQ(g_slideShows, (std::vector<std::string>{"RIVER.PSS"}));
  EXPECT_EQ(g_bWorldReload, 0);
  EXPECT_FALSE(world->listsLoadedAtUnload);  // unloaded with the old mode,
  EXPECT_TRUE(world->listsLoadedAtLoad);      // loaded again for the new one
  EXPECT_EQ(g_pTextureManager->Find("marker"), nullptr);
}

struct SExitCase {
  const char* name;
  const char* start;
  const char* game;
  int reason;
  const char* exitTo;
  const char* returnMode;
};

TEST_F(GameLogicTest, ExitGoesWhereItShould) {
  const SExitCase cases[] = {
      {"MiniGameReturnsToTheWorld", "World", "HitIt", 0, "World", "World"},
      {"ReasonMeansNothingForOtherGames", "World", "HitIt", 1, "World", "World"},
      {"LostWorldBattleGoesToTheMainMenu", "World", "CombatInWorld", 1, "MainMenu", "World"},
      {"OtherBattleEndReturnsToTheWorld", "World", "CombatInWorld", 2, "World", "World"},
      {"MiniGameFromTheMenuReturnsToIt", "MainMenu", "HitIt", 0, "MainMenu", "MainMenu"},
      {"LunaHomeExitsToTheMainMenu", "MainMenu", "LunaHome", 0, "MainMenu", ""},
      {"WorldExitsToTheMainMenu", "MainMenu", "World", 0, "MainMenu", ""}};
  for (const SExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    RestartLogic();
    Register("MainMenu");
    Register<CTestPrimary>("World");
    Register<CTestPrimary>("LunaHome");
    Register("HitIt");
    Register("CombatInWorld");
    Enter(c.start);
    ASSERT_TRUE(Logic().SwitchMode(c.start, c.game));
    SwitchNow();
    ASSERT_STREQ(Manager().GetCurrentModeName(), c.game);
    EXPECT_STREQ(Logic().GetReturnMode(), c.returnMode);
    ASSERT_TRUE(Logic().ExitMode(c.game, c.reason));
    EXPECT_STREQ(Logic().GetPendingMode(), c.exitTo);
    SwitchNow();
    EXPECT_STREQ(Manager().GetCurrentModeName(), c.exitTo);
  }
}

struct SEntryCase {
  const char* name;
  const char* from;
  const char* to;
  bool position;
  QVec3 expected;
  int miniGames;
};

TEST_F(GameLogicTest, SwitchRecordsEntryPositionAndMiniGamesPlayed) {
  const SEntryCase cases[] = {{"WorldToHome", "World", "lunahome", true, QVec3(10, 10, 10), 0},
                              {"HomeToWorld", "LunaHome", "World", true, QVec3(730, 1556.76f, 0), 0},
                              {"HomeToDressing", "LunaHome", "DressingLuna", true, QVec3(1, 2, 3), 0},
                              {"WorldToMiniGame", "World", "HitIt", false, QVec3(0, 0, 0), 1},
                              {"HomeToMiniGame", "LunaHome", "Boat", false, QVec3(0, 0, 0), 1},
                              {"MenuToMiniGame", "MainMenu", "HitIt", false, QVec3(0, 0, 0), 0}};
  CModelInstance heroine(static_cast<CModel*>(nullptr));
  heroine.m_vPosition = QVec3(1, 2, 3);
  for (const SEntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    RestartLogic();
    Register<CTestPrimary>("LunaHome")->playerModel = &heroine;
    FinishFade();  // the start-up fade has settled
    const QVec3 before(-5, -6, -7);
    CGameData::GetInstance()->GetLiveSlot().SetVec3(CSaveSlot::OFS_POSITION, before);
    ASSERT_TRUE(Logic().SwitchMode(c.from, c.to));
    const QVec3 expected = c.position ? c.expected : before;
    const QVec3 position = LivePosition();
    EXPECT_FLOAT_EQ(position.x, expected.x);
    EXPECT_FLOAT_EQ(position.y, expected.y);
    EXPECT_FLOAT_EQ(position.z, expected.z);
    EXPECT_EQ(LiveInt(CSaveSlot::OFS_MINIGAMES_PLAYED), c.miniGames);
  }
}

TEST_F(GameLogicTest, ExitScreenFollowsTheReturnMode) {
  FinishFade();
  ASSERT_TRUE(Logic().SwitchMode("mainmenu", "HitIt"));
  EXPECT_STREQ(GetExitScreenName(), "Exit-MainMenu");
  RestartLogic();  // without a return mode
  FinishFade();
  ASSERT_TRUE(Logic().SwitchMode("World", "HitIt"));
  EXPECT_STREQ(GetExitScreenName(), "Exit-Wendamor");
}

TEST_F(GameLogicTest, StartRegistersTheModesAndEntersTheModeOfMinigameXml) {
  auto* sandbox = Register("Sandbox");
  Data("minigame.xml", "<GameDir _=\"sandbox\" />\r\n");
  // The save data is read with its settings: those of the settings file win.
  m_dir.Write("GameConfig.ini", "[Settings]\r\nSound=3\r\nMusic=7\r\n");
  Logic().Start();
  int sound = 0, music = 0;
  CGameData::GetInstance()->GetVolumeSettings(&sound, &music);
  EXPECT_EQ(sound, 3);
  EXPECT_EQ(music, 7);
  EXPECT_FLOAT_EQ(g_pSoundManager->GetSoundLevelLeft(), 0.3f);  // applied at activation
  EXPECT_FLOAT_EQ(g_pSoundManager->GetMusicLevelRight(), 0.7f);
  EXPECT_EQ(Manager().GetCurrentMode(), sandbox);
  EXPECT_EQ(m_log, (Log{"Load Sandbox", "Activate Sandbox"}));
  EXPECT_EQ(g_pTextureManager->GetCount() >= 1, true);  // the manager font's page
  // The fourteen modes follow in their order, each played by its own class.
  const std::vector<std::pair<std::string, std::function<bool(CMiniGame*)>>> modes = {
      {"MainMenu", [](CMiniGame* m) { return dynamic_cast<CMainMenu*>(m) != nullptr; }},
      {"World", [](CMiniGame* m) { return dynamic_cast<CWorld*>(m) != nullptr; }},
      {"Labyrinth", [](CMiniGame* m) { return dynamic_cast<CLabyrinth*>(m) != nullptr; }},
      {"HitIt", [](CMiniGame* m) { return dynamic_cast<CHitIt*>(m) != nullptr; }},
      {"ArrowWorld", [](CMiniGame* m) { return dynamic_cast<CArrowWorld*>(m) != nullptr; }},
      {"CombatInWorld",
       [](CMiniGame* m) { return dynamic_cast<CCombat*>(m) && static_cast<CCombat*>(m)->GetMode() == 0; }},
      {"Boat", [](CMiniGame* m) { return dynamic_cast<CBoat*>(m) != nullptr; }},
      {"LunaHome", [](CMiniGame* m) { return dynamic_cast<CLunaHome*>(m) != nullptr; }},
      {"Invent", [](CMiniGame* m) { return dynamic_cast<CInvent*>(m) != nullptr; }},
      {"Rabbits", [](CMiniGame* m) { return dynamic_cast<CLostRabbits*>(m) != nullptr; }},
      {"LabClean", [](CMiniGame* m) { return dynamic_cast<CLabClean*>(m) != nullptr; }},
      {"Kitten", [](CMiniGame* m) { return dynamic_cast<CKitten*>(m) != nullptr; }},
      {"DressingLuna", [](CMiniGame* m) { return dynamic_cast<CDressingLuna*>(m) != nullptr; }},
      {"CombatInArena",
       [](CMiniGame* m) { return dynamic_cast<CCombat*>(m) && static_cast<CCombat*>(m)->GetMode() != 0; }},
  };
  std::vector<CMiniGame*> registered;  // in the registry's order, without the test's own mode
  for (auto* e = Manager().GetRegistry().GetNext(nullptr); e; e = e->next)
    if (e->value != sandbox)
      registered.push_back(e->value);
  ASSERT_EQ(registered.size(), modes.size());
  for (size_t i = 0; i < modes.size(); ++i) {
    EXPECT_EQ(registered[i], Manager().GetMode(modes[i].first.c_str())) << modes[i].first;
    EXPECT_TRUE(modes[i].second(registered[i])) << modes[i].first;
  }
  EXPECT_EQ(Manager().GetMode("mAiNmEnU"), Manager().GetMode("MainMenu"));
  EXPECT_NE(Manager().GetMode("MainMenu"), nullptr);
  EXPECT_TRUE(Manager().IsRegistered("combatinarena"));
  EXPECT_FALSE(Manager().IsRegistered("Nowhere"));
  EXPECT_FALSE(Manager().IsModeLoaded("MainMenu"));
  EXPECT_TRUE(Manager().IsModeLoaded("SANDBOX"));
  EXPECT_TRUE(Manager().IsCurrentMode("Sandbox"));
  EXPECT_FALSE(Manager().IsCurrentMode("Nowhere"));
}

TEST_F(GameLogicTest, StartWithoutGameDirEntersNoModeAndFramesRunEmpty) {
  Logic().Start();
  EXPECT_EQ(Manager().GetCurrentMode(), nullptr);
  EXPECT_STREQ(Manager().GetCurrentModeName(), "");
  for (int i = 0; i < 3; ++i)
    Logic().Frame();
  EXPECT_TRUE(m_log.empty());
}

using GameLogicDeathTest = GameLogicTest;

TEST_F(GameLogicDeathTest, StartFailures) {
  EXPECT_EXIT(
      {
        Data("minigame.xml", "<GameDir _=\"Nowhere\" />\r\n");
        Logic().Start();
      },
      testing::ExitedWithCode(1), "minigamemanager.cpp:531> Could not load or activate minigame Nowhere");
  EXPECT_EXIT(
      {
        std::remove(m_dir.File("QW_BigFile/minigame.xml").c_str());
        Logic().Start();
      },
      testing::ExitedWithCode(1), "gamelogic.cpp:74> Could not read file minigame.xml");
}

TEST_F(GameLogicDeathTest, ModesThatCannotBeEnteredAreFatalNamingThem) {
  Register("Broken")->loadResult = false;
  Register("Hollow")->loadLeavesUnloaded = true;
  Register("Refusing")->activateResult = false;
  for (const char* name : {"Broken", "Hollow", "Refusing", "Nowhere"})
    EXPECT_EXIT(Manager().LoadOrActivate(name, false), testing::ExitedWithCode(1),
                std::string("Could not load or activate minigame ") + name + " *\n");
  // A switch to a name no mode registers ends the game once the fade has covered.
  Register<CTestPrimary>("World");
  Enter("World");
  ASSERT_TRUE(Logic().SwitchMode("World", "Nowhere"));
  EXPECT_EXIT(SwitchNow(), testing::ExitedWithCode(1), "Could not load or activate minigame Nowhere");
}

TEST_F(GameLogicDeathTest, LeavingWithNowhereToGoIsFatal) {
  Register("MainMenu");
  Enter("MainMenu");
  EXPECT_EXIT(Logic().ExitMode("MainMenu", 0), testing::ExitedWithCode(1), "gamelogic.cpp:208> Nowhere to exit");
  // A mini-game that no mode started has no mode to return to.
  Register("HitIt");
  Manager().LoadOrActivate("HitIt", true);
  EXPECT_EXIT(Logic().ExitMode("HitIt", 0), testing::ExitedWithCode(1), "Nowhere to exit");
}

TEST_F(GameLogicTest, ActivatingAModeStartsTheMouseDeltaAfresh) {
  CFakeCursor cursor;
  SetCursorSource(&cursor);
  const int width = g_iScreenWidth, height = g_iScreenHeight;
  g_iScreenWidth = 800;
  g_iScreenHeight = 600;
  CMouseDelta* mouse = CMouseDelta::GetInstance();
  cursor.MoveClient(400, 300);
  mouse->Reset();
  cursor.MoveClient(440, 300);
  mouse->Update(1.0f);
  ASSERT_GT(mouse->GetX(), 0.0f);
  Register("HitIt");
  Enter("HitIt");
  EXPECT_EQ(mouse->GetX(), 0.0f);
  EXPECT_EQ(mouse->GetRawX(), 0.0f);  // anchored where the cursor is
  SetCursorSource(nullptr);
  g_iScreenWidth = width;
  g_iScreenHeight = height;
}

// An object queued for drawing, standing for one a mode owned.
class CQueuedObj : public CBaseRenderObj {
 public:
  CQueuedObj() : CBaseRenderObj(0) {}
  int GetSortKey(float, float, float) override { return 0; }
  float GetDistanceSq(const QVec3&) override { return 0; }
  void Render(CRenderer*) override {}
};

TEST_F(GameLogicTest, ModeChangesAndUnloadsEmptyTheSharedDrawQueue) {
  // A mode may be left, or unloaded, with objects it deletes still queued: the next
  // mode must not draw them.
  Register<CTestPrimary>("World");
  Register("HitIt");
  Enter("World");
  CSmartRenderer* queue = CSmartRenderer::GetInstance();
  CQueuedObj object;
  const std::function<void()> changes[] = {
      [&] { ASSERT_TRUE(Manager().LoadOrActivate("HitIt", true)); },
      [&] { Manager().DeactivateCurrent(); },
      [&] { Manager().UnloadMode("HitIt"); },
  };
  for (const auto& change : changes) {
    queue->Push(&object);
    change();
    EXPECT_EQ(queue->GetCount(), 0);
  }
  queue->Reset();
}

TEST_F(GameLogicTest, ResultsAreScriptVariablesAndWonWorldBattlesAreCounted) {
  CGameResults* results = CGameResults::GetInstance();
  CDialogVars* vars = CDialogVars::GetInstance();
  EXPECT_EQ(results->GetResult("NeverPlayed"), 0);
  results->SetResult("HitIt", 7);
  EXPECT_EQ(results->GetResult("hitit"), 7);
  vars->SetInt("Doom.BattleCount", 0);
  vars->SetInt("Doom.Won3Battles", 0);
  vars->SetInt("Doom.ReturnToOli", 1);
  const struct {
    const char* game;
    int value, battles, won3, returnToOli;
  } cases[] = {
      {"CombatInWorld", 1, 1, 0, 1}, {"combatinworld", -1, 1, 0, 1}, {"CombatInArena", 1, 1, 0, 1},
      {"CombatInWorld", 1, 2, 0, 1}, {"CombatInWorld", 1, 3, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.game);
    results->SetResult(c.game, c.value);
    EXPECT_EQ(results->GetResult(c.game), c.value);
    EXPECT_EQ(vars->GetInt("Doom.BattleCount", -9), c.battles);
    EXPECT_EQ(vars->GetInt("Doom.Won3Battles", -9), c.won3);
    EXPECT_EQ(vars->GetInt("Doom.ReturnToOli", -9), c.returnToOli);
  }
  // The script variables are the game's one store: leave the results cleared.
  for (const char* name : {"HitIt", "CombatInWorld", "CombatInArena", "Doom.BattleCount", "Doom.Won3Battles"})
    vars->SetInt(name, 0);
}

TEST_F(GameLogicTest, ShowVideoDebugVariableIsTheTutorialRequest) {
  Logic().RegisterDebugVars();
  const SDebugVar* entry = nullptr;
  for (int i = 0; i < 128 && !entry; ++i)
    if (g_DebugVarManager.GetEntry(i).pType && std::string(g_DebugVarManager.GetEntry(i).szName) == "Show video")
      entry = &g_DebugVarManager.GetEntry(i);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->pType, &g_DebugVarBool);
  bool* flag = static_cast<bool*>(entry->pVar);
  EXPECT_FALSE(*flag);
  Logic().RequestTutorial("River");
  EXPECT_TRUE(*flag);
  *flag = false;  // edited in the variable console
  EXPECT_FALSE(Logic().IsTutorialRequested());
  g_DebugVarManager.Unload();
}

TEST(GameLogicLookups, ModeClassesVillagersMoodsAndTutorials) {
  EXPECT_EQ(CGameLogic::GetModeClass("mainmenu"), CGameLogic::CLASS_MAIN_MENU);
  EXPECT_EQ(CGameLogic::GetModeClass("WORLD"), CGameLogic::CLASS_PRIMARY);
  EXPECT_EQ(CGameLogic::GetModeClass("LunaHome"), CGameLogic::CLASS_PRIMARY);
  EXPECT_EQ(CGameLogic::GetModeClass("Kitten"), CGameLogic::CLASS_MINI_GAME);
  EXPECT_EQ(GetNPCIndex("oli"), 7);
  EXPECT_EQ(GetNPCIndex("Matt"), 0);
  EXPECT_EQ(GetNPCIndex("NIL"), 11);
  EXPECT_EQ(GetNPCIndex("Spirit"), -1);
  EXPECT_EQ(GetChatMood("angry"), 0);
  EXPECT_EQ(GetChatMood("Special"), 3);
  EXPECT_EQ(GetChatMood("Sleepy"), 2);
  EXPECT_TRUE(IsModeWithTutorial("meditation"));
  EXPECT_TRUE(IsModeWithTutorial("CombatInArena"));
  EXPECT_FALSE(IsModeWithTutorial("World"));
  EXPECT_EQ(GetTutorialSlideShowFolder("labclean"), "LAB.PSS");
  EXPECT_EQ(GetTutorialSlideShowFolder("CombatInArena"), "COMBAT.PSS");
  EXPECT_EQ(GetTutorialSlideShowFolder("MainMenu"), "");
  CGameData::GetInstance()->SetLanguageIndex(5);
  EXPECT_EQ(GetTutorialSlideShowFolder("Boat"), "BOAT.PSS_RU");
  EXPECT_EQ(GetTutorialSlideShowFolder("HitIt"), "HITIT.PSS");
  CGameData::GetInstance()->SetLanguageIndex(0);
  EXPECT_EQ(GetTutorialSlideShowFolder("Kitten"), "KITTEN.PSS");
}

}  // namespace
