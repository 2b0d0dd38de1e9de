// CWakeArcs: the wakes of the rowing boats. Each spawned arc is a curved,
// untextured band around a point that opens outward along a direction, widens and
// fades within its life; its inner edge is nearly white, its outer edge light
// cyan, both nearly transparent. The owner sets the template of the next arcs,
// spawns them, and updates and renders the list every frame.
//
// An arc's vertex arrays hold 2 × the larger of its two segment counts; the
// fraction of its life used for the segment count and the fades stops at 1, so an
// arc in the update that outlives it never asks for more. Main thread only.
#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "Common/Render/Primitives/PrimitiveVertex.h"
#include "platform/d3d/PlatMath.h"

struct SWakeColor {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};

class CWakeArc {
 public:
  struct SWorkVertex {
    QVec4 position;
    SWakeColor color;
    float u = 0, v = 0;
  };

  CWakeArc(const QVec3& centre, const QVec3& direction, float life, int startSegments, int endSegments,
           float startRadius, float endRadius, float startWidth, float endWidth, float arcAngle,
           const SWakeColor& inner, const SWakeColor& outer);

  void Update(float dt);
  // One triangle strip of vertex count − 2 triangles, colour from the vertices.
  void Render(const QMatrix& viewProjection);

  bool IsDead() const { return m_fLife < m_fAge; }
  int GetVertexCount() const { return m_iVertexCount; }
  const SWorkVertex& GetVertex(int i) const { return m_Work[static_cast<size_t>(i)]; }
  const CPrimitiveVertex& GetDrawVertex(int i) const { return m_Draw[static_cast<size_t>(i)]; }
  int GetCapacity() const { return static_cast<int>(m_Work.size()); }
  float GetFraction() const { return m_fFraction; }

 private:
  std::vector<SWorkVertex> m_Work;
  std::vector<CPrimitiveVertex> m_Draw;
  QVec3 m_vCentre;
  QVec3 m_vSide;
  QVec3 m_vDirection;
  float m_fAge = 0;
  float m_fLife;
  float m_fFraction = 0;
  int m_iStartSegments, m_iEndSegments;
  float m_fStartRadius, m_fEndRadius;
  float m_fStartWidth, m_fEndWidth;
  float m_fArcAngle;
  SWakeColor m_Inner, m_Outer;
  int m_iVertexCount = 0;
};

class CWakeArcs {
 public:
  CWakeArcs() = default;
  CWakeArcs(const CWakeArcs&) = delete;
  CWakeArcs& operator=(const CWakeArcs&) = delete;

  // The template of arcs spawned from now on.
  void SetParams(float life, int startSegments, int endSegments, float startRadius, float endRadius,
                 float startWidth, float endWidth, float arcAngle, const SWakeColor& inner, const SWakeColor& outer);
  void SetSegmentCounts(int start, int end);
  // Appends an arc from the template.
  void Spawn(const QVec3& centre, const QVec3& direction);
  // Every arc updates; arcs whose life is less than their age are deleted.
  void Update(float dt);
  // Every arc, in spawning order.
  void Render(const QMatrix& viewProjection);

  int GetCount() const { return static_cast<int>(m_Arcs.size()); }
  CWakeArc& GetArc(int i);

 private:
  std::list<std::unique_ptr<CWakeArc>> m_Arcs;
  float m_fLife = 0.5f;
  int m_iStartSegments = 50;
  int m_iEndSegments = 50;
  float m_fStartRadius = 9;
  float m_fEndRadius = 18;
  float m_fStartWidth = 8;
  float m_fEndWidth = 8;
  float m_fArcAngle = 2.0943951f;
  SWakeColor m_Inner{140, 226, 243, 25};
  SWakeColor m_Outer{89, 186, 231, 5};
};
