// Bobo, the kitten, Luna's hand signal and the pillows on the sample track: the fall
// law and its timing onto the van, the tolerance that grows with each miss, the
// energy needed, the restock and the full stack, Bobo's reactions, layers and turn,
// the kitten's lap-long wait and its jumps, and the fatal load errors.
#include "minigames/kitten/CKittenPillows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "Ostrel_src/CModelInstance.h"
#include "game/CGameData.h"
#include "minigames/kitten/CKittenBobo.h"
#include "minigames/kitten/CKittenLevel.h"
#include "minigames/kitten/CKittenSounds.h"
#include "minigames/kitten/CKittenTrain.h"
#include "minigames/kitten/CSemaphores.h"
#include "scene/animatedobj.h"
#include "tests/minigames/kitten/KittenTestSupport.h"

namespace {

constexpr float kFirstCrossing = CKittenTrain::FIRST_CROSSING;
constexpr float kPi = 3.14159265f;

class KittenCharacters : public CKittenTrackTest {
 protected:
  void SetUp() override {
    CKittenTrackTest::SetUp();
    if (HasFatalFailure())
      return;
    m_pSounds = std::make_unique<CKittenSounds>();
    m_pPillows = std::make_unique<CKittenPillows>(m_pTrain.get(), m_pSounds.get());
    m_pBobo = std::make_unique<CKittenBobo>(m_pPillows.get(), m_pSounds.get());
    m_pPillows->SetBobo(m_pBobo.get());
    m_pPillows->Reset();
    m_pBobo->Reset();
  }
  void TearDown() override {
    m_pCat.reset();
    m_pLuna.reset();
    m_pBobo.reset();
    m_pPillows.reset();
    m_pSounds.reset();
    CKittenTrackTest::TearDown();
  }
  void UpdateMore(const CFrameTime& time) override {
    m_pPillows->Update(time);
    m_pBobo->Update(time);
    if (m_pLuna)
      m_pLuna->Update(time);
    if (m_pCat)
      m_pCat->Update(time);
    if (m_bDraw) {
      const QMatrix* viewProjection = &m_Camera.GetViewProjection();
      m_pBobo->Draw(viewProjection, &m_Lights);
      if (m_pLuna)
        m_pLuna->Draw(viewProjection, &m_Lights);
      if (m_pCat)
        m_pCat->Draw(viewProjection, &m_Lights);
    }
  }
  // Frames that also draw the characters, as the game does: drawing poses a model
  // and steps its fades.
  void DrawnFrames(int n) {
    m_bDraw = true;
    Frames(n);
    m_bDraw = false;
  }
  // The clip's track is there, running and weighted in.
  static void ExpectPlaying(CAnimatedObj* object, CAnimator* clip, const std::string& what) {
    ASSERT_NE(clip, nullptr) << what;
    CModelInstance* model = object->GetModel();
    const CAnimationTrack* track = model->FindTrack(clip);
    ASSERT_NE(track, nullptr) << what;
    EXPECT_FALSE(model->IsPaused(clip)) << what;
    EXPECT_GT(track->GetWeight(), 0.5f) << what;
    EXPECT_GE(model->GetElapsedTime(clip), 0) << what;
  }
  // A pillow held ready at height 100 (the stack restocked).
  void ReadyPillow() {
    if (m_pPillows->GetState() == CKittenPillows::RESTOCK)
      Frames(1);
    QMatrix identity;
    MatrixIdentity(&identity);
    m_pPillows->SetHeldTransform(QVec3(0, 5, 100), identity);
    m_pPillows->SetState(CKittenPillows::READY);
  }
  // The fall time from the hand down to the top of the stack.
  float StackFall() const {
    return CKittenPillows::FallTime(100 - CKittenPillows::VAN_HEIGHT -
                                    CKittenPillows::PILLOW_HEIGHT * static_cast<float>(m_pPillows->GetCount()));
  }
  // Thrown with the van `offset` seconds later than the fall takes; whether it hit.
  bool ThrowWithOffset(float offset) {
    ReadyPillow();
    RunningAt(kFirstCrossing - StackFall() - offset);
    m_pPillows->Throw();
    return m_pPillows->IsHit();
  }
  int Pair(const char* name) const { return CountSound((std::string("Kitten\\Sounds\\") + name + "_l").c_str()); }
  int PairLooping(const char* name) const {
    return CountLoopingSound((std::string("Kitten\\Sounds\\") + name + "_l").c_str());
  }

