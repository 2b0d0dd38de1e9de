// Leaf streams: single leaves fly from one point to another, circling the straight
// line between them once (radius 40) and tumbling a whole number of half turns so
// that they land flat, then lie at the end point fading out over 5 s. A level
// places a stream as a group of two dummies; the sector loader reads the group and
// calls AddStream, then runs the streams for ten seconds so that they start full.
//
// Leaves are drawn alpha blended, depth tested without writes. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Common/Render/Primitives/PrimitiveVertex.h"
#include "platform/d3d/PlatMath.h"

class CTexture;

class CLeafStream {
 public:
  struct SVertex {
    float position[4];  // x, y, z, w = 1
    uint8_t r, g, b, a;  // 0..128 scale
    float u, v;
  };
  enum EState { FLYING, FADING };
  struct SLeaf {
    QVec3 start{0, 0, 0};
    QVec3 end{0, 0, 0};
    SVertex vertices[4] = {};
    QMatrix rotation;
    QVec3 position{0, 0, 0};
    float speedX = 0, speedY = 0, speedZ = 0;  // radians per second
    float fadeTime = 5.0f;
    float life = 0;  // flight time
    float remaining = 0;
    float sizeX = 0, sizeY = 0;
    float phase = 0;
    EState state = FLYING;
  };
  static constexpr float kSpeed = 19.685f;
  // Leaf records of a stream: trunc(frequency x flight time x 2), 0 below 1.
  static float Capacity(const QVec3& start, const QVec3& end, float frequency);
  static constexpr float kCircleRadius = 40;

  // Capacity = trunc(frequency x flight time x 2). The colour's channels are clamped
  // to 0..255. A texture that is not in the Texture group is fatal "Texture %s not
  // found". The caller declines frequencies below 0.
  CLeafStream(const QVec3& start, const QVec3& end, const QVec4& colour, const char* textureName, float frequency,
              float sizeX, float sizeY);
  CLeafStream(const CLeafStream&) = delete;
  CLeafStream& operator=(const CLeafStream&) = delete;

  // Every live leaf with the eye `distance` from the start, then the faded ones
  // dropped.
  void UpdateLeaves(float dt, float distance);
  // Counts the spawn timer down; at 0 or below starts a leaf when there is room.
  void SpawnStep(float dt);
  // The live leaves as one triangle list under the matrix.
  void Draw(const QMatrix& viewProjection);

  int GetLiveCount() const { return m_iLive; }
  int GetCapacity() const { return static_cast<int>(m_leaves.size()); }
  const SLeaf& GetLeaf(int i) const { return m_leaves[static_cast<size_t>(i)]; }
  SLeaf& GetLeaf(int i) { return m_leaves[static_cast<size_t>(i)]; }
  float GetSpawnInterval() const { return m_fSpawnInterval; }
  float GetSpawnTimer() const { return m_fSpawnTimer; }
  float GetLength() const { return m_fLength; }
  const QVec3& GetStart() const { return m_vStart; }
  CTexture* GetTexture() const { return m_pTexture; }
  const uint8_t* GetColour() const { return m_aColour; }
  const CPrimitiveVertex* GetVertexBuffer() const { return m_vertexBuffer.data(); }

  // Starts the leaf in the record after the live ones.
  void StartLeaf(float life);

 private:
  void UpdateLeaf(SLeaf* leaf, float dt, float distance);
  static void BuildCorners(SLeaf* leaf);

  std::vector<CPrimitiveVertex> m_vertexBuffer;
  CTexture* m_pTexture;
  QVec3 m_vStart;
  QVec3 m_vEnd;
  float m_fSpawnInterval;
  float m_fLength;
  float m_fSpawnTimer;
  uint8_t m_aColour[4];
  float m_fSpeed = kSpeed;
  float m_fSizeX, m_fSizeY;
  std::vector<SLeaf> m_leaves;
  int m_iLive = 0;
};

class CLeafStreams {
 public:
  CLeafStreams() { m_streams.reserve(20); }
  ~CLeafStreams();
  CLeafStreams(const CLeafStreams&) = delete;
  CLeafStreams& operator=(const CLeafStreams&) = delete;

  // A stream of leaves from `start` to `end`; the colour is on the engine's scale.
  // A frequency below 0 (or none at all) makes no stream: false. A frequency that
  // asks for more than kMaxLevelEffectRecords leaves is fatal, naming the level file.
  bool AddStream(const QVec3& start, const QVec3& end, const QVec4& colour, const char* textureName,
                 float frequency, float sizeX, float sizeY);
  // For every stream: its leaves with the eye's distance from its start, then one
  // spawn step.
  void Update(float dt, const QVec3& eye);
  void Render(const QMatrix& viewProjection);

  int GetCount() const { return static_cast<int>(m_streams.size()); }
  CLeafStream* GetStream(int i) const { return m_streams[static_cast<size_t>(i)]; }

 private:
  std::vector<CLeafStream*> m_streams;  // owned, in adding order
};
