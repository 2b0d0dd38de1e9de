// Small level markers of the world mode, each asked every frame with Luna's
// position: terrain borders (which ground she walks on), the water dummies of
// sector 2 (water surface on or off) and the river-game triggers (hint for the river
// crossing). Positions are in inches. Main thread only.
#pragma once
#include <vector>

#include "platform/d3d/PlatMath.h"
#include "scene/baseloader.h"

enum { TERRAIN_INVALID = -1, TERRAIN_STONE = 0, TERRAIN_SAND = 1 };

// "stone" 0, "sand" 1 (any letter case), anything else -1.
int TerrainTypeFromName(const char* name);

struct CTerrainBorder {
  int rightTerrain;
  int leftTerrain;
  QVec3 a;
  QVec3 b;
};

// A border from a group of exactly two dummies, one of them with "Loader"
// "terraintype" naming valid "RightTerrain" and "LeftTerrain"; false otherwise.
bool CreateTerrainBorder(const CDummyGroup& group, CTerrainBorder* out);

// Whether the move s -> p crosses the segment a -> b in the ground plane; `side`
// gets the sign term c (>= 0: crossed to the right).
bool CrossesBorder(const QVec3& s, const QVec3& p, const QVec3& a, const QVec3& b, float* side);

class CTerrainBorders {
 public:
  CTerrainBorders() { m_borders.reserve(10); }

  bool AddFromGroup(const CDummyGroup& group);
  // Sectors 1, 2 and 4 give 0, sector 3 gives 2, sectors 5 and 6 give 1; any
  // other bit leaves the type.
  void SetSectorDefault(int sectorBit);
  void SetLastPosition(const QVec3& p) { m_vLast = p; }
  int GetType() const { return m_iType; }
  // The first border the move from the last position crosses sets the type.
  void Update(const QVec3& p);
  void Clear() { m_borders.clear(); }
  int GetCount() const { return static_cast<int>(m_borders.size()); }

 private:
  std::vector<CTerrainBorder> m_borders;
  int m_iType = 0;
  QVec3 m_vLast{0, 0, 0};
};

struct CWaterDummy {
  static constexpr float kRadius = 78.74f;  // 2 m
  QVec3 position;
  bool off;
  bool inside = false;
};

class CWaterDummyList {
 public:
  CWaterDummyList() { m_dummies.reserve(5); }

  // Appends every dummy with "Loader" "WaterDummy"; "action" "on" switches on.
  void Load(const CDummyList& dummies);
  // The first dummy entered this frame sets the water state; true while water is on.
  bool Update(const QVec3& p);
  // Forgets the dummies; the water state carries over to the next sector.
  void Clear() { m_dummies.clear(); }
  int GetCount() const { return static_cast<int>(m_dummies.size()); }

 private:
  std::vector<CWaterDummy> m_dummies;
  bool m_bWaterOff = true;
};

class CRiverGameTriggers {
 public:
  CRiverGameTriggers() { m_spheres.reserve(20); }

  // Only when not loaded: a sphere for every "TrigType" "RiverGame" dummy (letter
  // case counts), "Radius" in metres.
  void Load(CDummyList* const* lists, int count);
  // Shows the "crossriver" hint on entering any sphere and hides it on leaving.
  void Update(const QVec3& p);
  bool IsInside() const { return m_bInside; }
  void Clear();
  int GetCount() const { return static_cast<int>(m_spheres.size()); }

 private:
  struct SSphere {
    QVec3 position;
    float radiusSq;
  };
  bool m_bInside = false;
  std::vector<SSphere> m_spheres;
  bool m_bLoaded = false;
};

// Shows the phrase in the hint line (nothing when the phrase has no text).
void ShowHintPhrase(const char* phrase);
