// The cube faces: front-facing seen edge-on, the cursor's tints, the fixed layer's
// small texture corner, the batch filled exactly by two 26-cube shapes, the board
// leaving out a grid too near or behind the camera, and on pixels a near cube
// drawn over a far one.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/Ostrel.h"
#include "minigames/invent/CCubeBoard.h"
#include "minigames/invent/CCubeMgr.h"
#include "minigames/invent/CCubePlane.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "support/DrawSession.h"

namespace {

const QVec3 kOffset(-20, 0, 0), kCentre(0, 0, 65), kUp(0, 0, 1);

TEST(CubeFace, EdgeOnCountsAsFacingTheCamera) {
  CCubePlane face("in_wave", 0);
  // A unit square in the z = 0 plane, normal +z.
  const QVec3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (int i = 0; i < 4; ++i)
    face.SetCorner(i, corners[i], 100);
  face.SetCorner(4, QVec3(9, 9, 9), 7);  // no fifth corner
  EXPECT_EQ(face.GetAlpha(), 100);
  const struct {
    QVec3 eye;
    bool front;
  } cases[] = {{{0.5f, 0.5f, 10}, true}, {{50, 0.5f, 0}, true}, {{0.5f, 0.5f, -10}, false}};
  for (const auto& c : cases) {
    face.UpdateNormal(c.eye);
    EXPECT_EQ(face.IsFrontFacing(), c.front) << c.eye.x << " " << c.eye.z;
    EXPECT_FLOAT_EQ(face.GetNormal().z, 1);
  }
}

TEST(CubeFace, OnlyTheCursorFaceHasTheCursorTint) {
  CCubeMgr built(false, 26, kOffset, kCentre);
  built.Create();  // two cubes, the cursor on the new one's -x face
  const QVec3 eye(-10, 130, 20);
  built.UpdateView(0, kUp, QVec3(-1, 0, 0), eye, nullptr);
  auto kinds = [&](int cell) {
    std::vector<int> k;
    for (const CCubePlane* f : built.GetCube(cell)->m_apFaces)
      k.push_back(f->GetColorKind());
    return k;
  };
  const int cursor = built.GetCursorCell(), other = cursor + 121;
  EXPECT_EQ(kinds(cursor), (std::vector<int>{3, 2, 2, 2, 2, 2}));
  EXPECT_EQ(kinds(other), (std::vector<int>{1, 1, 1, 1, 1, 1}));
  built.MoveCursor(2, eye, kUp);  // left: onto the front face
  EXPECT_EQ(kinds(cursor), (std::vector<int>{2, 2, 2, 3, 2, 2}));
  // The tints, target to cursor face.
  const int tints[4][3] = {{73, 82, 117}, {102, 91, 126}, {115, 94, 127}, {128, 117, 125}};
  for (int kind = 0; kind < 4; ++kind) {
    int r, g, b;
    CCubePlane::GetTint(kind, &r, &g, &b);
    EXPECT_EQ(r, tints[kind][0]);
    EXPECT_EQ(g, tints[kind][1]);
    EXPECT_EQ(b, tints[kind][2]);
  }
}

class CubeDraw : public DrawSessionTest {
 protected:
  void SetUp() override {
    DrawSessionTest::SetUp();
    ResetWaveUV();
  }
  // The next engine frame: each batch draws once a frame.
  static void NextFrame() {
    Ostrel_FrameFinish();
    ASSERT_TRUE(Ostrel_FrameStart());
  }
};

TEST_F(CubeDraw, TheFixedLayerShowsOnlyTheTexturesCorner) {
  CCubePlane face("in_wave", 1);
  const QVec3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (int i = 0; i < 4; ++i)
    face.SetCorner(i, corners[i], 128);
  CGPTri3D batch(nullptr, 18, 0);
  batch.Begin();
  face.DrawToBatch(&batch, 0);
  ASSERT_EQ(batch.GetVertexCount(), 6);
  for (int i = 0; i < 6; ++i) {
    const CPrimitiveVertex& v = batch.GetVertices()[i];
    EXPECT_TRUE(v.u == 0 || std::abs(v.u - 0.0468f) < 1e-6f) << i;
    EXPECT_TRUE(v.v == 0 || std::abs(v.v - 0.0468f) < 1e-6f) << i;
  }
  // The swirling layers reach across the texture.
  face.DrawToBatch(&batch, 1);
  face.DrawToBatch(&batch, 2);
  float spread = 0;
  for (int i = 6; i < 18; ++i)
    spread = std::max(spread, batch.GetVertices()[i].u);
  EXPECT_GT(spread, 0.5f);
  batch.End(false);
}

TEST_F(CubeDraw, TwoLargestShapesFillTheBatchExactly) {
  CCubeMgr a(true, 26, kOffset, kCentre), b(true, 26, kOffset * -1.0f, kCentre);
  a.BuildTarget(4);
  b.BuildTarget(4);
  b.AddCube(1, 1, 1);  // one cube more than the batch has room for
  const QVec3 eye(0, 200, 65);
  CSmartRenderer queue;
  for (CCubeMgr* grid : {&a, &b}) {
    grid->UpdateView(0, kUp, QVec3(-1, 0, 0), eye, nullptr);
    for (int i = 0; i < CCubeMgr::CELLS; ++i)
      if (CCube* c = grid->GetCube(i))
        for (CCubePlane* f : c->m_apFaces)
          queue.Push(f);
  }
  ASSERT_EQ(queue.GetCount(), 318);
  CCubeBatch batch;
  QMatrix vp;
  MatrixIdentity(&vp);
  batch.Draw(&queue, nullptr, vp);
  EXPECT_EQ(batch.GetVertexCount(), CCubeBatch::MAX_VERTICES);
  EXPECT_EQ(CCubeBatch::MAX_VERTICES, 312 * 18);
}

TEST_F(CubeDraw, AGridTooNearOrBehindTheCameraIsLeftOut) {
  CCubeBoard board(4, kOffset, kCentre);  // construction at x 20, target at x -20
  board.SetShown(true);
  CQWCamera camera;
  auto visibleFaces = [](CCubeMgr* grid) {
    CSmartRenderer q;
    grid->SubmitVisibleFaces(&q);
    return q.GetCount();
  };
  const struct {
    QVec3 eye, ahead;
    int faces;  // 0 none, 1 the target's, 2 the construction's, 3 both
  } cases[] = {
      {{0, 130, 65}, {0, 0, 65}, 3},
      {{20, 20, 65}, {20, 0, 65}, 1},    // 20 from the construction
      {{-40, 0, 65}, {-100, 0, 65}, 0},  // both behind
      {{-10, 0, 65}, {50, 0, 65}, 2},    // the target behind
  };
  for (const auto& c : cases) {
    camera.SetPosition(c.eye);
    camera.LookAt(c.ahead, kUp);
    board.Update(0, &camera);
    board.Render(camera.GetViewProjection(), c.eye, c.ahead);
    const int expected = ((c.faces & 1) ? visibleFaces(board.GetTarget()) : 0) +
                         ((c.faces & 2) ? visibleFaces(board.GetBuilt()) : 0);
    const int drawn = c.faces ? board.GetBatch()->GetVertexCount() : 0;
    EXPECT_EQ(drawn, expected * 18) << c.eye.x << " " << c.eye.y;
    NextFrame();
  }
}

TEST_F(CubeDraw, ANearCubeCoversAFarOne) {
  CQWCamera camera;
  const QVec3 eye(0, -60, 0);
  camera.SetPosition(eye);
  camera.LookAt(QVec3(0, 0, 0), kUp);
  const QMatrix& vp = camera.GetViewProjection();
  // Cells times the cube size 5: near at (0, -20, 0), far at (5, 20, 0).
  CCube nearCube(0, -4, 0, CCube::KIND_BUILT), farCube(1, 4, 0, CCube::KIND_TARGET);
  QMatrix identity;
  MatrixIdentity(&identity);
  CSmartRenderer queue;
  // Pushed near first: the queue's sort must put the far cube first.
  for (CCube* cube : {&nearCube, &farCube}) {
    cube->BuildGeometry(identity, 5, eye, 128);
    for (CCubePlane* f : cube->m_apFaces)
      queue.Push(f);
  }
  queue.ComputeKeys(eye);
  queue.Sort();
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
  SetBlendAlpha();
  SetZBufferState(false, false);
  CCubeBatch batch;
  batch.Draw(&queue, nullptr, vp);
  const std::vector<uint32_t> p = Pixels();
  auto pixelOf = [&](const QVec3& world) {
    QVec3 clip;
    Vec3TransformCoord(&clip, &world, &vp);
    const int x = static_cast<int>((clip.x + 1) / 2 * 800), y = static_cast<int>((1 - clip.y) / 2 * 600);
    return At(p, x, y);
  };
  auto red = [](uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); };
  const uint32_t overlap = pixelOf(QVec3(2.0f, -22.5f, 0)), farOnly = pixelOf(QVec3(6, 17.5f, 0));
  // Construction tint red 102 of 128, target 73 of 128 (the faces draw three layers).
  EXPECT_NEAR(red(overlap), 204, 6) << std::hex << overlap;
  EXPECT_NEAR(red(farOnly), 146, 6) << std::hex << farOnly;
  EXPECT_EQ(pixelOf(QVec3(-12, -22.5f, 0)), 0xFF000000u) << "beside both";
}

}  // namespace
