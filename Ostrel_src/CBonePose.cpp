// Bone poses: blending the samples of the tracks into a bone, and the bone's
// skinning matrix.
#include "Ostrel_src/CModel.h"

float g_fBlendWeight = 0;

void CBone::Blend(const QVec3* p, const QVec3* v, const QQuat* q, int blend) {
  const float w = g_fBlendWeight;
  m_bBlend = m_bBlend && blend;
  if (m_bBlend) {
    // Weighted mean of every blending contribution so far.
    m_fBlendWeightSum += w;
    if (w == m_fBlendWeightSum) {
      if (p)
        m_vPosition = *p;
      if (v)
        m_vScale = *v;
      if (q)
        m_qRotation = *q;
      return;
    }
    const float t = w / m_fBlendWeightSum;
    if (p)
      Vec3Lerp(&m_vPosition, &m_vPosition, p, t);
    if (v)
      Vec3Lerp(&m_vScale, &m_vScale, v, t);
    if (q)
      QuaternionSlerp(&m_qRotation, &m_qRotation, q, t);
    return;
  }
  // Additive: offsets scaled by the weight on top of the blended pose.
  if (p)
    m_vPosition += *p * w;
  if (v) {
    m_vScale.x *= (v->x - 1) * w + 1;
    m_vScale.y *= (v->y - 1) * w + 1;
    m_vScale.z *= (v->z - 1) * w + 1;
  }
  if (q) {
    QQuat target;
    QuaternionMultiply(&target, &m_qRotation, q);
    QuaternionSlerp(&m_qRotation, &m_qRotation, &target, w);
  }
}

void CBone::BuildMatrix() {
  QMatrix toPivot, rotation, toPosition;
  MatrixTranslation(&toPivot, -m_vPivot.x, -m_vPivot.y, -m_vPivot.z);
  MatrixRotationQuaternion(&rotation, &m_qRotation);
  MatrixTranslation(&toPosition, m_vPosition.x, m_vPosition.y, m_vPosition.z);
  m_mMatrix = toPivot * rotation * toPosition;
}
