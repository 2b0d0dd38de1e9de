// Helpers shared by the animated and the static object.
#include "scene/objhelpers.h"

#include "Ostrel_src/CModel.h"
#include "scene/lightpair.h"
#include "scene/obj.h"

// Derives an object's bounding sphere from its model's box and tints a pair of lights by a colour.
// A box from (0, 0, 0) to (6, 8, 0) gives centre (3, 4, 0) and radius 5, while a minimum above the
// maximum on any axis marks an empty box.
void SetBoundsFromModel(CObj* object, const CModel* model) {
  const QVec3& lo = model->m_vBoxMin;
  const QVec3& hi = model->m_vBoxMax;
  if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) {
    object->m_vBoundingCentre = QVec3(0, 0, 0);
    object->m_fBoundingRadius = 0;
    return;
  }
  object->m_vBoundingCentre = (lo + hi) / 2;
  const QVec3 size = hi - lo;
  object->m_fBoundingRadius = Vec3Length(&size) / 2;
}

void ScaleLightColours(CLightPair* lights, const float colour[3]) {
  QVec3* colours[2] = {&lights->m_vFirstColour, &lights->m_vSecondColour};
  for (QVec3* c : colours) {
    // A channel of 128 leaves the light unchanged and 64 halves it.
    c->x *= colour[0] / 128.0f;
    c->y *= colour[1] / 128.0f;
    c->z *= colour[2] / 128.0f;
  }
}
