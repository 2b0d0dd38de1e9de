// The walk mesh of a level (".bpa" path files): the walkable ground as a list of
// upward-facing triangles and the walls as obstacle edges, both indexed by a square
// grid over the horizontal plane. It answers the ground height under a point, how
// far a step may go (stopping short of walls and sliding along them), where a
// segment first meets a wall, and a free standing point next to a position.
//
// Positions are world units (39.37 per metre) with z up. A mesh is read once per
// level and never changes; it is built and queried on the main thread only, and no
// query allocates.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/d3d/PlatMath.h"

class CBufferedFile;

class CPathMesh {
 public:
  static constexpr int VERSION = 101;

  // A segment from m_vStart to m_vEnd.
  struct CSegment {
    QVec3 m_vStart;
    QVec3 m_vEnd;
  };
  // A wall. The flag byte is kept as read; no query looks at it.
  struct CEdge : CSegment {
    uint8_t m_cFlag = 0;
  };

  // Reads the mesh from a file the caller opened and closes afterwards.
  explicit CPathMesh(CBufferedFile* file);
  ~CPathMesh();
  CPathMesh(const CPathMesh&) = delete;
  CPathMesh& operator=(const CPathMesh&) = delete;

  // Reads a path file. A version other than 101, or counts and indices that the
  // file size or the arrays cannot hold, are fatal "Wrong path file"; a file that
  // ends early is the reader's fatal "End of file passed!". Returns true.
  bool Load(CBufferedFile* file);

  // The ground triangle under the point (its first-vertex index / 3), searched
  // within 78.74 units above and below; the first triangle of the cell's list that
  // is hit wins. Writes the ground height + 2.0 into *height. -1, with *height
  // untouched, outside the grid or with no ground there.
  int GetHeight(const QVec3& point, float* height) const;
  // Turns the wanted step *move from position into the step the character may
  // take: 0.5 short of a wall, sliding along it, zero in a corner or where there is
  // no ground, z following the ground. True when the step met a wall.
  bool SlideMove(const QVec3& position, QVec3* move) const;
  // *out = the end point, or the first wall crossing of the segment from start to
  // end (its x and y, the end's z). Sees every wall, whatever its height.
  void ClipSegment(QVec3* out, const QVec3& end, const QVec3& start) const;
  // *out = a point near `point` that has ground and lies farther from `other`
  // (one metre beyond, one metre to a side, or half a metre), else `point`. The
  // height is not adjusted.
  void FindStandingPoint(QVec3* out, const QVec3& point, const QVec3& other) const;
  // The wall nearest to start crossed by the segment from start to start + move,
  // and the crossing point. With the height filter, walls lying wholly more than
  // 3.937 above or below the segment are ignored. False when nothing is crossed.
  bool FindEdgeCrossing(const QVec3& start, const QVec3& move, CSegment* edge, QVec3* crossing,
                        bool heightFilter) const;

  // Cell of a point: false outside the grid (NaN and far points included).
  bool GetCell(float x, float y, int* column, int* row) const;

  float GetOriginX() const { return m_fOriginX; }
  float GetOriginY() const { return m_fOriginY; }
  // The two header floats no query uses.
  float GetUnused(int i) const { return m_fUnused[i]; }
  int GetCellsPerSide() const { return m_iCells; }
  float GetCellWidth() const { return m_fCellWidth; }
  float GetCellDepth() const { return m_fCellDepth; }
  const std::vector<QVec3>& GetVertices() const { return m_vertices; }
  const std::vector<CEdge>& GetEdges() const { return m_edges; }
  // The cell's walls are GetEdges()[first .. first + count).
  void GetCellEdges(int cell, int* first, int* count) const;
  // The cell's triangles, as first-vertex indices.
  const int32_t* GetCellTriangles(int cell, int* count) const;

 private:
  struct CCell {
    int32_t m_iEdgeCount = 0;
    int32_t m_iFirstEdge = 0;
    int32_t m_iFirstTriangle = 0;  // into m_triangles
    int32_t m_iTriangleCount = 0;
  };

  float m_fOriginX = 0;
  float m_fOriginY = 0;
  float m_fUnused[2] = {0, 0};
  int m_iCells = 0;
  float m_fCellWidth = 0;
  float m_fCellDepth = 0;
  std::vector<QVec3> m_vertices;
  std::vector<CEdge> m_edges;
  std::vector<CCell> m_cells;         // N x N, row by row
  std::vector<int32_t> m_triangles;   // every cell's list, one after another
};

// Whether the segment meets the front (upper, counter-clockwise) side of the
// triangle T0 T1 T2; points on an edge or a corner are hits. *point = the hit.
bool IntersectSegmentTriangle(const CPathMesh::CSegment& segment, QVec3* point, const QVec3& t0, const QVec3& t1,
                              const QVec3& t2);
// Whether the segment and the edge cross in the horizontal plane (ends included).
// With the height filter, a segment lying wholly more than 3.937 above or below
// the edge does not cross it. *point = the crossing on the segment, z included.
bool IntersectSegments2D(const CPathMesh::CSegment& segment, const CPathMesh::CSegment& edge, QVec3* point,
                         bool heightFilter);
