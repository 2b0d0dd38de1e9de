/*
 * Binds a creature to its object and, when it has a model, sets m_bKeepTracks.
 */
#include "world/CCreature.h"

#include "Ostrel_src/CModelInstance.h"
#include "scene/animatedobj.h"

CCreature::CCreature(CAnimatedObj* object) { SetObject(object); }

void CCreature::SetObject(CAnimatedObj* object) {
  m_pObject = object;
  if (object && object->GetModel())
    object->GetModel()->m_bKeepTracks = 1;
}
