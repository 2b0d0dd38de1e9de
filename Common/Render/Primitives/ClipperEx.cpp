// Triangle clipping with barycentric weights, its node pools, the 2D projection
// of a triangle and the debug box.
#include "Common/Render/Primitives/ClipperEx.h"

#include <cmath>
#include <cstring>

#include "Common/Render/Primitives/TriangleBatches.h"

// Cuts a triangle by one plane after another and leaves the pieces in the used list of a node
// pool. Positions and barycentric weights are cut together; colours and attributes are worked out
// from the weights once, after the last plane. A clip does not empty its pool first, so the caller
// has to release the earlier results before clipping another triangle. Projection to the virtual
// screen and a debug box stand apart from the clipper.
CClipperEx g_ClipperEx;

// ---- CClipPolygonPool --------------------------------------------------------------

CClipPolygonPool::CClipPolygonPool(int count) : m_Nodes(count > 0 ? count : 0) {
  // The links point into the vector's own storage, so m_Nodes must not be resized after this.
  for (size_t i = 0; i < m_Nodes.size(); ++i)
    m_Nodes[i].pNext = i + 1 < m_Nodes.size() ? &m_Nodes[i + 1] : nullptr;
  m_pFree = m_Nodes.empty() ? nullptr : &m_Nodes[0];
}

// The node keeps its old content, so the caller must overwrite it. Because it goes to the front of
// the used list, a walk already under way does not come across it.
SClipNode* CClipPolygonPool::Take() {
  SClipNode* node = m_pFree;
  if (!node)
    return nullptr;
  m_pFree = node->pNext;
  node->pPrev = nullptr;
  node->pNext = m_pUsed;
  if (m_pUsed)
    m_pUsed->pPrev = node;
  m_pUsed = node;
  return node;
}

// The node must be in this pool's used list; nothing checks that, and releasing it twice would
// corrupt both lists.
void CClipPolygonPool::Release(SClipNode* node) {
  if (node->pPrev)
    node->pPrev->pNext = node->pNext;
  else
    m_pUsed = node->pNext;
  if (node->pNext)
    node->pNext->pPrev = node->pPrev;
  node->pPrev = nullptr;
  node->pNext = m_pFree;
  m_pFree = node;
}

void CClipPolygonPool::ReleaseAll() {
  while (m_pUsed)
    Release(m_pUsed);
}

int CClipPolygonPool::GetUsedCount() const {
  int n = 0;
  for (const SClipNode* p = m_pUsed; p; p = p->pNext)
    ++n;
  return n;
}

int CClipPolygonPool::GetFreeCount() const {
  int n = 0;
  for (const SClipNode* p = m_pFree; p; p = p->pNext)
    ++n;
  return n;
}

// ---- Intersection -------------------------------------------------------------------

namespace {
float Dot(const SClipPlane& p, const float v[3]) { return p.a * v[0] + p.b * v[1] + p.c * v[2]; }

// A point exactly on the plane counts as in front, so a triangle lying along a screen edge is
// kept.
bool InFront(const SClipPlane& p, const float v[3]) { return Dot(p, v) - p.d >= 0; }

void Lerp3(float out[3], const float a[3], const float b[3], float t) {
  for (int i = 0; i < 3; ++i)
    out[i] = a[i] + (b[i] - a[i]) * t;
}

// The point and weights where the edge from vertex `from` to vertex `to` of the
// node meets the plane; false when the intersection fails.
bool EdgePoint(const SClipNode& node, int from, int to, const SClipPlane& plane, float point[3],
               float weights[3]) {
  float t = 0;
  if (!IntersectSegmentPlane(node.afPos[from], node.afPos[to], plane, point, &t))
    return false;
  // The weights use the same t as the position, so they still describe the cut point on the source
  // triangle.
  Lerp3(weights, node.afWeights[from], node.afWeights[to], t);
  return true;
}

void SetVertex(SClipTriangle& tri, int k, const float pos[3], const float weights[3]) {
  std::memcpy(tri.afPos[k], pos, sizeof(float) * 3);
  std::memcpy(tri.afWeights[k], weights, sizeof(float) * 3);
}
}  // namespace

