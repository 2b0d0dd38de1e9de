// Luna with the bat played on the stage by scripted [HitIt] keys: the striking
// moment of a swing, lowering the bat when the key is let go too early, the
// sparkles and the flash, the drawn trail and the robot's shadow, and the fatal
// error of an unreadable outfit file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CVFS.h"
#include "minigames/common/CBlobShadow.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "support/MiniGameBench.h"
#include "tests/minigames/hitit/HitItStage.h"

namespace {

// Dark but not black, so that light added over it shows as a rise in each channel, while a pixel
// nothing touched can still be compared exactly.
constexpr uint32_t kDark = 0xFF202020u;
constexpr uint32_t kGrey = 0xFF808080u;

class HitItLuna : public CHitItStageBench {
 protected:
  CHitItLuna& Luna() { return m_pStage->Luna(); }
  // Read from the clip set, not from the state, so a test can compare the phase of one frame with
  // that of the next.
  float SwingPhase() { return Luna().GetClips().GetPhase(CHitItLuna::SET_HIT); }
  // Pixel of a world point under the stage camera.
  static std::pair<int, int> Project(CQWCamera& camera, const QVec3& p) {
    // Row vector times matrix, so the translation sits in the fourth row. Depth is left out
    // because only the pixel is wanted. After the division by w, x runs from -1 to 1 over 800
    // pixels and y is turned over, as rows count downwards: a point on the view axis gives (400,
    // 300). The point must lie in front of the camera.
    const QMatrix& m = camera.GetViewProjection();
    const float x = p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41;
    const float y = p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42;
    const float w = p.x * m._14 + p.y * m._24 + p.z * m._34 + m._44;
    return {static_cast<int>((x / w + 1) / 2 * 800), static_cast<int>((1 - y / w) / 2 * 600)};
  }
  // The frame is 800 pixels wide, row after row. Nothing checks the bounds, so the point must fall
  // inside the picture.
  static uint32_t At(const std::vector<uint32_t>& pixels, std::pair<int, int> at) {
    return pixels[static_cast<size_t>(at.second) * 800 + static_cast<size_t>(at.first)];
  }
  // Shift 16 is red, 8 green and 0 blue. The result is signed so that the tests can add and
  // subtract margins without wrapping.
  static int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }
  static void Clear(uint32_t colour) {
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, colour, 0.0f, 0);
  }
};

TEST_F(HitItLuna, ASwingStrikesOnceInTheFirstFramePastPhaseOneFifth) {
  ASSERT_NE(EnterStage(), nullptr);
  // The key is down for the first 45 frames, so the run below ends with the bat raised and the key
  // still held; the frame after it is the first without the key and begins the swing.
  Script().Hold("HitIt", "Hit", 0, 45);  // raising takes 0.5 s
  Run(45);
  ASSERT_EQ(Luna().GetState(), CHitItLuna::STATE_RAISED);
  EXPECT_TRUE(Luna().GetSparkles().IsEmitting());
  Run(1);  // released
  ASSERT_EQ(Luna().GetState(), CHitItLuna::STATE_SWINGING);
  int strikes = 0;
  // Phase of the previous frame. The strike belongs to the one step that crosses 0.2: going from
  // 0.19 to 0.21 strikes, going on to 0.23 does not, since the earlier phase is then past the
  // mark.
  float before = SwingPhase();
  bool burst = false;
  // The frame limit ends the loop if the swing never does; the state check after it then fails
  // instead of the test hanging.
  while (Luna().GetState() == CHitItLuna::STATE_SWINGING && FrameIndex() < 200) {
    Step();
    const float phase = SwingPhase();
    if (Luna().IsAtStrikeMoment()) {
      ++strikes;
      EXPECT_GT(phase, 0.2f);
      EXPECT_LE(before, 0.2f);
    }
    // Around the strike the sparkles come ten at a time with no pause between emissions. The flag
    // proves that some frame fell into this window, as otherwise these checks could pass without
    // having run.
    if (phase >= 0.15f && phase < 0.25f) {
      burst = true;
      EXPECT_EQ(Luna().GetSparkles().GetPerEmission(), 10);
      EXPECT_EQ(Luna().GetSparkles().GetInterval(), 0.0f);
    }
    before = phase;
  }
  EXPECT_EQ(strikes, 1);
  EXPECT_TRUE(burst);
  // The swing over: idle, the sparkles stopped; the robot was not in reach.
  EXPECT_EQ(Luna().GetState(), CHitItLuna::STATE_IDLE);
  EXPECT_EQ(Luna().GetAnim(), CHitItLuna::SET_BREATH);
  EXPECT_FALSE(Luna().GetSparkles().IsEmitting());
  EXPECT_EQ(m_pStage->m_iLaunches, 0);
}

