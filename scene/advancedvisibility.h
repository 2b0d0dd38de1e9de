// Advanced visibility: a visible distance per horizontal direction around an
// object. The designer's "Visibility" properties ("<angle in radians> <distance>")
// are sampled into 16 sectors of 22.5 degrees; each frame the distance for the
// direction from the eye to the object is read off the polygon those sectors form.
// Main thread only.
#pragma once
#include "platform/d3d/PlatMath.h"

class CPropertySet;

class CAdvancedVisibility {
 public:
  static constexpr int SECTOR_COUNT = 16;

  // One sector: direction (cos, sin, 0) of its angle i x pi/8 from +x toward +y, and
  // its visible distance.
  struct SSector {
    float fCos = 0, fSin = 0, fZero = 0, fDistance = 0;
    void Set(float angle, float distance);
  };

  // 16 zeroed sectors, disabled.
  CAdvancedVisibility() = default;

  bool IsEnabled() const { return m_bEnabled; }
  // Samples every "Visibility" property of the set into the sectors and enables; a
  // set without one disables (the sectors keep their values). A value without a
  // blank is fatal "Invalid property for advanced visibility".
  void Load(const CPropertySet* properties);
  // The visible distance along the horizontal part of `direction` (the vector from
  // the eye to the object). A direction with no horizontal part gives the largest
  // sector distance.
  float GetDistance(const QVec3& direction) const;

  const SSector& GetSector(int i) const { return m_aSectors[i]; }

 private:
  SSector m_aSectors[SECTOR_COUNT];
  bool m_bEnabled = false;
};

// One "Visibility" property while loading: the angle already shifted by -pi/2.
struct SAngleDistance {
  float fDistance;
  float fAngle;
};

// |a - b| folded into 0..pi.
float AngleDistance(float a, float b);
// The two given angles nearest to `angle` (both 0 when count is 1).
void FindNearestAngles(float angle, const SAngleDistance* pairs, int count, int* first, int* second);
