// The lost rabbits on the sample meadow's walk mesh, driven frame by frame on the
// test clock: the flight from Luna, the way into the cage and back out, the hop
// sound heard from the camera, the clear space round other rabbits, and the fatal
// clip checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel/CScene.h"
#include "Ostrel_src/CExtSoundManager.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "effects/CWaterSurface.h"
#include "minigames/rabbits/CLostRabbitsGUI.h"
#include "minigames/rabbits/CLostRabbitsGround.h"
#include "minigames/rabbits/CLostRabbitsLuna.h"
#include "minigames/rabbits/CRabbit.h"
#include "platform/win/PlatKeyboard.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "scene/freeflightcamera.h"
#include "scene/qwcamera.h"
#include "support/KeyScript.h"
#include "support/SampleGameFixture.h"
#include "support/FragmentCount.h"
#include "support/TestClock.h"
#include "tools/samplegame/SampleRabbits.h"
#include "world/path.h"

namespace {

constexpr float kRabbitPi = 3.14159265f;
constexpr const char* kList = "LostRabbits\\Config\\res_rabbit.xml";
constexpr const char* kJump = "LostRabbits\\Sounds\\Jump";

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
  // Frames until the rabbit idles again: the length of every hop it made.
  std::vector<float> HopsUntilIdle(CRabbit& rabbit) {
    std::vector<float> hops;
    QVec3 target = rabbit.GetJumpStart();
    for (int i = 0; i < 600 && rabbit.GetState() != CRabbit::STATE_IDLE; ++i) {
      const int anim = rabbit.GetAnim();
      const QVec3 to = rabbit.GetJumpTarget();
      if (anim >= CRabbit::ANIM_JUMP1 && anim <= CRabbit::ANIM_JUMP3 && (to.x != target.x || to.y != target.y)) {
        target = to;
        hops.push_back(std::hypot(to.x - rabbit.GetJumpStart().x, to.y - rabbit.GetJumpStart().y));
      }
      Frame(rabbit);
    }
    return hops;
  }
  static float AngleOff(float h, float wanted) {
    float d = std::fmod(h - wanted + 4 * kRabbitPi, 2 * kRabbitPi);
    if (d > kRabbitPi)
      d -= 2 * kRabbitPi;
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
  } sides[] = {{{0, 40, 0}, 0}, {{40, 0, 0}, 3 * kRabbitPi / 2}, {{-40, 0, 0}, kRabbitPi / 2}};
  const QVec3 luna(0, -100, 2);
  for (const auto& side : sides) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(seed);
      Plat_SRand(seed);
      CRabbit& rabbit = NewRabbit(luna + side.offset);
      rabbit.SetLunaPosition(luna);
      Frame(rabbit);
      ASSERT_EQ(rabbit.GetState(), CRabbit::STATE_JUMP);
      EXPECT_LE(std::fabs(AngleOff(rabbit.GetJumpAngle(), side.flee)), kRabbitPi / 8 + 1e-4f);
      EXPECT_EQ(rabbit.GetJumpsLeft(), 2);
      const QVec3 hop = rabbit.GetJumpTarget() - rabbit.GetJumpStart();
      EXPECT_NEAR(std::hypot(hop.x, hop.y), 75, 1e-2f);
      EXPECT_EQ(rabbit.GetAnimSpeed(CRabbit::ANIM_PREPARE), 4);
      // The series makes its two hops and sits: the first of 75; Luna is out of
      // reach after it, so the second has the normal length.
      const std::vector<float> hops = HopsUntilIdle(rabbit);
      ASSERT_EQ(hops.size(), 2u);
      EXPECT_NEAR(hops[0], 75, 1e-2f);
      EXPECT_NEAR(hops[1], 50, 1e-2f);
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
  m_Sounds.starts.clear();
  // Past the house centre and the three safety points to the cage place, silently.
  std::vector<int> points;
  ASSERT_TRUE(FramesUntil(rabbit,
                          [&] {
                            if (points.empty() || points.back() != rabbit.GetSafetyIndex())
                              points.push_back(rabbit.GetSafetyIndex());
                            return rabbit.GetState() == CRabbit::STATE_IN_CAGE;
                          },
                          900));
  EXPECT_EQ(points, (std::vector<int>{-1, 0, 1, 2, 3}));
  EXPECT_TRUE(rabbit.IsCaged());
  EXPECT_EQ(m_Sounds.Count(kJump), 0);
  // A hop travels in the first 70 % of its clip, frame by frame: it lands a little short.
  EXPECT_NEAR(rabbit.GetPosition().x, RabbitCagePlace(3).x, 2);
  EXPECT_NEAR(rabbit.GetPosition().y, RabbitCagePlace(3).y, 2);
  // She leaves as it sits down: its first hop out comes 5..10 s later.
  rabbit.SetLunaAtHouse(false);
  rabbit.SetLunaPosition(QVec3(-500, -500, 2));
  int waited = 0;
  while (rabbit.GetSafetyIndex() == 3 && waited < 11 * 60) {
    Frame(rabbit);
    ++waited;
  }
  EXPECT_GE(waited, 5 * 60 - 1);
  EXPECT_LE(waited, 10 * 60 + 1);
  EXPECT_EQ(rabbit.GetSafetyIndex(), 2);
  // She comes back on its way out: it turns back into its cage place.
  rabbit.SetLunaPosition(house);
  rabbit.SetLunaAtHouse(true);
  ASSERT_TRUE(FramesUntil(
      rabbit, [&] { return rabbit.GetState() == CRabbit::STATE_IN_CAGE && rabbit.GetSafetyIndex() == 3; }, 300));
  EXPECT_TRUE(rabbit.IsCaged());
  // While she stays at the house it stays in, however long.
  for (int i = 0; i < 12 * 60; ++i)
    Frame(rabbit);
  EXPECT_EQ(rabbit.GetState(), CRabbit::STATE_IN_CAGE);
  // She leaves again: the third hop out uncages it.
  rabbit.SetLunaAtHouse(false);
  rabbit.SetLunaPosition(QVec3(-500, -500, 2));
  int frames = 0;
  while (rabbit.GetState() == CRabbit::STATE_IN_CAGE && frames < 20 * 60) {
    Frame(rabbit);
    ++frames;
  }
  // The timer ran while Luna was at the house: the first hop comes at once.
  EXPECT_LE(frames, 2);
  std::vector<int> hops = {frames};
  int last = rabbit.GetSafetyIndex();
  EXPECT_EQ(last, 2);
  while (rabbit.IsCaged() && frames < 60 * 60) {
    Frame(rabbit);
    ++frames;
    if (rabbit.GetSafetyIndex() != last) {
      last = rabbit.GetSafetyIndex();
      hops.push_back(frames);
    }
  }
  EXPECT_FALSE(rabbit.IsCaged());
  EXPECT_EQ(hops.size(), 3u);
  EXPECT_EQ(last, 0);
  // One hop out every 5..10 s.
  for (size_t i = 1; i < hops.size(); ++i) {
    const float gap = static_cast<float>(hops[i] - hops[i - 1]) / 60;
    EXPECT_GE(gap, 5 - 1.0f / 60) << i;
    EXPECT_LE(gap, 10 + 1.0f / 60) << i;
  }
}