TEST_F(HitItLuna, LettingGoBeforeTheBatIsUpLowersItBackwardsAtOnce) {
  ASSERT_NE(EnterStage(), nullptr);
  // Drops what was recorded while entering the stage, so the check at the end sees only sounds
  // started by this attempt.
  ClearSounds();
  Script().Hold("HitIt", "Hit", 0, 10);
  Run(10);
  ASSERT_EQ(Luna().GetState(), CHitItLuna::STATE_RAISING);
  Run(1);
  EXPECT_EQ(Luna().GetState(), CHitItLuna::STATE_IDLE);
  EXPECT_EQ(Luna().GetAnim(), CHitItLuna::SET_PREPARES);
  // The bat is a model with a clip of its own, so its direction is checked apart from Luna's: her
  // state is idle at once while the bat is still on its way down.
  CModelInstance* bat = Luna().GetBat()->GetModel();
  CAnimRes* raise = FindResource<CAnimRes>(CResManager::GROUP_ANIM, "bita_hit_prepares");
  ASSERT_NE(raise, nullptr);
  EXPECT_EQ(bat->GetPlayMode(raise->m_pAnimator), PLAY_BACKWARD);
  EXPECT_FALSE(Luna().GetSparkles().IsEmitting());
  // Long enough to show that the lowering does not turn into a swing later.
  Run(60);
  EXPECT_EQ(Luna().GetState(), CHitItLuna::STATE_IDLE);
  EXPECT_TRUE(Sounds().starts.empty());
}

TEST_F(HitItLuna, SparklesStartWhatIsFreeAndTheFlashRunsItsLife) {
  CHitItStage* stage = EnterStage();
  ASSERT_NE(stage, nullptr);
  CBatSparkles sparkles;
  ASSERT_TRUE(sparkles.Create(15, &stage->Camera()));
  sparkles.SetSegment(QVec3(0, 0, 40), QVec3(10, -10, 60));
  sparkles.SetRadius(3);
  // With no interval each update emits, so two updates ask for twenty particles out of a pool of
  // fifteen.
  sparkles.SetInterval(0);
  sparkles.SetPerEmission(10);
  sparkles.SetRiseFraction(0.02f);
  sparkles.Start();
  sparkles.Update(1.0f / 60);
  EXPECT_EQ(sparkles.CountAlive(), 10);
  sparkles.Update(1.0f / 60);
  EXPECT_EQ(sparkles.CountAlive(), 15);  // only five were free
  EXPECT_EQ(sparkles.GetParticle(14).GetRiseFraction(), 0.02f);

  CSparkleParticle& flash = sparkles.GetFlash();
  sparkles.Flash();
  ASSERT_TRUE(flash.IsAlive());
  EXPECT_EQ(flash.GetPosition(), QVec3(10, -10, 60));
  sparkles.Update(0.2f);
  sparkles.Flash();  // still alive: not restarted
  EXPECT_NEAR(flash.GetAge(), 0.2f, 1e-6f);
  // The emitter's update ages the flash too: 0.2 s and 0.3 s make 0.5 s, by which its life is over
  // and it may start again from age zero.
  sparkles.Update(0.3f);
  EXPECT_FALSE(flash.IsAlive());
  sparkles.Flash();
  EXPECT_TRUE(flash.IsAlive());
  EXPECT_EQ(flash.GetAge(), 0.0f);

  // Without "hit-flash" the sparkles are not ready.
  CBatSparkles none;
  EXPECT_FALSE(none.Create(5, nullptr));
  none.Start();
  none.Update(1);
  EXPECT_EQ(none.CountAlive(), 0);
}

