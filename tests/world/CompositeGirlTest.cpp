// Luna's dressed figure: seven parts from the cloth files in the dressing state's
// styles, the fatal missing file, entry and spine bone; one dust puff per half
// step cycle and none idle or in Move's first frame, puffs at take-off and landing;
// an empty gauge stops running in the same frame; the energy potion's refusals;
// one talk clip for all parts; the turn to face a point (none for a point at her
// feet); the pet updating but drawn only when owned and visible.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "effects/CDustPuffs.h"
#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "platform/win/PlatRand.h"
#include "support/GameShaders.h"
#include "tests/world/GirlTestSupport.h"
#include "tools/formats/ClothFiles.h"
#include "world/CAttachedPokemon.h"
#include "world/CCompositeGirl.h"
#include "world/CGauge.h"

namespace {

const QVec3 kCamera(0, -500, 0);

class CompositeGirl : public CGirlWorld {
 protected:
  void SetUp() override {
    CopyGameShaders(m_dir);
    CGirlWorld::SetUp();
    g_pVertexShaderManager = new CVertexShaderManager;
  }
  void TearDown() override {
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    CGameData::GetInstance()->GetLiveSlot().Reset();
    CGirlWorld::TearDown();
  }
  // Luna's clips, the dust textures and a cloth-model list naming her model for
  // every part of every style, except `missing`.
  void LoadDressed(const std::string& missing = "", const std::string& model = kModel) {
    LoadGirl();
    SArgbImage white{4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu)};
    Data("World\\Textures\\pyl.tga", WriteTga(white, true));
    List("World\\Config\\dust.xml", {{"Texture", "pyl", "World\\Textures\\pyl.tga", {}},
                                     {"Texture", "pyl3", "World\\Textures\\pyl.tga", {}}});
    ASSERT_TRUE(g_pResManager->LoadList("World\\Config\\dust.xml"));
    std::vector<std::pair<std::string, std::string>> models;
    for (int part = 0; part < 7; ++part)
      for (int style = 0; style < 4; ++style)
        if (missing != GetClothModelName(part, style))
          models.push_back({GetClothModelName(part, style), part == 0 ? model : std::string(kModel)});
    Data("DressingLuna\\Config\\cloth_models.xml", WriteClothModels(models));
  }
  // One frame of the figure as the world runs it.
  static void Frame(CCompositeGirl& girl, float dt = kDt) {
    g_fGameTime = g_fGameTime + dt;
    g_fFrameTime = dt;
    girl.Update(kCamera, dt);
    for (int i = 0; i < CCompositeGirl::kParts; ++i)
      girl.GetPart(i)->GetModel()->Update();
  }
  // Puffs spawned in the last update (advanced once, by dt).
  static int NewPuffs(const CCompositeGirl& girl, float dt = kDt) {
    int n = 0;
    for (int i = 0; i < girl.GetDust()->GetCount(); ++i)
      n += girl.GetDust()->GetPuff(i).time <= dt * 1.001f;
    return n;
  }
  static void Axes(CCompositeGirl& girl, float side, float forward) {
    for (int i = 0; i < CCompositeGirl::kParts; ++i) {
      girl.GetPart(i)->SetAxisX(side);
      girl.GetPart(i)->SetAxisY(forward);
    }
  }
};

TEST_F(CompositeGirl, LoadsSevenPartsAndTheGauge) {
  LoadDressed();
  CCompositeGirl girl;
  EXPECT_FALSE(girl.IsLoaded());
  girl.Load(true);
  ASSERT_TRUE(girl.IsLoaded());
  for (int i = 0; i < CCompositeGirl::kParts; ++i)
    ASSERT_NE(girl.GetPart(i), nullptr) << i;
  EXPECT_EQ(girl.GetGauge()->GetFill(), 1.0f);
  EXPECT_NE(girl.GetPet(), nullptr);
  EXPECT_EQ(girl.GetNearestAttachedDistance(), -1.0f);
  girl.SetPosition(QVec3(10, 20, 0));
  girl.SetFacing(QVec3(1, 0, 0));
  for (int i = 0; i < CCompositeGirl::kParts; ++i) {
    EXPECT_EQ(girl.GetPart(i)->GetPos(), QVec3(10, 20, 0));
    EXPECT_EQ(girl.GetPart(i)->GetFacing(), QVec3(1, 0, 0));
  }
  EXPECT_EQ(*girl.GetPartModel(3), girl.GetPart(3)->GetModel()->m_pModel);
  girl.Unload();
  EXPECT_FALSE(girl.IsLoaded());
  EXPECT_EQ(girl.GetPart(0), nullptr);
}