bool IntersectSegmentPlane(const float a[3], const float b[3], const SClipPlane& plane, float out[3], float* t) {
  const float ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const float g = plane.d - Dot(plane, a);
  const float h = Dot(plane, ab);
  // Avoids dividing by almost zero. ClipList passes the front vertex as b, so this fallback yields
  // a point on the visible side.
  if (std::fabs(h) < 0.0001f) {
    std::memcpy(out, b, sizeof(float) * 3);
    *t = 1.0f;
    return true;
  }
  // For the plane x = 1792 and an edge from x 1780 to 1804, g is 12 and h is 24, so s is 0.5 and
  // the point lands on 1792.
  float s = g / h;
  // Both clamps below compare false for NaN and would let it through.
  if (std::isnan(s))
    return false;
  if (s < 0)
    s = 0;
  if (s > 1)
    s = 1;
  Lerp3(out, a, b, s);
  *t = s;
  return true;
}

// ---- CClipperEx ---------------------------------------------------------------------

CClipperEx::CClipperEx() : m_AllPool(1000), m_OnePool(1000) {
  // An upper limit is written with both signs turned: -x >= -2304 means x <= 2304.
  AddPlane(-1, 0, 0, -2304);
  AddPlane(1, 0, 0, 1792);
  AddPlane(0, 1, 0, 1920);
  AddPlane(0, -1, 0, -2176);
}

void CClipperEx::AddPlane(float a, float b, float c, float d) { m_Planes.push_back({a, b, c, d}); }

// Inserting at the front lets RemoveFirstPlane undo it, which suits a plane needed for a short
// time only.
void CClipperEx::PushPlane(float a, float b, float c, float d) { m_Planes.insert(m_Planes.begin(), {a, b, c, d}); }

void CClipperEx::RemoveFirstPlane() {
  if (!m_Planes.empty())
    m_Planes.erase(m_Planes.begin());
}

void CClipperEx::RemoveAllPlanes() { m_Planes.clear(); }

CClipPolygonPool* CClipperEx::ClipToPlanes(const SClipTriangle& triangle) {
  ClipTriangle(triangle, m_AllPool, true);
  return &m_AllPool;
}

CClipPolygonPool* CClipperEx::ClipToPlane(const SClipTriangle& triangle, const QVec3& point, const QVec3& normal) {
  // The offset moves the plane along the normal: with normal (0, 1, 0) and a point at y 10, only
  // what has y >= 15 stays.
  const QVec3 through = point + normal * m_fOffset;
  m_WorkPlane = {normal.x, normal.y, normal.z, Vec3Dot(&normal, &through)};
  ClipTriangle(triangle, m_OnePool, false);
  return &m_OnePool;
}

void CClipperEx::ClipTriangle(const SClipTriangle& triangle, CClipPolygonPool& pool, bool allPlanes) {
  SClipNode* first = pool.Take();
  if (!first)
    return;
  // Assigning through the base type copies the triangle alone and leaves the node's list links
  // intact.
  static_cast<SClipTriangle&>(*first) = triangle;
  // Each source vertex starts with weight 1 on itself, replacing any weights the caller passed in.
  for (int k = 0; k < 3; ++k)
    for (int s = 0; s < 3; ++s)
      first->afWeights[k][s] = k == s ? 1.0f : 0.0f;

  if (allPlanes) {
    for (const SClipPlane& plane : m_Planes)
      ClipList(pool, plane);
  } else {
    ClipList(pool, m_WorkPlane);
  }

  // Colours and attributes from the weights.
  for (SClipNode* node = pool.GetUsed(); node; node = node->pNext) {
    for (int k = 0; k < 3; ++k) {
      const float* w = node->afWeights[k];
      for (int i = 0; i < 3; ++i)
        node->afAttr[k][i] =
            w[0] * triangle.afAttr[0][i] + w[1] * triangle.afAttr[1][i] + w[2] * triangle.afAttr[2][i];
      for (int c = 0; c < 4; ++c) {
        // Reads the source triangle, not the node, because the weights refer to the source
        // vertices. Halfway between 100 and 200 gives 150; fractions are cut off.
        const float sum = w[0] * triangle.abyColor[3 * c] + w[1] * triangle.abyColor[3 * c + 1] +
                          w[2] * triangle.abyColor[3 * c + 2];
        node->abyColor[3 * c + k] = static_cast<uint8_t>(static_cast<int>(sum));
      }
    }
  }
}

