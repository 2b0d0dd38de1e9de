// The base of everything that animates a level object on its own: the ambient
// creatures of the levels and Luna's pet. A creature drives an animated object it
// does not own; it loads every animation once and switches among them by pausing,
// resuming and fading tracks, so the object's instance keeps tracks that fade out.
// Main thread only.
#pragma once

#include "platform/d3d/PlatMath.h"

class CAnimatedObj;

class CCreature {
 public:
  // Switches the object's model instance to keep faded tracks. `object` may be null
  // only for a creature that sets its object later (SetObject).
  explicit CCreature(CAnimatedObj* object);
  virtual ~CCreature() = default;
  CCreature(const CCreature&) = delete;
  CCreature& operator=(const CCreature&) = delete;

  // One frame: `dt` seconds; `listener` is where Luna stands (sounds and reactions).
  virtual void Update(float dt, const QVec3& listener) = 0;

  CAnimatedObj* GetObject() const { return m_pObject; }

 protected:
  void SetObject(CAnimatedObj* object);

  CAnimatedObj* m_pObject = nullptr;  // not owned
};
