// The walk mesh: path-file reader and the height, step, clip and standing-point
// queries.
#include "world/path.h"

#include <cmath>

#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel_Error.h"

namespace {

const char kPathFile[] = ".\\world\\path";

// Half the vertical search of a height query: two metres.
constexpr float kHeightReach = 78.74f;
// Ground clearance of a standing character.
constexpr float kGroundClearance = 2.0f;
// Walls this far (10 cm) wholly above or below a step are stepped over.
constexpr float kWallHeightTolerance = 3.937f;
// How far a step stops before a wall, and that distance squared.
constexpr float kWallGap = 0.5f;
constexpr float kWallGapSq = 0.25f;
// One metre.
constexpr float kMetre = 39.37f;

// The range checks in Load have no else branch: they rely on this call not returning, or the bad
// count would be used.
[[noreturn]] void WrongPathFile(const CBufferedFile* file, const char* what, int line) {
  OSTREL_FATAL_AT(kPathFile, line, "Wrong path file \"%s\": %s", file->GetName().c_str(), what);
}

int32_t ReadInt(CBufferedFile* file) { return static_cast<int32_t>(file->ReadDword()); }

QVec3 ReadPoint(CBufferedFile* file) {
  QVec3 v;
  v.x = file->ReadFloat();
  v.y = file->ReadFloat();
  v.z = file->ReadFloat();
  return v;
}

float Dot(const QVec3& a, const QVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

QVec3 Cross(const QVec3& a, const QVec3& b) {
  QVec3 out;
  Vec3Cross(&out, &a, &b);
  return out;
}

QVec3 Normalized(const QVec3& v) {
  QVec3 out;
  Vec3Normalize(&out, &v);
  return out;
}

float LengthSq(const QVec3& v) { return Dot(v, v); }

// Column or row of a coordinate clamped to 0 .. n - 1 (n > 0), NaN giving 0.
int ClampedCell(float quotient, int n) {
  if (!(quotient >= 1.0f))
    return 0;
  // Clamping comes before the cast because a float beyond the int range has no defined conversion.
  // With n = 10, 12.7 gives 9 and 4.6 gives 4.
  if (quotient >= static_cast<float>(n - 1))
    return n - 1;
  return static_cast<int>(quotient);
}

}  // namespace

CPathMesh::CPathMesh(CBufferedFile* file) { Load(file); }

CPathMesh::~CPathMesh() = default;

// Reads strictly in file order: header, vertices, walls, one skipped integer, the wall ranges of
// every cell, then the triangle lists of every cell. Each array is resized, assigned or cleared on
// the way, so loading again replaces the old mesh.
bool CPathMesh::Load(CBufferedFile* file) {
  if (ReadInt(file) != VERSION)
    OSTREL_FATAL_AT(kPathFile, 809, "Wrong path file");
  // Counts are checked against the whole file, so no array grows beyond what the
  // file could hold; a file that merely ends early stops in the reader.
  const int64_t size = file->GetSize();
  m_fOriginX = file->ReadFloat();
  m_fOriginY = file->ReadFloat();
  m_fUnused[0] = file->ReadFloat();
  m_fUnused[1] = file->ReadFloat();
  // Zero cells are accepted and make a mesh where the queries find nothing. The product below is
  // taken in 64 bits, since 70000 cells a side already make 4,900,000,000.
  const int32_t cells = ReadInt(file);
  // Each cell needs its 8-byte edge range and a 4-byte triangle count.
  if (cells < 0 || int64_t(cells) * cells > size / 12)
    WrongPathFile(file, "cell count", __LINE__);
  m_iCells = cells;
  m_fCellWidth = file->ReadFloat();
  m_fCellDepth = file->ReadFloat();
  // The cell sizes are divisors in the grid queries. The negated comparison turns away NaN
  // together with zero and negative sizes.
  if (!(m_fCellWidth > 0.0f) || !(m_fCellDepth > 0.0f))
    WrongPathFile(file, "cell size", __LINE__);

  const int32_t vertexCount = ReadInt(file);
  // A vertex takes 12 bytes: three floats.
  if (vertexCount < 0 || int64_t(vertexCount) * 12 > size)
    WrongPathFile(file, "vertex count", __LINE__);
  m_vertices.resize(static_cast<size_t>(vertexCount));
  for (QVec3& v : m_vertices)
    v = ReadPoint(file);

  const int32_t edgeCount = ReadInt(file);
  // A wall takes 25 bytes: six floats and the flag byte.
  if (edgeCount < 0 || int64_t(edgeCount) * 25 > size)
    WrongPathFile(file, "edge count", __LINE__);
  m_edges.resize(static_cast<size_t>(edgeCount));
  for (CEdge& e : m_edges) {
    e.m_vStart = ReadPoint(file);
    e.m_vEnd = ReadPoint(file);
    e.m_cFlag = file->ReadByte();
  }

  // The read has to stay although the value is dropped, because the cell table starts right after
  // it.
  ReadInt(file);  // not used

  const size_t cellCount = static_cast<size_t>(cells) * static_cast<size_t>(cells);
  m_cells.assign(cellCount, CCell());
  for (CCell& c : m_cells) {
    c.m_iEdgeCount = ReadInt(file);
    c.m_iFirstEdge = ReadInt(file);
    // Checking the range once here lets the queries index m_edges without a check of their own.
    if (c.m_iEdgeCount < 0 || c.m_iFirstEdge < 0 || int64_t(c.m_iFirstEdge) + c.m_iEdgeCount > edgeCount)
      WrongPathFile(file, "cell edge range", __LINE__);
  }

  m_triangles.clear();
  for (CCell& c : m_cells) {
    const int32_t count = ReadInt(file);
    if (count < 0 || int64_t(count) * 4 > size)
      WrongPathFile(file, "cell triangle count", __LINE__);
    // The file stores only counts, so the start of each list is the number of entries read so far.
    // This works because the lists come in the same order as the cells.
    c.m_iFirstTriangle = static_cast<int32_t>(m_triangles.size());
    c.m_iTriangleCount = count;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t first = ReadInt(file);
      // An index names the first of three consecutive vertices, so two more must follow it: with 9
      // vertices the largest valid index is 6.
      if (first < 0 || int64_t(first) + 2 >= vertexCount)
        WrongPathFile(file, "triangle vertex index", __LINE__);
      m_triangles.push_back(first);
    }
  }
  return true;
}

