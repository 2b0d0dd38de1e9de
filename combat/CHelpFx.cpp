/*
 * Runs the buff and debuff effects: a model that fades at the effect's position, with a
 * sprite-sheet shine played once along with it. Create builds the four models and the shine of a
 * set, or fails as a whole. Start then picks one model by type, and Update and Render work on it
 * until the duration is over. The two effects differ in how Update sets pose and alpha and in
 * whether Render confines the shine to the model.
 */
#include "combat/CHelpFx.h"

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CAnimator_Keyframed.h"
#include "Ostrel_src/CModelInstance.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "scene/qwcamera.h"

namespace {

constexpr CCombatModelFx::SSetup kBuff = {
    {"buff_fire_clows", "buff_stone_skin", "buff_wind_stroke", "buff_heroic_motivation"},
    5, {0, 3, 1, 2}, "buff_shine", 4, 2, 20, 16};
constexpr CCombatModelFx::SSetup kDebuff = {
    {"debuff_infernal_weakness", "debuff_blinding_fog", "debuff_stinky_swamp", "debuff_tribal_curse"},
    9, {1, 0, 2, 3}, "debuff_explosion", 4, 4, 100, 32};

}  // namespace

CLightPair CHelpFx::GetLimitedLights() const {
  CLightPair lights;
  if (m_pLights)
    lights = *m_pLights;
  // Scales both lights of a channel by one factor so that they add up to 255, with the factor
  // capped at m_fLightLimit. If the cap allows it, 200 and 100 get 0.85 and become 170 and 85.
  // With both at 0 the quotient is infinite, the cap replaces it and the channel stays 0.
  auto limit = [this](float& first, float& second) {
    float k = 255.0f / (first + second);
    if (k > m_fLightLimit)
      k = m_fLightLimit;
    first *= k;
    second *= k;
  };
  QVec3& a = lights.m_vFirstColour;
  QVec3& b = lights.m_vSecondColour;
  limit(a.x, b.x);
  limit(a.y, b.y);
  limit(a.z, b.z);
  if (m_pCamera)
    lights.SetPositions(m_pCamera->GetPosition());
  return lights;
}

void CHelpFx::ApplyLights(CModelInstance* model) const {
  const CLightPair lights = GetLimitedLights();
  SetObjectLightConstants(lights, model->m_vPosition, model->m_mRotation, 128);
  SetZBufferState(true, true);
  SetBlendAlpha();
}

CCombatModelFx::CCombatModelFx(const SSetup& setup) : m_Setup(setup) {}

CCombatModelFx::~CCombatModelFx() { CCombatModelFx::Destroy(); }

bool CCombatModelFx::Create(CQWCamera* camera, CLightPair* lights) {
  if (!camera || !lights)
    return false;
  m_pCamera = camera;
  m_pLights = lights;
  QMatrix turn;
  MatrixRotationZ(&turn, 3.14159265f / 2);
  bool all = true;
  for (int i = 0; i < 4; ++i) {
    const char* name = m_Setup.models[i];
    if (!FindResource<CModelRes>(CResManager::GROUP_MODEL, name)) {
      all = false;
      continue;
    }
    m_apObjects[i] = std::make_unique<CAnimatedObj>("Fx", name, true);
    // The effect lights the model itself (ApplyLights), so the object gets no pair.
    m_apObjects[i]->SetViewProjection(&camera->GetViewProjection(), nullptr);
    m_apObjects[i]->GetModel()->m_vScale = m_vModelScale;
    m_apObjects[i]->SetRotation(turn);
  }
  CTexRes* shine = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, m_Setup.shine);
  if (shine && shine->m_pTexture) {
    m_pShine = std::make_unique<CSpriteSheetQuad>();
    m_pShine->Init(shine->m_pTexture, camera, m_Setup.columns, m_Setup.rows, -1);
    m_pShine->SetSize(m_Setup.shineSize, m_Setup.shineSize);
    m_pShine->SetPlane(1);
  }
  for (int i = 0; i < 4; ++i) {
    CAnimRes* anim = FindResource<CAnimRes>(CResManager::GROUP_ANIM, m_Setup.models[i]);
    if (!anim || !anim->m_pAnimator || !m_apObjects[i]) {
      all = false;
      continue;
    }
    CModelInstance* model = m_apObjects[i]->GetModel();
    model->Play(anim->m_pAnimator, 1, 1, anim->m_bRepeat, PLAY_FORWARD);
    model->SetPaused(anim->m_pAnimator, false);
    m_apAnims[i] = anim;
  }
  // Anything missing fails the whole set, and Destroy then frees the parts already built, so Start
  // and Update need no null checks on a created effect.
  m_bCreated = all && m_pShine;
  if (!m_bCreated) {
    Destroy();
    return false;
  }
  return true;
}

void CCombatModelFx::Destroy() {
  for (auto& object : m_apObjects)
    object.reset();
  for (CAnimRes*& anim : m_apAnims)
    anim = nullptr;
  m_pShine.reset();
  m_pCurrent = nullptr;
  m_pCurrentAnim = nullptr;
  m_bRunning = false;
  CHelpFx::Destroy();
}

