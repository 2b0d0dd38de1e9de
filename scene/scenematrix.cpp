// Level-matrix decomposition and matrix row accessors.
#include "scene/scenematrix.h"

#include <utility>

namespace {
QVec3* GetRow(QVec3* out, const QMatrix& m, int r) {
  *out = QVec3(m.m[r][0], m.m[r][1], m.m[r][2]);
  return out;
}
// The fourth column is left alone, so setting rows keeps an affine matrix affine.
void SetRowSceneMatrix(QMatrix* m, int r, const QVec3& v) {
  m->m[r][0] = v.x;
  m->m[r][1] = v.y;
  m->m[r][2] = v.z;
}
}  // namespace

void DecomposeSceneMatrix(QMatrix* rotation, QVec3* position, QVec3* scale, const QMatrix& levelMatrix) {
  QMatrix r = levelMatrix;
  // The swap covers the fourth row too, so a level position (1, 2, 3) comes out as (1, 3, 2).
  for (int row = 0; row < 4; ++row)
    std::swap(r.m[row][1], r.m[row][2]);
  GetRow(position, r, 3);
  QMatrix back;
  MatrixTranslation(&back, -position->x, -position->y, -position->z);
  // Cancels the translation so that only the three axis rows stay in the rotation. This relies on
  // the level matrix having (0, 0, 0, 1) as its fourth column.
  r = r * back;
  float lengths[3];
  for (int row = 0; row < 3; ++row) {
    QVec3 v;
    GetRow(&v, r, row);
    lengths[row] = Vec3Length(&v);
    // A row (0, 3, 4) gives scale 5 and becomes (0, 0.6, 0.8). A zero row stays zero rather than
    // being divided by 0.
    if (lengths[row] != 0)
      SetRowSceneMatrix(&r, row, v / lengths[row]);
  }
  *scale = QVec3(lengths[0], lengths[1], lengths[2]);
  *rotation = r;
}

QVec3* MatrixGetRight(QVec3* out, const QMatrix& m) { return GetRow(out, m, 0); }
QVec3* MatrixGetDir(QVec3* out, const QMatrix& m) { return GetRow(out, m, 1); }
QVec3* MatrixGetUp(QVec3* out, const QMatrix& m) { return GetRow(out, m, 2); }
QVec3* MatrixGetPos(QVec3* out, const QMatrix& m) { return GetRow(out, m, 3); }
void MatrixSetRight(QMatrix* m, const QVec3& v) { SetRowSceneMatrix(m, 0, v); }
void MatrixSetDir(QMatrix* m, const QVec3& v) { SetRowSceneMatrix(m, 1, v); }
void MatrixSetUp(QMatrix* m, const QVec3& v) { SetRowSceneMatrix(m, 2, v); }
void MatrixSetPos(QMatrix* m, const QVec3& v) { SetRowSceneMatrix(m, 3, v); }

void MatrixTranslate(QMatrix* m, float x, float y, float z, int mode) {
  QMatrix t;
  MatrixTranslation(&t, x, y, z);
  // m x t adds x, y, z to the position directly; t x m moves along the matrix's own rows.
  if (mode == TRANSLATE_REPLACE)
    *m = t;
  else if (mode == TRANSLATE_AFTER)
    *m = *m * t;
  else
    *m = t * *m;
}
