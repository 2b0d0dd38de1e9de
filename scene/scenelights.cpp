/*
 * Collects named lights from level dummies and uses them to set the light pair of an object.
 * Dummies go in first: each one that qualifies becomes a heap-allocated light in m_lights, which
 * Clear frees. The "light" values of a property set are then resolved by name against that list,
 * so a lookup made before the lights are added finds nothing and leaves the pair as it was.
 */
#include "scene/scenelights.h"

#include <cstring>

#include "resources/xml.h"
#include "scene/lightpair.h"
#include "scene/property.h"

void CSceneLights::Clear() {
  for (CSceneLight* light : m_lights)
    delete light;
  // Light pointers handed out by Find dangle from here on.
  m_lights.clear();
}

void CSceneLights::AddFromDummies(const CDummyList& dummies) {
  for (const CSceneDummy* dummy : dummies) {
    const CPropertySet* set = dummy->properties;
    // Only presence counts: a "weight" whose text is no number still makes a light, of weight 0.
    if (!set || !set->Find("weight") || !set->Find("name"))
      continue;
    auto* light = new CSceneLight;
    light->weight = set->GetFloat("weight", 0);
    light->position = dummy->position;
    light->name = set->GetString("name", "Unknown");
    m_lights.push_back(light);
  }
}

void CSceneLights::AddFromDummyLists(CDummyList* const* lists, int count) {
  for (int i = 0; i < count; ++i)
    if (lists[i])
      AddFromDummies(*lists[i]);
}

const CSceneLight* CSceneLights::Find(const char* name) const {
  if (!name)
    return nullptr;
  for (const CSceneLight* light : m_lights)
    if (light->name == name)
      return light;
  return nullptr;
}

bool CSceneLights::FillLightPair(const char* first, const char* second, CLightPair* pair) const {
  const CSceneLight* a = Find(first);
  const CSceneLight* b = Find(second);
  if (a && b) {
    pair->m_vFirstPosition = a->position;
    pair->m_vSecondPosition = b->position;
    pair->SetWeights(a->weight, b->weight);
  } else if (a || b) {
    // A missing second light arrives here too, since Find answers null for a null name.
    const CSceneLight* only = a ? a : b;
    pair->SetPositions(only->position);
    pair->SetWeights(only->weight, 0);
  }
  return false;
}

void CSceneLights::FillLightPairFromProperties(const CPropertySet* properties, CLightPair* pair) const {
  if (!properties)
    return;
  const std::vector<const CProperty*> names = properties->FindAll("light");
  if (names.empty())
    return;
  // The first two values in file order are used; further ones are ignored.
  FillLightPair(names[0]->GetValue(), names.size() > 1 ? names[1]->GetValue() : nullptr, pair);
}

void LoadLightsFile(const char* fileName) {
  CXMLDocument document;
  if (!document.LoadFile(fileName, true))
    return;
  // The tags are looked up and nothing of them is kept.
  if (CXMLTag* lights = document.GetTag("Lights"))
    (void)lights->GetChild("Light");
}
