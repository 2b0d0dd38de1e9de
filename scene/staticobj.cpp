// Static objects: models from the resources, placement, lights and the draw of the
// main and the far model.
#include "scene/staticobj.h"

#include <string>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "resources/qwresource.h"
#include "scene/objhelpers.h"

namespace {
// Turns model resources into a sortable render object with a main model and, if the resource asks
// for one, a far model. The constructor finds the resources and makes the instances, SetTransform
// and SetLights give both the same values, and Render goes through DrawPass to Draw. Draw needs a
// view-projection matrix set beforehand and draws nothing without it. Two separate alphas decide
// which models appear, so both are drawn while both are above zero.
const char kStaticobjFile[] = ".\\staticobj";
const char kStaticobjHeader[] = ".\\staticobj.h";
}  // namespace

CStaticObj::CStaticObj(const char* name, const char* modelName) : CDoubleAlphaObj(name, true) {
  MatrixIdentity(&m_mRotation);
  CModelRes* res = FindResource<CModelRes>(CResManager::GROUP_MODEL, modelName);
  if (!res || !res->m_pModel)
    OSTREL_FATAL_AT(kStaticobjFile, 46, "Could not find model %s", modelName);
  m_bHasAlternative = res->m_bUseAlternative;
  m_pMainModel = new CStaticModelInstance(res->m_pModel);
  SetBoundsFromModel(this, res->m_pModel);
  if (m_bHasAlternative) {
    // The far model's name is built without a fixed buffer, whatever the name's length.
    const std::string farName = std::string(modelName) + "_1";
    CModelRes* far = FindResource<CModelRes>(CResManager::GROUP_MODEL, farName.c_str());
    if (!far || !far->m_pModel)
      OSTREL_FATAL_AT(kStaticobjFile, 41, "Could not find alternative model %s", farName.c_str());
    m_pAlternativeModel = new CStaticModelInstance(far->m_pModel);
  }
  // Position and sorting distance are read through this pointer, so they start out following the
  // main model even when the far one is drawn.
  m_pCurrentModel = m_pMainModel;
}

CStaticObj::~CStaticObj() {
  // m_pCurrentModel only aliases one of the models, so deleting it as well would free that model
  // twice.
  delete m_pAlternativeModel;
  delete m_pMainModel;
}

int CStaticObj::GetSortKey(float distanceSq, float minimum, float maximum) {
  // The key uses the object's own alpha, not the two Draw blends with, so both models share one
  // place in the queue.
  return ComputeSortKey(distanceSq, minimum, maximum, m_uAlpha);
}

float CStaticObj::GetDistanceSq(const QVec3& eye) {
  if (!m_pCurrentModel)
    OSTREL_FATAL_AT(kStaticobjHeader, 54, "No RenderObject in %s", m_strName.c_str());
  const QVec3 d = m_pCurrentModel->m_vPosition - eye;
  return Vec3LengthSq(&d);
}

void CStaticObj::Render(CRenderer* renderer) { DrawPass(renderer, false, true); }

QVec3* CStaticObj::GetPosition(QVec3* out) {
  *out = m_pCurrentModel->m_vPosition;
  return out;
}

QMatrix* CStaticObj::GetRotation(QMatrix* out) {
  *out = m_mRotation;
  return out;
}

// Only the pointer is kept: the matrix must outlive its use here, and changes to it show at the
// next draw.
void CStaticObj::SetViewProjection(const QMatrix* viewProjection) { m_pViewProjection = viewProjection; }

void CStaticObj::DrawPass(CRenderer*, bool textureAlpha, bool zWrite) { Draw(textureAlpha, zWrite); }

void CStaticObj::SetTransform(const QVec3& position, const QVec3& scale, const QMatrix& rotation) {
  m_pMainModel->SetTransform(position, scale, rotation);
  const CModel* model = m_pMainModel->m_pModel;
  // A box whose minimum x exceeds its maximum counts as empty and leaves the radius as it was.
  if (model->m_vBoxMin.x <= model->m_vBoxMax.x) {
    const QVec3 size = model->m_vBoxMax - model->m_vBoxMin;
    const QVec3 scaled(size.x * scale.x, size.y * scale.y, size.z * scale.z);
    // A 2 by 4 by 4 box at scale 1 has a diagonal of 6 and so a radius of 3. Rotation is left out
    // because it does not change the diagonal's length.
    m_fBoundingRadius = Vec3Length(&scaled) / 2;
  }
  if (m_pAlternativeModel)
    m_pAlternativeModel->SetTransform(position, scale, rotation);
  m_mRotation = rotation;
}

void CStaticObj::SetLights(const QVec3& firstPosition, const QVec3& firstColour, float firstWeight,
                           const QVec3& secondPosition, const QVec3& secondColour, float secondWeight,
                           const QVec3& ambient) {
  m_pMainModel->SetLights(firstPosition, firstColour, firstWeight, secondPosition, secondColour, secondWeight, ambient);
  if (m_pAlternativeModel)
    m_pAlternativeModel->SetLights(firstPosition, firstColour, firstWeight, secondPosition, secondColour, secondWeight,
                                   ambient);
}

void CStaticObj::SetupDrawStates(uint8_t level, bool textureAlpha, bool zWrite) {
  // With textureAlpha the level is not used for blending; in Draw it still decides whether the
  // model is drawn at all.
  if (textureAlpha)
    SetBlendAlpha();
  else
    SetBlendFactor(level);
  SetZBufferState(true, zWrite);
  SetZFunc(5);
  // Static meshes are drawn through the skinning shaders with every bone at rest.
  QMatrix identity;
  MatrixIdentity(&identity);
  for (int bone = 0; bone < 4; ++bone)
    SetBoneMatrix(bone, &identity);
}

void CStaticObj::Draw(bool textureAlpha, bool zWrite) {
  if (!m_bVisible || !m_pViewProjection)
    return;
  // The far model goes first, so during a cross-fade the main model is blended over it. States are
  // set again for each model because the levels differ; far alpha 0 and main alpha 255 draw the
  // main model alone.
  if (m_uFarAlpha > 0 && m_pAlternativeModel) {
    SetupDrawStates(m_uFarAlpha, textureAlpha, zWrite);
    m_pAlternativeModel->Draw(m_pViewProjection);
  }
  if (m_uMainAlpha > 0) {
    SetupDrawStates(m_uMainAlpha, textureAlpha, zWrite);
    m_pMainModel->Draw(m_pViewProjection);
  }
}
