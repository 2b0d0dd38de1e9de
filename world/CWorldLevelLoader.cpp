// The world's keyed level loader.
#include "world/CWorldLevelLoader.h"

// With this refusal LoadSectorTextKeyed returns false as well and files no key.
bool CWorldLevelLoader::LoadSectorText(const char*) { return false; }

// Sectors and keys are paired by index, so they have to be emptied together; a key left behind
// would be matched with the next sector loaded.
void CWorldLevelLoader::Clear() {
  CEditorLevelLoader::Clear();
  m_keys.clear();
}

bool CWorldLevelLoader::LoadSectorTextKeyed(const char* fileName, int key) {
  if (!LoadSectorText(fileName))
    return false;
  m_keys.push_back(key);
  return true;
}

// The key is appended only after the base has loaded the sector. Filing it on a failure would
// shift every later pair by one.
bool CWorldLevelLoader::LoadSectorBlvKeyed(const char* fileName, int key) {
  if (!CEditorLevelLoader::LoadSectorBlv(fileName))
    return false;
  m_keys.push_back(key);
  return true;
}

CLevelLoaderSector* CWorldLevelLoader::FindSector(int key) const {
  // The loop ends at the shorter of the two lists, so a key without a sector, or a sector without
  // a key, is never reached. When a key occurs twice the lower index wins.
  for (size_t i = 0; i < m_keys.size() && i < m_sectors.size(); ++i)
    if (m_keys[i] == key)
      return m_sectors[i];
  return nullptr;
}

void CWorldLevelLoader::CollectObjects(CObjectList<CObj>* list, int key) {
  if (CLevelLoaderSector* sector = FindSector(key))
    sector->CollectObjects(list);
}

// The pointer leads into the sector itself, so it must not be kept beyond Clear, which deletes the
// sectors.
CDummyList* CWorldLevelLoader::GetDummies(int key) {
  CLevelLoaderSector* sector = FindSector(key);
  return sector ? &sector->GetDummies() : nullptr;
}

// One sector draws all four kinds, in this order; a second sector under the same key is not drawn
// here.
void CWorldLevelLoader::RenderDecor(CSmartRenderer* renderer, const QVec3& eye, const QVec3& target,
                                    const QMatrix& viewProjection, float dt, const CFrustum* frustum, int key) {
  CLevelLoaderSector* sector = FindSector(key);
  if (!sector)
    return;
  sector->RenderNiceObjects(renderer, eye, target, viewProjection, dt, frustum);
  sector->RenderGrass(renderer, eye, target, viewProjection, dt, frustum);
  sector->RenderStaticQuads(renderer, eye, target, viewProjection, dt, frustum);
  sector->RenderButterflies(renderer, eye, target, viewProjection, dt, frustum);
}

// Unlike RenderDecor this goes through every match instead of stopping at the first. There is no
// frustum parameter, so the sectors get null for it.
void CWorldLevelLoader::RenderWaterFalls(CSmartRenderer* renderer, const QVec3& eye, const QVec3& target,
                                         const QMatrix& viewProjection, float dt, int key) {
  for (size_t i = 0; i < m_keys.size() && i < m_sectors.size(); ++i)
    if (m_keys[i] == key)
      m_sectors[i]->RenderWaterFalls(renderer, eye, target, viewProjection, dt, nullptr);
}

void CWorldLevelLoader::RenderWaterSputters(CSmartRenderer* renderer, const QVec3& eye, const QVec3& target,
                                            const QMatrix& viewProjection, float dt, const CFrustum* frustum,
                                            int key) {
  for (size_t i = 0; i < m_keys.size() && i < m_sectors.size(); ++i)
    if (m_keys[i] == key)
      m_sectors[i]->RenderWaterSputters(renderer, eye, target, viewProjection, dt, frustum);
}