  std::unique_ptr<CKittenSounds> m_pSounds;
  std::unique_ptr<CKittenPillows> m_pPillows;
  std::unique_ptr<CKittenBobo> m_pBobo;
  std::unique_ptr<CCompositeKittenLuna> m_pLuna;
  std::unique_ptr<CKittenCat> m_pCat;
  bool m_bDraw = false;
};

TEST_F(KittenCharacters, FallLawAndFallTimes) {
  const struct {
    float t, fallen;
  } kFalls[] = {{0, 0}, {0.5f, 10}, {1, 33.333f}, {2, 100}, {-1, 0}};
  for (const auto& c : kFalls)
    EXPECT_NEAR(CKittenPillows::FallDistance(c.t), c.fallen, 0.01f) << c.t;
  // Down to the top of each stack height from the hand at 100.
  for (int count = 6; count <= 13; ++count) {
    const float height = 100 - 12 - 6.5f * static_cast<float>(count);
    const float t = CKittenPillows::FallTime(height);
    EXPECT_GT(t, 0) << count;
    EXPECT_NEAR(CKittenPillows::FallDistance(t), height, 0.01f) << count;
  }
  EXPECT_FLOAT_EQ(CKittenPillows::FallTime(0), 0);
  EXPECT_FLOAT_EQ(CKittenPillows::FallTime(-5), 0);
}

TEST_F(KittenCharacters, AHitLandsExactlyAsTheVanPassesTheCentre) {
  ASSERT_TRUE(ThrowWithOffset(0.1f));
  EXPECT_EQ(m_pBobo->GetState(), CKittenBobo::DROPPING);
  const float d = m_pPillows->GetFallTime();
  EXPECT_NEAR(m_pPillows->GetTimeScale(), d / (d + 0.1f), 1e-4f);
  int frames = 0;
  while (m_pPillows->GetState() == CKittenPillows::DROPPING && frames < 600) {
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0f, d + 0.1f, 1.5f / 60);
  EXPECT_NEAR(m_pTrain->GetLapTime(), kFirstCrossing, 1.5f / 60);
  EXPECT_EQ(m_pPillows->GetCount(), 7);
  EXPECT_EQ(CountSound("Kitten\\Sounds\\PillowLand"), 1);
  EXPECT_EQ(CountLoopingSound("Kitten\\Sounds\\PillowLand"), 0);
  EXPECT_FLOAT_EQ(m_pPillows->GetWobble(), kPi);
  // Bobo rejoices, and his sound comes half a second later.
  EXPECT_EQ(m_pBobo->GetState(), CKittenBobo::HAPPY_STATE);
  EXPECT_EQ(Pair("happy"), 0);
  Frames(31);
  EXPECT_EQ(Pair("happy"), 1);
  EXPECT_EQ(PairLooping("happy"), 0);
}

TEST_F(KittenCharacters, TheToleranceGrowsWithEachMissAndEnergyCounts) {
  EXPECT_TRUE(ThrowWithOffset(0.1f));
  m_pPillows->Reset();
  // 0.25 s off: a miss at 0.2, a hit once the miss made it 0.3.
  EXPECT_FALSE(ThrowWithOffset(0.25f));
  EXPECT_FLOAT_EQ(m_pPillows->GetTolerance(), 0.3f);
  EXPECT_TRUE(ThrowWithOffset(0.25f));
  for (int i = 0; i < 6; ++i)
    ThrowWithOffset(5.0f);
  EXPECT_FLOAT_EQ(m_pPillows->GetTolerance(), 0.6f);
  m_pPillows->Reset();
  EXPECT_FLOAT_EQ(m_pPillows->GetTolerance(), 0.2f);
  // A train with 0.9 of its energy or less is missed, however well timed.
  RunningAt(1.0f);
  m_pTrain->RunDry();
  while (m_pTrain->GetEnergy() > 0.9f)
    Frames(1);
  ReadyPillow();
  m_pPillows->Throw();
  EXPECT_FALSE(m_pPillows->IsHit());
}

TEST_F(KittenCharacters, AMissDropsToTheGroundAndBoboSulks) {
  ASSERT_FALSE(ThrowWithOffset(3.0f));
  while (m_pPillows->GetState() == CKittenPillows::DROPPING)
    Frames(1);
  EXPECT_EQ(m_pPillows->GetCount(), 6);
  EXPECT_EQ(Pair("pillow1") + Pair("pillow2"), 1);
  EXPECT_EQ(PairLooping("pillow1") + PairLooping("pillow2"), 0);
  EXPECT_EQ(m_pBobo->GetState(), CKittenBobo::SULKY);
  Frames(31);
  EXPECT_EQ(Pair("pissed_off"), 1);
  EXPECT_EQ(PairLooping("pissed_off"), 0);
  // After sulking he takes the next pillow: it appears over a second, then is ready.
  while (m_pBobo->GetState() == CKittenBobo::SULKY)
    Frames(1);
  EXPECT_EQ(m_pBobo->GetState(), CKittenBobo::HOLDING);
  EXPECT_EQ(m_pPillows->GetState(), CKittenPillows::APPEARING);
  EXPECT_EQ(m_pPillows->GetPillowAlpha(), 0);
  Frames(45);
  EXPECT_GT(m_pPillows->GetPillowAlpha(), 0);
  EXPECT_LT(m_pPillows->GetPillowAlpha(), 128);
  while (m_pBobo->GetState() == CKittenBobo::HOLDING)
    Frames(1);
  EXPECT_TRUE(m_pPillows->IsReady());
  EXPECT_EQ(m_pPillows->GetPillowAlpha(), 128);
}

TEST_F(KittenCharacters, SixAfterTheRestockAndThirteenIsFull) {
  EXPECT_EQ(m_pPillows->GetCount(), 1);
  Frames(1);
  EXPECT_EQ(m_pPillows->GetCount(), 6);
  for (int expected = 7; expected <= 13; ++expected) {
    ASSERT_TRUE(ThrowWithOffset(0.0f));
    while (m_pPillows->GetState() == CKittenPillows::DROPPING)
      Frames(1);
    EXPECT_EQ(m_pPillows->GetCount(), expected);
    EXPECT_EQ(m_pPillows->IsFull(), expected == 13);
  }
  // Each pillow of the stack a pillow's thickness above the one below.
  EXPECT_NEAR(m_pPillows->GetStackTop(), 12 + 6.5f * 13, 1e-4f);
}

TEST_F(KittenCharacters, LoweringTheHandWhileThePillowAppearsThrowsNothing) {
  m_pLuna = std::make_unique<CCompositeKittenLuna>(m_pPillows.get(), m_pSounds.get());
  ASSERT_NE(m_pLuna->GetPart(6), nullptr);
  Frames(1);
  m_pBobo->SetState(CKittenBobo::TAKE);
  Frames(1);
  ASSERT_EQ(m_pPillows->GetState(), CKittenPillows::APPEARING);
  HoldKeys({"RaiseHand"});
  Frames(1);
  HoldKeys({});
  for (int i = 0; i < CCompositeKittenLuna::PART_COUNT; ++i)
    EXPECT_EQ(m_pLuna->GetPart(i)->GetState(), CKittenLuna::HAND_UP) << i;
  Frames(30);
  HoldKeys({"RaiseHand"});
  Frames(1);
  HoldKeys({});
  EXPECT_EQ(m_pLuna->GetPart(0)->GetState(), CKittenLuna::HAND_DOWN);
  EXPECT_EQ(m_pPillows->GetState(), CKittenPillows::APPEARING);
  // The hand's sound once for the seven parts.
  EXPECT_EQ(Pair("hand"), 1);
  EXPECT_EQ(PairLooping("hand"), 0);
  // Raised and lowered again once the pillow is ready: thrown.
  while (!m_pPillows->IsReady())
    Frames(1);
  Frames(30);
  HoldKeys({"RaiseHand"});
  Frames(1);
  HoldKeys({});
  Frames(30);
  HoldKeys({"RaiseHand"});
  Frames(1);
  HoldKeys({});
  EXPECT_EQ(m_pPillows->GetState(), CKittenPillows::DROPPING);
  EXPECT_EQ(Pair("hand"), 2);
  EXPECT_EQ(PairLooping("hand"), 0);
}

TEST_F(KittenCharacters, LunaIgnoresTheKeyWhileDisabledOrHeldSinceThePause) {
  m_pLuna = std::make_unique<CCompositeKittenLuna>(m_pPillows.get(), m_pSounds.get());
  for (bool enabled : {false, true}) {
    m_pLuna->SetEnabled(enabled);
    m_pLuna->SetInputFree(!enabled);
    HoldKeys({"RaiseHand"});
    Frames(1);
    HoldKeys({});
    EXPECT_EQ(m_pLuna->GetPart(0)->GetState(), CKittenLuna::HAND_DOWN);
  }
  m_pLuna->SetInputFree(true);
  HoldKeys({"RaiseHand"});
  Frames(1);
  HoldKeys({});
  EXPECT_EQ(m_pLuna->GetPart(0)->GetState(), CKittenLuna::HAND_UP);
  m_pLuna->Finish();
  EXPECT_EQ(m_pLuna->GetPart(0)->GetState(), CKittenLuna::LOWERING);
  Frames(40);
  EXPECT_EQ(m_pLuna->GetPart(0)->GetState(), CKittenLuna::FINISHED);
  EXPECT_EQ(m_pLuna->GetPart(0)->GetAnim(), CKittenLuna::LOWER_HAND);
}

TEST_F(KittenCharacters, BoboGreetsThenStandsInState0) {
  m_pBobo->SetState(CKittenBobo::GREETING);
  EXPECT_EQ(m_pBobo->GetAnim(), CKittenBobo::GREETZ);
  Frames(60);
  EXPECT_EQ(m_pBobo->GetState(), CKittenBobo::GREETING);
  Frames(40);  // the sample greeting lasts 1.5 s
  EXPECT_EQ(m_pBobo->GetState(), CKittenBobo::DROPPING);
  EXPECT_EQ(m_pBobo->GetAnim(), CKittenBobo::LEGS);
}

TEST_F(KittenCharacters, ALookAroundWithAPillowReadyIsALayerOverTheHeldPose) {
  m_pBobo->SetState(CKittenBobo::TAKE);
  while (m_pBobo->GetState() != CKittenBobo::STANDING)
    DrawnFrames(1);
  ASSERT_EQ(m_pPillows->GetState(), CKittenPillows::READY);
  EXPECT_EQ(m_pBobo->GetAnim(), CKittenBobo::TAKE_PILLOW);
  while (!m_pBobo->IsLookingAround())
    DrawnFrames(1);
  EXPECT_EQ(m_pBobo->GetAnim(), CKittenBobo::LOOK_AROUND_DELTA);
  EXPECT_EQ(CKittenBobo::GetBaseAnim(), CKittenBobo::TAKE_PILLOW);
  // The held pose stays underneath at its weight.
  CModelInstance* model = m_pBobo->GetModel()->GetModel();
  EXPECT_FALSE(model->IsPaused(m_pBobo->GetAnimator(CKittenBobo::TAKE_PILLOW)));
  EXPECT_GT(model->FindTrack(m_pBobo->GetAnimator(CKittenBobo::TAKE_PILLOW))->GetWeight(), 0.5f);
  EXPECT_GE(m_pBobo->GetIdleTimer(), 4.0f);
  EXPECT_LE(m_pBobo->GetIdleTimer(), 7.0f);
  while (m_pBobo->IsLookingAround())
    Frames(1);
  EXPECT_EQ(m_pBobo->GetAnim(), CKittenBobo::LEGS_DELTA);
  // Without a ready pillow the look-around is the whole animation.
  m_pBobo->Reset();
  m_pBobo->SetState(CKittenBobo::STANDING);
  m_pPillows->SetState(CKittenPillows::WAITING);
  while (!m_pBobo->IsLookingAround())
    Frames(1);
  EXPECT_EQ(m_pBobo->GetAnim(), CKittenBobo::LOOK_AROUND);
}

TEST_F(KittenCharacters, WithFullPillowsBoboTurnsASecondThenWaitsThenCatches) {
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(ThrowWithOffset(0.0f));
    while (m_pPillows->GetState() == CKittenPillows::DROPPING)
      Frames(1);
    if (i < 6) {
      m_pBobo->Reset();
      m_pBobo->SetState(CKittenBobo::STANDING);
    }
  }
  ASSERT_TRUE(m_pPillows->IsFull());
  while (m_pBobo->GetState() == CKittenBobo::HAPPY_STATE)
    Frames(1);
  EXPECT_EQ(m_pBobo->GetState(), CKittenBobo::TURNING);
  const QMatrix before = m_pBobo->GetModel()->m_mRotation;
  Frames(120);
  const QMatrix& after = m_pBobo->GetModel()->m_mRotation;
  const float turned = std::atan2(after._12, after._11) - std::atan2(before._12, before._11);
  EXPECT_NEAR(turned, -0.2f * kPi, 0.03f);
  EXPECT_EQ(m_pBobo->GetState(), CKittenBobo::TURNING);
  m_pBobo->SetState(CKittenBobo::CATCHING);
  EXPECT_EQ(m_pBobo->GetAnim(), CKittenBobo::CATCH);
}

