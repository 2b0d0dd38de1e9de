// Archery's scene pieces on the stage over the sample meadow: the targets and
// their marks in the level, the apple shot, an arrow's flight, and Luna lifting,
// drawing, loosing and lowering the bow by scripted [Arrow] keys.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CVFS.h"
#include "resources/qwresource.h"
#include "scene/levelloader.h"
#include "scene/property.h"
#include "Ostrel_src/CModel.h"
#include "support/MiniGameBench.h"
#include "tests/minigames/archery/ArrowStage.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/LevelFiles.h"

namespace {

class ArrowScene : public CMiniGameBench {
 protected:
  void SetUp() override {
    CMiniGameBench::SetUp();
    if (HasFatalFailure())
      return;
    m_pStage = new CArrowStage;
    Manager()->RegisterMode(CArrowStage::NAME, m_pStage);
  }
  CArrowStage* EnterStage() {
    CArrowStage* stage = Enter<CArrowStage>(CArrowStage::NAME);
    EXPECT_NE(stage, nullptr);
    if (stage) {
      EXPECT_TRUE(stage->IsLoaded());
    }
    return stage;
  }
  static void ExpectNear(const QVec3& a, const QVec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
  }
  static bool Visible(CArrowGround& ground, int index) {
    CObj* target = ground.FindTargetObject(index);
    return target && target->m_bVisible;
  }

  CArrowStage* m_pStage = nullptr;
};

TEST_F(ArrowScene, TargetsReplaceTheirPlaceholdersAndOnlyTheCurrentOneShows) {
  CArrowStage* stage = EnterStage();
  ASSERT_NE(stage, nullptr);
  CArrowGround& ground = stage->Ground();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    auto* target = dynamic_cast<CArrowTarget*>(ground.FindTargetObject(i));
    ASSERT_NE(target, nullptr);
    EXPECT_NE(target->GetModel()->m_pModel->m_name.find(i == 3 ? "Apple.bmo" : "Target.bmo"), std::string::npos);
    ASSERT_NE(target->GetPropertySet(), nullptr);
    char index[4];
    std::snprintf(index, sizeof index, "%d", i);
    EXPECT_STREQ(target->GetPropertySet()->GetString("Target", ""), index);
    QVec3 position;
    ExpectNear(*target->GetPosition(&position), ArcheryTargetPlace(i).centre);
  }
  ground.ShowTarget(2);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Visible(ground, i), i == 2) << i;
  EXPECT_EQ(ground.GetCurrentTarget(), ground.FindTargetObject(2));

  // The marks of the current target; its matrix turned a quarter back about z.
  const SArcheryTargetPlace place = ArcheryTargetPlace(2);
  ExpectNear(ground.GetTargetPoint(CArrowGround::POINT_CENTRE), place.centre);
  ExpectNear(ground.GetTargetPoint(CArrowGround::POINT_LEFT), place.left);
  ExpectNear(ground.GetTargetPoint(CArrowGround::POINT_RIGHT), place.right);
  ExpectNear(ground.GetTargetPoint(CArrowGround::POINT_TOP), place.top);
  ExpectNear(ground.GetTargetPoint(CArrowGround::POINT_BOTTOM), place.bottom);
  ExpectNear(ground.GetTargetPoint(7), place.centre);
  QMatrix own, turned = ground.GetTargetMatrix();
  ground.FindTargetObject(2)->GetRotation(&own);
  // Row 1 (right) of the turned matrix is the target's own row 2 (forward) negated... or
  // its row 0 turned: compare through a point.
  QVec3 p(1, 0, 0), a, b;
  Vec3TransformNormal(&a, &p, &turned);
  QMatrix quarter;
  MatrixRotationZ(&quarter, -3.14159265f / 2);
  QVec3 q;
  Vec3TransformNormal(&q, &p, &own);
  Vec3TransformNormal(&b, &q, &quarter);
  ExpectNear(a, b, 1e-5f);
  ExpectNear(ground.GetArrowStart(), ArcheryArrowStart());

  // An index above 3 changes nothing.
  ground.ShowTarget(4);
  EXPECT_EQ(ground.GetTarget(), 2);
  EXPECT_TRUE(Visible(ground, 2));
  ground.ShowTarget(-1);
  EXPECT_TRUE(Visible(ground, 2));
}

