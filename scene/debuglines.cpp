// Debug lines: projection through the chosen camera.
#include "scene/debuglines.h"

#include "Common/Render/Primitives/RenderStates.h"
#include "scene/qwcamera.h"

// The instance is built on the first call and starts without a camera, so DrawLine returns false
// until SetCamera has been called. The stored pointer must be replaced or cleared before that
// camera is destroyed.
CDebugLines* CDebugLines::GetInstance() {
  static CDebugLines instance;
  return &instance;
}

bool CDebugLines::DrawLine(const QVec3 segment[2], const float colour[4], float projected[2][4]) {
  if (!m_pCamera)
    return false;
  QVec3 direction;
  m_pCamera->GetDirection(&direction);
  const QVec3& eye = m_pCamera->GetPosition();
  // Both ends are tested before either is projected, so a false return leaves `projected`
  // untouched. An end in the plane through the eye gives 0 and passes.
  for (int i = 0; i < 2; ++i) {
    const QVec3 toEnd = segment[i] - eye;
    if (Vec3Dot(&toEnd, &direction) < 0)
      return false;
  }
  const QMatrix& viewProjection = m_pCamera->GetViewProjectionMatrix();
  for (int i = 0; i < 2; ++i) {
    QVec4 clip;
    Vec3TransformVec4(&clip, &segment[i], &viewProjection);
    const float in[4] = {clip.x, clip.y, clip.z, clip.w};
    float out[4];
    ProjectToScreen2D(out, in);
    if (projected)
      for (int c = 0; c < 4; ++c)
        projected[i][c] = out[c];
  }
  return true;
}

void CDebugLines::DrawAxes(const SDebugAxes& axes) {
  const QVec3 ends[3] = {{axes.length, 0, 0}, {0, axes.length, 0}, {0, 0, axes.length}};
  const float colours[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  for (int i = 0; i < 3; ++i) {
    QVec3 end;
    Vec3TransformCoord(&end, &ends[i], &axes.matrix);
    const QVec3 segment[2] = {axes.position, axes.position + end};
    DrawLine(segment, colours[i]);
  }
}

void CDebugLines::DrawWorldAxes(float length) {
  SDebugAxes axes{QVec3(0, 0, 0), QMatrix(), length};
  // With the identity, a length of 2 puts the axis ends at (2, 0, 0), (0, 2, 0) and (0, 0, 2).
  MatrixIdentity(&axes.matrix);
  DrawAxes(axes);
}
