/*
 * Plays a prop's own clip on a timer and, for cloud objects, draws a growing, fading quad at each
 * bone it found. The constructor binds model, clip and bones, and Animate then moves the play
 * progress on and lays out the quad corners. DrawWithMode draws the model and then the quads. The
 * two depend on each other: drawing refreshes the bone points from which the next Animate builds
 * its corners.
 */
#include "minigames/labclean/CLabCleanAnimObj.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/OstrelTimer.h"
#include "resources/qwresource.h"

CLabCleanAnimObj::CLabCleanAnimObj(const char* name, bool isCloud, const CCloudParams* cloud)
    : CAnimatedObj(name, name, true) {
  m_bIsCloud = isCloud;
  m_byCloudAlpha = 128;
  if (isCloud && cloud) {
    // The clamp keeps every bone index inside the arrays of kMaxBones entries.
    m_iBoneCount = std::clamp(cloud->boneCount, 0, kMaxBones);
    m_pCloudTexture = cloud->texture;
    m_fCloudWidth = m_fBaseWidth = cloud->width;
    m_fCloudHeight = m_fBaseHeight = cloud->height;
    for (int i = 0; i < m_iBoneCount; ++i) {
      m_astrBoneNames[i] = cloud->boneNames[i];
      // A bone that is not found stays null, and DrawWithMode skips it.
      m_apBones[i] = m_pMainModel && m_pMainModel->m_pModel ? m_pMainModel->m_pModel->FindBone(cloud->boneNames[i])
                                                              : nullptr;
      m_avBonePoints[i] = QVec3(0, 0, 0);
    }
  }
  const std::string clip = std::string(name) + "_anim";
  CAnimRes* anim = FindResource<CAnimRes>(CResManager::GROUP_ANIM, clip.c_str());
  m_pAnimator = anim ? anim->m_pAnimator : nullptr;
  float length = 1;
  if (m_pAnimator && m_pMainModel) {
    m_pMainModel->Play(m_pAnimator, 1, 0, anim->m_bRepeat, PLAY_FORWARD);
    length = GetAnimLength(m_pAnimator);
  }
  if (m_pMainModel)
    m_pMainModel->m_vScale = QVec3(3, 3, 3);
  m_bContinuous = true;
  m_fWaitInterval = 1;
  m_fDuration = length;
  const float rate = m_pMainModel && m_pAnimator ? m_pMainModel->GetSpeed(m_pAnimator) : 1.0f;
  // Length times speed is the constant that SetDuration divides by the wanted seconds; a speed of
  // zero or less counts as 1.
  m_fNaturalLength = length * (rate > 0 ? rate : 1.0f);
  RestartTrack();
  // RestartTrack has just counted one start, so the count is cleared after it.
  m_iRestarts = 0;
  m_bPlaying = true;
  m_fTimer = Ostrel_GetTime();
  m_fProgress = 0;
}

void CLabCleanAnimObj::RestartTrack() {
  ++m_iRestarts;
  if (!m_pMainModel || !m_pAnimator)
    return;
  m_pMainModel->SetTime(m_pAnimator, 0);
  m_pMainModel->SetPhase(m_pAnimator, 0);
}

// With a natural length of 2, asking for 4 seconds gives a speed of 0.5.
void CLabCleanAnimObj::SetDuration(float seconds) {
  m_fDuration = seconds;
  if (m_pMainModel && m_pAnimator && seconds > 0)
    m_pMainModel->SetSpeed(m_pAnimator, m_fNaturalLength / seconds);
}

void CLabCleanAnimObj::Animate(float dt) {
  if (m_bIsCloud) {
    // Uses the progress left by the previous call: at 0 the alpha is 64 and the size x1, at 0.5 it
    // is 32 and x2, at 1 it is 0 and x3.
    m_byCloudAlpha = static_cast<uint8_t>(std::lround((1 - m_fProgress) * 64));
    m_fCloudWidth = m_fBaseWidth * (1 + 2 * m_fProgress);
    m_fCloudHeight = m_fBaseHeight * (1 + 2 * m_fProgress);
    const float w = m_fCloudWidth / 2, h = m_fCloudHeight / 2;
    const float offsets[4][2] = {{-w, h}, {w, h}, {w, -h}, {-w, -h}};
    for (int b = 0; b < m_iBoneCount; ++b)
      for (int k = 0; k < 4; ++k)
        m_avCorners[b][k] = m_avBonePoints[b] + QVec3(offsets[k][0], 0, offsets[k][1]);
  }
  if (m_bContinuous) {
    // In continuous mode m_fTimer holds the clock time at which the play began; in the other mode
    // it adds up dt.
    const float now = Ostrel_GetTime();
    const float elapsed = now - m_fTimer;
    m_fProgress = m_fDuration > 0 ? std::min(elapsed / m_fDuration, 1.0f) : 1.0f;
    if (elapsed >= m_fDuration) {
      RestartTrack();
      m_fTimer = now;
      m_bPlaying = true;
    }
    return;
  }
  if (m_bPlaying) {
    m_fTimer += dt;
    m_fProgress = m_fDuration > 0 ? std::min(m_fTimer / m_fDuration, 1.0f) : 1.0f;
    // The timer restarts from zero to measure the pause, while progress stays at 1, which keeps
    // the cloud at alpha 0 until the next play.
    if (m_fTimer > m_fDuration) {
      m_fTimer = 0;
      m_bPlaying = false;
    }
  } else if (m_fTimer >= m_fWaitInterval) {
    RestartTrack();
    m_bPlaying = true;
    m_fTimer = dt;
  } else {
    m_fTimer += dt;
  }
}

void CLabCleanAnimObj::DrawWithMode(int mode) {
  if (!m_bIsCloud) {
    Draw(mode != 0, false, 128);
    return;
  }
  Draw(false, true, 32);
  for (int b = 0; b < m_iBoneCount; ++b) {
    if (!m_apBones[b] || !m_pMainModel)
      continue;
    QVec3 posed;
    // The pivot goes through the bone's matrix first and the model's world matrix second.
    Vec3TransformCoord(&posed, &m_apBones[b]->m_vPivot, &m_apBones[b]->m_mMatrix);
    Vec3TransformCoord(&m_avBonePoints[b], &posed, &m_pMainModel->m_mWorld);
    DrawCloudQuad(b);
  }
}

void CLabCleanAnimObj::DrawCloudQuad(int bone) {
  if (!m_pCloudTexture || !m_pViewProjection)
    return;
  SetTransformMatrix(m_pViewProjection);
  SetBlendAlpha();
  SetZBufferState(true, false);
  g_Triangle3D.Begin(m_pCloudTexture, true);
  float corners[4][4];
  for (int k = 0; k < 4; ++k) {
    corners[k][0] = m_avCorners[bone][k].x;
    corners[k][1] = m_avCorners[bone][k].y;
    corners[k][2] = m_avCorners[bone][k].z;
    corners[k][3] = 1;
  }
  g_Triangle3D.AddQuad(corners[0], corners[1], corners[2], corners[3], 128, 128, 128, m_byCloudAlpha);
  g_Triangle3D.DrawList();
}