bool CPathMesh::GetCell(float x, float y, int* column, int* row) const {
  // Compared as floats before truncating, so NaN and far points fall outside; a
  // quotient between -1 and 0 truncates to column or row 0.
  const float n = static_cast<float>(m_iCells);
  const float cx = (x - m_fOriginX) / m_fCellWidth;
  const float cy = (y - m_fOriginY) / m_fCellDepth;
  // With cells 100 wide, a point 30 left of the origin gives -0.3 and still lands in column 0. In
  // a grid of no cells such a quotient passes this test as well, and the final comparison rejects
  // it.
  if (!(cx > -1.0f && cx < n && cy > -1.0f && cy < n))
    return false;
  *column = static_cast<int>(cx);
  *row = static_cast<int>(cy);
  // Rounding can put a quotient just below n at n itself.
  return *column < m_iCells && *row < m_iCells;
}

// The cell number is row * cells per side + column and is not checked here.
void CPathMesh::GetCellEdges(int cell, int* first, int* count) const {
  *first = m_cells[static_cast<size_t>(cell)].m_iFirstEdge;
  *count = m_cells[static_cast<size_t>(cell)].m_iEdgeCount;
}

const int32_t* CPathMesh::GetCellTriangles(int cell, int* count) const {
  const CCell& c = m_cells[static_cast<size_t>(cell)];
  *count = c.m_iTriangleCount;
  // The pointer leads into the mesh's own array, so it holds only until the next Load. With a
  // count of 0 there is nothing to read behind it.
  return m_triangles.data() + c.m_iFirstTriangle;
}

