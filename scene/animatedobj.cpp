// Animated objects: construction from a resource or a model file, lighting, the
// two-model draw and its render states.
#include "scene/animatedobj.h"

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CAnimator_Keyframed.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "platform/d3d/PlatDevice.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "scene/objhelpers.h"

namespace {
// Keeps up to two instances of a model, a main and a far one, at one place in the scene and draws
// them with separate alpha levels. The constructor creates the main instance and makes it current;
// position, rotation, distance and lighting are read from the current one. SetViewProjection has
// to supply a matrix before Draw does anything. Draw then aligns the instances, uploads the light
// constants once and draws the far instance before the main one.
const char kAnimatedobjFile[] = ".\\animatedobj";
const char kHeader[] = ".\\animatedobj.h";

void SetMipFilter(uint32_t filter) {
  if (g_Engine.pDevice)
    g_Engine.pDevice->SetSamplerState(0, PLAT_SAMP_MIPFILTER, filter);
}
}  // namespace

CAnimatedObj::CAnimatedObj(const char* name, const char* modelName, bool fromResources)
    : CDoubleAlphaObj(name, false) {
  MatrixIdentity(&m_mRotation);
  CModel* model = nullptr;
  bool owned = false;
  if (fromResources) {
    // A resource's model is shared, so owned stays false on this path.
    if (CModelRes* res = FindResource<CModelRes>(CResManager::GROUP_MODEL, modelName))
      model = res->m_pModel;
  } else {
    // Both folders are derived from the model's own path and set before the model is requested.
    // They stay set after the constructor returns.
    g_pShaderManager->SetFolder(ReplaceFileName(modelName, "Materials\\").c_str());
    if (g_pTextureManager)
      g_pTextureManager->SetPathPrefix(ReplaceFileName(modelName, "Textures\\").c_str());
    model = g_pModelManager->GetModel(modelName);
    owned = model != nullptr;
  }
  // Catches a missing resource, a resource without a model and a failed file load alike.
  if (!model)
    OSTREL_FATAL_AT(kAnimatedobjFile, 78, "Could not find model %s", modelName);
  m_pMainModel = new CModelInstance(model);
  m_pMainModel->m_bOwnsModel = owned;  // a direct load holds its own cache reference
  m_pMainModel->m_vPosition = m_vPosition;
  m_pMainModel->m_mRotation = m_mRotation;
  SetBoundsFromModel(this, model);
  m_pCurrentModel = m_pMainModel;
}

// m_pCurrentModel only refers to one of these instances, so it must not be deleted as well.
CAnimatedObj::~CAnimatedObj() {
  delete m_pMainModel;
  delete m_pFarModel;
}

int CAnimatedObj::GetSortKey(float distanceSq, float minimum, float maximum) {
  return ComputeSortKey(distanceSq, minimum, maximum, m_uAlpha);
}

float CAnimatedObj::GetDistanceSq(const QVec3& eye) {
  if (!m_pCurrentModel)
    OSTREL_FATAL_AT(kHeader, 44, "No RenderObject in %s", m_strName.c_str());
  // Measured from the current instance, not from m_vPosition, so a move made directly on that
  // instance counts.
  const QVec3 d = m_pCurrentModel->m_vPosition - eye;
  return Vec3LengthSq(&d);
}

void CAnimatedObj::Render(CRenderer*) { Draw(false, false, 128); }

QVec3* CAnimatedObj::GetPosition(QVec3* out) {
  *out = m_pCurrentModel->m_vPosition;
  return out;
}

QMatrix* CAnimatedObj::GetRotation(QMatrix* out) {
  *out = m_pCurrentModel->m_mRotation;
  return out;
}

QVec3* CAnimatedObj::GetDirection(QVec3* out) {
  // The second row is where the rotation takes the local +y axis, which serves as the facing
  // direction.
  const QMatrix& r = m_pCurrentModel->m_mRotation;
  *out = QVec3(r._21, r._22, r._23);
  return out;
}

void CAnimatedObj::SetViewProjection(const QMatrix* viewProjection, CLightPair* lights) {
  // Only the pointers are kept, so the matrix and the lights must stay alive for as long as this
  // object may be drawn.
  m_pViewProjection = viewProjection;
  m_pLights = lights;
}

void CAnimatedObj::SetPosition(const QVec3& position) {
  m_vPosition = position;
  m_pMainModel->m_vPosition = position;
  if (m_pFarModel)
    m_pFarModel->m_vPosition = position;
}

void CAnimatedObj::SetRotation(const QMatrix& rotation) {
  m_mRotation = rotation;
  m_pMainModel->m_mRotation = rotation;
  if (m_pFarModel)
    m_pFarModel->m_mRotation = rotation;
}

