// The main camera's matrices, keys, screen ray and view volume.
#include "scene/maincamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene/InputTestSupport.h"

namespace {

void ExpectVecMainCamera(const QVec3& got, const QVec3& want, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

class MainCamera : public InputTest {};

// Depth here is 1 / distance along the view: 4 units away gives 0.25 and 1 unit gives 1, so nearer
// points have larger depth.
TEST_F(MainCamera, ProjectsWithReverseDepthAndItsHalfAngle) {
  CMainCamera camera;
  camera.SetEye(QVec3(0, 0, 0));
  camera.SetLookAt(QVec3(0, 10, 0));
  ExpectVecMainCamera(camera.GetForward(), QVec3(0, 1, 0));
  ExpectVecMainCamera(camera.GetRight(), QVec3(1, 0, 0));
  ExpectVecMainCamera(camera.GetUpAxis(), QVec3(0, 0, -1));  // the record keeps the up axis negated
  // The angle is used whole in the tangent, not halved, which makes it half the vertical view
  // angle. Horizontal scale is this value divided by the 800 by 600 aspect.
  const float c = 1.0f / std::tan(0.31415927f);
  struct Case {
    QVec3 point;
    float x, y, depth;
  } cases[] = {{{0, 4, 0}, 0, 0, 0.25f}, {{1, 2, 0}, c / (800.0f / 600) / 2, 0, 0.5f}, {{0, 1, 1}, 0, c, 1.0f}};
  for (const Case& k : cases) {
    QVec4 clip;
    Vec3TransformVec4(&clip, &k.point, &camera.GetViewProjection());
    EXPECT_NEAR(clip.x / clip.w, k.x, 1e-4f);
    EXPECT_NEAR(clip.y / clip.w, k.y, 1e-4f);
    EXPECT_NEAR(clip.z / clip.w, k.depth, 1e-6f);
  }
  // Split mode 1 doubles the vertical scale: the point that landed at c now lands at 2c.
  camera.SetSplitMode(1);
  QVec4 clip;
  const QVec3 above(0, 1, 1);
  Vec3TransformVec4(&clip, &above, &camera.GetViewProjection());
  EXPECT_NEAR(clip.y / clip.w, 2 * c, 1e-4f);
}

// The steps build on one camera, so their order matters. Speed starts at 20: W moves eye and
// target together by 20 x 5 = 100, D shifts by 20 / 2 = 10, and E raises the speed to 21.
TEST_F(MainCamera, KeysMoveAndChangeSpeedAndFieldOfView) {
  CMainCamera camera;
  camera.SetEye(QVec3(0, 0, 0));
  camera.SetLookAt(QVec3(0, 10, 0));
  g_fDeltaTime = 0.1f;  // step 5
  Keys({'W'});
  camera.Control();
  ExpectVecMainCamera(camera.GetEye(), QVec3(0, 100, 0));
  ExpectVecMainCamera(camera.GetLookAt(), QVec3(0, 110, 0));
  Keys({'D'}, {'W'});
  camera.Control();
  ExpectVecMainCamera(camera.GetEye(), QVec3(10, 100, 0));  // half the speed, not scaled by time
  Keys({'E'}, {'D'});
  camera.Control();
  EXPECT_EQ(camera.GetSpeed(), 21);
  Keys({});  // still held at the next poll
  camera.Control();
  EXPECT_EQ(camera.GetSpeed(), 21) << "fresh presses only";
  Keys({'V'}, {'E'});
  camera.Control();
  EXPECT_NEAR(camera.GetFov(), 0.32415927f, 1e-6f);
  // Thirty steps down from 21 would pass zero, so this shows that the speed stops at 0.
  for (int i = 0; i < 30; ++i)
    camera.SpeedDown();
  EXPECT_EQ(camera.GetSpeed(), 0);
}

// The first Control call runs with the cursor at the centre of the view, so the later 50 pixel
// offset is the whole drag.
TEST_F(MainCamera, MouseDragTurnsButNotInAFrameWithoutTime) {
  CMainCamera camera;
  camera.SetEye(QVec3(0, 0, 0));
  camera.SetLookAt(QVec3(0, 10, 0));
  m_Cursor.MoveClient(400, 300);
  Keys({PLAT_VK_LBUTTON});
  camera.Control();
  m_Cursor.MoveClient(450, 300);
  g_fDeltaTime = 0;
  Keys({});
  camera.Control();
  ExpectVecMainCamera(camera.GetForward(), QVec3(0, 1, 0));
  EXPECT_EQ(m_Cursor.Client().x, 400);
  // The frame without time still put the cursor back at x 400, so the offset has to be made again.
  m_Cursor.MoveClient(450, 300);
  g_fDeltaTime = 0.0001f;  // 0.2 radians per pixel: a clear turn
  camera.Control();
  // 50 pixels at 0.2 radians make 10 radians, and sin 10 is about -0.54. Only the size is checked,
  // so the turning direction is not fixed here.
  EXPECT_GT(std::fabs(camera.GetForward().x), 0.1f);
  EXPECT_NEAR(camera.GetForward().z, 0, 1e-4f) << "a horizontal drag only yaws";
}

TEST_F(MainCamera, ScreenRayAndViewVolume) {
  CMainCamera camera;
  camera.SetEye(QVec3(0, 0, 0));
  camera.SetLookAt(QVec3(0, 10, 0));
  QVec3 origin, direction;
  // 2048, 2048 is the middle of the screen, and the ray starts one unit ahead of the eye rather
  // than at it.
  camera.GetScreenRay(2048, 2048, &origin, &direction);
  ExpectVecMainCamera(origin, QVec3(0, 1, 0));
  ExpectVecMainCamera(direction, QVec3(0, 1, 0));
  camera.GetScreenRay(2048, 2176, &origin, &direction);
  EXPECT_LT(direction.z, 0) << "the bottom of the screen looks down";

  CViewVolume& volume = camera.GetViewVolume();
  // The up axis is negated again because the camera stores it reversed, while the volume is built
  // from the true up. The last two arguments are the near and far distances, which reject the
  // points at 0.5 and 150.
  volume.Build(camera.GetEye(), camera.GetForward(), camera.GetRight(), -camera.GetUpAxis(), 1, 100);
  struct Case {
    QVec3 point;
    bool inside;
  } cases[] = {{{0, 50, 0}, true}, {{0, 0.5f, 0}, false}, {{0, 150, 0}, false}, {{60, 50, 0}, false},
               {{0, 50, -40}, false}, {{0, 50, 10}, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(volume.IsPointInside(QVec4(c.point, 1)), c.inside) << c.point.x << " " << c.point.y << " " << c.point.z;
  }
  // Starting from 0 lets the next check show that a sphere inside the volume writes -1, while a
  // rejected one writes the index of the plane that failed.
  int plane = 0;
  EXPECT_TRUE(volume.IsSphereInside(QVec3(0, 50, 0), 5, &plane));
  EXPECT_EQ(plane, -1);
  EXPECT_FALSE(volume.IsSphereInside(QVec3(0, 200, 0), 5, &plane));
  EXPECT_EQ(plane, 1) << "beyond the far plane";
  // The centre lies 2 units past the far distance of 100, less than the radius of 5, so part of
  // the sphere still reaches in.
  EXPECT_TRUE(volume.IsSphereInside(QVec3(0, 102, 0), 5, &plane)) << "touching counts as inside";
  // The same class serves the chunk-box test of scene files.
  EXPECT_TRUE(FrustumTestBox(volume, QVec3(1, 51, 1), QVec3(-1, 49, -1)));
  EXPECT_FALSE(FrustumTestBox(volume, QVec3(1, -10, 1), QVec3(-1, -12, -1))) << "behind the eye";
}

}  // namespace
