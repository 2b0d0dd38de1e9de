// ".bpa" path-file writer and its per-cell tables.
#include "tools/formats/BpaWriter.h"

#include <algorithm>
#include <cmath>

#include "tools/formats/ByteWriter.h"

namespace {

// Turns a walk mesh and its walls into the bytes of a path file. BuildBpaTables narrows a wall or
// triangle to a range of cells with CGrid::Span, then tests those cells with SegmentTouchesRect or
// TriangleTouchesRect; both look at x and y alone. WriteBpa builds these tables first, then writes
// header, vertices, edges and cell lists. The cell at a given row and column has index row * cells
// + column, in the tables and in the file.
struct SRect {
  float x0, y0, x1, y1;
};

// Separating axes in the plane: the rectangle's two and the triangle's three.
bool TriangleTouchesRect(const QVec3* t, const SRect& r) {
  const float corners[4][2] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
  for (int k = 0; k < 3; ++k) {
    const QVec3& p = t[k];
    const QVec3& q = t[(k + 1) % 3];
    // The edge turned by 90 degrees. Its length and sign do not matter, since triangle and
    // rectangle are projected on the same vector, so either winding works. An edge of zero length
    // gives (0, 0) and separates nothing.
    const float nx = -(q.y - p.y), ny = q.x - p.x;
    float triLow = INFINITY, triHigh = -INFINITY, rectLow = INFINITY, rectHigh = -INFINITY;
    for (int i = 0; i < 3; ++i) {
      float v = t[i].x * nx + t[i].y * ny;
      triLow = std::min(triLow, v);
      triHigh = std::max(triHigh, v);
    }
    for (const auto& c : corners) {
      float v = c[0] * nx + c[1] * ny;
      rectLow = std::min(rectLow, v);
      rectHigh = std::max(rectHigh, v);
    }
    // Strict comparisons, so shapes that share just a border point count as touching.
    if (triHigh < rectLow || rectHigh < triLow)
      return false;
  }
  return true;  // the rectangle's axes were settled by the caller's bounding box
}

// Clips the segment against the rectangle (Liang-Barsky); ends on the border touch.
bool SegmentTouchesRect(const QVec3& a, const QVec3& b, const SRect& r) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float p[4] = {-dx, dx, -dy, dy};
  // Pairs with p by side: low x, high x, low y, high y. A point at parameter t is inside a side
  // when p * t <= q.
  const float q[4] = {a.x - r.x0, r.x1 - a.x, a.y - r.y0, r.y1 - a.y};
  float t0 = 0, t1 = 1;
  for (int i = 0; i < 4; ++i) {
    // Parallel to this side, so q alone decides and the division by 0 is avoided. A wall without
    // extent in x and y comes here for all four sides and is tested as a point.
    if (p[i] == 0) {
      if (q[i] < 0)
        return false;
      continue;
    }
    const float t = q[i] / p[i];
    // Negative p enters through this side, positive p leaves. From x = 0 to 4 against sides 1 and
    // 2, t0 becomes 1/4 and t1 2/4.
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1)
      return false;
  }
  return true;
}

class CGrid {
 public:
  explicit CGrid(const SBpaMesh& m) : m_mesh(m) {
    // A little slack, so that what lies on a cell border is listed on both sides.
    m_fSlack = 1e-3f * std::min(m.cellWidth, m.cellDepth);
  }
  // Columns or rows a span can touch, clamped to the grid; empty when outside.
  void Span(float low, float high, float origin, float size, int* first, int* last) const {
    // The limits n and -1 let an outside span end with first > last, so the caller's loop does not
    // run: with 4 cells of size 1 from 0, the span 5..6 gives 4 and 3. Clamping comes before the
    // cast to keep far values in int range.
    const float n = static_cast<float>(m_mesh.cells);
    *first = static_cast<int>(std::clamp(std::floor((low - m_fSlack - origin) / size), 0.0f, n));
    *last = static_cast<int>(std::clamp(std::floor((high + m_fSlack - origin) / size), -1.0f, n - 1));
  }
  SRect Cell(int column, int row) const {
    float x0 = m_mesh.originX + column * m_mesh.cellWidth, y0 = m_mesh.originY + row * m_mesh.cellDepth;
    return {x0 - m_fSlack, y0 - m_fSlack, x0 + m_mesh.cellWidth + m_fSlack, y0 + m_mesh.cellDepth + m_fSlack};
  }

 private:
  // Held by reference: the mesh must outlive the grid.
  const SBpaMesh& m_mesh;
  float m_fSlack;
};

}  // namespace