void CClipperEx::ClipList(CClipPolygonPool& pool, const SClipPlane& plane) {
  SClipNode* node = pool.GetUsed();
  while (node) {
    // Must be read first: Release reuses pNext for the free list.
    SClipNode* next = node->pNext;
    bool front[3];
    int inFront = 0;
    for (int k = 0; k < 3; ++k) {
      front[k] = InFront(plane, node->afPos[k]);
      inFront += front[k] ? 1 : 0;
    }
    if (inFront == 0) {
      pool.Release(node);
    } else if (inFront == 1) {
      // The triangle shrinks in place: the two vertices behind slide along their edges towards f,
      // and since each keeps its slot, the winding is unchanged.
      const int f = front[0] ? 0 : front[1] ? 1 : 2;
      float pos[2][3], weights[2][3];
      const int b1 = (f + 1) % 3, b2 = (f + 2) % 3;
      if (EdgePoint(*node, b1, f, plane, pos[0], weights[0]) && EdgePoint(*node, b2, f, plane, pos[1], weights[1])) {
        SetVertex(*node, b1, pos[0], weights[0]);
        SetVertex(*node, b2, pos[1], weights[1]);
      }
    } else if (inFront == 2) {
      // Behind vertex b; fronts f1, f2 in winding order. The quadrilateral
      // X f1 f2 Y is split along X..f2.
      const int b = !front[0] ? 0 : !front[1] ? 1 : 2;
      const int f1 = (b + 1) % 3, f2 = (b + 2) % 3;
      float x[3], wx[3], y[3], wy[3];
      if (EdgePoint(*node, b, f1, plane, x, wx) && EdgePoint(*node, b, f2, plane, y, wy)) {
        const SClipTriangle source = *node;
        if (SClipNode* n = pool.Take()) {
          static_cast<SClipTriangle&>(*n) = source;
          SetVertex(*n, 0, x, wx);
          SetVertex(*n, 1, source.afPos[f1], source.afWeights[f1]);
          SetVertex(*n, 2, source.afPos[f2], source.afWeights[f2]);
        }
        if (SClipNode* n = pool.Take()) {
          static_cast<SClipTriangle&>(*n) = source;
          SetVertex(*n, 0, x, wx);
          SetVertex(*n, 1, source.afPos[f2], source.afWeights[f2]);
          SetVertex(*n, 2, y, wy);
        }
        // The source goes back only after both pieces are taken, so a split needs two free nodes
        // although it adds just one triangle.
        pool.Release(node);
      }
    }
    node = next;
  }
}

// ---- Projection ---------------------------------------------------------------------

void TransformVec4InPlace(float v[4], const QMatrix& m) {
  QVec4 in(v[0], v[1], v[2], v[3]), out;
  Vec4Transform(&out, &in, &m);
  v[0] = out.x;
  v[1] = out.y;
  v[2] = out.z;
  v[3] = out.w;
}

void ProjectTriangleToScreen2D(const QMatrix& matrix, float points[3][3]) {
  for (int i = 0; i < 3; ++i) {
    float v[4] = {points[i][0], points[i][1], points[i][2], 1.0f};
    TransformVec4InPlace(v, matrix);
    // After the divide, x from -1 to 1 maps to 1792..2304 and y from 1 to -1 to 1920..2176, the
    // same rectangle as the constructor's planes.
    points[i][0] = v[0] / v[3] * 256.0f + 2048.0f;
    points[i][1] = 2048.0f - v[1] / v[3] * 128.0f;
    points[i][2] = v[2] / v[3];
  }
}

// ---- CDebugBox ----------------------------------------------------------------------

CDebugBox::CDebugBox()
    : m_aiFaceColor{{128, 128, 40}, {40, 40, 40}, {40, 128, 128}, {128, 40, 128}, {128, 40, 40}, {40, 40, 128}} {}

void CDebugBox::Draw(const float corners[8][3]) {
  g_Triangle3D.BeginColored();
  if (m_bDraw) {
    auto add = [&](int face, int i, int j, int k) {
      const int* c = m_aiFaceColor[face];
      for (int v : {i, j, k})
        g_Triangle3D.AddColoredVertex(corners[v][0], corners[v][1], corners[v][2], c[0], c[1], c[2], 128);
    };
    // Corners 0..3 form one ring and 4..7 the other, with i + 4 opposite i. Side 3 wraps round to
    // corner 0 and gives the triangles 3, 0, 4 and 3, 4, 7.
    for (int i = 0; i < 4; ++i) {
      const int i1 = (i + 1) % 4;
      add(i, i, i1, i1 + 4);
      add(i, i, i1 + 4, i + 4);
    }
    add(4, 4, 5, 6);
    add(4, 4, 6, 7);
    add(5, 0, 1, 2);
    add(5, 0, 2, 3);
  }
  g_Triangle3D.DrawList();
}
