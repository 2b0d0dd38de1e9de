// The lost rabbits on the sample meadow's walk mesh, driven frame by frame on the
// test clock: the flight from Luna, the way into the cage and back out, the hop
// sound heard from the camera, the clear space round other rabbits, and the fatal
// clip checks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "Ostrel_src/CExtSoundManager.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/OstrelTimer.h"
#include "minigames/rabbits/CLostRabbitsLuna.h"
#include "minigames/rabbits/CRabbit.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "support/KeyScript.h"
#include "support/SampleGameFixture.h"
#include "support/TestClock.h"
#include "tools/samplegame/SampleRabbits.h"
#include "world/path.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr const char* kList = "LostRabbits\\Config\\res_rabbit.xml";

class RabbitOnMeadow : public CSampleModesTest {
 protected:
  void SetUp() override {
    CSampleModesTest::SetUp();
    if (HasFatalFailure())
      return;
    m_pClock = std::make_unique<CTestClock>();
    if (!g_pTextureManager) {
      g_pTextureManager = new CTextureManager("");
      g_pModelManager = new CModelManager("");
      m_bOwnManagers = true;
    }
    if (!g_pSoundManager) {
      g_pSoundManager = new CExtSoundManager("");
      m_bOwnSounds = true;
    }
    ASSERT_TRUE(g_pResManager->LoadList(kList));
    ASSERT_TRUE(LoadRabbitSounds());
    CBufferedFile* file = g_pFileOpener->Open(CLostRabbitsLuna::PATH_FILE);
    ASSERT_NE(file, nullptr);
    m_pMesh = std::make_unique<CPathMesh>(file);
    g_pFileOpener->Close(file);
    SetSoundStartListener(&CSoundLog::Record, &m_Sounds);
    m_Camera.SetFov(45);
    m_Camera.SetNearFar(1, 50000);
    m_Camera.SetPosition(QVec3(0, -800, 300));
    m_Camera.LookAt(QVec3(0, 0, 0), QVec3(0, 0, 1));
    m_Camera.Update();
    m_Lights.Set(QVec3(0, -500, 800), QVec3(128, 128, 128), QVec3(64, 64, 64));
    Plat_SRand(7);
  }
  void TearDown() override {
    SetSoundStartListener(nullptr, nullptr);
    m_Rabbits.clear();
    m_pMesh.reset();
    ReleaseRabbitSounds();
    Plat_SetRandSource({});
    Plat_SRand(1);
    if (g_pResManager)
      g_pResManager->UnloadList(kList);
    m_pClock.reset();
    if (m_bOwnSounds) {
      delete g_pSoundManager;
      g_pSoundManager = nullptr;
    }
    if (m_bOwnManagers) {
      delete g_pModelManager;
      g_pModelManager = nullptr;
      delete g_pTextureManager;
      g_pTextureManager = nullptr;
    }
    CSampleModesTest::TearDown();
  }
  // A loaded rabbit at `position` with the mode's settings: scare distance 50, the
  // house of the sample level with its points, and its cage place.
  CRabbit& NewRabbit(const QVec3& position, int index = 0) {
    m_Rabbits.push_back(std::make_unique<CRabbit>());
    CRabbit& rabbit = *m_Rabbits.back();
    EXPECT_TRUE(rabbit.Load());
    rabbit.Activate(&m_Camera, &m_Lights);
    rabbit.SetPathMesh(m_pMesh.get());
    rabbit.SetPosition(position);
    rabbit.SetScareDistance(50);
    rabbit.SetHouse(RabbitHousePoint(0), 60);
    for (int i = 0; i < 3; ++i)
      rabbit.SetSafetyPoint(i, RabbitHousePoint(i + 1));
    rabbit.SetCagePlace(RabbitCagePlace(index));
    for (int i = 0; i < CRabbit::MAX_OTHERS; ++i)
      rabbit.SetOtherRabbitPosition(i, QVec3(-5000, -5000, 0));
    return rabbit;
  }
  // One frame of 1/60 s for the rabbit, the clock first.
  void Frame(CRabbit& rabbit, float dt = 1.0f / 60) {
    m_pClock->Advance(dt);
    Ostrel_UpdateTimer();
    rabbit.Update(dt);
  }
  bool FramesUntil(CRabbit& rabbit, const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (done())
        return true;
      Frame(rabbit);
    }
    return done();
  }
  static float AngleOff(float h, float wanted) {
    float d = std::fmod(h - wanted + 4 * kPi, 2 * kPi);
    if (d > kPi)
      d -= 2 * kPi;
    return d;
  }

  std::unique_ptr<CTestClock> m_pClock;
  std::unique_ptr<CPathMesh> m_pMesh;
  std::vector<std::unique_ptr<CRabbit>> m_Rabbits;
  CQWCamera m_Camera;
  CLightPair m_Lights;
  CSoundLog m_Sounds;
  bool m_bOwnManagers = false;
  bool m_bOwnSounds = false;
};