// Started with the van past lap position 11, the kitten waits for the next lap; it
// is caught 1.7 + 1.4 + 0.7 + 0.7 s after its jump begins, Bobo catching as it
// leaves the van.
TEST_F(KittenCharacters, TheKittenWaitsAWholeLapThenJumpsAndIsCaught) {
  m_pCat = std::make_unique<CKittenCat>(m_pTrain.get(), m_pPillows.get(), m_pBobo.get(), m_pSounds.get());
  m_pCat->Reset();
  RunningAt(12.5f);  // lap position 11.8
  m_pCat->StartWaiting();
  int frames = 0;
  while (m_pCat->GetState() == CKittenCat::WAITING && frames < 60 * 40) {
    Frames(1);
    ++frames;
  }
  ASSERT_EQ(m_pCat->GetState(), CKittenCat::PREPARING);
  // To the end of the lap (4.5 s) and on to lap position 11 (11.7 s).
  EXPECT_NEAR(frames / 60.0f, 4.5f + 11.7f, 0.1f);
  EXPECT_EQ(m_pCat->GetAnim(), CKittenCat::JUMP);
  frames = 0;
  bool boboCaughtBeforeLanding = false;
  while (!m_pCat->IsCaught() && frames < 60 * 10) {
    Frames(1);
    ++frames;
    if (m_pCat->GetState() == CKittenCat::JUMPING_UP && m_pBobo->GetState() == CKittenBobo::CATCHING)
      boboCaughtBeforeLanding = true;
  }
  EXPECT_TRUE(m_pCat->IsCaught());
  EXPECT_NEAR(frames / 60.0f, 1.7f + 1.4f + 0.7f + 0.7f, 3.0f / 60);
  EXPECT_TRUE(boboCaughtBeforeLanding);
  EXPECT_EQ(CountSound("Kitten\\Sounds\\KittenJump"), 2);
  EXPECT_EQ(CountLoopingSound("Kitten\\Sounds\\KittenJump"), 0);
}

