// The follow camera: behind the target with easing and wall pull-in, toward a fixed
// point, the ideal matrix and the snap.
#include "scene/followcamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Ostrel_src/CModelInstance.h"
#include "scene/qwcamera.h"

namespace {

constexpr float kInch = 39.37f;

void ExpectVecFollowCamera(const QVec3& got, const QVec3& want, float tolerance = 1e-2f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

QVec3 Row(const QMatrix& m, int r) { return QVec3(m.m[r][0], m.m[r][1], m.m[r][2]); }

QVec3 UnitFollowCamera(QVec3 v) {
  Vec3Normalize(&v, &v);
  return v;
}

QMatrix CameraAt(const QVec3& position, const QVec3& forward) {
  QMatrix m;
  MatrixIdentity(&m);
  m._21 = forward.x, m._22 = forward.y, m._23 = forward.z;
  m._41 = position.x, m._42 = position.y, m._43 = position.z;
  return m;
}

// A wall along the plane y = wallY: segments crossing it end there.
class CWallAtY : public CSegmentClipper {
 public:
  explicit CWallAtY(float y) : m_fY(y) {}
  void ClipSegment(QVec3* out, const QVec3& end, const QVec3& start) const override {
    *out = end;
    if ((start.y - m_fY) * (end.y - m_fY) < 0) {
      const float t = (m_fY - start.y) / (end.y - start.y);
      *out = QVec3(start.x + (end.x - start.x) * t, m_fY, end.z);
    }
  }
  float m_fY;
};

class FollowCamera : public testing::Test {
 protected:
  void SetUp() override {
    m_target.m_vPosition = QVec3(100, 50, 0);
    MatrixRotationZ(&m_target.m_mRotation, 3.14159265f / 2);  // facing -x: its +y turns to -x
  }
  // Look 1 m ahead and 1 m up, the eye 3 m behind and 2 m up, in the target's frame.
  CFollowCamera Make() { return CFollowCamera(QVec3(0, 1, 1), QVec3(0, -3, 2), &m_target); }
  // Where the behind routine wants the eye and the view direction.
  QVec3 EyeB() const { return m_target.m_vPosition + QVec3(3, 0, 2) * kInch; }
  QVec3 LookA() const { return m_target.m_vPosition + QVec3(-1, 0, 1) * kInch; }

  CModelInstance m_target{static_cast<CModel*>(nullptr)};
};

TEST_F(FollowCamera, FullSmoothingPutsTheCameraBehindTheTarget) {
  CFollowCamera follow = Make();
  QMatrix m = CameraAt(QVec3(0, -400, 300), QVec3(0, 1, 0));
  follow.Update(&m, 1.0f, 0.02f);  // R = 1
  ExpectVecFollowCamera(Row(m, 3), EyeB());
  const QVec3 d = UnitFollowCamera(LookA() - EyeB());
  ExpectVecFollowCamera(Row(m, 1), d, 1e-4f);
  const QVec3 z(0, 0, 1);
  QVec3 right;
  Vec3Cross(&right, &d, &z);
  ExpectVecFollowCamera(Row(m, 0), right, 1e-4f);
  EXPECT_LT(Row(m, 2).z, 0) << "the up row is built pointing down";
}

TEST_F(FollowCamera, WallPullsTheCameraInFrontOfIt) {
  CFollowCamera follow = Make();
  MatrixRotationZ(&m_target.m_mRotation, 0);  // facing +y: the eye is 3 m toward -y
  const CWallAtY wall(0);                     // between the target (y 50) and the eye (y 50 - 118)
  follow.SetCollisionMesh(&wall);
  QMatrix m = CameraAt(QVec3(100, -200, 100), QVec3(0, 1, 0));
  follow.Update(&m, 1.0f, 0.02f);
  EXPECT_NEAR(m._42, 0.0f, 1e-3f) << "pulled onto the wall";
  EXPECT_NEAR(m._41, 100.0f, 1e-3f);
  EXPECT_NEAR(m._43, 2 * kInch, 1e-2f);

  // Half smoothing: halfway from the eased point toward the wall.
  follow.SetCollisionMesh(nullptr);
  QMatrix free = CameraAt(QVec3(100, -200, 100), QVec3(0, 1, 0));
  QMatrix walled = free;
  follow.Update(&free, 0.5f, 0.02f);
  follow.SetCollisionMesh(&wall);
  follow.Update(&walled, 0.5f, 0.02f);
  ASSERT_LT(free._42, 0);
  EXPECT_NEAR(walled._42, free._42 * 0.5f, 1e-2f);
}

TEST_F(FollowCamera, ZeroSmoothingKeepsPositionAndDirection) {
  CFollowCamera follow = Make();
  const QVec3 position(10, 20, 30), forward = UnitFollowCamera(QVec3(1, 1, 0));
  QMatrix m = CameraAt(position, forward);
  m._11 = 5;  // rebuilt
  follow.Update(&m, 1.0f, 0.0f);
  ExpectVecFollowCamera(Row(m, 3), position, 1e-3f);
  ExpectVecFollowCamera(Row(m, 1), forward, 1e-5f);
  ExpectVecFollowCamera(Row(m, 0), QVec3(forward.y, -forward.x, 0), 1e-5f);
}

TEST_F(FollowCamera, WithoutTargetNothingChanges) {
  CFollowCamera follow(QVec3(0, 1, 1), QVec3(0, -3, 2));
  QMatrix m = CameraAt(QVec3(1, 2, 3), QVec3(0, 1, 0));
  m._11 = 7;
  const QMatrix before = m;
  follow.Update(&m, 1, 1);
  EXPECT_EQ(m, before);
}

TEST_F(FollowCamera, FixedPointModeEasesTowardThePointWithoutTurning) {
  CFollowCamera follow = Make();
  follow.SetMode(false, m_target.m_vPosition + QVec3(0, 0, 500));
  const QVec3 forward(0, 1, 0);
  QMatrix m = CameraAt(QVec3(0, 0, 0), forward);
  follow.Update(&m, 0.5f, 0.02f);  // R = 0.5
  ExpectVecFollowCamera(Row(m, 3), QVec3(50, 25, 250));
  ExpectVecFollowCamera(Row(m, 1), forward, 1e-6f);
  // The target moves: the point moves with it.
  m_target.m_vPosition = QVec3(0, 0, 0);
  follow.Update(&m, 1.0f, 0.02f);
  ExpectVecFollowCamera(Row(m, 3), QVec3(0, 0, 500));
}

TEST_F(FollowCamera, IdealMatrixAndSnap) {
  CFollowCamera follow = Make();
  QMatrix ideal;
  MatrixIdentity(&ideal);
  follow.GetIdealMatrix(&ideal);
  // The eye offset is taken from the look point here.
  const QVec3 eye = LookA() + QVec3(3, 0, 2) * kInch;
  ExpectVecFollowCamera(Row(ideal, 3), eye);
  ExpectVecFollowCamera(Row(ideal, 1), UnitFollowCamera(LookA() - eye), 1e-5f);

  CQWCamera camera;
  follow.SnapCamera(&camera);
  ExpectVecFollowCamera(camera.GetPosition(), eye);
  QVec3 direction;
  camera.GetDirection(&direction);
  ExpectVecFollowCamera(direction, UnitFollowCamera(LookA() - eye), 1e-5f);
  EXPECT_EQ(camera.GetOrientation()._41, 0);
}

}  // namespace
