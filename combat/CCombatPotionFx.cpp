/*
 * Plays a timed effect from one clock reading. Create builds the whirl and the four models once,
 * Start picks a model and notes the time, and Update turns the elapsed time into a progress from 0
 * to 1. Envelope maps that progress to model scale, light limit and orbit closing, and Update
 * stores the resulting copy positions and rotations. Render only draws what Update stored, so
 * Update has to run between Start and Render.
 */
#include "combat/CCombatPotionFx.h"

#include <algorithm>

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/OstrelTimer.h"
#include "resources/qwresource.h"
#include "scene/qwcamera.h"

namespace {

constexpr float kCombatPotionFxPi = 3.14159265f;
constexpr const char* kModels[4] = {"buff_speed", "buff_healing", "buff_toughness", "buff_inc_damage"};
// Model index and factor of types 0..8 (-1: none).
constexpr int kTypeModel[9] = {1, 0, 1, 2, 3, 3, -1, 2, 0};
constexpr float kTypeFactor[9] = {1, 1, 1, 2, 1, 1, 0, 2, 1};

// The envelope points: start and end of the visible span, then within it.
constexpr float kStart = 0.125f, kEnd = 0.9f;
constexpr float kGrown = 0.2f, kSwollen = 0.3f, kSettled = 0.6f, kShrinking = 0.8f;

}  // namespace

CCombatPotionFx::CCombatPotionFx() {
  // The copies sit a quarter turn apart: 0, pi/2, pi and 3 pi/2. Update adds the same offsets to
  // the moving angle.
  for (int i = 0; i < COPIES; ++i) {
    m_afCopyAngles[i] = static_cast<float>(i) * kCombatPotionFxPi / 2;
    MatrixIdentity(&m_amCopyRotations[i]);
  }
}

CCombatPotionFx::~CCombatPotionFx() { CCombatPotionFx::Destroy(); }

bool CCombatPotionFx::Create(CQWCamera* camera, CLightPair* lights) {
  if (!camera || !lights)
    return false;
  m_pCamera = camera;
  m_pLights = lights;
  m_pWhirl = std::make_unique<CWhirlParticles>(50);
  CWhirlParticles& w = *m_pWhirl;
  w.SetHeightSpread(30);
  w.SetRadius(25, 25);
  w.SetRadiusSpread(2);
  w.SetAngularSpeed(0.04f);
  w.SetAngularSpeedSpread(0.02f);
  w.SetSpriteSize(20, 10);
  w.SetCentre(QVec3(0, 0, 0));
  w.SetSpriteScale(0.8f);
  w.SetAlpha(0);
  w.SetAlphaEnvelope(false, 0.25f, 0.625f);
  w.SetRadiusEnvelope(false, 0.5f);
  w.SetMaxAlpha(0.7f);
  w.SetTransform(&camera->GetViewProjection());
  bool all = true;
  // A missing model does not end the loop; the result is judged after all four were tried.
  for (int i = 0; i < 4; ++i) {
    CModelRes* res = FindResource<CModelRes>(CResManager::GROUP_MODEL, kModels[i]);
    if (!res || !res->m_pModel) {
      all = false;
      continue;
    }
    m_apModels[i] = std::make_unique<CModelInstance>(res->m_pModel, false);
  }
  // All or nothing: one missing model fails the creation, and Destroy then frees the whirl and the
  // models already built.
  m_bCreated = all;
  if (!m_bCreated) {
    Destroy();
    return false;
  }
  return true;
}

void CCombatPotionFx::Destroy() {
  m_pWhirl.reset();
  for (auto& model : m_apModels)
    model.reset();
  // This pointer borrows from m_apModels, so it must not outlive the models; Render tests it for
  // null.
  m_pCurrent = nullptr;
  m_bRunning = false;
  CHelpFx::Destroy();
}

void CCombatPotionFx::Start(int type, float duration) {
  // The range test has to come before the table lookup. Type 6 is in range but has no model.
  if (!m_bCreated || m_bRunning || type < 0 || type > 8 || kTypeModel[type] < 0)
    return;
  m_pCurrent = m_apModels[kTypeModel[type]].get();
  m_fModelFactor = kTypeFactor[type];
  // Scale zero keeps the model hidden until Update computes the first real scale.
  m_pCurrent->m_vScale = QVec3(0, 0, 0);
  m_iType = type;
  m_fDuration = duration;
  m_fStartTime = Ostrel_GetTime();
  m_fProgress = 0;
  m_bRunning = true;
  m_fScaleMultiplier = 0;
  // The whirl runs shorter than the effect: a duration of 8 gives it 7.
  m_pWhirl->SetDuration(0.875f * duration);
  m_pWhirl->Start();
  m_pWhirl->SetCentre(m_vPosition);
  // The previous run may have ended with the orbit closed, so the radius is restored here.
  m_fOrbitRadius = m_fStartOrbitRadius;
}

