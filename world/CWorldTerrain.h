// CWorldTerrain: the ground of the world's sectors, each drawn as three optimised
// scene layers: a base, a blend mask that writes only the frame buffer's alpha, and
// a second layer blended over the base through that alpha. Sectors are keyed by
// their bit (1, 2, 4, 8, 16, 32 for sectors 1 to 6) and kept in load order. The
// back buffer must have an alpha channel. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d/PlatMath.h"

class COptimizedScene;

class CWorldTerrain {
 public:
  static constexpr int kLayerSlots = 12;
  enum { LAYER_BASE = 0, LAYER_MASK = 1, LAYER_SECOND = 2, LAYER_OVERLAY1 = 3, LAYER_OVERLAY2 = 4 };

  struct SSector {
    SSector();
    ~SSector();
    uint8_t key = 0;
    std::unique_ptr<COptimizedScene> layers[kLayerSlots];
  };

  CWorldTerrain();
  ~CWorldTerrain();
  CWorldTerrain(const CWorldTerrain&) = delete;
  CWorldTerrain& operator=(const CWorldTerrain&) = delete;

  // Loads the three layers of the sector (with their "_1.bsc" companions) from
  // "World\Terrain\"; any value other than the six bits loads nothing. Does not
  // check for a sector already loaded. The texture and material folder prefixes
  // are the same afterwards.
  void LoadSector(int sectorBit);
  bool IsSectorLoaded(int sectorBit) const;
  // Removes the first sector with that bit.
  void UnloadSector(int sectorBit);
  void UnloadAll();
  // Draws every sector in pass 1; every pass sets the depth and blend states and
  // draws into the back buffer.
  void Draw(const QMatrix* viewProjection, int pass, const QVec3& camera);

  int GetCount() const { return static_cast<int>(m_sectors.size()); }
  const SSector& GetSector(int i) const { return *m_sectors[static_cast<size_t>(i)]; }

 private:
  std::vector<std::unique_ptr<SSector>> m_sectors;
};