int CPathMesh::GetHeight(const QVec3& point, float* height) const {
  int column, row;
  if (!GetCell(point.x, point.y, &column, &row))
    return -1;
  // The segment must run downwards: IntersectSegmentTriangle accepts only segments that go against
  // the triangle's normal, so an upward one would miss all upward-facing ground.
  const CSegment down{QVec3(point.x, point.y, point.z + kHeightReach), QVec3(point.x, point.y, point.z - kHeightReach)};
  // Only the point's own cell is searched, so a triangle is found only from the cells that list
  // it.
  const CCell& cell = m_cells[static_cast<size_t>(row * m_iCells + column)];
  for (int32_t i = 0; i < cell.m_iTriangleCount; ++i) {
    const int32_t first = m_triangles[static_cast<size_t>(cell.m_iFirstTriangle + i)];
    const QVec3* t = &m_vertices[static_cast<size_t>(first)];
    QVec3 hit;
    if (IntersectSegmentTriangle(down, &hit, t[0], t[1], t[2])) {
      *height = hit.z + kGroundClearance;
      return first / 3;
    }
  }
  return -1;
}

bool CPathMesh::FindEdgeCrossing(const QVec3& start, const QVec3& move, CSegment* edge, QVec3* crossing,
                                 bool heightFilter) const {
  // ClampedCell needs at least one cell, so an empty mesh leaves here.
  if (m_iCells <= 0)
    return false;
  const CSegment step{start, start + move};
  const float lowX = std::fmin(step.m_vStart.x, step.m_vEnd.x), highX = std::fmax(step.m_vStart.x, step.m_vEnd.x);
  const float lowY = std::fmin(step.m_vStart.y, step.m_vEnd.y), highY = std::fmax(step.m_vStart.y, step.m_vEnd.y);
  // Searches the whole rectangle of cells around the step, not just those the line passes through.
  // Clamping moves parts outside the grid to the border cells. A wall listed in several cells is
  // tested more than once, which does not change the result.
  const int column0 = ClampedCell((lowX - m_fOriginX) / m_fCellWidth, m_iCells);
  const int column1 = ClampedCell((highX - m_fOriginX) / m_fCellWidth, m_iCells);
  const int row0 = ClampedCell((lowY - m_fOriginY) / m_fCellDepth, m_iCells);
  const int row1 = ClampedCell((highY - m_fOriginY) / m_fCellDepth, m_iCells);

  bool found = false;
  float bestSq = 0;
  for (int column = column0; column <= column1; ++column) {
    for (int row = row0; row <= row1; ++row) {
      const CCell& cell = m_cells[static_cast<size_t>(row * m_iCells + column)];
      for (int32_t i = 0; i < cell.m_iEdgeCount; ++i) {
        const CEdge& e = m_edges[static_cast<size_t>(cell.m_iFirstEdge + i)];
        QVec3 point;
        if (!IntersectSegments2D(step, e, &point, heightFilter))
          continue;
        const float distanceSq = LengthSq(point - start);
        // The strict comparison keeps the first of several equally near walls. Both outputs are
        // written only on an improvement, so they stay untouched when nothing is crossed.
        if (!found || distanceSq < bestSq) {
          found = true;
          bestSq = distanceSq;
          *edge = e;
          *crossing = point;
        }
      }
    }
  }
  return found;
}