TEST_F(ArrowScene, AfterTheAppleShotEveryTargetHidesUntilTheNextShow) {
  CArrowStage* stage = EnterStage();
  ASSERT_NE(stage, nullptr);
  CArrowGround& ground = stage->Ground();
  ground.ShowTarget(3);
  ground.ShootApple();
  EXPECT_TRUE(ground.IsAppleShot());
  Run(30);
  for (int i = 0; i < 4; ++i)
    EXPECT_FALSE(Visible(ground, i)) << i;
  // The apple plays where the apple target stood.
  QVec3 apple, placed;
  ground.GetAnimatedApple()->GetPosition(&apple);
  ground.FindTargetObject(3)->GetPosition(&placed);
  ExpectNear(apple, placed);
  ground.ShowTarget(0);
  EXPECT_TRUE(Visible(ground, 0));
  EXPECT_TRUE(ground.IsAppleShot());
  ground.ClearAppleShot();
  EXPECT_FALSE(ground.IsAppleShot());

  // The fade locks the current target's alpha and draws it twice, until it ends.
  ground.BeginTargetFade();
  ground.SetTargetAlpha(40);
  EXPECT_TRUE(ground.GetCurrentTarget()->m_bDrawTwice);
  EXPECT_TRUE(ground.GetCurrentTarget()->m_bAlphaLocked);
  EXPECT_EQ(ground.GetCurrentTarget()->m_uAlpha, 40);
  ground.EndTargetFade();
  EXPECT_FALSE(ground.GetCurrentTarget()->m_bDrawTwice);
  EXPECT_FALSE(ground.GetCurrentTarget()->m_bAlphaLocked);
}

