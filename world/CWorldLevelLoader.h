// CWorldLevelLoader: the world's level loader. It keeps the editor loader's sector
// loaders and, beside them, the key each was loaded under, so that the world can
// ask for the objects, dummies and decorations of one sector by its sector bit.
// Only binary level files are accepted. Main thread only.
#pragma once
#include <vector>

#include "scene/levelloader.h"

class CWorldLevelLoader : public CEditorLevelLoader {
 public:
  CWorldLevelLoader() { m_keys.reserve(6); }
  ~CWorldLevelLoader() override = default;

  // Text sector files are refused: false, nothing loaded.
  bool LoadSectorText(const char* fileName) override;
  // The base Clear (every sector deleted), then the keys forgotten.
  void Clear() override;

  // Loads a sector and, on success only, files it under the key.
  bool LoadSectorTextKeyed(const char* fileName, int key);
  bool LoadSectorBlvKeyed(const char* fileName, int key);

  // The first sector loaded under the key, or null.
  CLevelLoaderSector* FindSector(int key) const;

  // The keyed operations below work on the first sector of the key and do nothing
  // (or return null) when no sector has it.
  void CollectObjects(CObjectList<CObj>* list, int key);
  template <class TCreatures>
  void CreateCreatures(TCreatures* creatures, int key) {
    if (CLevelLoaderSector* sector = FindSector(key))
      sector->CreateCreatures(creatures);
  }
  template <class TNPCs>
  void CreateNPCs(TNPCs* npcs, int key) {
    if (CLevelLoaderSector* sector = FindSector(key))
      sector->CreateNPCs(npcs);
  }
  CDummyList* GetDummies(int key);
  // Trees, grass, static quads and butterflies of the key's sector. `target` is a
  // point ahead of the eye (the decorations' view cone is target - eye).
  void RenderDecor(CSmartRenderer* renderer, const QVec3& eye, const QVec3& target, const QMatrix& viewProjection,
                   float dt, const CFrustum* frustum, int key);
  // The water falls of every sector of the key.
  void RenderWaterFalls(CSmartRenderer* renderer, const QVec3& eye, const QVec3& target,
                        const QMatrix& viewProjection, float dt, int key);
  // The water sputters of every sector of the key.
  void RenderWaterSputters(CSmartRenderer* renderer, const QVec3& eye, const QVec3& target,
                           const QMatrix& viewProjection, float dt, const CFrustum* frustum, int key);

  int GetKey(int i) const { return m_keys[static_cast<size_t>(i)]; }
  int GetKeyCount() const { return static_cast<int>(m_keys.size()); }

 private:
  std::vector<int> m_keys;  // m_keys[i] is the key of m_sectors[i]
};