TEST_F(RabbitOnMeadow, FleesAwayFromLunaWithinAnEighthOfPiInTwoHopsOfSeventyFive) {
  const struct {
    QVec3 offset;  // the rabbit from Luna
    float flee;    // the heading away from her
  } sides[] = {{{0, 40, 0}, 0}, {{40, 0, 0}, 3 * kPi / 2}, {{-40, 0, 0}, kPi / 2}};
  const QVec3 luna(0, -100, 2);
  for (const auto& side : sides) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(seed);
      Plat_SRand(seed);
      CRabbit& rabbit = NewRabbit(luna + side.offset);
      rabbit.SetLunaPosition(luna);
      Frame(rabbit);
      ASSERT_EQ(rabbit.GetState(), CRabbit::STATE_JUMP);
      EXPECT_LE(std::fabs(AngleOff(rabbit.GetJumpAngle(), side.flee)), kPi / 8 + 1e-4f);
      EXPECT_EQ(rabbit.GetJumpsLeft(), 2);
      const QVec3 hop = rabbit.GetJumpTarget() - rabbit.GetJumpStart();
      EXPECT_NEAR(std::hypot(hop.x, hop.y), 75, 1e-2f);
      EXPECT_EQ(rabbit.GetAnimSpeed(CRabbit::ANIM_PREPARE), 4);
      m_Rabbits.pop_back();
    }
  }
}

TEST_F(RabbitOnMeadow, CrouchRunsFastWhileLunaIsNearAndAtTwoAgainAfter) {
  const QVec3 luna(0, -100, 2);
  CRabbit& rabbit = NewRabbit(luna + QVec3(0, 40, 0));
  rabbit.SetLunaPosition(luna);
  Frame(rabbit);
  EXPECT_TRUE(rabbit.IsFastPrepare());
  EXPECT_EQ(rabbit.GetAnimSpeed(CRabbit::ANIM_PREPARE), 4);
  rabbit.SetLunaPosition(QVec3(-500, -500, 2));
  ASSERT_TRUE(FramesUntil(rabbit, [&] { return rabbit.GetState() == CRabbit::STATE_IDLE; }, 600));
  Frame(rabbit);
  EXPECT_FALSE(rabbit.IsFastPrepare());
  EXPECT_EQ(rabbit.GetAnimSpeed(CRabbit::ANIM_PREPARE), 2);
}

