// Level-matrix decomposition, the row accessors and translate modes, and the
// animation query for an animator without a track.
#include "scene/scenematrix.h"

#include <gtest/gtest.h>

#include <numbers>

#include "Ostrel_src/CModelInstance.h"
#include "scene/animatedobj.h"

namespace {

// Checks the matrix helpers that split level matrices into rotation, position and scale, read and
// write single rows, and combine a matrix with a translation. Matrices follow the row-vector
// layout, with the translation in the fourth row. Rotations and products are compared element by
// element within a small tolerance, while values that are merely copied or swapped must match
// exactly. The last test leaves matrices aside and asks about an animator that has no track.
void ExpectMatrixNear(const QMatrix& got, const QMatrix& want, const char* what) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(got.m[r][c], want.m[r][c], 1e-5f) << what << " [" << r << "][" << c << "]";
}

TEST(SceneMatrix, DecomposeLevelMatrices) {
  // Level axes: columns 2 and 3 swapped against the game's.
  const QMatrix swapped(1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1);
  QMatrix turn;
  MatrixRotationZ(&turn, std::numbers::pi_v<float> / 2);
  struct Case {
    const char* what;
    QMatrix level;
    QMatrix rotation;
    QVec3 position, scale;
  } cases[] = {
      {"identity at (10, 20, 30)", QMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1), swapped, {10, 30, 20},
       {1, 1, 1}},
      // Scaled rows of the swapped identity: the scales are the row lengths.
      {"scaled", QMatrix(2, 0, 0, 0, 0, 0, 3, 0, 0, 4, 0, 0, 1, 2, 3, 1), QMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
       {1, 3, 2}, {2, 3, 4}},
  };
  for (const Case& c : cases) {
    QMatrix rotation;
    QVec3 position, scale;
    // Y and z trade places in the position, so (10, 20, 30) becomes (10, 30, 20). Each row is
    // divided by its length and then has its last two columns swapped: (0, 0, 3) gives scale 3 and
    // rotation row (0, 1, 0).
    DecomposeSceneMatrix(&rotation, &position, &scale, c.level);
    ExpectMatrixNear(rotation, c.rotation, c.what);
    EXPECT_EQ(position, c.position) << c.what;
    EXPECT_EQ(scale, c.scale) << c.what;
  }
}

TEST(SceneMatrix, RowsAndTranslateModes) {
  QMatrix m;
  MatrixIdentity(&m);
  // Right, direction, up and position are rows one to four, in that order.
  MatrixSetRight(&m, {1, 2, 3});
  MatrixSetDir(&m, {4, 5, 6});
  MatrixSetUp(&m, {7, 8, 9});
  MatrixSetPos(&m, {10, 11, 12});
  QVec3 v;
  EXPECT_EQ(*MatrixGetRight(&v, m), QVec3(1, 2, 3));
  EXPECT_EQ(*MatrixGetDir(&v, m), QVec3(4, 5, 6));
  EXPECT_EQ(*MatrixGetUp(&v, m), QVec3(7, 8, 9));
  EXPECT_EQ(*MatrixGetPos(&v, m), QVec3(10, 11, 12));
  // The setters write three elements of a row, so the fourth column keeps its identity values.
  EXPECT_FLOAT_EQ(m._44, 1);

  QMatrix scale, t, expected;
  MatrixScaling(&scale, 2, 2, 2);
  MatrixTranslation(&t, 1, 0, 0);
  // Each mode starts from its own copy of the scaling. Replace discards it; the other two keep it
  // and differ only in the order of multiplication.
  QMatrix replaced = scale, after = scale, before = scale;
  MatrixTranslate(&replaced, 1, 0, 0, TRANSLATE_REPLACE);
  MatrixTranslate(&after, 1, 0, 0, TRANSLATE_AFTER);
  MatrixTranslate(&before, 1, 0, 0, 1);
  ExpectMatrixNear(replaced, t, "replace");
  ExpectMatrixNear(after, scale * t, "after");  // translation (1, 0, 0)
  ExpectMatrixNear(before, t * scale, "before");  // translation scaled to (2, 0, 0)
  EXPECT_FLOAT_EQ(before._41, 2);
}

class CEmptyModel : public CModel {};
// Supplies just enough of an animator to be created; it moves no bone and creates no attachment.
class CNoAnimator : public CAnimator {
 public:
  CAttachedInfo* CreateAttachment(CBone*) override { return nullptr; }
  void ApplyToBone(CBone*, CAttachedInfo*) override {}
  void SetTime(float, float, bool) override {}
  float GetLength() override { return 1; }
};

TEST(SceneMatrix, AnimatorWithoutATrackCountsAsFinished) {
  CEmptyModel model;
  CModelInstance instance(&model);
  CNoAnimator animator;
  EXPECT_TRUE(IsTrackFinished(&instance, &animator));
  // The phase is -1 even though the animator reports a length of 1, so callers must check for a
  // negative value before using it as a position in the track.
  EXPECT_FLOAT_EQ(GetTrackPhase(&instance, &animator), -1);
}

}  // namespace
