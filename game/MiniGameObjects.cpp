// The scene-object services of the game modes: what the mode lists read of an
// object, the submission of visible objects to the smart renderer, and the hand-out
// of view-projection matrix and lights.
#include <cmath>

#include "game/CMiniGame.h"
#include "scene/animatedobj.h"
#include "scene/frustum.h"
#include "scene/lightpair.h"
#include "scene/obj.h"
#include "scene/property.h"
#include "scene/scenelights.h"
#include "scene/smartrender.h"
#include "scene/staticobj.h"

// Connects scene objects to the mode lists, the smart renderer and the lighting. SObjReader
// supplies the names and the render flag by which the lists sort objects. The free functions walk
// any object list, and the CMiniGame methods mostly apply them, or a similar walk, to the mode's
// render list. View culling decides only what is pushed to the renderer; matrices and lights go to
// objects whether they are in view or not.
const char* SObjReader::GetName(const CObj* object) { return object->m_strName.c_str(); }

const char* SObjReader::GetInstanceName(const CObj* object) { return object->m_strInstanceName.c_str(); }

bool SObjReader::IsRendered(const CObj* object) {
  // An object without a property set counts as drawn, and true is also the fallback passed for the
  // "render" property.
  const CPropertySet* set = object->GetPropertySet();
  return !set || set->GetBool("render", true);
}

bool IsObjectInView(CObj* object, const QMatrix* camera, float viewAngle, const CFrustum* frustum) {
  QVec3 position;
  object->GetPosition(&position);
  if (frustum) {
    // The bounding sphere moved to the object, a little enlarged.
    CBoundingSphere sphere(object->m_vBoundingCentre + position, object->m_fBoundingRadius * 1.15f);
    return frustum->IsSphereVisible(sphere);
  }
  // The matrix is the camera's placement in the world, not a view matrix: its fourth row is the
  // position and its second row the viewing direction.
  const QVec3 eye(camera->_41, camera->_42, camera->_43);
  const QVec3 forward(camera->_21, camera->_22, camera->_23);
  QVec3 d = position - eye;
  Vec3Normalize(&d, &d);
  // The dot product of two unit vectors is the cosine of the angle between them, so a 60 degree
  // view keeps objects with a value of at least cos 30, about 0.866. Only the object's position
  // counts here, not its size.
  return Vec3Dot(&d, &forward) >= std::cos(viewAngle / 2);
}

void SubmitVisibleObjectList(const CObjList& list, const QMatrix* camera, float viewAngle, const CFrustum* frustum) {
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  // Without a camera nothing is culled and the whole list is submitted.
  for (auto* n = list.GetNext(nullptr); n; n = n->next)
    if (!camera || IsObjectInView(n->item, camera, viewAngle, frustum))
      renderer->Push(n->item);
}

void ApplyLightsToObjectList(const CLightPair& lights, const CObjList& list, CSceneLights* sceneLights) {
  for (auto* n = list.GetNext(nullptr); n; n = n->next) {
    auto* object = dynamic_cast<CStaticObj*>(n->item);
    if (!object)
      continue;
    // Each object starts from a fresh copy, so what the scene lights change for one does not carry
    // over to the next.
    CLightPair pair = lights;
    if (sceneLights)
      sceneLights->FillLightPairFromProperties(object->GetPropertySet(), &pair);
    const float* colour = object->GetColor();
    // 128 is full strength: a component of 128 leaves the light unchanged and 64 halves it. Only
    // colours are scaled; positions and weights pass through as they are.
    const QVec3 scale(colour[0] / 128, colour[1] / 128, colour[2] / 128);
    const QVec3 first(pair.m_vFirstColour.x * scale.x, pair.m_vFirstColour.y * scale.y,
                      pair.m_vFirstColour.z * scale.z);
    const QVec3 second(pair.m_vSecondColour.x * scale.x, pair.m_vSecondColour.y * scale.y,
                       pair.m_vSecondColour.z * scale.z);
    object->SetLights(pair.m_vFirstPosition, first, pair.m_fFirstWeight, pair.m_vSecondPosition, second,
                      pair.m_fSecondWeight, QVec3(128, 128, 128));
  }
}

void SetObjectListViewProjection(const CObjList& list, const QMatrix* viewProjection, CLightPair* lights) {
  for (auto* n = list.GetNext(nullptr); n; n = n->next) {
    CObj* object = n->item;
    // The flag picks the branch and the cast then confirms the class, so an object that fails its
    // cast gets no matrix but still receives the call below.
    if (object->m_bStatic) {
      if (auto* staticObj = dynamic_cast<CStaticObj*>(object))
        staticObj->SetViewProjection(viewProjection);
    } else if (auto* animated = dynamic_cast<CAnimatedObj*>(object)) {
      animated->SetViewProjection(viewProjection, lights);
    }
    // Comes last so that an object reacting to it already has its new matrix.
    object->OnViewProjectionSet();
  }
}

void CMiniGame::SubmitAllObjects() {
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  // Walks all objects of the scene, so neither the "render" property nor the view is considered.
  for (auto* n = m_Objects.GetAll().GetNext(nullptr); n; n = n->next)
    renderer->Push(n->item);
}

void CMiniGame::SubmitVisibleObjects(const QMatrix* camera, float viewAngle, const CFrustum* frustum) {
  SubmitVisibleObjectList(m_Objects.GetRenderList(), camera, viewAngle, frustum);
}

void CMiniGame::SetViewProjection(const QMatrix* viewProjection, CLightPair* lights) {
  for (auto* n = m_Objects.GetRenderList().GetNext(nullptr); n; n = n->next) {
    // Goes by class alone, testing for an animated object first, and unlike
    // SetObjectListViewProjection does not call OnViewProjectionSet. Only animated objects are
    // given the lights.
    if (auto* animated = dynamic_cast<CAnimatedObj*>(n->item))
      animated->SetViewProjection(viewProjection, lights);
    else if (auto* staticObj = dynamic_cast<CStaticObj*>(n->item))
      staticObj->SetViewProjection(viewProjection);
  }
}

void CMiniGame::ApplyLights(const CLightPair& lights, CSceneLights* sceneLights) {
  ApplyLightsToObjectList(lights, m_Objects.GetRenderList(), sceneLights);
}