TEST_F(RabbitOnMeadow, LandsInTheHouseHopsIntoItsCageAndLeavesOnlyWhileLunaIsAway) {
  const QVec3 house = RabbitHousePoint(0);
  const QVec3 out(-0.70710678f, -0.70710678f, 0);
  CRabbit& rabbit = NewRabbit(house + out * 100 + QVec3(0, 0, 2), 3);
  rabbit.SetLunaPosition(house + out * 140);
  ASSERT_TRUE(FramesUntil(rabbit, [&] { return rabbit.IsSafe(); }, 300));
  rabbit.SetLunaPosition(house);
  rabbit.SetLunaAtHouse(true);
  // Past the three safety points to the cage place.
  std::vector<int> points;
  ASSERT_TRUE(FramesUntil(rabbit,
                          [&] {
                            if (points.empty() || points.back() != rabbit.GetSafetyIndex())
                              points.push_back(rabbit.GetSafetyIndex());
                            return rabbit.GetState() == CRabbit::STATE_IN_CAGE;
                          },
                          900));
  EXPECT_EQ(points.back(), 3);
  EXPECT_TRUE(rabbit.IsCaged());
  // A hop travels in the first 70 % of its clip, frame by frame: it lands a little short.
  EXPECT_NEAR(rabbit.GetPosition().x, RabbitCagePlace(3).x, 2);
  EXPECT_NEAR(rabbit.GetPosition().y, RabbitCagePlace(3).y, 2);
  // Luna at the house: it stays, however long.
  for (int i = 0; i < 12 * 60; ++i)
    Frame(rabbit);
  EXPECT_EQ(rabbit.GetState(), CRabbit::STATE_IN_CAGE);
  // She leaves: the first hop out comes 5..10 s later, the third one uncages it.
  rabbit.SetLunaAtHouse(false);
  rabbit.SetLunaPosition(QVec3(-500, -500, 2));
  int frames = 0;
  while (rabbit.GetState() == CRabbit::STATE_IN_CAGE && frames < 20 * 60) {
    Frame(rabbit);
    ++frames;
  }
  // The timer ran while Luna was at the house: the first hop comes at once.
  EXPECT_LE(frames, 2);
  int hops = 1;
  int last = rabbit.GetSafetyIndex();
  EXPECT_EQ(last, 2);
  while (rabbit.IsCaged() && frames < 60 * 60) {
    Frame(rabbit);
    ++frames;
    if (rabbit.GetSafetyIndex() != last) {
      last = rabbit.GetSafetyIndex();
      ++hops;
    }
  }
  EXPECT_FALSE(rabbit.IsCaged());
  EXPECT_EQ(hops, 3);
  EXPECT_EQ(last, 0);
}

TEST_F(RabbitOnMeadow, HopSoundFallsOffWithDistanceAndIsSilentBehind) {
  CRabbit& rabbit = NewRabbit(QVec3(0, 0, 2));
  const struct {
    float metres;  // ahead of the camera (negative: behind)
    bool heard;
    float level;
  } cases[] = {{1, true, 1}, {9, true, 1}, {36, true, 0.5f}, {-5, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.metres);
    m_Camera.SetPosition(QVec3(0, -c.metres * 39.37f, 2));
    m_Camera.LookAt(QVec3(0, -c.metres * 39.37f + 100, 2), QVec3(0, 0, 1));
    m_Camera.Update();
    float left = -1, right = -1;
    EXPECT_EQ(rabbit.GetJumpSoundLevels(&left, &right), c.heard);
    if (c.heard) {
      EXPECT_NEAR(left, c.level, 1e-3f);
      EXPECT_NEAR(right, c.level, 1e-3f);
    }
  }
}

TEST_F(RabbitOnMeadow, IdleHopsNeverLandNextToAnotherRabbit) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    Plat_SRand(seed);
    CRabbit& rabbit = NewRabbit(QVec3(0, 0, 2));
    rabbit.SetLunaPosition(QVec3(-500, -500, 2));
    // Another rabbit on every landing point one idle hop away in the eight main
    // directions; a hop may only land between them.
    for (int i = 0; i < CRabbit::MAX_OTHERS; ++i)
      rabbit.SetOtherRabbitPosition(i, rabbit.PointAtHeading(QVec3(0, 0, 2), i * kPi / 4));
    // A pause whose landing point is taken passes without a hop; the next one comes.
    ASSERT_TRUE(FramesUntil(rabbit, [&] { return rabbit.GetState() == CRabbit::STATE_JUMP; }, 40 * 60));
    const QVec3 target = rabbit.GetJumpTarget();
    for (int i = 0; i < CRabbit::MAX_OTHERS; ++i) {
      const QVec3 other = rabbit.PointAtHeading(QVec3(0, 0, 2), i * kPi / 4);
      EXPECT_GT(std::hypot(target.x - other.x, target.y - other.y), 5);
    }
    m_Rabbits.pop_back();
  }
}

using RabbitOnMeadowDeathTest = RabbitOnMeadow;

TEST_F(RabbitOnMeadowDeathTest, AClipNoStatePlaysIsFatal) {
  CRabbit& rabbit = NewRabbit(QVec3(0, 0, 2));
  rabbit.ForceState(CRabbit::STATE_JUMP);
  rabbit.ForceAnim(CRabbit::ANIM_IDLE2);
  EXPECT_DEATH(rabbit.Update(0.01f), "wrong rabbit animation in jump state!");
  rabbit.ForceState(CRabbit::STATE_JUMP_TO_SAFETY);
  EXPECT_DEATH(rabbit.Update(0.01f), "wrong rabbit animation in jump to safety state!");
}

}  // namespace