using CompositeGirlDeathTest = CompositeGirl;

TEST_F(CompositeGirlDeathTest, MissingModelsAreFatal) {
  LoadGirl();
  CCompositeGirl none;
  EXPECT_EXIT(none.Load(false), testing::ExitedWithCode(1), "Could not load girl models");
  LoadDressed("shoes1_body");
  CCompositeGirl girl;
  EXPECT_EXIT(girl.Load(false), testing::ExitedWithCode(1), "Could not load girl models: no shoes1_body");
  Data("DressingLuna\\Config\\cloth_models.xml", "<Other />");
  EXPECT_EXIT(girl.Load(false), testing::ExitedWithCode(1), "Could not load girl models: no Clothes");
  // The accessory model without the spine bone: fatal with the pet only.
  Model("World\\Models\\plain", "plain.bmo");
  LoadDressed("", "World\\Models\\plain\\plain");
  girl.Load(false);
  girl.Unload();
  EXPECT_EXIT(girl.Load(true), testing::ExitedWithCode(1),
              "Bone __BONE__Bip01 Spine1 not found in model World.Models.plain.plain");
}

TEST_F(CompositeGirl, OneDustPuffPerHalfCycleAndAtTakeOffAndLanding) {
  LoadDressed();
  CCompositeGirl girl;
  girl.Load(false);
  for (int i = 0; i < 10; ++i)
    Frame(girl);
  EXPECT_EQ(girl.GetDust()->GetCount(), 0);  // idle
  Axes(girl, 0, -1);
  int first = -1, puffs = 0;
  for (int i = 0; i < 7 + 100; ++i) {  // the hold, then 2 s: four steps
    Frame(girl);
    if (first < 0 && strcmp(girl.GetPart(0)->GetStateName(), "Move") == 0) {
      first = i;
      EXPECT_EQ(NewPuffs(girl), 0) << "Move's first frame";
    }
    EXPECT_LE(NewPuffs(girl), 1);
    puffs += NewPuffs(girl);
  }
  EXPECT_GE(first, 0);
  EXPECT_EQ(puffs, 8);
  // Walking drains nothing: mode 1 fills.
  EXPECT_EQ(girl.GetGauge()->GetFill(), 1.0f);
  Axes(girl, 0, 0);
  for (int i = 0; i < 60; ++i)
    Frame(girl);
  const int before = girl.GetDust()->GetCount();
  EXPECT_EQ(before, 0);
  for (int i = 0; i < CCompositeGirl::kParts; ++i)
    girl.GetPart(i)->StartJump(30, 0);
  Frame(girl);
  ASSERT_TRUE(girl.IsJumping());
  EXPECT_EQ(NewPuffs(girl), 1);  // take-off
  int landing = 0;
  for (int i = 0; i < 200 && girl.IsJumping(); ++i)
    Frame(girl);
  ASSERT_FALSE(girl.IsJumping());
  landing = NewPuffs(girl);
  EXPECT_EQ(landing, 1);
}

TEST_F(CompositeGirl, EmptyGaugeStopsRunningThatFrame) {
  LoadDressed();
  CCompositeGirl girl;
  girl.Load(false);
  Axes(girl, 0, -1);
  for (int i = 0; i < 10; ++i)
    Frame(girl);
  for (int i = 0; i < CCompositeGirl::kParts; ++i)
    girl.GetPart(i)->StartRunning();
  Frame(girl);
  EXPECT_TRUE(girl.GetPart(0)->IsRunning());
  const float fill = girl.GetGauge()->GetFill();
  Frame(girl);
  EXPECT_NEAR(girl.GetGauge()->GetFill(), fill - 0.05f * kDt, 1e-5f);  // running drains
  girl.GetGauge()->Update(0, CGauge::kModeIdle, 0);
  for (int i = 0; i < CCompositeGirl::kParts; ++i)
    girl.GetPart(i)->StartRunning();
  Frame(girl);
  for (int i = 0; i < CCompositeGirl::kParts; ++i)
    EXPECT_FALSE(girl.GetPart(i)->IsRunningFlag()) << i;
}

