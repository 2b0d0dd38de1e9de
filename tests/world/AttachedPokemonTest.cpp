// The pet on Luna's back: blink and idle-clip timing over a minute of frames, his
// object from the "komi" resource, riding a bone, and the fatal missing or static model.
#include "world/CAttachedPokemon.h"

#include <gtest/gtest.h>

#include "platform/win/PlatRand.h"
#include "scene/animatedobj.h"
#include "scene/qwcamera.h"
#include "tests/world/GirlTestSupport.h"

namespace {

class Pokemon : public CGirlWorld {
 protected:
  // One frame of the pet alone.
  static void PetFrame(CAttachedPokemon& pet, CModelInstance* girl, float dt = kDt) {
    g_fGameTime = g_fGameTime + dt;
    g_fFrameTime = dt;
    pet.Update(dt, girl);
    pet.GetObject()->GetModel()->Update();
  }
};

TEST_F(Pokemon, BlinksEverySixToEightSecondsAndNeverPlaysTwoIdleClipsAtOnce) {
  LoadGirl();
  Plat_SRand(7);
  CAttachedPokemon pet(nullptr);
  CModelInstance* m = pet.GetObject()->GetModel();
  EXPECT_TRUE(m->m_bKeepTracks);
  std::vector<float> blinks, starts, ends;
  float t = 0;
  int previous = -1;
  float previousBlink = pet.GetBlinkTimer();
  for (int i = 0; i < 3000; ++i) {  // 60 s
    PetFrame(pet, nullptr);
    t += kDt;
    if (pet.GetBlinkTimer() > previousBlink) {
      blinks.push_back(t);
      EXPECT_FALSE(m->IsPaused(pet.m_pEyes));
      EXPECT_NEAR(m->GetElapsedTime(pet.m_pEyes), 0, 1e-4f);
    }
    previousBlink = pet.GetBlinkTimer();
    const int current = pet.GetCurrentIdle();
    if (current != previous) {
      if (current >= 0) {
        starts.push_back(t);
        EXPECT_FALSE(m->IsPaused(pet.m_apIdle[current]));
        EXPECT_FLOAT_EQ(m->FindTrack(pet.m_apIdle[current])->GetWeight(), 1);
        EXPECT_FLOAT_EQ(m->FindTrack(pet.m_pBreathe)->GetFadeRate(), -4);
      } else {
        ends.push_back(t);
        EXPECT_FALSE(m->IsPaused(pet.m_pBreathe));
      }
    }
    previous = current;
    int playing = 0;
    for (CAnimator* clip : pet.m_apIdle)
      playing += m->FindTrack(clip)->IsPaused() ? 0 : 1;
    ASSERT_LE(playing, 1) << t;
  }
  ASSERT_GE(blinks.size(), 8u);
  for (size_t i = 1; i < blinks.size(); ++i) {
    EXPECT_GE(blinks[i] - blinks[i - 1], 6.0f - 1e-3f);
    EXPECT_LE(blinks[i] - blinks[i - 1], 7.98f + kDt);
  }
  // Each clip lasts one second and is followed by 2 to 2.66 s of breathing.
  ASSERT_GE(starts.size(), 10u);
  for (size_t i = 0; i + 1 < starts.size() && i < ends.size(); ++i) {
    EXPECT_NEAR(ends[i] - starts[i], 1.0f, 2 * kDt);
    EXPECT_GE(starts[i + 1] - ends[i], 2.0f - 1e-3f);
    EXPECT_LE(starts[i + 1] - ends[i], 2.66f + kDt);
  }
}

TEST_F(Pokemon, RidesTheBoneOfTheGirlsModelAndIsLitFromTheCamera) {
  LoadGirl();
  auto girl = MakeGirl();
  CBone* spine = girl->GetModel()->m_pModel->FindBone("__BONE__Bip01 Spine1");
  ASSERT_NE(spine, nullptr);
  girl->SetPosition(QVec3(100, 50, 0));
  QMatrix turn;
  MatrixRotationZ(&turn, 1.5707964f);
  girl->SetRotation(turn);
  girl->GetModel()->Update();
  QMatrix parent;
  MatrixIdentity(&parent);
  // The world matrix is built as the girl is drawn; build it the same way here.
  QMatrix translation;
  MatrixTranslation(&translation, 100, 50, 0);
  girl->GetModel()->m_mWorld = turn * translation;
  CAttachedPokemon pet(spine);
  pet.PlaceOnBone(girl->GetModel());
  QVec3 position;
  pet.GetObject()->GetPosition(&position);
  // The bone at rest: its pivot (0, 0, 40) minus 37.3, turned and moved with the girl.
  EXPECT_NEAR(position.x, 100, 1e-3f);
  EXPECT_NEAR(position.y, 50, 1e-3f);
  EXPECT_NEAR(position.z, 40 - 37.3f, 1e-3f);
  QMatrix rotation;
  pet.GetObject()->GetRotation(&rotation);
  EXPECT_NEAR(rotation._21, turn._21, 1e-5f);
  EXPECT_FLOAT_EQ(rotation._41, 0);
  CQWCamera camera;
  camera.SetPosition(QVec3(0, -300, 100));
  camera.MakeCurrent();
  PetFrame(pet, girl->GetModel());
  EXPECT_EQ(pet.GetLights().m_vFirstPosition, QVec3(0, -300, 100));
  EXPECT_EQ(pet.GetLights().m_vFirstColour, QVec3(51.2f, 51.2f, 51.2f));
  EXPECT_EQ(pet.GetLights().m_vSecondColour, QVec3(76.8f, 76.8f, 76.8f));
  EXPECT_EQ(pet.GetObject()->m_pLights, &pet.GetLights());
}

using PokemonDeathTest = Pokemon;

TEST_F(PokemonDeathTest, MissingOrStaticModelIsFatalAndNamesIt) {
  LoadGirl({}, {}, false);
  EXPECT_DEATH(CAttachedPokemon(nullptr), "Could not find model komi");
}

TEST_F(PokemonDeathTest, StaticModelIsFatal) {
  LoadGirl({}, {}, true, true);
  EXPECT_DEATH(CAttachedPokemon(nullptr), "Model komi is static");
}

}  // namespace