void BpaAddTriangle(SBpaMesh& mesh, const QVec3& a, const QVec3& b, const QVec3& c) {
  mesh.vertices.push_back(a);
  mesh.vertices.push_back(b);
  mesh.vertices.push_back(c);
}

SBpaTables BuildBpaTables(const SBpaMesh& mesh) {
  SBpaTables tables;
  const int n = std::max(mesh.cells, 0);
  const size_t cellCount = static_cast<size_t>(n) * static_cast<size_t>(n);
  tables.cellEdges.resize(cellCount);
  tables.cellTriangles.resize(cellCount);
  // The tables already have their n x n size, so a cell size that is not positive gives empty
  // lists rather than missing ones. The negated test also catches NaN.
  if (n == 0 || !(mesh.cellWidth > 0) || !(mesh.cellDepth > 0))
    return tables;
  const CGrid grid(mesh);

  // Collected per cell first, because a cell's edges must lie in one run of the edge array. If
  // cell 0 touches wall 0 and cell 1 touches walls 0 and 1, the pairs (count, first) become (1, 0)
  // and (2, 1).
  std::vector<std::vector<int>> cellWalls(cellCount);
  for (size_t w = 0; w < mesh.walls.size(); ++w) {
    const SBpaWall& wall = mesh.walls[w];
    int c0, c1, r0, r1;
    grid.Span(std::min(wall.start.x, wall.end.x), std::max(wall.start.x, wall.end.x), mesh.originX, mesh.cellWidth,
              &c0, &c1);
    grid.Span(std::min(wall.start.y, wall.end.y), std::max(wall.start.y, wall.end.y), mesh.originY, mesh.cellDepth,
              &r0, &r1);
    for (int row = r0; row <= r1; ++row)
      for (int column = c0; column <= c1; ++column)
        if (SegmentTouchesRect(wall.start, wall.end, grid.Cell(column, row)))
          cellWalls[static_cast<size_t>(row * n + column)].push_back(static_cast<int>(w));
  }
  for (size_t cell = 0; cell < cellCount; ++cell) {
    tables.cellEdges[cell].count = static_cast<int32_t>(cellWalls[cell].size());
    tables.cellEdges[cell].first = static_cast<int32_t>(tables.edges.size());
    for (int w : cellWalls[cell])
      tables.edges.push_back(mesh.walls[static_cast<size_t>(w)]);
  }

  // One or two leftover vertices form no triangle and get no cell entry. The lists hold the first
  // vertex index, so triangle 2 is entered as 6.
  for (size_t first = 0; first + 2 < mesh.vertices.size(); first += 3) {
    const QVec3* t = &mesh.vertices[first];
    int c0, c1, r0, r1;
    grid.Span(std::min({t[0].x, t[1].x, t[2].x}), std::max({t[0].x, t[1].x, t[2].x}), mesh.originX,
              mesh.cellWidth, &c0, &c1);
    grid.Span(std::min({t[0].y, t[1].y, t[2].y}), std::max({t[0].y, t[1].y, t[2].y}), mesh.originY,
              mesh.cellDepth, &r0, &r1);
    for (int row = r0; row <= r1; ++row)
      for (int column = c0; column <= c1; ++column)
        if (TriangleTouchesRect(t, grid.Cell(column, row)))
          tables.cellTriangles[static_cast<size_t>(row * n + column)].push_back(static_cast<int32_t>(first));
  }
  return tables;
}

std::string WriteBpa(const SBpaMesh& mesh) {
  const SBpaTables tables = BuildBpaTables(mesh);
  CByteWriter w;
  w.I32(mesh.version).F32(mesh.originX).F32(mesh.originY).F32(mesh.unused[0]).F32(mesh.unused[1]);
  w.I32(mesh.cells).F32(mesh.cellWidth).F32(mesh.cellDepth);
  w.I32(static_cast<int32_t>(mesh.vertices.size()));
  for (const QVec3& v : mesh.vertices)
    w.F32(v.x).F32(v.y).F32(v.z);
  // Counts the per-cell copies, not mesh.walls, since the cells' first values index this array.
  w.I32(static_cast<int32_t>(tables.edges.size()));
  for (const SBpaWall& e : tables.edges)
    w.F32(e.start.x).F32(e.start.y).F32(e.start.z).F32(e.end.x).F32(e.end.y).F32(e.end.z).U8(e.flag);
  w.I32(mesh.ignored);
  // No count goes ahead of the cell records; their number follows from the cells value in the
  // header.
  for (const SBpaCellEdges& c : tables.cellEdges)
    w.I32(c.count).I32(c.first);
  for (const auto& list : tables.cellTriangles) {
    w.I32(static_cast<int32_t>(list.size()));
    for (int32_t first : list)
      w.I32(first);
  }
  return w.Data();
}
