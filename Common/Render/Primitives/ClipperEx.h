// CClipperEx clips triangles that carry per-vertex colours and attributes against
// a list of planes. Every result vertex keeps its barycentric weights on the
// source triangle, so colours and attributes are re-interpolated after clipping.
// Results live in a pool of nodes and stay in its used list until released; a
// pool's size (1000 nodes) is the limit of one clip. g_ClipperEx holds the four
// edges of the 2D virtual screen (x 1792..2304, y 1920..2176).
//
// Also here: projecting a triangle onto the 2D virtual screen and a debug box
// drawn with one colour per face. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/d3d/PlatMath.h"

// The input of a clip and the content of a node.
struct SClipTriangle {
  float afPos[3][3] = {};      // three positions
  float afWeights[3][3] = {};  // per vertex k: its weights on source vertices 0, 1, 2
  // Colours, component-major: component c (0..3) of vertex j at 3c + j.
  uint8_t abyColor[12] = {};
  float afAttr[3][3] = {};  // one three-float attribute per vertex
};

struct SClipNode : SClipTriangle {
  SClipNode* pNext = nullptr;
  SClipNode* pPrev = nullptr;
};

class CClipPolygonPool {
 public:
  // All nodes on the free list, the used list empty.
  explicit CClipPolygonPool(int count);
  CClipPolygonPool(const CClipPolygonPool&) = delete;
  CClipPolygonPool& operator=(const CClipPolygonPool&) = delete;

  // Moves the free-list head to the front of the used list; null when none is free.
  SClipNode* Take();
  // Unlinks a used node and pushes it on the free list.
  void Release(SClipNode* node);
  void ReleaseAll();

  SClipNode* GetUsed() const { return m_pUsed; }
  int GetUsedCount() const;
  int GetFreeCount() const;
  int GetNodeCount() const { return static_cast<int>(m_Nodes.size()); }

 private:
  std::vector<SClipNode> m_Nodes;
  SClipNode* m_pFree = nullptr;
  SClipNode* m_pUsed = nullptr;
};

// a x + b y + c z = d; a point is in front when a x + b y + c z - d >= 0.
struct SClipPlane {
  float a = 0, b = 0, c = 0, d = 0;
};

class CClipperEx {
 public:
  // Two pools of 1000 nodes, offset 5, and the four screen-edge planes.
  CClipperEx();
  ~CClipperEx() = default;
  CClipperEx(const CClipperEx&) = delete;
  CClipperEx& operator=(const CClipperEx&) = delete;

  // Appends a plane (pushes it at the front when the list is empty).
  void AddPlane(float a, float b, float c, float d);
  void PushPlane(float a, float b, float c, float d);
  void RemoveFirstPlane();
  void RemoveAllPlanes();
  int GetPlaneCount() const { return static_cast<int>(m_Planes.size()); }
  const SClipPlane& GetPlane(int index) const { return m_Planes[index]; }

  // Clips against every plane in list order; the results are the used list of the
  // returned pool.
  CClipPolygonPool* ClipToPlanes(const SClipTriangle& triangle);
  // Clips against the plane with the normal through point + normal x offset.
  CClipPolygonPool* ClipToPlane(const SClipTriangle& triangle, const QVec3& point, const QVec3& normal);

  CClipPolygonPool& GetAllPlanesPool() { return m_AllPool; }
  CClipPolygonPool& GetOnePlanePool() { return m_OnePool; }

 private:
  void ClipTriangle(const SClipTriangle& triangle, CClipPolygonPool& pool, bool allPlanes);
  void ClipList(CClipPolygonPool& pool, const SClipPlane& plane);

  std::vector<SClipPlane> m_Planes;
  CClipPolygonPool m_AllPool;
  CClipPolygonPool m_OnePool;
  SClipPlane m_WorkPlane;
  float m_fOffset = 5.0f;
};

extern CClipperEx g_ClipperEx;

// The point where the segment A..B meets the plane, and its t along the segment.
// A segment parallel to the plane (|n . (B - A)| < 0.0001) gives B and t 1; t is
// clamped to 0..1; false when t is not a number.
bool IntersectSegmentPlane(const float a[3], const float b[3], const SClipPlane& plane, float out[3], float* t);

// Each point (w = 1) times the matrix, divided by w, then x * 256 + 2048,
// 2048 - y * 128, z: onto the 2D virtual screen.
void ProjectTriangleToScreen2D(const QMatrix& matrix, float points[3][3]);
// v = v * m, all four components.
void TransformVec4InPlace(float v[4], const QMatrix& m);

// A box of eight corners drawn through g_Triangle3D, one colour per face.
class CDebugBox {
 public:
  CDebugBox();
  // Colour-only begin; two triangles per face when the draw flag is set; one
  // triangle-list draw either way.
  void Draw(const float corners[8][3]);

  bool m_bDraw = true;
  int m_aiFaceColor[6][3];
};
