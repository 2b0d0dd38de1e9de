// Trigger dummies and executors in a headless game: the factory registry (case,
// unknown and overlong names), the three executors (a combat start captures the
// state and stores the level; save and dialog need a loaded primary game), and the
// dummy manager's protocol: the earlier of two overlapping dummies wins, radius 0
// never triggers, a new dummy is blocked until Luna has left it, the hint shows
// once, Select reruns the executor, spirit dummies are gated, a missing phrase is
// fatal.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "dialog/CDialogVars.h"
#include "effects/CTeleportGlow.h"
#include "game/CExecutor.h"
#include "game/CGameData.h"
#include "game/CGameDummyManager.h"
#include "game/CGameLogic.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CMiniGame.h"
#include "game/CMiniGameManager.h"
#include "game/CPhraseManager.h"
#include "platform/win/PlatKeyboard.h"
#include "resources/xml.h"
#include "scene/property.h"
#include "support/EngineSession.h"
#include "support/GameShaders.h"
#include "support/KeyPictures.h"
#include "support/TempDir.h"
#include "tests/world/WorldDummySupport.h"
#include "tools/formats/ButtonsIni.h"
#include "tools/formats/FntFile.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/XmlFiles.h"

namespace {

// A mode that loads and activates without trouble but is no CPrimaryGame. While it is current,
// GetActivePrimaryGame() gives null, which is how the tests tell "a mode is loaded" from "a
// primary game is loaded".
class CPlainMode : public CMiniGame {
 public:
  bool Load() override { return m_bLoaded = true; }
  void Unload() override { m_bLoaded = false; }
  bool Activate() override { return true; }
  void Deactivate() override {}
  void Update() override {}
  void Render() override {}
};

// A primary game that records what the executors ask of it instead of opening anything: a save
// request raises a counter, a chat request appends its name. One instance is registered as
// "LunaHome" and another as "World", and each keeps its own records.
class CHomeMode : public CPrimaryGame {
 public:
  bool Load() override { return m_bLoaded = true; }
  void Unload() override { m_bLoaded = false; }
  bool Activate() override { return true; }
  void Deactivate() override {}
  void Update() override {}
  void Render() override {}
  void OpenSaveMenu() override { ++saveMenus; }
  void StartChat(const char* name) override { chats.push_back(name); }
  void ShakeCamera(float) override {}
  CCompositeGirl* GetHeroine() override { return nullptr; }
  void OpenInventory(const char*) override {}
  void SetSoundVolume(float) override {}