// A rabbit that finds itself inside the house without having hopped in (set down
// there, or sat down there at the end of a hop) goes the whole way into its cage
// like one that crouched there: house centre, the three points, its cage place.
TEST_F(RabbitOnMeadow, ARabbitSittingInTheHouseHopsIntoItsCage) {
  const QVec3 house = RabbitHousePoint(0);
  const struct {
    const char* name;
    int state;
    int anim;
  } cases[] = {{"idle, set down", CRabbit::STATE_IDLE, CRabbit::ANIM_IDLE1},
               {"idle, other clip", CRabbit::STATE_IDLE, CRabbit::ANIM_IDLE3},
               {"sitting down after a hop", CRabbit::STATE_JUMP, CRabbit::ANIM_SITS}};
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRabbit& rabbit = NewRabbit(house + QVec3(-30, -20, 2), index);
    rabbit.ForceState(c.state);
    rabbit.ForceAnim(c.anim);
    rabbit.SetLunaPosition(QVec3(-500, -500, 2));  // too far to scare it
    rabbit.SetLunaAtHouse(true);
    std::vector<int> points;
    ASSERT_TRUE(FramesUntil(rabbit,
                            [&] {
                              if (rabbit.IsSafe() && (points.empty() || points.back() != rabbit.GetSafetyIndex()))
                                points.push_back(rabbit.GetSafetyIndex());
                              return rabbit.GetState() == CRabbit::STATE_IN_CAGE;
                            },
                            900));
    EXPECT_EQ(points, (std::vector<int>{-1, 0, 1, 2, 3}));
    EXPECT_TRUE(rabbit.IsCaged());
    EXPECT_NEAR(rabbit.GetPosition().x, RabbitCagePlace(index).x, 2);
    EXPECT_NEAR(rabbit.GetPosition().y, RabbitCagePlace(index).y, 2);
    ++index;
  }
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
      rabbit.SetOtherRabbitPosition(i, rabbit.PointAtHeading(QVec3(0, 0, 2), i * kRabbitPi / 4));
    // A pause whose landing point is taken passes without a hop; the next one comes.
    ASSERT_TRUE(FramesUntil(rabbit, [&] { return rabbit.GetState() == CRabbit::STATE_JUMP; }, 40 * 60));
    const QVec3 target = rabbit.GetJumpTarget();
    for (int i = 0; i < CRabbit::MAX_OTHERS; ++i) {
      const QVec3 other = rabbit.PointAtHeading(QVec3(0, 0, 2), i * kRabbitPi / 4);
      EXPECT_GT(std::hypot(target.x - other.x, target.y - other.y), 5);
    }
    m_Rabbits.pop_back();
  }
}

