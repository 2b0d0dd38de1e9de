// Meditation spots with their crow and prop, on a box figure per model: spots come
// from "Meditation" objects only (any number), the spot flag gates everything, the
// hint shows once in range and hides with every glow fading back in, Action starts,
// a rival win reports 4, a scare flies the crow off and drops the prop on the free
// ground away from Luna as a pickup (crystals for four wins, then a potion), and
// the bonus calls need an active spot.
#include "world/CCompositeBoringGame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/OstrelKeyboard.h"
#include "dialog/CDialogVars.h"
#include "effects/CMagicChargeFx.h"
#include "effects/CTeleportGlow.h"
#include "game/CGameData.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CPhraseManager.h"
#include "game/CSaveSlot.h"
#include "platform/win/PlatKeyboard.h"
#include "platform/win/PlatRand.h"
#include "scene/smartrender.h"
#include "support/RegexText.h"
#include "tests/world/GirlTestSupport.h"
#include "tests/world/WorldDummySupport.h"
#include "tools/formats/BpaWriter.h"
#include "tools/formats/ButtonsIni.h"
#include "world/CCollectables.h"
#include "world/path.h"

namespace {

// Simulated frame length in seconds, so one second of Run is 20 updates.
constexpr float kStep = 0.05f;

class MeditationSpots : public CGirlWorld {
 protected:
  void SetUp() override {
    CGirlWorld::SetUp();
    std::vector<SButtonSection> sections = DefaultButtonSections();
    // The Action key code comes from the same default sections that are written to buttons.ini
    // below, so Keys presses the key that file binds, whatever it is.
    m_iAction = FindButtonAction(sections, "World", "Action")->codes[0];
    m_dir.Write("buttons.ini", WriteButtonsIni(sections));
    // The key sets are rebuilt only once buttons.ini is in place; sets left by an earlier test
    // would have been made without it.
    DestroyKeySets();
    CreateKeySets();
    Data("Dialogs\\Phrases\\phrases.xml",
         "<Phrases>\r\n<Phrase Name=\"magicsplash\" Text=\"Meditate here\" />\r\n</Phrases>\r\n");
    CPhraseManager::GetInstance()->Clear();
    ASSERT_TRUE(CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml"));
    // One list gathers every resource of the test. Clip is handed the list, while models and
    // textures are pushed by hand, so a new figure needs its own push_back as well as its files.
    std::vector<SResEntry> entries;
    for (const char* name : {"varna", "chimodanas"}) {
      Figure(name);
      entries.push_back({"Model", name, std::string("World\\Models\\") + name + "\\" + name, {{"Static", "false"}}});
    }
    for (const char* clip : {"varna_scared", "varna_idle", "varna_lookaround", "varna_tail", "varna_voice"})
      Clip("World\\Models\\varna\\", clip, 15, false, entries);
    Clip("World\\Models\\chimodanas\\", "chimodanas", 30, true, entries);
    for (const char* texture : {"magic2", "balts_blyns", "ray", "circle", "teleport"}) {
      Data(std::string("World\\Textures\\") + texture + ".tga",
           WriteTga(SArgbImage{4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu)}, true));
      entries.push_back({"Texture", texture, std::string("World\\Textures\\") + texture + ".tga", {}});
    }
    List("World\\Config\\res_meditation.xml", entries);
    ASSERT_TRUE(g_pResManager->LoadList("World\\Config\\res_meditation.xml"));
    // Pickups, the hint and the dialog variables live in singletons that outlast a test, so each
    // test starts by emptying them. The crystal count matters most: it decides what a win drops.
    CCollectables::GetInstance()->Clear();
    CHintMessage::GetInstance()->Hide();
    CDialogVars::GetInstance()->SetInt("Crystal.Count", 0);
    SetSpots(true);
    // A fixed seed keeps random choices the same from run to run.
    Plat_SRand(5);
    // Two keyboard updates in a row with Action up, so that a press from an earlier test cannot
    // count as a new one.
    Keys(false);
    Keys(false);
  }
  // Undoes SetUp in the shared singletons and the keyboard first and leaves the base class for
  // last, as SetUp began with it.
  void TearDown() override {
    SetSpots(false);
    CCollectables::GetInstance()->Clear();
    CHintMessage::GetInstance()->Hide();
    CPhraseManager::GetInstance()->Clear();
    Plat_ClearKeyboardState();
    UpdateKeyboard();
    DestroyKeySets();
    CGirlWorld::TearDown();
  }