  int saveMenus = 0;
  std::vector<std::string> chats;
};

class GameDummies : public testing::Test {
 protected:
  // The order matters: the files are written first, then the working directory moves to their
  // folder, then the engine session starts, and only then come the managers and the game logic
  // that read through them. The modes are registered last, since the game logic owns the manager
  // they go into.
  void SetUp() override {
    CopyGameShaders(m_dir);
    m_dir.Write("QW_BigFile/validchars.dat", MakeXmlNameChars());
    for (const char* list : {"res.xml", "res_pause.xml", "res_pause_m.xml"})
      m_dir.Write(std::string("QW_BigFile/General/Config/") + list, WriteResList({}));
    // These names are what the dummies' "action" properties refer to, and the texts are what the
    // hint shows. "no_such" has to stay absent, because the death test depends on it.
    m_dir.Write("QW_BigFile/phrases.xml",
                "<Phrases><Phrase Name=\"act_a\" Text=\"Play A\" /><Phrase Name=\"act_b\" Text=\"Play B\" />"
                "<Phrase Name=\"act_s\" Text=\"Talk\" /></Phrases>");
    // The smallest font that will do: a 2 x 2 atlas needs 2 * 2 = 4 alpha values, and the glyphs
    // keep their defaults because no test here looks at drawn text.
    SFntFile font;
    font.lineHeight = 16;
    font.atlasWidth = font.atlasHeight = 2;
    font.alpha.assign(4, 15);
    m_dir.Write("QW_BigFile/Fonts/hel.fnt", WriteFnt(font));
    WriteKeyPictures(m_dir);
    m_dir.Write("buttons.ini", WriteButtonsIni(DefaultButtonSections()));
    m_cwd = std::make_unique<CScopedWorkingDir>(m_dir.Path());
    m_session = std::make_unique<CEngineSession>();
    g_pVertexShaderManager = new CVertexShaderManager;
    g_pSpriteView = new CSpriteView;
    // File names given from here on are relative to this prefix: "phrases.xml" below is the file
    // written above as QW_BigFile/phrases.xml.
    g_pFileOpener = new CFileOpener("QW_BigFile\\");
    LoadXMLNameChars();
    g_pShaderManager = new CShaderManager("Materials\\");
    // The tutorial slide shows of the modes entered are not played here.
    SetSlideShowPlayer([](const char*, const char*, const char*) {});
    g_pGameLogic = new CGameLogic;
    DestroyKeySets();
    CreateKeySets();
    // The phrases, the hint, the dialog variables and the two globals below outlive a single test,
    // so each is put into a known state here. A hint left showing, or SpiritTalk.On left at 1,
    // would change the results of the next test.
    CPhraseManager::GetInstance()->Clear();
    ASSERT_TRUE(CPhraseManager::GetInstance()->Load("phrases.xml"));
    CHintMessage::GetInstance()->Hide();
    CDialogVars::GetInstance()->SetInt("SpiritTalk.On", 0);
    g_bShowSpiritChat = false;
    g_iCombatLevel = 0;
    // Kept as a plain pointer so that tests can read the records of the "LunaHome" instance. Chats
    // started while "World" is current would not appear in it.
    m_home = new CHomeMode;
    Manager().RegisterMode("LunaHome", m_home);
    Manager().RegisterMode("World", new CHomeMode);
    Manager().RegisterMode("CombatInWorld", new CPlainMode);
    Manager().RegisterMode("MainMenu", new CPlainMode);
    // All keys go up and are then polled twice, so that neither the current nor the previous poll
    // still holds a key from an earlier test.
    Plat_ClearKeyboardState();
    CKeyboard::Update();
    CKeyboard::Update();
  }
  // Takes things down roughly in reverse: the game logic goes while the file opener and the engine
  // session still exist, and the working directory is restored last.
  void TearDown() override {
    CPhraseManager::GetInstance()->Clear();
    DestroyKeySets();
    SetSlideShowPlayer(nullptr);
    delete g_pGameLogic;
    g_pGameLogic = nullptr;
    // The live slot belongs to a singleton, and the combat test captures state into it, so it is
    // emptied for the tests that follow.
    CGameData::GetInstance()->GetLiveSlot().Reset();
    delete g_pFileOpener;
    g_pFileOpener = nullptr;
    delete g_pSpriteView;
    g_pSpriteView = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    m_session.reset();
    m_cwd.reset();
  }
  CMiniGameManager& Manager() { return *g_pGameLogic->GetMiniGameManager(); }
  // Switches to a mode and runs three frames, by which time the fader must be done. A failed
  // ASSERT leaves only this helper, not the calling test, which then carries on.
  void Enter(const char* name) {
    ASSERT_TRUE(Manager().LoadOrActivate(name, false));
    for (int i = 0; i < 3; ++i)
      g_pGameLogic->Frame();
    ASSERT_TRUE(Manager().GetFader().IsDone());
  }
  // One poll with Select held down (pressed in this poll), then one with it up.
  static void PressSelect(bool down) {
    // The key state is set before the poll because the poll is what picks it up. A second press
    // needs a poll with the key up in between, so callers pair true with false.
    Plat_SetKeyState(g_KeysMenu.Select->GetKeys()[0], down);
    CKeyboard::Update();
  }
  static bool HintShown() { return CHintMessage::GetInstance()->IsVisible(); }
  static std::string HintText() { return CHintMessage::GetInstance()->GetText(); }