TEST_F(RabbitOnMeadow, AFlightPastOtherRabbitsWidensToAQuarterOfPiAndLandsClearOfThem) {
  const QVec3 from(0, 0, 2), luna(0, -40, 2);
  // Other rabbits on a hop of 75 every pi/24 from -pi/8 to pi/8: they take the whole
  // fan of pi/8 round the flight line (and a little more).
  std::vector<QVec3> others;
  for (int k = -3; k <= 3; ++k) {
    const float h = k * kRabbitPi / 24;
    others.push_back(from + QVec3(-std::sin(h), std::cos(h), 0) * 75);
  }
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    Plat_SRand(seed);
    CRabbit& rabbit = NewRabbit(from);
    for (int i = 0; i < CRabbit::MAX_OTHERS; ++i)
      rabbit.SetOtherRabbitPosition(i, others[static_cast<size_t>(i)]);
    rabbit.SetLunaPosition(luna);
    Frame(rabbit);
    ASSERT_EQ(rabbit.GetState(), CRabbit::STATE_JUMP);
    const float off = std::fabs(AngleOff(rabbit.GetJumpAngle(), 0));
    EXPECT_GT(off, kRabbitPi / 8);
    EXPECT_LE(off, kRabbitPi / 4 + 1e-4f);
    const QVec3 target = rabbit.GetJumpTarget();
    for (const QVec3& other : others)
      EXPECT_GT(std::hypot(target.x - other.x, target.y - other.y), 5);
    m_Rabbits.pop_back();
  }
}

TEST_F(RabbitOnMeadow, AHopLandingPlaysJumpAtTheCameraLevels) {
  // The camera to the left of the flight, looking past it: the right side louder.
  m_Camera.SetPosition(QVec3(-200, 0, 60));
  m_Camera.LookAt(QVec3(100, 300, 2), QVec3(0, 0, 1));
  m_Camera.Update();
  CRabbit& rabbit = NewRabbit(QVec3(0, 0, 2));
  rabbit.SetLunaPosition(QVec3(0, -40, 2));
  m_Sounds.starts.clear();
  ASSERT_TRUE(FramesUntil(rabbit, [&] { return m_Sounds.Count(kJump) > 0; }, 300));
  ASSERT_EQ(m_Sounds.starts.size(), 1u);
  float left = 0, right = 0;
  ASSERT_TRUE(rabbit.GetJumpSoundLevels(&left, &right));
  EXPECT_FALSE(m_Sounds.starts[0].looping);
  EXPECT_NEAR(m_Sounds.starts[0].left, left, 1e-3f);
  EXPECT_NEAR(m_Sounds.starts[0].right, right, 1e-3f);
  EXPECT_GT(right, left + 0.2f);
}

// Where a data file of the suite's copy of the sample game lies.
std::filesystem::path DataFile(const char* name) {
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  return std::filesystem::current_path() / "QW_BigFile" / path;
}

