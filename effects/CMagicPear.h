// Magic pears: fountains of glowing motes that rise from a point in widening and
// then narrowing spirals, so that the cloud of motes takes the shape of a pear. A
// level places a pear as a group of two dummies, one of them with "Loader"
// "magicpear" and the settings; the top dummy marks the height, the other a point
// of the rim on the ground. The rowing race adds pears of its own (AddPear) and
// switches single ones off (DeactivateAt).
//
// Motes are drawn additively with the shared texture "magic2". Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Common/Debug/VarManager/CActivator.h"
#include "Common/Render/Primitives/PrimitiveVertex.h"
#include "platform/d3d/PlatMath.h"
#include "scene/baseloader.h"

class CTexture;

class CMagicPear : public CActivator {
 public:
  struct SVertex {
    float position[4];  // x, y, z, w = 1
    uint8_t r, g, b, a;  // bytes above 127 count as 127 when drawn
    float u, v;
  };
  struct SMote {
    QVec3 position{0, 0, 0};  // the base at emission
    float life = 0;
    float remaining = 0;
    SVertex vertices[4] = {{{0, 0, 0, 1}, 128, 128, 128, 128, 0, 0},
                           {{0, 0, 0, 1}, 128, 128, 128, 128, 0, 0},
                           {{0, 0, 0, 1}, 128, 128, 128, 128, 0, 0},
                           {{0, 0, 0, 1}, 128, 128, 128, 128, 0, 0}};
    float size = 0;
    uint8_t turn = 1;  // 1 toward increasing angles, 0 toward decreasing ones
    float phase = 0;
    float radius = 0;
    float rise1 = 0;  // 0.29 x height
    float rise2 = 0;  // 0.71 x height
  };
  static constexpr float kEmitDistanceSq = 1440000;  // 1200 units

  // Inactive; capacity = life max / emit interval, truncated (0 when that is no
  // positive number).
  CMagicPear(const QVec3& base, float radius, float height, float size, float emitInterval, float lifeMax);
  ~CMagicPear() override = default;
  CMagicPear(const CMagicPear&) = delete;
  CMagicPear& operator=(const CMagicPear&) = delete;

  // Ages the motes and rebuilds the live ones' quads facing the eye, drops the
  // expired ones and, while active and within 1200 units, makes one emission
  // attempt. An emission with every record live waits for the next update.
  void Update(float dt, const QVec3& eye);
  // The live motes into the vertex buffer (six vertices each); returns the count of
  // vertices written.
  int FillVertices();
  const CPrimitiveVertex* GetVertexBuffer() const { return m_vertexBuffer.data(); }

  int GetLiveCount() const { return m_iLive; }
  int GetCapacity() const { return static_cast<int>(m_motes.size()); }
  const SMote& GetMote(int i) const { return m_motes[static_cast<size_t>(i)]; }
  const QVec3& GetBase() const { return m_vBase; }
  float GetRadius() const { return m_fRadius; }
  float GetHeight() const { return m_fHeight; }
  float GetEmitIntervalMin() const { return m_fEmitMin; }
  float GetEmitIntervalMax() const { return m_fEmitMax; }
  float GetLifeMin() const { return m_fLifeMin; }
  float GetLifeMax() const { return m_fLifeMax; }
  float GetEmitTimer() const { return m_fEmitTimer; }

 private:
  void Emit(float dt);
  static void BuildQuad(SMote* m, const QVec3& towardBase);

  QVec3 m_vBase;
  float m_fRadius;
  float m_fHeight;
  float m_fEmitMin;
  float m_fEmitMax;
  float m_fLifeMin;
  float m_fLifeMax;
  std::vector<SMote> m_motes;
  std::vector<CPrimitiveVertex> m_vertexBuffer;
  SMote m_template;
  int m_iLive = 0;
  float m_fEmitTimer = 0;
};

class CMagicPearManager {
 public:
  CMagicPearManager() { m_pears.reserve(20); }
  ~CMagicPearManager();
  CMagicPearManager(const CMagicPearManager&) = delete;
  CMagicPearManager& operator=(const CMagicPearManager&) = delete;

  // A pear from a group of exactly two dummies, one with "Loader" "magicpear" (any
  // case) carrying "size" (5), "count" (20) and "maxlife" (6); kept and switched on.
  // False for any other group and for a count below 1 (no record to fill).
  bool AddFromObject(CDummyGroup* group);
  // A pear of the rowing race at the position (radius 17.273, height 140, size 5,
  // interval 0.1, life 6), switched on; returns its index.
  int AddPear(const QVec3& position);
  // The texture "magic2" when a pear exists, else none; fatal "Texture %s not found"
  // when pears exist and it is missing.
  void LoadTexture();
  // Switches that pear off; an index outside the list is ignored.
  void DeactivateAt(int index);
  void Update(float dt, const QVec3& eye);
  // Every pear with live motes as one additive triangle list; depth tested without
  // writes, alpha test at 10. Nothing without pears. The second pointer is unused.
  void Render(const QMatrix& viewProjection, const void* unused = nullptr);
  void Clear();

  int GetCount() const { return static_cast<int>(m_pears.size()); }
  CMagicPear* GetPear(int i) const { return m_pears[static_cast<size_t>(i)]; }
  CTexture* GetTexture() const { return m_pTexture; }

 private:
  std::vector<CMagicPear*> m_pears;  // owned, in adding order
  CTexture* m_pTexture = nullptr;
};