TEST_F(ArrowScene, AMissingMarkGivesTheOriginAndAMissingTargetLeavesTheFadeAlone) {
  ASSERT_NE(EnterStage(), nullptr);
  // A level of target 1 alone, without its bottom mark and without a shooting mark.
  SLevelScene level;
  level.clones.push_back({"Target", 1, "target1", true, true, LevelMatrix(10, 20, 30), {{"Target", "1"}}});
  level.dummies.push_back({2, "", LevelMatrix(10, 20, 30), {{"TargetCenter", "0"}, {"Target", "1"}}});
  level.dummies.push_back({3, "", LevelMatrix(10, 20, 40), {{"TargetBorder", "Top"}, {"Target", "1"}}});
  const std::string file = g_pFileOpener->GetFullPath(CArrowGround::LEVEL_FILE);
  const std::string away = file + ".away";
  ASSERT_EQ(std::rename(file.c_str(), away.c_str()), 0);
  {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    const std::string bytes = WriteBlv(level);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  CQWCamera camera;
  CLightPair lights;
  CArrowGround ground(&camera, &lights);
  ground.Load();
  ground.Activate();
  std::remove(file.c_str());
  ASSERT_EQ(std::rename(away.c_str(), file.c_str()), 0);

  // No target 0: the fade operations do nothing.
  ground.ShowTarget(0);
  EXPECT_EQ(ground.GetCurrentTarget(), nullptr);
  ground.BeginTargetFade();
  ground.SetTargetAlpha(10);
  ExpectNear(ground.GetTargetPoint(CArrowGround::POINT_CENTRE), QVec3(0, 0, 0));
  ground.ShowTarget(1);
  ASSERT_NE(ground.GetCurrentTarget(), nullptr);
  ExpectNear(ground.GetTargetPoint(CArrowGround::POINT_CENTRE), QVec3(10, 20, 30));
  ExpectNear(ground.GetTargetPoint(CArrowGround::POINT_TOP), QVec3(10, 20, 40));
  ExpectNear(ground.GetTargetPoint(CArrowGround::POINT_BOTTOM), QVec3(0, 0, 0));
  ExpectNear(ground.GetArrowStart(), QVec3(0, 0, 0));
  const QMatrix start = ground.GetArrowStartMatrix();
  EXPECT_EQ(start._11, 1);
  EXPECT_EQ(start._22, 1);
  EXPECT_EQ(start._12, 0);
}

TEST_F(ArrowScene, AnArrowFliesOnlyWhenNockedAndStillAndAMissFliesOnToTwiceTheDistance) {
  CArrowStage* stage = EnterStage();
  ASSERT_NE(stage, nullptr);
  const QVec3 start(0, 0, 10), target(0, 100, 10);
  struct {
    bool hit;
    QVec3 atOne, atTwo;
  } cases[] = {{true, target, target}, {false, target, QVec3(0, 200, 10)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hit);
    CArrow arrow;
    arrow.SetStart(start);
    arrow.Launch(target, c.hit);  // not nocked
    EXPECT_FALSE(arrow.IsFlying());
    arrow.SetNocked(true);
    arrow.Launch(target, c.hit);
    ASSERT_TRUE(arrow.IsFlying());
    EXPECT_FALSE(arrow.IsNocked());
    arrow.SetNocked(true);
    arrow.Launch(QVec3(500, 0, 0), c.hit);  // flying: ignored
    for (int i = 0; i < 32; ++i)
      arrow.Update(1.0f / 64);
    EXPECT_NEAR(arrow.GetFlightFraction(), 0.5f, 1e-4f);
    ExpectNear(arrow.GetPosition(), QVec3(0, 50, 10), 1e-3f);
    for (int i = 0; i < 31; ++i)
      arrow.Update(1.0f / 64);
    EXPECT_FALSE(arrow.HasArrived());
    arrow.Update(1.0f / 64);
    EXPECT_TRUE(arrow.HasArrived());
    ExpectNear(arrow.GetPosition(), c.atOne, 1e-2f);
    EXPECT_EQ(arrow.IsFlying(), !c.hit);
    for (int i = 0; i < 64; ++i)
      arrow.Update(1.0f / 64);
    EXPECT_FALSE(arrow.IsFlying());
    ExpectNear(arrow.GetPosition(), c.atTwo, 1e-2f);
    QVec3 model;
    ExpectNear(*static_cast<CAnimatedObj&>(arrow).GetPosition(&model), c.atTwo, 1e-2f);
  }
}

TEST_F(ArrowScene, TheBowSoundsOncePerLiftAndLowersAtOnceWhenLetGo) {
  CArrowStage* stage = EnterStage();
  ASSERT_NE(stage, nullptr);
  CArrowLuna& luna = stage->Luna();
  ASSERT_TRUE(luna.IsLoaded());
  ClearSounds();
  SetDrawing(false);  // no check reads a frame
  // Out of turn: nothing.
  luna.Release();
  luna.Relax();
  EXPECT_EQ(luna.GetState(), CArrowLuna::STATE_IDLE);

  // The lift takes 1 s; the sound at three quarters of it, once.
  Script().Hold("Arrow", "AimFire", 0, 100);
  Run(44);
  EXPECT_EQ(luna.GetState(), CArrowLuna::STATE_LIFTING);
  EXPECT_EQ(Sounds().Count("ArrowWorld\\Sounds\\DrawTheBow"), 0);
  luna.DrawBow();  // lifting already: nothing
  EXPECT_EQ(luna.GetClip(), CArrowLuna::CLIP_LIFT_BOW);
  Run(4);
  EXPECT_EQ(Sounds().Count("ArrowWorld\\Sounds\\DrawTheBow"), 1);
  EXPECT_EQ(Sounds().CountLooping("ArrowWorld\\Sounds\\DrawTheBow"), 0);
  Run(30);
  EXPECT_EQ(luna.GetState(), CArrowLuna::STATE_DRAWN);
  EXPECT_EQ(luna.GetClip(), CArrowLuna::CLIP_BREATH_READY);
  EXPECT_EQ(Sounds().Count("ArrowWorld\\Sounds\\DrawTheBow"), 1);
  // The nock point lies at Luna's right hand, near her shooting mark.
  const QVec3 nock = luna.GetArrowPosition(), mark = ArcheryArrowStart();
  EXPECT_LT(std::hypot(nock.x - mark.x, nock.y - mark.y), 15);
  EXPECT_NEAR(nock.z, mark.z + 37, 3);

  // Loosed: the loose (0.5 s), the lowering (0.5 s) without the arrow on the bow, breathing.
  Run(23);
  EXPECT_EQ(luna.GetState(), CArrowLuna::STATE_LOOSING);
  ASSERT_TRUE(RunUntil([&] { return luna.GetState() == CArrowLuna::STATE_LOWERING; }, 40));
  ASSERT_TRUE(RunUntil([&] { return luna.GetState() == CArrowLuna::STATE_IDLE; }, 40));
  EXPECT_EQ(luna.GetClip(), CArrowLuna::CLIP_BREATH);

  // A second lift sounds again; let go while lifting, she breathes on the next update.
  ResetScript();
  Script().Hold("Arrow", "AimFire", 0, 50);
  Run(51);
  EXPECT_EQ(Sounds().Count("ArrowWorld\\Sounds\\DrawTheBow"), 2);
  EXPECT_EQ(Sounds().CountLooping("ArrowWorld\\Sounds\\DrawTheBow"), 0);  // each lift plays it once
  EXPECT_EQ(luna.GetState(), CArrowLuna::STATE_LOWERING);
  CAnimRes* lower = FindResource<CAnimRes>(CResManager::GROUP_ANIM, "bow_lower_bow");
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(luna.GetBow()->GetModel()->GetPlayMode(lower->m_pAnimator), PLAY_BACKWARD);
  Run(1);
  EXPECT_EQ(luna.GetState(), CArrowLuna::STATE_IDLE);
  EXPECT_EQ(luna.GetClip(), CArrowLuna::CLIP_BREATH);
}

TEST_F(ArrowScene, IdleVariationsComeEveryFiveToTenSecondsAndGoBackToBreathing) {
  CArrowStage* stage = EnterStage();
  ASSERT_NE(stage, nullptr);
  CArrowLuna& luna = stage->Luna();
  const float first = luna.GetNextIdle();
  EXPECT_GE(first, 5.0f);
  EXPECT_LE(first, 10.0f);
  ASSERT_TRUE(RunUntil([&] { return luna.GetClip() != CArrowLuna::CLIP_BREATH; }, 660));
  EXPECT_TRUE(luna.GetClip() == CArrowLuna::CLIP_WAIT || luna.GetClip() == CArrowLuna::CLIP_WAIT2);
  // The timer runs from the stage's activation, before the bench's entry ends.
  EXPECT_LE(static_cast<float>(FrameIndex()) / 60, first + 0.05f);
  // A variation of 1.5 s, then breathing again.
  Run(95);
  EXPECT_EQ(luna.GetClip(), CArrowLuna::CLIP_BREATH);
}

using ArrowSceneDeathTest = ArrowScene;

TEST_F(ArrowSceneDeathTest, AnUnreadableOutfitFileIsFatal) {
  ASSERT_NE(EnterStage(), nullptr);
  const std::string file = g_pFileOpener->GetFullPath("DressingLuna\\Config\\cloth_models.xml");
  ASSERT_EQ(std::rename(file.c_str(), (file + ".away").c_str()), 0);
  EXPECT_EXIT(
      {
        CArrowLuna luna;
        luna.Load();
      },
      testing::ExitedWithCode(1), "ArrowLuna:449> Could not load girl models");
  ASSERT_EQ(std::rename((file + ".away").c_str(), file.c_str()), 0);
}

}  // namespace