// Luna on the meadow under the mode's free-flight camera.
class LostRabbitsLunaTest : public RabbitOnMeadow {
 protected:
  void TearDown() override {
    HoldForward(false);
    m_pLuna.reset();
    RabbitOnMeadow::TearDown();
  }
  bool LoadLuna() {
    m_pLuna = std::make_unique<CLostRabbitsLuna>();
    if (!m_pLuna->Load())
      return false;
    m_pLuna->SetPosition(RabbitLunaStart());
    m_ModeCamera.SetPosition(RabbitLunaStart() + QVec3(0, -300, 200));
    m_ModeCamera.LookAt(RabbitLunaStart(), QVec3(0, 0, 1));
    m_pLuna->Activate(&m_ModeCamera, &m_Lights);
    return true;
  }
  static void HoldForward(bool down) {
    Plat_ClearKeyboardState();
    if (down)
      Plat_SetKeyState(FindActionKey("World", "Forward"), true);
    CKeyboard::Update();
  }
  void LunaFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      m_pClock->Advance(1.0f / 60);
      Ostrel_UpdateTimer();
      CKeyboard::Update();
      m_pLuna->Update(1.0f / 60);
    }
  }
  float Travel(const QVec3& from) const {
    const QVec3 at = m_pLuna->GetPosition();
    return std::hypot(at.x - from.x, at.y - from.y);
  }

  std::unique_ptr<CLostRabbitsLuna> m_pLuna;
  CFreeFlightCamera m_ModeCamera;
};

TEST_F(LostRabbitsLunaTest, WithoutControlTheKeysDoNothingAndTheCameraStillFollows) {
  ASSERT_TRUE(LoadLuna());
  ASSERT_TRUE(m_pLuna->HasControl());
  EXPECT_FALSE(m_ModeCamera.IsActive());
  // Under control "Forward" walks her.
  HoldForward(true);
  QVec3 from = m_pLuna->GetPosition();
  LunaFrames(60);
  EXPECT_GT(Travel(from), 20);
  // Without it the key does nothing.
  m_pLuna->SetControl(false);
  LunaFrames(30);
  from = m_pLuna->GetPosition();
  LunaFrames(60);
  EXPECT_LT(Travel(from), 1e-3f);
  // Set down 300 units away: the camera follows her there, and the mode's camera
  // with it.
  HoldForward(false);
  const QVec3 away = m_pLuna->GetPosition() + QVec3(300, 0, 0);
  m_pLuna->SetPosition(away);
  const QVec3 before = m_ModeCamera.GetPosition();
  LunaFrames(240);
  const QVec3 after = m_ModeCamera.GetPosition();
  // She was 350 away; the follow camera comes round to its distance of 200.
  auto distance = [&](const QVec3& camera) { return std::hypot(camera.x - away.x, camera.y - away.y); };
  EXPECT_GT(distance(before), 300);
  EXPECT_LT(distance(after), 230);
  EXPECT_GT(std::hypot(after.x - before.x, after.y - before.y), 100);
}

TEST_F(LostRabbitsLunaTest, WithoutTheCameraPathSheDoesNotLoad) {
  const std::filesystem::path file = DataFile(CLostRabbitsLuna::CAMERA_PATH_FILE);
  ASSERT_TRUE(std::filesystem::exists(file));
  std::filesystem::rename(file, file.string() + ".away");
  const bool loaded = LoadLuna();
  std::filesystem::rename(file.string() + ".away", file);
  EXPECT_FALSE(loaded);
  // She could walk: her own walk mesh is there.
  EXPECT_NE(m_pLuna->GetPathMesh(), nullptr);
  EXPECT_EQ(m_pLuna->GetCameraMesh(), nullptr);
}