// Tries the step, then a slide along the first wall, then one along a second, and gives up at a
// third. For a step (10, 10) from the origin and a wall along x at y = 4, the hit is (4, 4), the
// stop about (3.65, 3.65), the remaining step projected on the wall (6.35, 0), and the result (10,
// 3.65).
bool CPathMesh::SlideMove(const QVec3& position, QVec3* move) const {
  const QVec3 p = position;
  QVec3 m = *move;
  CSegment wall;
  QVec3 hit;
  const bool blocked = FindEdgeCrossing(p, m, &wall, &hit, true);
  if (blocked) {
    const QVec3 u = Normalized(m);
    // Closer to the wall than the gap, stepping back from the hit would land behind the start, so
    // the character stays at p.
    const QVec3 stop = LengthSq(hit - p) > kWallGapSq ? hit - u * kWallGap : p;
    const QVec3 along = Normalized(wall.m_vEnd - wall.m_vStart);
    // The projection's sign picks the way along the wall, so it does not matter in which order the
    // wall's ends are stored.
    const QVec3 slide = along * Dot(m - (stop - p), along);
    CSegment wall2;
    QVec3 hit2;
    if (FindEdgeCrossing(stop, slide, &wall2, &hit2, true)) {
      const QVec3 stop2 = LengthSq(hit2 - p) > kWallGapSq ? hit2 - u * kWallGap : p;
      const QVec3 along2 = Normalized(wall2.m_vEnd - wall2.m_vStart);
      // m still holds the full wanted step here; the part already walked, stop2 - p, is taken off
      // before projecting.
      const QVec3 slide2 = along2 * Dot(m - (stop2 - p), along2);
      CSegment wall3;
      QVec3 hit3;
      if (FindEdgeCrossing(stop2, slide2, &wall3, &hit3, true)) {
        m = QVec3();
      } else {
        m = stop2 + slide2 - p;
        float unused;
        // Zeroing the step before the final query makes that query look at p itself, so z can
        // still settle on the ground there.
        if (GetHeight(p + m, &unused) == -1)
          m = QVec3();
      }
    } else {
      m = stop + slide - p;
    }
  }
  // The wanted vertical movement is replaced: from z 10 over ground at 11, GetHeight gives 13 and
  // the step's z becomes 3.
  float h = p.z;
  if (GetHeight(p + m, &h) == -1)
    m = QVec3();
  else
    m.z = h - p.z;
  *move = m;
  // Reports walls only: a step cancelled for lack of ground, with no wall in the way, returns
  // false.
  return blocked;
}

void CPathMesh::ClipSegment(QVec3* out, const QVec3& end, const QVec3& start) const {
  CSegment wall;
  QVec3 hit;
  // The end comes before the start in this method's parameters, while FindEdgeCrossing wants the
  // start and a movement.
  if (FindEdgeCrossing(start, end - start, &wall, &hit, false))
    *out = QVec3(hit.x, hit.y, end.z);
  else
    *out = end;
}

void CPathMesh::FindStandingPoint(QVec3* out, const QVec3& point, const QVec3& other) const {
  const QVec3 d = Normalized(point - other);
  *out = point;
  // Coinciding points give no direction to move away in.
  if (d == QVec3())
    return;
  // Quarter turns of d about the vertical axis: for d = (1, 0, 0) they are (0, 1, 0) and (0, -1,
  // 0).
  const QVec3 side(-d.y, d.x, d.z);
  const QVec3 otherSide(d.y, -d.x, d.z);
  const QVec3 offsets[5] = {d * kMetre, side * kMetre, otherSide * kMetre, d * (0.5f * kMetre),
                            side * (0.5f * kMetre)};
  QVec3 best;
  // Starting from the unmoved distance means that best stays zero unless a candidate is really
  // farther. With the two points level and 100 apart, one metre beyond gives 139.4, half a metre
  // beyond 119.7 and one metre aside 107.5. On a tie the earlier offset wins.
  float bestSq = LengthSq(point - other);
  for (const QVec3& offset : offsets) {
    const QVec3 candidate = point + offset;
    float h;
    if (GetHeight(candidate, &h) == -1)
      continue;
    const float distanceSq = LengthSq(candidate - other);
    if (distanceSq > bestSq) {
      bestSq = distanceSq;
      best = offset;
    }
  }
  *out = point + best;
}

