// Scene light sets: named lights that level designers place as dummies with "name"
// and "weight" properties. A level object names the two lights that light it in its
// "light" properties; the set fills the object's CLightPair from them. Light sets
// are short-lived: built from a level's dummy lists, applied, deleted. Main thread.
#pragma once
#include <cstdint>
#include <list>
#include <string>

#include "platform/d3d/PlatMath.h"
#include "scene/baseloader.h"

class CLightPair;
class CPropertySet;

struct CSceneLight {
  std::string name;
  QVec3 position{0, 0, 0};
  uint8_t colour[4] = {128, 128, 128, 128};  // fixed; nothing reads it
  float weight = 0;
};

class CSceneLights {
 public:
  CSceneLights() = default;
  ~CSceneLights() { Clear(); }
  CSceneLights(const CSceneLights&) = delete;
  CSceneLights& operator=(const CSceneLights&) = delete;

  void Clear();
  // A light from every dummy holding both "weight" and "name", in list order.
  void AddFromDummies(const CDummyList& dummies);
  void AddFromDummyLists(CDummyList* const* lists, int count);
  // The first light named exactly `name` (case matters); null for a null name.
  const CSceneLight* Find(const char* name) const;
  // Both found: each light's position and weight; one found: both positions at it,
  // its weight first and 0 second; none: the pair unchanged. Colours are never
  // touched. Always false.
  bool FillLightPair(const char* first, const char* second, CLightPair* pair) const;
  // The first and second "light" values of the set name the lights; nothing for a
  // null set or one without "light".
  void FillLightPairFromProperties(const CPropertySet* properties, CLightPair* pair) const;

  int GetCount() const { return static_cast<int>(m_lights.size()); }

 private:
  std::list<CSceneLight*> m_lights;  // owned, in the order added
};

// Loads a lights file and looks up its "Lights" tag and first "Light" child; nothing
// of the file is kept.
void LoadLightsFile(const char* fileName);