// The meadow seen from high above its middle, and the counter, drawn offscreen.
class LostRabbitsMeadowTest : public RabbitOnMeadow {
 protected:
  static constexpr const char* MODE_LIST = "LostRabbits\\Config\\res.xml";
  void SetUp() override {
    RabbitOnMeadow::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(g_pResManager->LoadList(MODE_LIST));
    m_Camera.SetFov(45);
    m_Camera.SetNearFar(10, 5000);
    m_Camera.SetPosition(QVec3(0, 0, 1400));
    m_Camera.LookAt(QVec3(0, 0, 0), QVec3(0, 1, 0));
    m_Camera.Update();
  }
  void TearDown() override {
    m_pGround.reset();
    if (g_pResManager)
      g_pResManager->UnloadList(MODE_LIST);
    RabbitOnMeadow::TearDown();
  }
  bool LoadGround() {
    m_pGround = std::make_unique<CLostRabbitsGround>();
    m_pGround->SetCamera(&m_Camera, &m_Lights);
    return m_pGround->Load() && m_pGround->Activate();
  }
  std::vector<uint32_t> DrawGround() {
    m_pClock->Advance(1.0f / 60);
    Ostrel_UpdateTimer();
    m_pGround->SetFrameTime(1.0f / 60);
    m_pGround->Update();
    return DrawnFrame([&] {
      m_Camera.MakeCurrent();
      m_pGround->Render();
    });
  }
  // The pixel a meadow point shows at.
  uint32_t At(const std::vector<uint32_t>& frame, float x, float y) {
    const QVec3 point(x, y, kRabbitMeadowHeight);
    QVec4 clip;
    Vec3TransformVec4(&clip, &point, &m_Camera.GetViewProjection());
    const int px = static_cast<int>((clip.x / clip.w + 1) * 400), py = static_cast<int>((1 - clip.y / clip.w) * 300);
    EXPECT_TRUE(px >= 0 && px < 800 && py >= 0 && py < 600) << x << " " << y;
    return frame[static_cast<size_t>(std::clamp(py, 0, 599)) * 800 + static_cast<size_t>(std::clamp(px, 0, 799))];
  }
  // The sample's water is deep blue; the meadow green and sand.
  static bool Watery(uint32_t c) {
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return b > r + 40 && b > g + 20;
  }
  // The middle of pond i.
  static QVec3 PondMiddle(int i) {
    const float* q = RabbitPondSquare(i);
    return QVec3((q[0] + q[2]) / 2, (q[1] + q[3]) / 2, 0);
  }

  std::unique_ptr<CLostRabbitsGround> m_pGround;
};

TEST_F(LostRabbitsMeadowTest, WaterAndSandShowOnlyWhereTheirMasksWroteAlphaAndTheFallPours) {
  ASSERT_TRUE(LoadGround());
  EXPECT_FLOAT_EQ(m_pGround->GetUpperWater().GetWater()->GetLevel(), RabbitWaterPos(0).z + 5);
  EXPECT_FLOAT_EQ(m_pGround->GetLowerWater().GetWater()->GetLevel(), RabbitWaterPos(1).z);
  const std::vector<uint32_t> frame = DrawGround();
  ASSERT_EQ(frame.size(), 800u * 600u);
  // Each pond's water fills its mask; the endless water plane shows nowhere else.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const float* q = RabbitPondSquare(i);
    const QVec3 m = PondMiddle(i);
    for (const QVec3& inside : {m, QVec3(q[0] + 15, q[1] + 15, 0), QVec3(q[2] - 15, q[3] - 15, 0)})
      EXPECT_TRUE(Watery(At(frame, inside.x, inside.y))) << inside.x << " " << inside.y << std::hex << " "
                                                         << At(frame, inside.x, inside.y);
    for (const QVec3& outside : {QVec3(q[0] - 20, m.y, 0), QVec3(q[2] + 20, m.y, 0), QVec3(m.x, q[1] - 20, 0),
                                 QVec3(m.x, q[3] + 20, 0)})
      EXPECT_FALSE(Watery(At(frame, outside.x, outside.y))) << outside.x << " " << outside.y;
  }
  for (const QVec3& meadow : {QVec3(0, 0, 0), QVec3(300, -300, 0), QVec3(200, 200, 0)})
    EXPECT_FALSE(Watery(At(frame, meadow.x, meadow.y))) << meadow.x << " " << meadow.y;
  // The house's floor is a round patch of sand of the house's radius, inside its
  // fence; short grass lies round it and where Luna walks, tall dark grass past
  // her walk's end, and no grass streaks over the sand.
  const auto sandy = [](uint32_t c) { return ((c >> 16) & 0xFF) > ((c >> 8) & 0xFF); };
  const auto tall = [](uint32_t c) { return !((c >> 16) & 0x80) && ((c >> 8) & 0xFF) < 0x68; };
  const QVec3 h = RabbitHousePoint(0);
  const float radius = kRabbitHouseFloorRadius;
  for (const QVec3& on : {h, h + QVec3(radius - 8, 0, 0), h + QVec3(0, 8 - radius, 0), h + QVec3(-30, 30, 0)})
    EXPECT_TRUE(sandy(At(frame, on.x, on.y))) << on.x << " " << on.y << std::hex << " " << At(frame, on.x, on.y);
  for (const QVec3& grass : {h + QVec3(radius + 6, 0, 0), h + QVec3(0, -radius - 6, 0), h + QVec3(0, -150, 0),
                             QVec3(0, 0, 0), QVec3(400, 0, 0)}) {
    EXPECT_FALSE(sandy(At(frame, grass.x, grass.y))) << grass.x << " " << grass.y << std::hex << " "
                                                     << At(frame, grass.x, grass.y);
    EXPECT_FALSE(tall(At(frame, grass.x, grass.y))) << grass.x << " " << grass.y;
  }
  for (const QVec3& out : {QVec3(kRabbitWalkHalf + 40, 0, 0), QVec3(-kRabbitWalkHalf - 40, 100, 0)})
    EXPECT_TRUE(tall(At(frame, out.x, out.y))) << out.x << " " << out.y << std::hex << " " << At(frame, out.x, out.y);
  int streaks = 0;
  for (float y = h.y - radius + 10; y < h.y + radius - 10; y += 2)
    for (float x = h.x - 30; x < h.x + 30; x += 2)
      streaks += !sandy(At(frame, x, y));
  EXPECT_EQ(streaks, 0) << "grass drawn over the sand";

  // The level's waterfall goes with the meadow's scenery: seen from the south-east
  // its drops pour from the top edge into the upper pond's corner, in the colour the
  // fall gives them ((200, 200, 255) times the inside of the sample's drop picture).
  ASSERT_EQ(m_pGround->GetLevel()->GetWaterFallCount(), 1);
  const QVec3 top = (RabbitFallMarker(0) + RabbitFallMarker(1)) * 0.5f, bottom = RabbitFallMarker(2);
  m_Camera.SetPosition(QVec3(-250, 200, 300));
  m_Camera.LookAt((top + bottom) * 0.5f, QVec3(0, 0, 1));
  m_Camera.Update();
  const std::vector<uint32_t> fall = DrawGround();
  ASSERT_EQ(fall.size(), 800u * 600u);
  const auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  const int r = 200 * channel(kRabbitFallDrop, 16) / 255, g = 200 * channel(kRabbitFallDrop, 8) / 255;
  int drops = 0;
  for (uint32_t c : fall)
    drops += std::abs(channel(c, 16) - r) <= 4 && std::abs(channel(c, 8) - g) <= 4 && channel(c, 0) >= 250;
  EXPECT_GT(drops, 2000);
}

