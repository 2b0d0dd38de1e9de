/*
 * Moves an arrow model along straight segments by elapsed time. SetStart places it, SetNocked arms
 * it, Launch fixes the end points, and Update then interpolates until the flight stops. Call
 * SetStart before a new Launch, since a miss leaves the segment start at the old target.
 */
#include "minigames/archery/CArrow.h"

#include "Ostrel_src/CModelInstance.h"
#include "resources/qwresource.h"

CArrow::CArrow() : CAnimatedObjWithAmbient("arrow", "arrow") {
  m_uAmbientLevel = 128;
  CModelInstance* model = GetModel();
  model->m_bKeepTracks = 1;
  model->m_vPosition = QVec3(0, 0, 0);
  MatrixIdentity(&model->m_mRotation);
  model->m_vScale = QVec3(1, 1, 1);
  if (CAnimRes* clip = FindResource<CAnimRes>(CResManager::GROUP_ANIM, "Arrow")) {
    model->Play(clip->m_pAnimator, 0, 1, clip->m_bRepeat, PLAY_FORWARD);
    model->SetPaused(clip->m_pAnimator, false);
  }
}

CArrow::~CArrow() = default;

void CArrow::SetStart(const QVec3& point) {
  m_vSegmentStart = m_vPosition = m_vPrevPosition = point;
  SetPosition(point);
}

void CArrow::Launch(const QVec3& target, bool hit) {
  if (m_bFlying || !m_bNocked)
    return;
  m_fElapsed = 0;
  m_fFraction = 0;
  m_vPosition = m_vSegmentStart;
  m_bFlying = true;
  m_bArrived = false;
  m_bHit = hit;
  m_bNocked = false;
  m_vSegmentEnd = target;
  // With start x 0 and target x 10, a miss ends at x 20.
  m_vFinalEnd = hit ? target : m_vSegmentStart + (target - m_vSegmentStart) * 2.0f;
}

void CArrow::Update(float dt) {
  if (!m_bFlying)
    return;
  m_fElapsed += dt;
  if (m_fElapsed >= m_fFlightTime) {
    // m_bArrived already set here means a miss is ending its second segment.
    if (m_bHit || m_bArrived) {
      m_bArrived = true;
      m_bFlying = false;
      m_fElapsed = m_fFlightTime;
    } else {
      // A miss passes the target and flies on for a second segment.
      m_vSegmentStart = m_vSegmentEnd;
      // The overshoot carries over: 1.05 s elapsed becomes 0.05 s, so the speed stays even.
      m_fElapsed -= m_fFlightTime;
      m_vSegmentEnd = m_vFinalEnd;
      m_bArrived = true;
    }
  }
  m_vPrevPosition = m_vPosition;
  m_fFraction = m_fElapsed / m_fFlightTime;
  m_vPosition = m_vSegmentStart + (m_vSegmentEnd - m_vSegmentStart) * m_fFraction;
  SetPosition(m_vPosition);
}