void CCombatPotionFx::SetSize(float size) {
  m_fSize = size;
  if (m_pWhirl)
    m_pWhirl->SetRadius(size, size);
  m_fStartOrbitRadius = m_fOrbitRadius = size;
}

void CCombatPotionFx::Envelope(float p, float* scale, float* lightLimit, float* closed) {
  *scale = 0;
  *lightLimit = 1.5f;
  *closed = 0;
  if (p < kStart || p > kEnd)
    return;
  // Rescales the visible span to 0..1. Progress 0.28 gives (0.28 - 0.125) / 0.775 = 0.2, the point
  // where the model first reaches full size.
  const float q = (p - kStart) / (kEnd - kStart);
  if (q <= kGrown) {
    *scale = q / kGrown;
  } else if (q <= kSwollen) {
    const float g = (q - kGrown) / (kSwollen - kGrown);
    *scale = 1 + 0.25f * g;
    *lightLimit = 1.5f + g;
  } else if (q <= kSettled) {
    // Starts from the peak of the branch above, scale 1.25 and light limit 2.5, so neither value
    // jumps.
    const float h = (q - kSwollen) / (kSettled - kSwollen);
    *scale = 1.25f - 0.25f * h;
    *lightLimit = 2.5f - h;
  } else if (q <= kShrinking) {
    *scale = 1;
  } else {
    // At q = 0.9, f is 0.5: the model is at half size and the orbit half closed, a radius of 25
    // becoming 12.5.
    const float f = (q - kShrinking) / (1 - kShrinking);
    *scale = 1 - f;
    *closed = f;
  }
}

void CCombatPotionFx::Update(float) {
  if (!m_bRunning)
    return;
  const float elapsed = Ostrel_GetTime() - m_fStartTime;
  // A duration of zero or less counts as finished, which also avoids dividing by zero.
  m_fProgress = m_fDuration > 0 ? std::min(elapsed / m_fDuration, 1.0f) : 1.0f;
  if (elapsed >= m_fDuration)
    m_bRunning = false;
  float closed;
  Envelope(m_fProgress, &m_fScaleMultiplier, &m_fLightLimit, &closed);
  // Past the visible span closed is 0 again; the radius then keeps its last value instead of
  // springing open.
  if (closed > 0)
    m_fOrbitRadius = m_fStartOrbitRadius - closed * (m_fStartOrbitRadius - m_fEndOrbitRadius);
  for (int i = 0; i < COPIES; ++i) {
    // Duration times progress is the elapsed time, capped at the duration, so the angle grows by
    // m_fAngularSpeed radians per second.
    const float a = m_fAngularSpeed * m_fDuration * m_fProgress + static_cast<float>(i) * kCombatPotionFxPi / 2;
    m_afCopyAngles[i] = a;
    MatrixRotationZ(&m_amCopyRotations[i], a);
    QVec3 offset;
    const QVec3 arm(0, -m_fOrbitRadius, 0);
    Vec3TransformNormal(&offset, &arm, &m_amCopyRotations[i]);
    m_avCopyPositions[i] = m_vPosition + offset;
  }
  const float k = m_fScaleMultiplier * m_fModelFactor;
  m_pCurrent->m_vScale = QVec3(k * m_vModelScale.x, k * m_vModelScale.y, k * m_vModelScale.z);
  m_pWhirl->SetCentre(m_vPosition);
  m_pWhirl->Update();
}

void CCombatPotionFx::Render() {
  if (!m_bRunning || !m_pCurrent)
    return;
  m_pWhirl->Render();
  // One model instance serves all the copies, so its position and rotation are overwritten before
  // each draw.
  for (int i = 0; i < COPIES; ++i) {
    m_pCurrent->m_vPosition = m_avCopyPositions[i];
    m_pCurrent->m_mRotation = m_amCopyRotations[i];
    ApplyLights(m_pCurrent);
    m_pCurrent->Draw(&m_pCamera->GetViewProjection(), nullptr, true);
  }
}