TEST_F(HitItLuna, AParticleSwellsToItsPeakAtTheRiseFractionAndFadesAfter) {
  CHitItStage* stage = EnterStage();
  ASSERT_NE(stage, nullptr);
  CTexRes* star = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "star");
  ASSERT_NE(star, nullptr);
  // Lifetime 2 s, rise 0.25, sizes 1.5 and 3.
  struct {
    float seconds;
    float size;
    int alpha;
  } cases[] = {{0.25f, 3 * std::sin(0.7853982f), 90},
               {0.5f, 3, 128},
               {1.25f, 1.5f + 1.5f * (1 - std::sin(0.7853982f)), 37},
               {2, 1.5f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    // A new particle for each case, brought to its age in a single update, so size and alpha must
    // follow from the age and not from the number of steps.
    CSparkleParticle p;
    ASSERT_TRUE(p.Init(star->m_pTexture, &stage->Camera()));
    p.SetSizes(1.5f, 3);
    p.SetLifetime(2);
    p.SetLifetime(-1);       // ignored
    // The rise of 0.25 that the cases count on is the particle's own default, which this refused
    // value must leave in place.
    p.SetRiseFraction(1.5f);  // ignored
    p.Start();
    p.Update(c.seconds);
    EXPECT_NEAR(p.GetSize(), c.size, 1e-4f);
    EXPECT_EQ(p.GetAlpha(), c.alpha);
    EXPECT_EQ(p.IsAlive(), c.seconds < 2);
  }
}

TEST_F(HitItLuna, ABatWithoutXExtentStillSpreadsItsSparkles) {
  CHitItStage* stage = EnterStage();
  ASSERT_NE(stage, nullptr);
  CBatSparkles sparkles;
  ASSERT_TRUE(sparkles.Create(4, &stage->Camera()));
  // The segments are (0, 10, 20) and (0, 0, 0). Both across vectors must still be of unit length
  // and square to each other, where dividing by the x extent or by the length would give NaN.
  for (const QVec3& tip : {QVec3(0, 10, 60), QVec3(0, 0, 40)}) {  // no x extent; no length
    sparkles.SetSegment(QVec3(0, 0, 40), tip);
    const QVec3 a = sparkles.GetAcross1(), b = sparkles.GetAcross2();
    EXPECT_NEAR(Vec3Length(&a), 1, 1e-5f);
    EXPECT_NEAR(Vec3Length(&b), 1, 1e-5f);
    const QVec3 s = tip - QVec3(0, 0, 40);
    EXPECT_NEAR(Vec3Dot(&a, &s), 0, 1e-4f);
    EXPECT_NEAR(Vec3Dot(&b, &s), 0, 1e-4f);
    EXPECT_NEAR(Vec3Dot(&a, &b), 0, 1e-4f);
    const QVec3 spawn = sparkles.RandomSpawnPoint();
    EXPECT_FALSE(std::isnan(spawn.x) || std::isnan(spawn.y) || std::isnan(spawn.z));
  }
}