// A pond's three draws are kept to its mask's part of the screen: every pixel the
// mask gives alpha (the only pixels its water can change) lies inside the mask's
// screen bounds, so the picture is the one the whole view would give, while the
// pond costs a fraction of one screen's pixels, also where its box reaches behind
// the eye; a pond wholly behind the eye draws nothing.
TEST_F(LostRabbitsMeadowTest, APondDrawsOnlyAboutItsMask) {
  ASSERT_TRUE(LoadGround());
  ASSERT_EQ(DrawGround().size(), 800u * 600u);
  const PLAT_VIEWPORT viewport{0, 0, 800, 600, 0, 1};
  const struct {
    QVec3 eye, target;
  } views[] = {{QVec3(0, 0, 1400), QVec3(0, 0, 0)}, {QVec3(-350, 0, 1100), QVec3(-350, 0, 0)},
               {QVec3(300, -900, 500), QVec3(-350, 0, 0)}, {QVec3(400, -600, 200), QVec3(0, 0, 0)},
               // standing in the upper pond, the lower one behind: the boxes cross the eye
               {QVec3(-350, 350, 120), QVec3(-350, 900, 0)}};
  for (const auto& view : views) {
    m_Camera.SetPosition(view.eye);
    m_Camera.LookAt(view.target, view.eye.z > 1000 ? QVec3(0, 1, 0) : QVec3(0, 0, 1));
    m_Camera.Update();
    for (CWaterMask* pond : {&m_pGround->GetUpperWater(), &m_pGround->GetLowerWater()}) {
      SCOPED_TRACE(testing::Message() << view.eye.x << "," << view.eye.y << "," << view.eye.z << " pond "
                                      << (pond == &m_pGround->GetUpperWater() ? "upper" : "lower"));
      ASSERT_NE(pond->GetMaskMesh(), nullptr);
      PLAT_RECT bounds;
      ASSERT_TRUE(GetMaskScreenBounds(*pond->GetMaskMesh(), m_Camera.GetViewProjection(), viewport, &bounds));
      // The mask alone, unclipped, into the alpha of a frame of alpha 0.
      const std::vector<uint32_t> mask = DrawnFrame([&] {
        g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0, 0, 0);
        m_Camera.MakeCurrent();
        SetColorWriteMask(false, false, false, true);
        pond->GetMaskMesh()->Draw(&m_Camera.GetViewProjection());
        SetColorWriteMask(true, true, true, true);
      });
      ASSERT_EQ(mask.size(), 800u * 600u);
      int masked = 0, outside = 0;
      for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
          if (mask[static_cast<size_t>(y) * 800 + x] >> 24) {
            ++masked;
            outside += x < bounds.left || x >= bounds.right || y < bounds.top || y >= bounds.bottom;
          }
      EXPECT_EQ(outside, 0) << masked << " masked pixels";
      // The pond's draws: far under the whole-screen clear alone of old.
      int64_t fragments = -1;
      DrawnFrame([&] {
        m_Camera.MakeCurrent();
        fragments = CountFragments([&] { pond->Render(); });
      });
      const int64_t area = static_cast<int64_t>(std::clamp(bounds.right, 0, 800) - std::clamp(bounds.left, 0, 800)) *
                           (std::clamp(bounds.bottom, 0, 600) - std::clamp(bounds.top, 0, 600));
      ASSERT_GE(fragments, 0) << "the driver counts no fragments";
      EXPECT_LE(fragments, 5 * area + 800 * 600 / 10) << "bounds of " << area << " pixels";
      EXPECT_LT(fragments, 800 * 600);
    }
  }
  // Looking away from both ponds: nothing of them is drawn.
  m_Camera.SetPosition(QVec3(0, 0, 150));
  m_Camera.LookAt(QVec3(800, 0, 100), QVec3(0, 0, 1));
  m_Camera.Update();
  PLAT_RECT none;
  for (CWaterMask* pond : {&m_pGround->GetUpperWater(), &m_pGround->GetLowerWater()}) {
    ASSERT_TRUE(GetMaskScreenBounds(*pond->GetMaskMesh(), m_Camera.GetViewProjection(), viewport, &none));
    EXPECT_TRUE(none.right <= none.left || none.bottom <= none.top);
  }
  const CSceneMesh empty;
  EXPECT_FALSE(GetMaskScreenBounds(empty, m_Camera.GetViewProjection(), viewport, &none));
}