  // Declared first and therefore destroyed last, after the members that work inside this folder.
  CTempDir m_dir;
  std::unique_ptr<CScopedWorkingDir> m_cwd;
  std::unique_ptr<CEngineSession> m_session;
  CHomeMode* m_home = nullptr;
};

TEST_F(GameDummies, FactoriesByNameWithoutRegardToCase) {
  CPropertySet set;
  set.Add("game", "Kitten");
  set.Add("level", "3.9");
  // Longer than the executor keeps: of these 80 characters, 63 come back below.
  set.Add("Dialog", std::string(80, 'd').c_str());
  std::unique_ptr<CExecutor> game(CreateExecutor("GaMe", set));
  auto* g = dynamic_cast<CGameExecutor*>(game.get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetGame(), "Kitten");
  EXPECT_EQ(g->GetLevel(), 3);  // truncated
  std::unique_ptr<CExecutor> dialog(CreateExecutor("DIALOG", set));
  auto* d = dynamic_cast<CDialogExecutor*>(dialog.get());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(std::string(d->GetDialog()), std::string(63, 'd'));  // bounded to the buffer
  std::unique_ptr<CExecutor> save(CreateExecutor("save", set));
  EXPECT_NE(dynamic_cast<CSaveExecutor*>(save.get()), nullptr);
  EXPECT_EQ(CreateExecutor("teleport", set), nullptr);
  // A name of 304 characters that begins with a valid one. Cutting or trimming it down to "game"
  // would wrongly find a factory, so null shows that the whole name counts.
  EXPECT_EQ(CreateExecutor(("game" + std::string(300, ' ')).c_str(), set), nullptr);
  CPropertySet empty;
  std::unique_ptr<CExecutor> defaults(CreateExecutor("game", empty));
  EXPECT_EQ(dynamic_cast<CGameExecutor*>(defaults.get())->GetGame(), "Unknown");
  EXPECT_EQ(dynamic_cast<CGameExecutor*>(defaults.get())->GetLevel(), 0);
}

TEST_F(GameDummies, CombatStartCapturesStateAndLevel) {
  Enter("World");
  CDialogVars::GetInstance()->SetInt("Test.Mark", 17);
  // The name is registered as "CombatInWorld", so this checks that a combat is recognised in any
  // case, while the pending mode keeps the spelling given. The negative level shows that it is
  // stored as it is, without clamping.
  CGameExecutor combat("combatinworld", -4);
  EXPECT_TRUE(combat.Run());
  EXPECT_EQ(g_iCombatLevel, -4);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "combatinworld");
  EXPECT_STREQ(g_pGameLogic->GetReturnMode(), "World");
  // The dialog variables went into the live slot.
  CDialogVars::GetInstance()->SetInt("Test.Mark", 0);
  // The variable was just overwritten with 0, so the 17 read back can only have come from the slot
  // that Run() filled.
  CDialogVars::GetInstance()->LoadFromGameData(CGameData::GetInstance()->GetLiveSlot());
  EXPECT_EQ(CDialogVars::GetInstance()->GetInt("Test.Mark", 0), 17);
}

TEST_F(GameDummies, OtherGamesOnlySwitch) {
  Enter("World");
  // A value different from the executor's own level 2, so that a stray store would show.
  g_iCombatLevel = 9;
  CGameExecutor game("MainMenu", 2);
  EXPECT_TRUE(game.Run());
  EXPECT_EQ(g_iCombatLevel, 9);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "MainMenu");
}

TEST_F(GameDummies, SaveAndDialogNeedALoadedPrimaryGame) {
  CPropertySet set;
  set.Add("Dialog", "Fisher");
  CDialogExecutor dialog(set);
  CSaveExecutor save;
  // "LunaHome" is registered but not entered yet: registering alone does not make a primary game
  // active.
  EXPECT_EQ(GetActivePrimaryGame(), nullptr);
  EXPECT_FALSE(dialog.Run());
  EXPECT_FALSE(save.Run());
  Enter("CombatInWorld");  // loaded, but no primary game
  EXPECT_EQ(GetActivePrimaryGame(), nullptr);
  EXPECT_FALSE(dialog.Run());
  Manager().DeactivateCurrent();
  Enter("LunaHome");
  EXPECT_EQ(GetActivePrimaryGame(), m_home);
  EXPECT_TRUE(dialog.Run());
  EXPECT_TRUE(save.Run());
  // Exactly one entry each, so the refused runs above left nothing behind to be carried out later.
  EXPECT_EQ(m_home->chats, std::vector<std::string>{"Fisher"});
  EXPECT_EQ(m_home->saveMenus, 1);
}