  // A box on a root bone "__BONE__Bip01 Spine1", as the clips expect.
  void Figure(const std::string& name) const {
    SBmoModel m;
    m.name = name;
    m.bones = {BmoBone("__BONE__Bip01 Spine1", 0, 0, 40)};
    SBmoMesh mesh;
    mesh.material = "Skin";
    mesh.palette = {0};
    const uint8_t bytes[4] = {255, 0, 0, 0};
    BmoAddBox(mesh, -5, -5, 0, 5, 5, 10, bytes);
    m.meshes = {mesh};
    const std::string folder = "World\\Models\\" + name + "\\";
    Data(folder + name + ".bmo", WriteBmo(m, 0x0202));
    Data(folder + "Materials\\Skin.mat", WriteMat(MatDiffuse("DiffuseSkin", 30, 30, 30)));
  }
  static void SetSpots(bool on) {
    // The flag that gates the whole game is this byte of the live save slot. It is written
    // directly, so a test can flip it between two updates of the same game.
    CGameData::GetInstance()->GetLiveSlot().SetByte(CSaveSlot::OFS_EVIL_PARROTS, on ? 1 : 0);
  }
  void Keys(bool action) const {
    // Clearing first makes each call describe the whole keyboard: Action alone is down, or nothing
    // is. Each call is also one keyboard update, so a fresh press takes Keys(false) and then
    // Keys(true).
    Plat_ClearKeyboardState();
    Plat_SetKeyState(m_iAction, action);
    UpdateKeyboard();
  }
  // Flat ground at height 10 over x and y -200..200.
  std::unique_ptr<CPathMesh> Ground() {
    // Four cells of 100 from -200 reach 200 on both axes, which covers the two triangles that
    // split the square along its diagonal.
    SBpaMesh m;
    m.originX = m.originY = -200;
    m.cells = 4;
    m.cellWidth = m.cellDepth = 100;
    BpaAddTriangle(m, QVec3(-200, -200, 10), QVec3(200, -200, 10), QVec3(200, 200, 10));
    BpaAddTriangle(m, QVec3(-200, -200, 10), QVec3(200, 200, 10), QVec3(-200, 200, 10));
    Data("World\\Models\\ground.bpa", WriteBpa(m));
    CBufferedFile* file = g_pFileOpener->Open("World\\Models\\ground.bpa");
    // The mesh has to read all it needs inside its constructor, because the file is closed before
    // the mesh is returned.
    auto mesh = std::make_unique<CPathMesh>(file);
    g_pFileOpener->Close(file);
    return mesh;
  }
  // Runs the game for `seconds` with Luna far away.
  static int Run(CCompositeBoringGame& game, float seconds, const QVec3& luna = QVec3(1000, 1000, 0)) {
    // Stays -1 when no update runs, as with zero seconds.
    int result = -1;
    // The small margin absorbs the rounding of repeated 0.05 additions: 0.5 seconds gives ten
    // steps, not an eleventh when the sum ends just short of 0.5.
    for (float t = 0; t < seconds - 1e-4f; t += kStep) {
      // The global clock moves before the update, by the same step, so anything reading either one
      // sees the same frame.
      g_fGameTime = g_fGameTime + kStep;
      result = game.Update(kStep, luna, QVec3(0, -500, 100), QVec3(0, 1, 0), true);
    }
    return result;
  }