void CCombatModelFx::Start(int type, float duration) {
  // Without its objects the effect would never end its run: the battle waits on it.
  if (!m_bCreated || m_bRunning)
    return;
  const int index = type - m_Setup.firstType;
  if (index < 0 || index > 3)
    return;
  // The type order differs from the model order, so a table maps one to the other: buff type 6 is
  // index 1, which gives object 3, "buff_heroic_motivation".
  const int object = m_Setup.objectOfType[index];
  m_pCurrent = m_apObjects[object].get();
  m_pCurrentAnim = m_apAnims[object];
  m_iType = type;
  m_fDuration = duration;
  m_bRunning = true;
  m_fElapsed = 0;
  m_fProgress = 0;
  m_pShine->SetFrameRate(m_Setup.frameRate);
  HoldFirstPose();
  m_pCurrentAnim->m_pAnimator->m_fFramesPerSecond = 15;
  m_bShineStarted = false;
}

void CCombatModelFx::Place() {
  m_pCurrent->SetPosition(m_vPosition);
  m_pShine->SetPosition(m_vPosition);
}

void CCombatModelFx::HoldFirstPose() {
  CModelInstance* model = m_pCurrent->GetModel();
  model->SetPhase(m_pCurrentAnim->m_pAnimator, 0);
  model->SetTime(m_pCurrentAnim->m_pAnimator, 0);
}

// Cuts the elapsed time to the duration, so progress does not pass 1 and the debuff's 1 - progress
// does not go below 0. A duration of 0 counts as complete instead of being divided by.
void CCombatModelFx::EndTest() {
  if (m_fElapsed >= m_fDuration) {
    m_bRunning = false;
    m_fElapsed = m_fDuration;
  }
  m_fProgress = m_fDuration > 0 ? m_fElapsed / m_fDuration : 1.0f;
}

void CCombatModelFx::Advance(float dt) {
  m_pCurrent->SetAlpha(m_byAlpha);
  m_pShine->Update(dt);
}

void CCombatModelFx::DrawObject() {
  ApplyLights(m_pCurrent->GetModel());
  m_pCurrent->Draw(false, false, 128);
}

CCombatBuffFx::CCombatBuffFx() : CCombatModelFx(kBuff) {}

// The buff model is put back to its first pose on each step. Its alpha climbs toward 128 during
// the fade-in time, and the shine starts after that; m_bShineStarted keeps it from being played
// again once it has finished.
void CCombatBuffFx::Update(float dt) {
  if (!m_bCreated || !m_bRunning)
    return;
  Place();
  HoldFirstPose();
  m_fElapsed += dt;
  if (m_fElapsed <= m_fFadeInTime) {
    m_byAlpha = static_cast<uint8_t>(m_fElapsed / m_fFadeInTime * 128);
  } else if (!m_pShine->IsPlaying() && !m_bShineStarted) {
    m_pShine->Play(true);
    m_bShineStarted = true;
    m_byAlpha = 128;
  }
  EndTest();
  Advance(dt);
}

void CCombatBuffFx::Render() {
  if (!m_bCreated || !m_bRunning)
    return;
  DrawObject();
  // Destination alpha cleared over the whole screen...
  SetColorWriteMask(false, false, false, true);
  SetZBufferState(false, false);
  SetBlendOpaque();
  g_Sprite2D.BeginColored();
  g_Sprite2D.AddColoredPoint(1792, 1920, 1, 128, 128, 128, 0);
  g_Sprite2D.AddColoredPoint(2304, 2176, 1, 128, 128, 128, 0);
  g_Sprite2D.Draw();
  ResetRenderStates();
  SetColorWriteMask(true, true, true, true);
  // ...then the model's coverage written into it...
  SetColorWriteMask(false, false, false, true);
  // ApplyLights also selects alpha blending, so the blend mode for writing the coverage has to be
  // set after it.
  ApplyLights(m_pCurrent->GetModel());
  SetBlendSrcAlphaOnly();
  m_pCurrent->GetModel()->Draw(m_pCurrent->m_pViewProjection, nullptr, true);
  SetColorWriteMask(true, true, true, true);
  // ...so that the shine adds light only there.
  m_pShine->Render(true);
}

CCombatDebuffFx::CCombatDebuffFx() : CCombatModelFx(kDebuff) {}

// Unlike the buff, the debuff holds its model in the first pose just for the fade-in time and then
// lets it animate.
void CCombatDebuffFx::Update(float dt) {
  if (!m_bCreated || !m_bRunning)
    return;
  Place();
  m_fElapsed += dt;
  if (m_fElapsed < m_fFadeInTime) {
    HoldFirstPose();
  } else if (!m_pShine->IsPlaying() && !m_bShineStarted) {
    m_pShine->Play(true);
    m_bShineStarted = true;
  }
  EndTest();
  // Full at the start and gone at the end: 0.5 seconds into a run of 2 seconds, progress is 0.25
  // and alpha 96. EndTest has to come first, as it computes the progress.
  m_byAlpha = static_cast<uint8_t>((1 - m_fProgress) * 128);
  Advance(dt);
}

void CCombatDebuffFx::Render() {
  if (!m_bCreated || !m_bRunning)
    return;
  DrawObject();
  // No coverage is written into destination alpha beforehand, so the shine is not limited to the
  // model's outline.
  m_pShine->Render(false);
}