TEST_F(KittenCharacters, TheKittenMeowsOnEveryThirdIdleChange) {
  m_pCat = std::make_unique<CKittenCat>(m_pTrain.get(), m_pPillows.get(), m_pBobo.get(), m_pSounds.get());
  m_pCat->Reset();
  const int start = CKittenCat::GetIdleCount();
  Frames(60 * 40);
  const int changes = CKittenCat::GetIdleCount() - start;
  ASSERT_GE(changes, 6);
  int meows = 0;
  for (int n = start; n < start + changes; ++n)
    meows += n % 3 == 1;
  EXPECT_EQ(Pair("cat"), meows);
  EXPECT_EQ(PairLooping("cat"), 0);
  EXPECT_EQ(m_pCat->GetState(), CKittenCat::IDLE);
}

// Every clip of the three characters plays again after it has faded out: the
// models keep their tracks. Each is played twice, on drawn frames.
TEST_F(KittenCharacters, EveryCharacterClipPlaysAgainAfterItFadedOut) {
  // Bobo, standing still (state 0 has no look-arounds), through all ten clips twice.
  m_pBobo->SetState(CKittenBobo::DROPPING);
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < CKittenBobo::ANIM_COUNT; ++i) {
      m_pBobo->PlayAnim(i);
      DrawnFrames(15);
      ExpectPlaying(m_pBobo->GetModel(), m_pBobo->GetAnimator(i),
                    "Bobo " + std::to_string(round) + " " + CKittenBobo::ANIM_NAMES[i]);
    }
  }

  // Luna's hand, raised and lowered for two pillows, on every part.
  m_pLuna = std::make_unique<CCompositeKittenLuna>(m_pPillows.get(), nullptr);
  ASSERT_NE(m_pLuna->GetPart(0), nullptr);
  auto press = [&] {
    HoldKeys({"RaiseHand"});
    Frames(1);
    HoldKeys({});
  };
  CKittenLuna* hand = m_pLuna->GetPart(0);
  const int rise = static_cast<int>(hand->GetAnimDuration(CKittenLuna::RISE_HAND) * 60) + 2;
  const int lower = static_cast<int>(hand->GetAnimDuration(CKittenLuna::LOWER_HAND) * 60) + 2;
  ASSERT_GT(rise, 2);
  ASSERT_GT(lower, 2);
  for (int round = 0; round < 2; ++round) {
    for (int clip : {CKittenLuna::RISE_HAND, CKittenLuna::LOWER_HAND}) {
      press();
      DrawnFrames(clip == CKittenLuna::RISE_HAND ? rise : lower);
      for (int i = 0; i < CCompositeKittenLuna::PART_COUNT; ++i) {
        CKittenLuna* part = m_pLuna->GetPart(i);
        ASSERT_EQ(part->GetAnim(), clip) << round << " " << i;
        ExpectPlaying(part->GetModel(),
                      FindResource<CAnimRes>(CResManager::GROUP_ANIM, CKittenLuna::ANIM_NAMES[clip])->m_pAnimator,
                      "Luna " + std::to_string(round) + " part " + std::to_string(i) + " " +
                          CKittenLuna::ANIM_NAMES[clip]);
      }
    }
  }

  // The kitten's idle clips in turn, 2, 3, 1, 2, 3, each with the shortest wait.
  m_pCat = std::make_unique<CKittenCat>(m_pTrain.get(), m_pPillows.get(), m_pBobo.get(), m_pSounds.get());
  m_pCat->Reset();
  int draws = 0;
  Plat_SetRandSource([&draws] {
    const int n = draws++;
    return n % 2 == 1 ? 0 : (n / 2 + 1) % 3;
  });
  for (int change = 0; change < 5; ++change) {
    const int anim = m_pCat->GetAnim();
    int frames = 0;
    while (m_pCat->GetAnim() == anim && frames < 600) {
      DrawnFrames(1);
      ++frames;
    }
    ASSERT_LT(frames, 600) << change;
    const int next = m_pCat->GetAnim();
    EXPECT_EQ(next, (change + 1) % 3) << change;
    DrawnFrames(40);
    ExpectPlaying(m_pCat->GetModel(),
                  FindResource<CAnimRes>(CResManager::GROUP_ANIM, CKittenCat::ANIM_NAMES[next])->m_pAnimator,
                  "kitten " + std::to_string(change) + " " + CKittenCat::ANIM_NAMES[next]);
  }
}

