// Static scenery from ".bsc" scene files: CScene reads one file into a CSceneMesh,
// geometry cut into chunks, each with a world-space box and one vertex buffer per
// material (a batch), a quantisation frame for 16-bit positions and an optional
// height grid. The mesh draws its chunks through the material batch under a fixed
// light. Main thread only; reading advances the running loading screen.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d/PlatMath.h"

class CShader;
struct CShaderVertexData;

// One material of a chunk: its shader (one reference held) and the vertex data
// the shader built.
struct CSceneBatch {
  CShader* m_pShader = nullptr;
  CShaderVertexData* m_pData = nullptr;
};

struct CSceneChunk {
  float m_afValues[2] = {0, 0};  // the chunk entry's two 16-bit values; unused
  // The box in world units as computed at load time.
  float m_fMinX = 0, m_fMaxX = 0, m_fMinY = 0, m_fMaxY = 0, m_fMinZ = 0, m_fMaxZ = 0;
  std::vector<CSceneBatch> m_Batches;
  int GetBatchCount() const { return static_cast<int>(m_Batches.size()); }
};

class CSceneMesh {
 public:
  // No chunks, position (0, 0, 0), scale (1, 1, 1), no grid.
  CSceneMesh();
  // Frees every batch (the shader's data, then the shader reference) chunk by
  // chunk, then the grid.
  ~CSceneMesh();
  CSceneMesh(const CSceneMesh&) = delete;
  CSceneMesh& operator=(const CSceneMesh&) = delete;

  // Draws the chunks with the world-to-clip matrix viewProj, the mesh's frame put
  // in front of it, under the fixed scene light (bones 0 to 3 identity). Leaves
  // the object-to-clip constants at viewProj.
  void Draw(const QMatrix* viewProj);
  // The ground height under the point from the height grid: point z becomes the
  // height of the layer closest to the incoming z (1,000,000 when there is none),
  // the normal (0, 0, 1). Outside the grid only z changes (to 1,000,000).
  void GetHeightAt(QVec3* point, QVec3* normal);
  // Walks from target back towards start in tenths and leaves target at the first
  // point whose ground is usable (found, above the lowest height - 1, within 100
  // of start's z); target becomes start when there is none.
  void PlaceOnGround(QVec3* target, const QVec3* start);

  int GetChunkCount() const { return static_cast<int>(m_Chunks.size()); }
  // The sample of layer l at column x, row y.
  float GetSample(int x, int y, int l) const {
    return m_GridSamples[(size_t(x) * m_iGridRows + size_t(y)) * m_iGridLayers + size_t(l)];
  }
  bool HasGrid() const { return m_bHasGrid; }

  std::vector<CSceneChunk> m_Chunks;
  QVec3 m_vPosition{0, 0, 0};  // quantisation origin
  QVec3 m_vScale{1, 1, 1};     // quantisation step x 16
  float m_afGridOrigin[2] = {0, 0};
  float m_afGridCell[2] = {0, 0};
  int m_iGridColumns = 0;
  int m_iGridRows = 0;
  uint8_t m_iGridLayers = 0;
  std::vector<float> m_GridSamples;  // column x row x layer heights
  bool m_bHasGrid = false;
  float m_fLowestHeight = 1e10f;  // lowest sample above -1000

 protected:
  // Frees the batches of a chunk list in order.
  static void FreeChunks(std::vector<CSceneChunk>& chunks);
};

class CScene {
 public:
  // Reads the scene file (path relative to the data folder). Callers point the
  // material and texture folders at the scene's before. Every error is fatal:
  // a file that cannot be opened, a wrong magic, a file that breaks its counts.
  explicit CScene(const char* path);
  ~CScene();
  CScene(const CScene&) = delete;
  CScene& operator=(const CScene&) = delete;

  CSceneMesh* m_pMesh = nullptr;
};