void CAnimatedObj::SyncModels() {
  if (!m_bHasAlternative || !m_pFarModel)
    return;
  // The current instance is the source, so changes made directly on it reach the other one before
  // drawing.
  CModelInstance* other = m_pCurrentModel == m_pMainModel ? m_pFarModel : m_pMainModel;
  other->m_vPosition = m_pCurrentModel->m_vPosition;
  other->m_vScale = m_pCurrentModel->m_vScale;
  other->m_mRotation = m_pCurrentModel->m_mRotation;
}

void CAnimatedObj::ApplyLighting() {
  if (!m_pCurrentModel || !m_pLights)
    return;
  // The light pair is reached through a shared pointer and tinted in place. Without putting both
  // colours back, this object's tint would carry over to whatever uses the pair next.
  const CLightPair saved = *m_pLights;
  ScaleLightColours(m_pLights, m_afColor);
  SetObjectLightConstants(*m_pLights, m_pCurrentModel->m_vPosition, m_pCurrentModel->m_mRotation, 128);
  m_pLights->m_vFirstColour = saved.m_vFirstColour;
  m_pLights->m_vSecondColour = saved.m_vSecondColour;
}

void CCameraLitAnimatedObj::ApplyLighting() {
  if (!m_pCurrentModel || !m_pLights)
    return;
  // Works on a local copy because the positions change too, so nothing has to be restored. Without
  // a current camera the lights keep their own positions.
  CLightPair copy = *m_pLights;
  ScaleLightColours(&copy, m_afColor);
  if (CQWCamera* camera = CQWCamera::GetCurrent())
    copy.m_vFirstPosition = copy.m_vSecondPosition = camera->GetPosition();
  SetObjectLightConstants(copy, m_pCurrentModel->m_vPosition, m_pCurrentModel->m_mRotation, 128);
}

void CAnimatedObjWithAmbient::ApplyLighting() {
  if (!m_pCurrentModel || !m_pLights)
    return;
  const CLightPair saved = *m_pLights;
  ScaleLightColours(m_pLights, m_afColor);
  // Differs from the plain version in the last argument, which comes from the object instead of
  // being fixed at 128.
  SetObjectLightConstants(*m_pLights, m_pCurrentModel->m_vPosition, m_pCurrentModel->m_mRotation, m_uAmbientLevel);
  m_pLights->m_vFirstColour = saved.m_vFirstColour;
  m_pLights->m_vSecondColour = saved.m_vSecondColour;
}

void CAnimatedObj::SetupDrawStates(uint8_t level, bool textureAlpha, bool override, uint8_t overrideLevel) {
  // Texture alpha takes precedence: when it is set, both level and overrideLevel are ignored.
  if (textureAlpha)
    SetBlendAlpha();
  else
    SetBlendFactor(override ? overrideLevel : level);
  SetAlphaTest(false, 0);
  SetZBufferState(true, true);
  SetZFunc(5);
}

void CAnimatedObj::Draw(bool textureAlpha, bool override, uint8_t overrideLevel) {
  if (!m_bVisible || !m_pViewProjection)
    return;
  if (m_bHasAlternative)
    SyncModels();
  // One set of light constants, computed from the current instance, serves both draws below.
  ApplyLighting();
  auto drawModel = [&](CModelInstance* model, uint8_t level) {
    SetupDrawStates(level, textureAlpha, override, overrideLevel);
    // The filter is switched back to linear after the draw, not to whatever was set before it.
    if (m_bNoMipFilter)
      SetMipFilter(PLAT_TEXF_NONE);
    model->Draw(m_pViewProjection, nullptr, true);
    if (m_bNoMipFilter)
      SetMipFilter(PLAT_TEXF_LINEAR);
  };
  if (m_uFarAlpha > 0 && m_pFarModel)
    drawModel(m_pFarModel, m_uFarAlpha);
  // 128 is full strength for m_uAlpha: 64 with a main level of 100 draws at 50, and fractions are
  // cut off. The far level above is not scaled this way.
  if (m_uMainAlpha > 0)
    drawModel(m_pMainModel, static_cast<uint8_t>(static_cast<int>(m_uAlpha / 128.0f * m_uMainAlpha)));
}

bool IsTrackFinished(CModelInstance* model, CAnimator* animator) { return model->GetTimeLeft(animator) < 0.0001f; }

float GetTrackPhase(CModelInstance* model, CAnimator* animator) { return model->GetPhase(animator); }

// The cast is unchecked, so the animator must really be a keyframed one.
float GetAnimLength(CAnimator* animator) { return static_cast<CAnimator_Keyframed*>(animator)->GetLength(); }