// While he holds a pillow Bobo's clips cross-fade at their own rate: posing his
// hand for the pillow does not step his fades a second time in the frame.
TEST_F(KittenCharacters, HoldingAPillowStepsBobosFadesOnceAFrame) {
  m_pBobo->SetState(CKittenBobo::TAKE);
  DrawnFrames(1);
  ASSERT_EQ(m_pBobo->GetState(), CKittenBobo::HOLDING);
  DrawnFrames(5);
  ASSERT_EQ(m_pBobo->GetState(), CKittenBobo::HOLDING);
  const CAnimationTrack* take =
      m_pBobo->GetModel()->GetModel()->FindTrack(m_pBobo->GetAnimator(CKittenBobo::TAKE_PILLOW));
  ASSERT_NE(take, nullptr);
  EXPECT_NEAR(take->GetWeight(), 6 * 5 * m_Time.dt, 0.01f);
}

using KittenCharactersDeathTest = KittenCharacters;

TEST_F(KittenCharactersDeathTest, LoadErrorsAreFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(CKittenLuna("Nowhere\\luna", m_pPillows.get(), nullptr), "Can't load luna model Nowhere\\\\luna");

  namespace fs = std::filesystem;
  fs::path cloth;
  for (const auto& entry : fs::recursive_directory_iterator(s_pDir->Path()))
    if (entry.path().filename() == "cloth_models.xml")
      cloth = entry.path();
  ASSERT_FALSE(cloth.empty());
  const fs::path aside = cloth.string() + ".aside";
  fs::rename(cloth, aside);
  EXPECT_DEATH(CCompositeKittenLuna(m_pPillows.get(), nullptr), "Could not load girl models");
  fs::rename(aside, cloth);

  // A Bobo whose model has no hand bone: the kitten's model under his name.
  const fs::path data = cloth.parent_path().parent_path().parent_path();
  {
    std::ofstream list(data / "Kitten" / "Config" / "res_nohand.xml", std::ios::binary);
    list << "<Resources>\r\n  <Resource Type=\"Model\" Name=\"bobo\" File=\"Kitten\\Models\\cat.bmo\" "
            "Static=\"false\" />\r\n</Resources>\r\n";
  }
  m_pBobo.reset();
  g_pResManager->GetGroup(CResManager::GROUP_MODEL)->Remove("bobo");
  ASSERT_TRUE(g_pResManager->LoadList("Kitten\\Config\\res_nohand.xml"));
  EXPECT_DEATH(CKittenBobo(m_pPillows.get(), nullptr), "Can't find hand bone");
  g_pResManager->UnloadList("Kitten\\Config\\res_nohand.xml");
  fs::remove(data / "Kitten" / "Config" / "res_nohand.xml");
  GTEST_FLAG_SET(death_test_style, "fast");
}

TEST_F(KittenCharacters, TheSecondSkeletonsHandForLanguageFive) {
  const int language = CGameData::GetInstance()->GetLanguageIndex();
  EXPECT_STREQ(m_pBobo->GetHandBoneName(), "__BONE__Bip01 R Hand");
  CGameData::GetInstance()->SetLanguageIndex(5);
  CKittenBobo second(m_pPillows.get(), m_pSounds.get());
  EXPECT_STREQ(second.GetHandBoneName(), "__BONE__Bip02 R Hand");
  CGameData::GetInstance()->SetLanguageIndex(language);
}

}  // namespace