TEST_F(CompositeGirl, EnergyPotionRefusedWhileRefillingOrFull) {
  LoadDressed();
  CCompositeGirl girl;
  girl.Load(false);
  EXPECT_FALSE(girl.UseEnergyPotion());  // full
  girl.GetGauge()->Update(0, CGauge::kModeIdle, 0.99f);
  EXPECT_FALSE(girl.CanUseEnergyPotion());
  girl.GetGauge()->Update(0, CGauge::kModeIdle, 0.98f);
  EXPECT_TRUE(girl.CanUseEnergyPotion());
  girl.GetGauge()->Update(0, CGauge::kModeIdle, 0.3f);
  EXPECT_TRUE(girl.UseEnergyPotion());
  EXPECT_TRUE(girl.GetGauge()->IsRefilling());
  EXPECT_FALSE(girl.UseEnergyPotion());
}

TEST_F(CompositeGirl, OneTalkClipForAllPartsAndTheDialogState) {
  LoadDressed();
  CCompositeGirl girl;
  girl.Load(false);
  EXPECT_EQ(girl.GetDialogState(), 3);
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    std::srand(seed);
    girl.Talk();
    Frame(girl);
    EXPECT_EQ(girl.GetDialogState(), 1);
    for (int i = 1; i < CCompositeGirl::kParts; ++i)
      EXPECT_EQ(girl.GetPart(i)->GetDialogClip(), girl.GetPart(0)->GetDialogClip()) << seed;
  }
  girl.Listen();
  Frame(girl);
  EXPECT_EQ(girl.GetDialogState(), 0);
}

TEST_F(CompositeGirl, TurnsToFaceAtItsRate) {
  LoadDressed();
  CCompositeGirl girl;
  girl.Load(false);
  girl.SetFacing(QVec3(0, -1, 0));  // walking toward +y
  girl.StartTurnToFace(QVec3(100, 0, 0));  // a quarter turn clockwise seen from above
  EXPECT_NEAR(std::fabs(girl.GetTurnRemaining()), 1.5707964f, 1e-4f);
  int frames = 0;
  while (!girl.IsTurnDone() && frames < 100) {
    girl.UpdateGauge(kDt);
    ++frames;
  }
  EXPECT_EQ(frames, static_cast<int>(std::ceil(1.5707964f / (CCompositeGirl::kTurnRate * kDt) - 1e-3f)));
  const QVec3 walking = girl.GetPart(0)->GetFacing() * -1.0f;
  EXPECT_NEAR(walking.x, 1, 1e-4f);
  EXPECT_NEAR(walking.y, 0, 1e-4f);
  EXPECT_EQ(girl.GetPart(6)->GetFacing(), girl.GetPart(0)->GetFacing());
  // A point at her feet: no turn, no NaN.
  girl.StartTurnToFace(girl.GetPart(0)->GetPos());
  EXPECT_TRUE(girl.IsTurnDone());
  // Straight ahead: the dot may round past 1, clamped.
  girl.StartTurnToFace(QVec3(1e6f, 0, 0));
  EXPECT_FALSE(std::isnan(girl.GetTurnRemaining()));
}

TEST_F(CompositeGirl, PetUpdatesButIsDrawnOnlyWhenOwnedAndVisible) {
  LoadDressed();
  CCompositeGirl girl;
  girl.Load(true);
  ASSERT_NE(girl.GetPet(), nullptr);
  CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
  const struct {
    bool owned, visible, drawn;
  } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
  for (const auto& c : cases) {
    slot.SetByte(CSaveSlot::OFS_PET_OWNED, c.owned ? 1 : 0);
    girl.SetVisible(c.visible);
    const float blink = girl.GetPet()->GetBlinkTimer();
    Frame(girl);
    EXPECT_NE(girl.GetPet()->GetBlinkTimer(), blink);  // updates in every case
    const int draws = girl.GetPetDraws();
    girl.Draw();
    EXPECT_EQ(girl.GetPetDraws() - draws, c.drawn ? 1 : 0) << c.owned << c.visible;
  }
}

}  // namespace