TEST_F(LostRabbitsMeadowTest, WithoutWaterMarksTheUpperPondLiesAtFiveAndTheLowerAtZero) {
  const std::filesystem::path file = DataFile(CLostRabbitsGround::LEVEL_FILE);
  ASSERT_TRUE(std::filesystem::exists(file));
  std::filesystem::rename(file, file.string() + ".kept");
  std::ofstream(file, std::ios::binary) << RabbitLevel(RabbitLunaStart(), false);
  const bool loaded = LoadGround();
  std::filesystem::remove(file);
  std::filesystem::rename(file.string() + ".kept", file);
  ASSERT_TRUE(loaded);
  const QVec3 none = m_pGround->FindDummyPosition("WaterPos", "0");
  EXPECT_TRUE(none.x == 0 && none.y == 0 && none.z == 0);
  EXPECT_FLOAT_EQ(m_pGround->GetUpperWater().GetWater()->GetLevel(), 5);
  EXPECT_FLOAT_EQ(m_pGround->GetLowerWater().GetWater()->GetLevel(), 0);
  // Both stand above their masks (half a unit over the sample meadow, which lies
  // below 0) and show; a water at the meadow's height lies under its mask and does not.
  std::vector<uint32_t> frame = DrawGround();
  ASSERT_EQ(frame.size(), 800u * 600u);
  EXPECT_TRUE(Watery(At(frame, PondMiddle(0).x, PondMiddle(0).y)));
  EXPECT_TRUE(Watery(At(frame, PondMiddle(1).x, PondMiddle(1).y)));
  m_pGround->GetLowerWater().SetLevel(kRabbitMeadowHeight);
  frame = DrawGround();
  ASSERT_EQ(frame.size(), 800u * 600u);
  EXPECT_TRUE(Watery(At(frame, PondMiddle(0).x, PondMiddle(0).y)));
  EXPECT_FALSE(Watery(At(frame, PondMiddle(1).x, PondMiddle(1).y)));
}