TEST_F(GameDummies, OverlapRadiusZeroBlockingAndTheHint) {
  // The dialog executors below run only with a loaded primary game, so the mode has to be entered
  // first.
  Enter("LunaHome");
  CTestDummies scene;
  scene.Add(QVec3(0, 0, 0), {{"loader", "game"}, {"radius", "50"}, {"action", "act_a"}, {"executor", "dialog"},
                             {"Dialog", "Fisher"}});
  scene.Add(QVec3(10, 0, 0), {{"loader", "GAME"}, {"radius", "50"}, {"action", "act_b"}, {"executor", "dialog"},
                              {"Dialog", "Baker"}});
  scene.Add(QVec3(200, 0, 0), {{"loader", "game"}, {"radius", "0"}, {"action", "act_b"}, {"executor", "save"}});
  // A dummy with another loader is skipped. Five are added and four are kept, so the one at x =
  // 400 becomes index 3, not 4.
  scene.Add(QVec3(300, 0, 0), {{"loader", "other"}, {"radius", "50"}});
  scene.Add(QVec3(400, 0, 0), {{"loader", "game"}, {"radius", "20"}, {"action", "act_b"}, {"executor", "nothing"}});
  CGameDummyManager manager;
  manager.AddFromScene(scene.List());
  ASSERT_EQ(manager.GetCount(), 4);
  // Luna starts inside the first two: both are blocked until she has left.
  EXPECT_FALSE(manager.Update(QVec3(5, 0, 0)));
  EXPECT_FALSE(HintShown());
  EXPECT_TRUE(manager.GetDummy(0)->IsBlocked());
  // Outside every radius. Blocking ends only through an Update() that sees Luna outside, so
  // without this step the next one would trigger nothing.
  manager.Update(QVec3(-1000, 0, 0));
  EXPECT_FALSE(manager.GetDummy(0)->IsBlocked());
  EXPECT_FALSE(manager.GetDummy(1)->IsBlocked());
  // Inside both: the earlier one wins; the later one is not visited.
  manager.Update(QVec3(5, 0, 0));
  EXPECT_EQ(manager.GetCurrent(), manager.GetDummy(0));
  EXPECT_TRUE(HintShown());
  EXPECT_EQ(HintText(), "Play A");
  // The marker of the dummy that triggers fades out. The second dummy's does not, although Luna is
  // within its radius too, because the search stopped at the first.
  EXPECT_EQ(manager.GetDummy(0)->GetMarker()->GetFader().GetState(), CFader::STATE_FADING_OUT);
  EXPECT_NE(manager.GetDummy(1)->GetMarker()->GetFader().GetState(), CFader::STATE_FADING_OUT);
  // Select hides the hint and runs the executor; staying inside does not re-show it,
  // and every further press runs it again.
  PressSelect(true);
  // Update() returns true only in the poll where an executor actually ran, not merely because Luna
  // is inside a dummy.
  EXPECT_TRUE(manager.Update(QVec3(5, 0, 0)));
  EXPECT_FALSE(HintShown());
  PressSelect(false);
  EXPECT_FALSE(manager.Update(QVec3(6, 0, 0)));
  EXPECT_FALSE(HintShown());
  PressSelect(true);
  EXPECT_TRUE(manager.Update(QVec3(6, 0, 0)));
  PressSelect(false);
  EXPECT_EQ(m_home->chats, (std::vector<std::string>{"Fisher", "Fisher"}));
  // Leaving hides and clears; a radius of 0 never triggers, even standing on it.
  manager.Update(QVec3(200, 0, 0));
  EXPECT_EQ(manager.GetCurrent(), nullptr);
  EXPECT_FALSE(HintShown());
  EXPECT_NE(manager.GetDummy(2)->GetMarker()->GetFader().GetState(), CFader::STATE_FADING_OUT);
  // Only the second one: its own hint.
  manager.Update(QVec3(55, 0, 0));
  EXPECT_EQ(manager.GetCurrent(), manager.GetDummy(1));
  EXPECT_EQ(HintText(), "Play B");
  // An executor name without a factory: the hint shows, Select only hides it.
  manager.Update(QVec3(400, 0, 0));
  EXPECT_EQ(manager.GetCurrent(), manager.GetDummy(3));
  EXPECT_EQ(manager.GetDummy(3)->GetExecutor(), nullptr);
  EXPECT_TRUE(HintShown());
  PressSelect(true);
  EXPECT_FALSE(manager.Update(QVec3(400, 0, 0)));
  EXPECT_FALSE(HintShown());
  PressSelect(false);
  manager.Clear();
  EXPECT_EQ(manager.GetCount(), 0);
}

