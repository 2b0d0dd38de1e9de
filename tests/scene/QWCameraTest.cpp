// The camera: lazy matrices, the reverse-depth projection, corner rays and the
// current-camera rule.
#include "scene/qwcamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/GameServices.h"

namespace {

// Pushes world points through a camera's combined matrix and checks where they land in clip space,
// along with the camera's axes, corner rays and dirty flags. Setters only mark the view or the
// projection dirty; the getters, or Update, recompute when needed. Two pieces of state live
// outside any one camera: the widescreen switch, which the fixture turns off after each test, and
// the current-camera pointer, which construction, destruction and MakeCurrent change.
QVec4 Clip(CQWCamera& camera, QVec3 point) {
  QVec4 out;
  Vec3TransformVec4(&out, &point, &camera.GetViewProjection());
  return out;
}

class QWCamera : public testing::Test {
 protected:
  // The switch outlives the test's cameras; left on, it would change the scales that later tests
  // expect.
  void TearDown() override { SetWidescreen(false); }
};

TEST_F(QWCamera, ReverseDepthWithoutFarPlane) {
  CQWCamera camera;
  // Depth is 1 / distance and w is the distance itself: 2 ahead gives 0.5, 10000 ahead gives
  // 0.0001. Depth nears 0 without reaching it, and a point closer than 1 gets a depth above 1.
  struct Case {
    float ahead, depth;
  } cases[] = {{1, 1.0f}, {2, 0.5f}, {10000, 0.0001f}, {0.5f, 2.0f}};
  for (const Case& c : cases) {
    QVec4 clip = Clip(camera, {0, c.ahead, 0});
    EXPECT_NEAR(clip.z / clip.w, c.depth, 1e-7f) << c.ahead;
    EXPECT_NEAR(clip.w, c.ahead, 1e-3f);
  }
  // Straight ahead is the centre of the view.
  QVec4 centre = Clip(camera, {0, 100, 0});
  EXPECT_NEAR(centre.x, 0, 1e-5f);
  EXPECT_NEAR(centre.y, 0, 1e-5f);
}

TEST_F(QWCamera, ProjectionScalesAndWidescreenIsLazy) {
  CQWCamera camera;
  // The vertical scale is 1 / tan(22.5 degrees) = 2.4142136, and the horizontal one is 0.8 times
  // that.
  EXPECT_NEAR(camera.GetViewProjection()._11, 1.9313709f, 1e-5f);
  EXPECT_NEAR(camera.GetViewProjection()._32, 2.4142136f, 1e-5f);  // world z is view y
  SetWidescreen(true);
  EXPECT_NEAR(camera.GetViewProjection()._11, 1.9313709f, 1e-5f);  // not dirty yet
  // Setting the field of view marks the projection dirty, and only then does the widescreen switch
  // take effect: 2.4142136 x 0.6 = 1.4485281.
  camera.SetFov(45);
  EXPECT_NEAR(camera.GetViewProjection()._11, 1.4485281f, 1e-5f);

  CQWCamera wide;
  wide.SetFov(60);  // top edge: clip y equals w
  // 57.735027 is 100 x tan(30 degrees), the top edge for 60 degrees. Widescreen is still on here,
  // so it leaves the projection's vertical scale alone.
  QVec4 top = Clip(wide, {0, 100, 57.735027f});
  EXPECT_NEAR(top.y, top.w, 1e-3f);
}

TEST_F(QWCamera, MatricesAreRecomputedLazily) {
  CQWCamera camera;
  EXPECT_TRUE(camera.IsMatrixDirty());
  camera.Update();
  EXPECT_FALSE(camera.IsMatrixDirty());
  EXPECT_FALSE(camera.IsProjectionDirty());
  camera.SetPosition({1, 2, 3});
  EXPECT_EQ(camera.GetPosition(), QVec3(1, 2, 3));
  EXPECT_TRUE(camera.IsMatrixDirty());
  // The position sits in the fourth row, so _42 is y. Reading the matrix clears its own flag only;
  // the projection stays dirty until it is needed.
  EXPECT_FLOAT_EQ(camera.GetMatrix()._42, 2);
  EXPECT_FALSE(camera.IsMatrixDirty());
  EXPECT_TRUE(camera.IsProjectionDirty());
  camera.SetFov(60);
  EXPECT_FALSE(camera.IsMatrixDirty());
  EXPECT_TRUE(camera.IsProjectionDirty());
  QVec3 target;
  // The target lies one unit ahead along the default +y direction: (1, 2, 3) + (0, 1, 0).
  EXPECT_EQ(*camera.GetTargetPoint(&target), QVec3(1, 3, 3));
  EXPECT_FLOAT_EQ(camera.GetSplitFactor(), 0.75f);
}

TEST_F(QWCamera, LookAtBuildsRightForwardUp) {
  CQWCamera camera;
  camera.SetPosition({10, 0, 0});
  camera.LookAt({10, 50, 0}, {0, 0, 1});
  QVec3 right, dir, up;
  EXPECT_EQ(*camera.GetRight(&right), QVec3(1, 0, 0));
  EXPECT_EQ(*camera.GetDirection(&dir), QVec3(0, 1, 0));
  EXPECT_EQ(*camera.GetUp(&up), QVec3(0, 0, 1));
  // Looking along -x from the origin: a point on -x is in the centre.
  CQWCamera turned;
  turned.LookAt({-5, 0, 0}, {0, 0, 1});
  QVec4 clip = Clip(turned, {-100, 0, 0});
  EXPECT_NEAR(clip.x / clip.w, 0, 1e-6f);
  EXPECT_NEAR(clip.z / clip.w, 0.01f, 1e-7f);
  // Right is forward x up: (-1, 0, 0) x (0, 0, 1) = (0, 1, 0).
  QVec4 right4 = Clip(turned, {-100, 10, 0});  // +y is to the right when facing -x
  EXPECT_GT(right4.x, 0);
}

TEST_F(QWCamera, CornerRays) {
  CQWCamera camera;
  QVec3 tl, tr, bl, br;
  camera.GetCornerRays(&tl, &tr, &bl, &br);
  // h is tan(22.5 degrees) and w is h x 4/3; dividing by n makes the rays unit length.
  const float h = 0.41421356f, w = 0.55228475f, n = std::sqrt(1 + h * h + w * w);
  EXPECT_NEAR(tl.x, -w / n, 1e-6f);
  EXPECT_NEAR(tl.y, 1 / n, 1e-6f);
  EXPECT_NEAR(tl.z, h / n, 1e-6f);
  EXPECT_NEAR(br.x, w / n, 1e-6f);
  EXPECT_NEAR(br.z, -h / n, 1e-6f);
  camera.GetCornerRays(nullptr, &tr, nullptr, nullptr);  // null outputs skipped
  EXPECT_NEAR(tr.x, w / n, 1e-6f);
  SetWidescreen(true);
  // Unlike the projection, the rays follow the switch at once, with no setter call between. Both
  // half extents grow by 4/3.
  camera.GetCornerRays(&tl, nullptr, nullptr, nullptr);
  const float hw = 0.55228475f, ww = 0.73637967f, nw = std::sqrt(1 + hw * hw + ww * ww);
  EXPECT_NEAR(tl.x, -ww / nw, 1e-6f);
  EXPECT_NEAR(tl.z, hw / nw, 1e-6f);
}

TEST_F(QWCamera, CurrentCameraRule) {
  ASSERT_EQ(CQWCamera::GetCurrent(), nullptr);  // every other test's cameras are gone
  {
    CQWCamera first;
    EXPECT_EQ(CQWCamera::GetCurrent(), &first);
    {
      // A new camera becomes current only when there is none, so neither this one nor the copy
      // below takes over from first.
      CQWCamera second;
      EXPECT_EQ(CQWCamera::GetCurrent(), &first);
      const CQWCamera copy(first);
      EXPECT_EQ(CQWCamera::GetCurrent(), &first);
      second.MakeCurrent();
      EXPECT_EQ(CQWCamera::GetCurrent(), &second);
    }
    // The current camera went away: the pointer does not dangle.
    EXPECT_EQ(CQWCamera::GetCurrent(), nullptr);
    CQWCamera third;
    EXPECT_EQ(CQWCamera::GetCurrent(), &third);
    // Locals are destroyed in reverse order: third goes while it is not current and leaves the
    // pointer alone, then first clears it.
    first.MakeCurrent();
  }
  EXPECT_EQ(CQWCamera::GetCurrent(), nullptr);
}

}  // namespace