TEST_F(LostRabbitsMeadowTest, TheCounterShowsThePanelTheCagedNumberAndTheTotal) {
  CLostRabbitsGUI gui;
  ASSERT_TRUE(gui.Load());
  // Half a second of updates (the pulse over), then the counter alone.
  auto draw = [&](int caged, int total, int frames = 30) {
    gui.GetValues().caged = caged;
    gui.GetValues().total = total;
    for (int i = 0; i < frames; ++i)
      gui.Update(1.0f / 60);
    return DrawnFrame([&] { gui.Render(); });
  };
  const std::vector<uint32_t> a = draw(3, 8), b = draw(5, 8), c = draw(5, 7);
  ASSERT_EQ(a.size(), 800u * 600u);
  ASSERT_EQ(b.size(), a.size());
  ASSERT_EQ(c.size(), a.size());
  EXPECT_EQ(gui.GetShownCaged(), 5);
  // The panel (-208, 43) 173 x 64 units of 1/256 of half the screen's height from
  // the top right corner.
  const float unit = 300.0f / 256;
  const int x0 = 800 - static_cast<int>(208 * unit), y0 = static_cast<int>(43 * unit);
  const int x1 = x0 + static_cast<int>(173 * unit), y1 = y0 + static_cast<int>(64 * unit);
  // The columns where two frames differ, and whether they differ outside the panel.
  auto columns = [&](const std::vector<uint32_t>& p, const std::vector<uint32_t>& q, int* first, int* last) {
    int count = 0, outside = 0;
    *first = 800;
    *last = -1;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        if (p[static_cast<size_t>(y) * 800 + x] != q[static_cast<size_t>(y) * 800 + x]) {
          ++count;
          outside += x < x0 || x >= x1 || y < y0 || y >= y1;
          *first = std::min(*first, x);
          *last = std::max(*last, x);
        }
    EXPECT_EQ(outside, 0);
    return count;
  };
  // Another caged count changes the large number, another total the small one just
  // right of it.
  int cagedFirst = 0, cagedLast = 0, totalFirst = 0, totalLast = 0;
  EXPECT_GT(columns(a, b, &cagedFirst, &cagedLast), 20);
  EXPECT_GT(columns(b, c, &totalFirst, &totalLast), 20);
  EXPECT_LT(cagedLast, totalFirst);
  EXPECT_GT(cagedLast - cagedFirst, totalLast - totalFirst);
  // Brown round the numbers, black beside the panel.
  const uint32_t panel = a[static_cast<size_t>(y0 + 5) * 800 + x0 + 5], beside = a[static_cast<size_t>(y0 + 5) * 800 + x0 - 5];
  EXPECT_GT(static_cast<int>((panel >> 16) & 0xFF), static_cast<int>(panel & 0xFF) + 30) << std::hex << panel;
  EXPECT_EQ(beside & 0xFFFFFFu, 0u) << std::hex << beside;
  // A new count swells the number to twice its size (in the panel's rows) and takes
  // the new value at its largest.
  auto bright = [&](const std::vector<uint32_t>& p) {
    int count = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint32_t c = p[static_cast<size_t>(y) * 800 + x];
        count += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200;
      }
    return count;
  };
  const std::vector<uint32_t> middle = draw(4, 8, 13);
  EXPECT_EQ(gui.GetShownCaged(), 4);
  EXPECT_GT(gui.GetPulseScale(), 1.9f);
  const std::vector<uint32_t> rest = draw(4, 8, 30);
  EXPECT_FALSE(gui.IsPulsing());
  EXPECT_GT(bright(middle), 3 * bright(rest));
}

using RabbitOnMeadowDeathTest = RabbitOnMeadow;

TEST_F(RabbitOnMeadowDeathTest, AClipNoStatePlaysIsFatal) {
  CRabbit& rabbit = NewRabbit(QVec3(0, 0, 2));
  rabbit.ForceState(CRabbit::STATE_JUMP);
  rabbit.ForceAnim(CRabbit::ANIM_IDLE2);
  EXPECT_DEATH(rabbit.Update(0.01f), "wrong rabbit animation in jump state!");
  // On its way into the cage every clip of the table has a way on; only one
  // outside it is fatal.
  rabbit.ForceState(CRabbit::STATE_JUMP_TO_SAFETY);
  rabbit.ForceAnim(CRabbit::ANIM_COUNT);
  EXPECT_DEATH(rabbit.Update(0.01f), "wrong rabbit animation in jump to safety state!");
}

}  // namespace
