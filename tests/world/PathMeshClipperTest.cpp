// The cameras stay in front of the walk mesh's walls through its clipper adapter.
#include "world/pathclipper.h"

#include <gtest/gtest.h>

#include "Ostrel_src/CModelInstance.h"
#include "scene/followcamera.h"
#include "scene/freeflightcamera.h"
#include "world/PathTestSupport.h"

namespace {

// Ground 60 x 80 with one wall along x = 40 for y 0..40.
SBpaMesh OneWall() {
  SBpaMesh m;
  m.cells = 8;
  m.cellWidth = 10;
  m.cellDepth = 10;
  BpaAddTriangle(m, QVec3(0, 0, 0), QVec3(60, 0, 0), QVec3(60, 80, 0));
  BpaAddTriangle(m, QVec3(0, 0, 0), QVec3(60, 80, 0), QVec3(0, 80, 0));
  m.walls = {{QVec3(40, 0, 0), QVec3(40, 40, 0), 0}};
  return m;
}

TEST_F(CPathWorld, FollowCameraIsPulledInFrontOfAWall) {
  auto mesh = Read(OneWall());
  const CPathMeshClipper walls(mesh.get());
  CModelInstance target(static_cast<CModel*>(nullptr));
  target.m_vPosition = QVec3(20, 20, 0);
  MatrixRotationZ(&target.m_mRotation, 3.14159265f / 2);  // one metre behind is +x
  CFollowCamera follow(QVec3(0, 1, 0), QVec3(0, -1, 0), &target);
  follow.SetCollisionMesh(&walls);
  QMatrix m;
  MatrixIdentity(&m);
  m._41 = 20, m._42 = 0, m._43 = 0;
  follow.Update(&m, 1.0f, 0.02f);
  EXPECT_NEAR(m._41, 40.0f, 1e-3f) << "on the wall, not 39.37 inches behind the target";
  EXPECT_NEAR(m._42, 20.0f, 1e-3f);

  // Without the wall it stands where it wants to be.
  follow.SetCollisionMesh(nullptr);
  follow.Update(&m, 1.0f, 0.02f);
  EXPECT_NEAR(m._41, 20 + 39.37f, 1e-2f);
}

TEST_F(CPathWorld, HelicopterCameraIsPulledInFrontOfAWall) {
  auto mesh = Read(OneWall());
  const CPathMeshClipper walls(mesh.get());
  CHelicopterCamera heli(30, 0, QVec3());
  heli.SetActive(true);
  heli.SetAutoRotate(0);
  heli.Init(QVec3(50, 20, 0), QVec3(-1, 0, 0));
  heli.UpdateWithCollision(QVec3(20, 20, 0), 0.25f, &walls, 4);
  EXPECT_NEAR(heli.GetPosition().x, 40.0f, 1e-3f);
  EXPECT_NEAR(heli.GetPosition().y, 20.0f, 1e-3f);
}

}  // namespace