  int m_iAction = 0;
  CTestDummies m_objects;
};

// Mixed spelling shows that the loader name is compared without regard to case. The two extra
// objects, one with another loader and one with no loader property, must both be passed over.
TEST_F(MeditationSpots, SpotsFromMeditationObjectsOnlyHoweverMany) {
  for (int i = 0; i < 12; ++i)
    m_objects.Add(QVec3(100.0f * i, 0, 5), {{"Loader", i % 2 ? "Meditation" : "MEDITATION"}});
  m_objects.Add(QVec3(0, 50, 0), {{"Loader", "game"}});
  m_objects.Add(QVec3(0, 60, 0), {{"radius", "4"}});
  CCompositeBoringGame game(m_objects.List());
  ASSERT_EQ(game.GetSpotCount(), 12);
  for (int i = 0; i < 12; ++i) {
    CBoringGameObj* spot = game.GetSpot(i);
    EXPECT_TRUE(spot->IsActive());
    EXPECT_EQ(spot->GetState(), CBoringGameObj::STATE_IDLE);
    // Crow and prop both start 120 above their object: 5 + 120 = 125.
    const QVec3 crow = spot->GetCrowPosition(), prop = spot->GetPropPosition();
    EXPECT_FLOAT_EQ(crow.x, 100.0f * i);
    EXPECT_FLOAT_EQ(crow.z, 125);
    EXPECT_FLOAT_EQ(prop.z, 125);
  }
}

TEST_F(MeditationSpots, SwitchedOffOnlyReportsAndDrawsNothing) {
  m_objects.Add(QVec3(0, 0, 0), {{"Loader", "Meditation"}});
  CCompositeBoringGame game(m_objects.List());
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  renderer->Reset();
  SetSpots(false);
  // Action is down and Luna stands right on the spot with starting allowed, so the flag alone
  // keeps the hint and the start away.
  Keys(true);
  EXPECT_EQ(game.Update(kStep, QVec3(0, 0, 0), QVec3(), QVec3(0, 1, 0), true), CCompositeBoringGame::RESULT_IDLE);
  EXPECT_FALSE(CHintMessage::GetInstance()->IsVisible());
  EXPECT_EQ(game.GetActiveSpot(), -1);
  game.Render(renderer, nullptr, nullptr);
  EXPECT_EQ(renderer->GetCount(), 0);
  // Even with the flag off, the mode still decides which of the two idle reports comes back.
  game.SetMeditationMode(true);
  EXPECT_EQ(game.Update(kStep, QVec3(0, 0, 0), QVec3(), QVec3(0, 1, 0), true), CCompositeBoringGame::RESULT_MEDITATING);
  SetSpots(true);
  game.Render(renderer, nullptr, nullptr);
  EXPECT_EQ(renderer->GetCount(), 2);  // crow and prop
  // Empties the queue before the game whose crow and prop are in it goes out of scope.
  renderer->Reset();
}

TEST_F(MeditationSpots, HintOnceInRangeThenGlowsFadeBackIn) {
  m_objects.Add(QVec3(0, 0, 0), {{"Loader", "Meditation"}});
  m_objects.Add(QVec3(300, 0, 0), {{"Loader", "Meditation"}});
  CCompositeBoringGame game(m_objects.List());
  Run(game, 1);  // the glows fully in
  // 39 here and 41 further down bracket the edge of the range, which lies between them.
  EXPECT_EQ(game.Update(kStep, QVec3(39, 0, 0), QVec3(), QVec3(0, 1, 0), true), CCompositeBoringGame::RESULT_IDLE);
  EXPECT_TRUE(game.IsHintShown());
  EXPECT_STREQ(CHintMessage::GetInstance()->GetText(), "Meditate here");
  // Once: a hidden hint is not shown again while Luna stays.
  CHintMessage::GetInstance()->Hide();
  game.Update(kStep, QVec3(39, 0, 0), QVec3(), QVec3(0, 1, 0), true);
  EXPECT_FALSE(CHintMessage::GetInstance()->IsVisible());
  // Only the near spot's glow fades out; the second spot is 261 units away and keeps its own.
  Run(game, 1, QVec3(39, 0, 0));
  EXPECT_LT(game.GetSpot(0)->GetGlow()->GetFader().GetValue(), 0.01f);
  EXPECT_GT(game.GetSpot(1)->GetGlow()->GetFader().GetValue(), 0.99f);
  // Stepping away hides the hint; the glow comes back.
  CHintMessage::GetInstance()->Show("other", false);
  // The message on screen now has a text that is not the game's, yet leaving the range hides it.
  // It had to be shown again because the test hid the first hint by hand.
  game.Update(kStep, QVec3(41, 0, 0), QVec3(), QVec3(0, 1, 0), true);
  EXPECT_FALSE(game.IsHintShown());
  EXPECT_FALSE(CHintMessage::GetInstance()->IsVisible());
  Run(game, 1, QVec3(41, 0, 0));
  EXPECT_GT(game.GetSpot(0)->GetGlow()->GetFader().GetValue(), 0.99f);
}

TEST_F(MeditationSpots, ActionStartsAndTheRivalsWinReportsALoss) {
  m_objects.Add(QVec3(0, 0, 0), {{"Loader", "Meditation"}});
  CCompositeBoringGame game(m_objects.List());
  // Not allowed to start: the key does nothing.
  Keys(true);
  EXPECT_EQ(game.Update(kStep, QVec3(10, 0, 0), QVec3(), QVec3(0, 1, 0), false), CCompositeBoringGame::RESULT_IDLE);
  EXPECT_EQ(game.GetActiveSpot(), -1);
  // The refused press is used up, so the key goes up and down again to give the next update a new
  // one.
  Keys(false);
  Keys(true);
  EXPECT_EQ(game.Update(kStep, QVec3(10, 0, 0), QVec3(), QVec3(0, 1, 0), true), CCompositeBoringGame::RESULT_STARTED);
  EXPECT_EQ(game.GetActiveSpot(), 0);
  // The charge aims 120 above the spot, the height where crow and prop start.
  EXPECT_FLOAT_EQ(game.GetCharge()->GetTarget().z, 120);
  Keys(false);
  // Starting only reports RESULT_STARTED; switching the mode on is left to the caller, here the
  // test.
  game.SetMeditationMode(true);
  EXPECT_TRUE(game.IsMeditationMode());
  int result = CCompositeBoringGame::RESULT_MEDITATING;
  float t = 0;
  // Luna presses nothing, so only the rival's bar can fill. The limit of 60 simulated seconds
  // turns a match that never ends into a failure instead of a hang. The global clock stands still
  // here, so t is purely the sum of the steps.
  while (result == CCompositeBoringGame::RESULT_MEDITATING && t < 60) {
    result = game.Update(kStep, QVec3(10, 0, 0), QVec3(), QVec3(0, 1, 0), true);
    t += kStep;
  }
  EXPECT_EQ(result, CCompositeBoringGame::RESULT_LOST);
  EXPECT_NEAR(t, 33.3f, 1.5f);
  EXPECT_EQ(game.GetCharge()->GetFlyingCount(), 0u);  // Luna never filled her bar
  // StopGame has to come before ReturnCharge and must leave the spot active, since ReturnCharge
  // aborts without an active spot and is the call that ends with none.
  game.StopGame();
  game.ReturnCharge();
  EXPECT_EQ(game.GetActiveSpot(), -1);
  game.SetMeditationMode(false);
  EXPECT_FALSE(game.IsMeditationMode());
}

TEST_F(MeditationSpots, ScaredCrowFliesOffAndThePropLandsAwayFromLuna) {
  m_objects.Add(QVec3(0, 0, 10), {{"Loader", "Meditation"}});
  CCompositeBoringGame game(m_objects.List());
  auto ground = Ground();
  // Luna stands 20 units to the minus x side of the spot, so straight away from her is plus x.
  game.SelectSpot(QVec3(-20, 0, 10));
  ASSERT_EQ(game.GetActiveSpot(), 0);
  game.GiveBonus(ground.get(), QVec3(-20, 0, 10));
  EXPECT_EQ(game.GetActiveSpot(), -1);
  CBoringGameObj* spot = game.GetSpot(0);
  // One metre straight away from Luna, on the ground (its height + 2).
  EXPECT_NEAR(spot->GetPropTarget().x, 39.37f, 1e-3f);
  EXPECT_NEAR(spot->GetPropTarget().y, 0, 1e-3f);
  EXPECT_NEAR(spot->GetPropTarget().z, 12, 1e-3f);
  EXPECT_EQ(spot->GetState(), CBoringGameObj::STATE_SCARED);
  Run(game, 0.5f);
  EXPECT_EQ(spot->GetState(), CBoringGameObj::STATE_FLY_OFF);
  // Taken after the scare is over, so the distance below measures the flight alone: 28 units in
  // 0.35 seconds is 80 a second.
  const QVec3 crowStart = spot->GetCrowPosition();
  Run(game, 0.35f);
  // Halfway: the crow 28 inches along its facing (turned half round: minus y), the
  // prop at d = (0.5 + 0.35) / 1.2 of the way from its target to the spot.
  EXPECT_NEAR(spot->GetCrowPosition().y, crowStart.y - 28, 0.5f);
  // About 0.708, which puts the prop near x = 39.37 * 0.292 = 11.5 and z = 12 + 85 = 97. The
  // fraction counts from the start of the scare, not of the flight, and reaches 1 after 1.2
  // seconds, when the drop begins.
  const float d = 0.85f / 1.2f;
  EXPECT_NEAR(spot->GetPropPosition().x, 39.37f * (1 - d), 0.5f);
  EXPECT_NEAR(spot->GetPropPosition().z, 12 + d * 120, 0.5f);
  Run(game, 0.35f);
  EXPECT_EQ(spot->GetState(), CBoringGameObj::STATE_DROP);
  EXPECT_TRUE(spot->IsActive());
  Run(game, 0.5f);
  EXPECT_FALSE(spot->IsActive());
  EXPECT_EQ(spot->GetState(), CBoringGameObj::STATE_IDLE);
  EXPECT_NEAR(spot->GetPropPosition().x, 39.37f, 0.01f);
  // The prop comes to rest 5.5 above its target height of 12.
  EXPECT_NEAR(spot->GetPropPosition().z, 17.5f, 0.01f);
  // The crow is back at its starting height, 10 + 120, although the spot is now inactive.
  EXPECT_FLOAT_EQ(spot->GetCrowPosition().z, 130);
  ASSERT_EQ(CCollectables::GetInstance()->GetCount(), 1);
  // The pickup is the spot's own prop object, not a copy, which ties its lifetime to the spot.
  EXPECT_EQ(CCollectables::GetInstance()->GetObject(0), spot->GetProp());
  EXPECT_STREQ(CCollectables::GetInstance()->GetItemName(0), "crystal");
  // An inactive spot is out of range and not drawn.
  game.SelectSpot(QVec3(0, 0, 10));
  EXPECT_EQ(game.GetActiveSpot(), -1);
  CSmartRenderer::GetInstance()->Reset();
  game.Render(CSmartRenderer::GetInstance(), nullptr, nullptr);
  EXPECT_EQ(CSmartRenderer::GetInstance()->GetCount(), 0);
}

TEST_F(MeditationSpots, FourCrystalsThenPotions) {
  for (int i = 0; i < 6; ++i)
    m_objects.Add(QVec3(60.0f * i - 150, 0, 10), {{"Loader", "Meditation"}});
  CCompositeBoringGame game(m_objects.List());
  for (int i = 0; i < 6; ++i) {
    // Each spot is picked from its own position; its neighbours are 60 away, beyond the range, so
    // the choice cannot fall on one of them.
    game.SelectSpot(game.GetSpot(i)->GetSpot());
    ASSERT_EQ(game.GetActiveSpot(), i);
    // No ground mesh is given, which GiveBonus has to accept.
    game.GiveBonus(nullptr, QVec3(0, 100, 10));
    // Long enough for the whole sequence of about 1.7 seconds: 0.5 scared, 0.7 flying off and 0.5
    // dropping.
    Run(game, 1.8f);
  }
  ASSERT_EQ(CCollectables::GetInstance()->GetCount(), 6);
  for (int i = 0; i < 6; ++i)
    EXPECT_STREQ(CCollectables::GetInstance()->GetItemName(i), i < 4 ? "crystal" : "lunaenergypotion") << i;
  // The counter runs on past four, so it counts wins and not crystals: the two potions are
  // included.
  EXPECT_EQ(CDialogVars::GetInstance()->GetInt("Crystal.Count", 0), 6);
}

TEST_F(MeditationSpots, ThePickupGoesWithItsSpot) {
  m_objects.Add(QVec3(0, 0, 10), {{"Loader", "Meditation"}});
  {
    // The inner scope destroys the game while its pickup still lies there. The list refers to the
    // spot's own prop, so an entry left behind would point at a dead object.
    CCompositeBoringGame game(m_objects.List());
    game.SelectSpot(QVec3(0, 0, 10));
    game.GiveBonus(nullptr, QVec3(0, 100, 10));
    Run(game, 1.8f);
    ASSERT_EQ(CCollectables::GetInstance()->GetCount(), 1);
  }
  EXPECT_EQ(CCollectables::GetInstance()->GetCount(), 0);
}

using MeditationSpotsDeathTest = MeditationSpots;

TEST_F(MeditationSpotsDeathTest, BonusCallsNeedAnActiveSpot) {
  m_objects.Add(QVec3(0, 0, 0), {{"Loader", "Meditation"}});
  CCompositeBoringGame game(m_objects.List());
  // EXPECT_DEATH matches the output against a regular expression, so the message is turned into a
  // pattern first.
  const std::string text = ConsoleTextPattern("Could not take active bonus, because there is none");
  // Each death check runs its statement in a child process, so the game here is unchanged and
  // serves the second call too.
  EXPECT_DEATH(game.ReturnCharge(), text);
  EXPECT_DEATH(game.GiveBonus(nullptr, QVec3()), text);
}

}  // namespace