bool IntersectSegmentTriangle(const CPathMesh::CSegment& segment, QVec3* point, const QVec3& t0, const QVec3& t1,
                              const QVec3& t2) {
  const QVec3 e1 = Normalized(t1 - t0);
  const QVec3 e2 = Normalized(t2 - t0);
  const QVec3 n = Normalized(Cross(e1, e2));
  const QVec3 d = segment.m_vEnd - segment.m_vStart;
  const float nd = Dot(n, d);
  // Back side, or running along the plane.
  if (nd > 0.0f || std::fabs(nd) < 0.0001f)
    return false;
  // Fraction of the segment at which it meets the plane. For flat ground at z 10 and a segment
  // from z 50 to -50, nd is -100 and t is (10 - 50) / -100 = 0.4.
  const float t = (Dot(n, t0) - Dot(n, segment.m_vStart)) / nd;
  // Written so that NaN misses too.
  if (!(t >= -0.0001f && t <= 1.0001f && t <= 1e10f))
    return false;
  const QVec3 p = segment.m_vStart + d * t;
  // Each value tells on which side of one triangle side the hit lies; inside the triangle all
  // three share a sign.
  const float s1 = Dot(Cross(t0 - p, t1 - t0), n);
  const float s2 = Dot(Cross(t1 - p, t2 - t1), n);
  const float s3 = Dot(Cross(t2 - p, t0 - t2), n);
  // Inside unless two sides disagree strictly; zero (on an edge) agrees with both.
  const bool positive = s1 > 0.0f || s2 > 0.0f || s3 > 0.0f;
  const bool negative = s1 < 0.0f || s2 < 0.0f || s3 < 0.0f;
  if (positive && negative)
    return false;
  *point = p;
  return true;
}

bool IntersectSegments2D(const CPathMesh::CSegment& segment, const CPathMesh::CSegment& edge, QVec3* point,
                         bool heightFilter) {
  const QVec3& s0 = segment.m_vStart;
  const QVec3& s1 = segment.m_vEnd;
  if (heightFilter) {
    const float edgeLow = std::fmin(edge.m_vStart.z, edge.m_vEnd.z);
    const float edgeHigh = std::fmax(edge.m_vStart.z, edge.m_vEnd.z);
    // Both ends have to clear the wall. Over a wall topping out at 10, a step from z 14 to 15
    // passes, while one from 13 to 15 is still tested.
    if (s0.z - edgeHigh > kWallHeightTolerance && s1.z - edgeHigh > kWallHeightTolerance)
      return false;
    if (edgeLow - s0.z > kWallHeightTolerance && edgeLow - s1.z > kWallHeightTolerance)
      return false;
  }
  const float sdx = s1.x - s0.x, sdy = s1.y - s0.y;
  const float edx = edge.m_vEnd.x - edge.m_vStart.x, edy = edge.m_vEnd.y - edge.m_vStart.y;
  // Near zero when the two run parallel or one has no length, where there is no single crossing.
  // The negated test also rejects NaN.
  const float denominator = edy * sdx - edx * sdy;
  if (!(std::fabs(denominator) >= 0.0001f))
    return false;
  const float wx = s0.x - edge.m_vStart.x, wy = s0.y - edge.m_vStart.y;
  // For a segment from (0, 0) to (10, 0) and an edge from (4, -2) to (4, 2), the denominator is
  // 40, along is 16 / 40 = 0.4 and alongEdge is 20 / 40 = 0.5, so they cross at (4, 0).
  const float along = (edx * wy - edy * wx) / denominator;      // on the segment
  const float alongEdge = (sdx * wy - sdy * wx) / denominator;  // on the edge
  if (!(along >= 0.0f && along <= 1.0f && alongEdge >= 0.0f && alongEdge <= 1.0f))
    return false;
  *point = s0 + (s1 - s0) * along;
  return true;
}
