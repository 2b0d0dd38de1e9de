// The outdoor world's terrain: an optimised scene reads a main ".bsc" file and,
// when it exists, its companion (the main file's name without its extension,
// followed by "_1.bsc") into one mesh with two chunk lists, one frame and one
// height grid (the companion's frame and grid replace the main file's). It is
// always drawn whole. Also the activation flags the game modes set. Main thread only.
#pragma once
#include <string>
#include <vector>

#include "Ostrel/CScene.h"

class COptimizedSceneMesh : public CSceneMesh {
 public:
  COptimizedSceneMesh() = default;
  // The second chunk list first, then the first list and the grid.
  ~COptimizedSceneMesh();

  // Draws both chunk lists with the mesh's frame in front of viewProj, without a
  // chunk test and without touching the bone or light constants; leaves the
  // object-to-clip constants at viewProj.
  void Draw(const QMatrix* viewProj);

  int GetSecondChunkCount() const { return static_cast<int>(m_SecondChunks.size()); }

  std::vector<CSceneChunk> m_SecondChunks;  // from the companion file
};

class COptimizedScene {
 public:
  // Reads the main file (fatal when missing) and the companion (skipped when
  // missing). Paths of any length.
  explicit COptimizedScene(const char* path);
  ~COptimizedScene();
  COptimizedScene(const COptimizedScene&) = delete;
  COptimizedScene& operator=(const COptimizedScene&) = delete;

  void LoadMain(const char* path);
  void LoadCompanion(const char* path);

  // The companion's name: the path cut at its last "." (if any) followed by "_1.bsc".
  static std::string CompanionPath(const char* path);

  COptimizedSceneMesh* m_pOptMesh = nullptr;
};

// Two byte-sized flags the game modes set when they are activated; nothing reads them.
struct CActivationFlags {
  unsigned char m_bFirst = 0;
  unsigned char m_bSecond = 0;
  // Both flags to 1.
  void Set();
  // Both to 1; 0 when both were already 1, else 1.
  int TestAndSet();
  // Both to 0.
  void Clear();
};
CActivationFlags* GetActivationFlags();

// The centre of the 1000 x 1000 cell holding the point (z = 0).
QVec3 GetGridCellCentre(const QVec3& point);
// The squared distance from the point to the cell centre of the box's centre.
float GetChunkCellDistanceSq(const QVec3& point, const CSceneChunk& chunk);