TEST_F(HitItLuna, TheTrailIsAddedOverADarkFrame) {
  CHitItStage* stage = EnterStage();
  ASSERT_NE(stage, nullptr);
  CBatSparkles sparkles;
  ASSERT_TRUE(sparkles.Create(1, &stage->Camera()));
  CSparkleParticle& p = sparkles.GetParticle(0);
  p.SetPosition(stage->m_vLookAt);
  // Without acceleration the particle stays at the look-at point, so its centre can be found again
  // by projecting that point.
  p.SetAcceleration(QVec3(0, 0, 0));
  p.SetSizes(10, 10);
  p.Start();
  p.Update(0.5f);  // the peak: alpha 128
  const std::vector<uint32_t> frame = DrawnFrame([&] {
    Clear(kDark);
    stage->Camera().MakeCurrent();
    sparkles.Render();
  });
  ASSERT_FALSE(frame.empty());
  const uint32_t centre = At(frame, Project(stage->Camera(), stage->m_vLookAt));
  // The star's yellow added to the dark grey: every channel grows, blue the least.
  EXPECT_GT(Channel(centre, 16), Channel(kDark, 16) + 100) << std::hex << centre;
  EXPECT_GT(Channel(centre, 8), Channel(kDark, 8) + 80) << std::hex << centre;
  EXPECT_GT(Channel(centre, 0), Channel(kDark, 0)) << std::hex << centre;
  EXPECT_LT(Channel(centre, 0), Channel(centre, 16)) << std::hex << centre;
  // A corner far from the star keeps the cleared colour exactly, so the gain at the centre comes
  // from the particle and not from the whole frame.
  EXPECT_EQ(At(frame, {20, 20}), kDark);
}

TEST_F(HitItLuna, TheRobotsShadowLiesOnItsPlane) {
  // Set before the stage is entered. The eye looks down at 45 degrees, so the ground in front of
  // the robot is in view.
  m_pStage->m_vEye = QVec3(20, -200, 200);
  m_pStage->m_vLookAt = QVec3(20, 0, 0);
  CHitItStage* stage = EnterStage();
  ASSERT_NE(stage, nullptr);
  CHitItRobot& robot = stage->Robot();
  const std::vector<uint32_t> frame = DrawnFrame([&] {
    Clear(kGrey);
    stage->Camera().MakeCurrent();
    robot.Render();
  });
  ASSERT_FALSE(frame.empty());
  EXPECT_EQ(robot.GetShadow()->GetCenter().z, 0.5f);  // home height + 0.5
  // Inside the square of half side 10, clear of the body: darker than the ground.
  const uint32_t in = At(frame, Project(stage->Camera(), QVec3(20, -8, 0.5f)));
  EXPECT_LT(Channel(in, 16), Channel(kGrey, 16) - 20) << std::hex << in;
  EXPECT_EQ(At(frame, Project(stage->Camera(), QVec3(20, -14, 0.5f))), kGrey);
  EXPECT_EQ(At(frame, Project(stage->Camera(), QVec3(33, 0, 0.5f))), kGrey);
}

using HitItLunaDeathTest = HitItLuna;

// Googletest runs suites whose names end in DeathTest before the others.
TEST_F(HitItLunaDeathTest, AnUnreadableOutfitFileIsFatal) {
  ASSERT_NE(EnterStage(), nullptr);
  // The suite's own copy of the game: the file is put back after the death.
  const std::string file = g_pFileOpener->GetFullPath("DressingLuna\\Config\\cloth_models.xml");
  // Moved away only after the stage is entered, because Luna's outfit is read on entering too.
  ASSERT_EQ(std::rename(file.c_str(), (file + ".away").c_str()), 0);
  CQWCamera camera;
  // The block runs in a child process, so its exit does not end the suite. A mismatch here does
  // not leave the test either, so the file is still put back below.
  EXPECT_EXIT(
      {
        CHitItLuna luna;
        luna.Load(&camera);
      },
      testing::ExitedWithCode(1), "HitItLuna:516> Could not load girl models");
  ASSERT_EQ(std::rename((file + ".away").c_str(), file.c_str()), 0);
}

}  // namespace