TEST_F(GameDummies, SpiritDummiesAreGated) {
  CTestDummies scene;
  scene.Add(QVec3(0, 0, 0), {{"loader", "game"}, {"radius", "50"}, {"action", "act_s"}, {"executor", "Dialog"},
                             {"Dialog", "SPIRIT"}});
  // The dialog name "SPIRIT" is what marks the dummy; the manager then builds a CSpiritTalkDummy
  // for it, as checked in the loop.
  EXPECT_TRUE(IsSpiritTalkDummy(*scene.List().front()));
  const struct {
    const char* mode;
    int on;
    bool debugSwitch, works;
  } cases[] = {{"World", 1, false, false}, {"World", 1, true, true}, {"World", 0, true, false},
               {"LunaHome", 1, false, true}, {"LunaHome", 0, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " on " + std::to_string(c.on) + " switch " + std::to_string(c.debugSwitch));
    // The mode is re-entered only when it changes. The cases are grouped by mode, so this happens
    // twice: on the first case, with nothing to deactivate, and on the fourth.
    if (strcmp(Manager().GetCurrentModeName(), c.mode) != 0) {
      if (Manager().GetCurrentMode())
        Manager().DeactivateCurrent();
      Enter(c.mode);
    }
    CDialogVars::GetInstance()->SetInt("SpiritTalk.On", c.on);
    g_bShowSpiritChat = c.debugSwitch;
    // A fresh manager for each case, so the dummy starts out blocked again and nothing carries
    // over from the case before.
    CGameDummyManager manager;
    manager.AddFromScene(scene.List());
    ASSERT_NE(dynamic_cast<CGameDummyManager::CSpiritTalkDummy*>(manager.GetDummy(0)), nullptr);
    manager.Update(QVec3(1000, 0, 0));  // unblocks it when enabled
    manager.Update(QVec3(0, 0, 0));
    EXPECT_EQ(manager.GetCurrent() != nullptr, c.works);
    // A gated dummy stays blocked even though Luna was 1000 away and came back, so the flag tells
    // a closed gate from a dummy that merely did not trigger.
    EXPECT_EQ(manager.GetDummy(0)->IsBlocked(), !c.works);
    // The hint is shared and outlives this manager, so it is hidden before the next case.
    CHintMessage::GetInstance()->Hide();
  }
}

using GameDummiesDeathTest = GameDummies;

TEST_F(GameDummiesDeathTest, MissingPhraseIsFatalOnFirstTrigger) {
  CTestDummies scene;
  scene.Add(QVec3(0, 0, 0), {{"loader", "game"}, {"radius", "50"}, {"action", "no_such"}, {"executor", "save"}});
  CGameDummyManager manager;
  manager.AddFromScene(scene.List());
  // Unblocks the dummy from outside its radius of 50. It also shows that neither adding the dummy
  // nor updating it from afar looks the phrase up; only the trigger does, inside the child process
  // of the next statement.
  manager.Update(QVec3(100, 0, 0));
  EXPECT_EXIT(manager.Update(QVec3(0, 0, 0)), testing::ExitedWithCode(1), "Phrase no_such not found");
}

}  // namespace
