// The "path" mode: a walk mesh drawn flat from above through the 2D triangle batch.
#include "tools/viewer/ViewerPath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel.h"
#include "platform/d3d/PlatDevice.h"
#include "world/path.h"

namespace {

// The picture is 800 x 600 pixels over the 2D virtual screen (x from 1792, y from
// 1920 downwards, 512 x 256 units); the grid is fitted into it with this margin.
constexpr float kScreenWidth = 800, kScreenHeight = 600, kMargin = 20;
// Taken to both sides of a line, so lines come out 3 pixels wide at any scale.
constexpr float kHalfWall = 1.5f;  // pixels
// The batch grows a few vertices at a time, so big meshes go in several draws.
constexpr int kBatchVertices = 3000;

// Twice the signed area seen from above, positive for counter-clockwise corners: (0,0), (1,0),
// (0,1) gives 1, and swapping the last two gives -1. An upright triangle gives 0 and so is not
// ground.
bool IsGround(const QVec3& a, const QVec3& b, const QVec3& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0;
}

// Owns the mesh and fits it to the picture once, in the constructor. Draw ignores the viewer's
// matrix and clock, so the picture stays the same on every frame.
class CPathScene : public CViewerScene {
 public:
  explicit CPathScene(std::unique_ptr<CPathMesh> mesh) : m_pMesh(std::move(mesh)) {
    const int n = m_pMesh->GetCellsPerSide();
    m_fSizeX = n * m_pMesh->GetCellWidth();
    m_fSizeY = n * m_pMesh->GetCellDepth();
    m_fScale = 1;
    // Pixels per world unit, the smaller of the two fits so that both sides stay inside the
    // margin: a grid of 1520 by 560 gives min(0.5, 1) = 0.5. A grid without size keeps 1, which
    // avoids dividing by zero.
    if (m_fSizeX > 0 && m_fSizeY > 0)
      m_fScale = std::min((kScreenWidth - 2 * kMargin) / m_fSizeX, (kScreenHeight - 2 * kMargin) / m_fSizeY);
    // The greens span the heights of the ground triangles.
    const std::vector<QVec3>& v = m_pMesh->GetVertices();
    bool first = true;
    // Every three vertices make a triangle; an incomplete group at the end is left out.
    for (size_t k = 0; k + 2 < v.size(); k += 3) {
      if (!IsGround(v[k], v[k + 1], v[k + 2]))
        continue;
      for (size_t i = k; i < k + 3; ++i) {
        m_fLow = first ? v[i].z : std::min(m_fLow, v[i].z);
        m_fHigh = first ? v[i].z : std::max(m_fHigh, v[i].z);
        first = false;
      }
    }
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = QVec3(m_pMesh->GetOriginX() + m_fSizeX / 2, m_pMesh->GetOriginY() + m_fSizeY / 2, 0);
    *radius = std::max(1.0f, std::hypot(m_fSizeX, m_fSizeY) / 2);
  }

  void Draw(const QMatrix&, uint32_t) override {
    CPlatDevice* device = g_Engine.pDevice;
    // With the depth test off, what is drawn later covers what came before: triangles, then the
    // border, then the edges.
    device->SetRenderState(PLAT_RS_ZENABLE, 0);
    device->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_NONE);

    g_Triangle2D.BeginColored();
    const std::vector<QVec3>& v = m_pMesh->GetVertices();
    for (size_t k = 0; k + 2 < v.size(); k += 3) {
      const QVec3 &a = v[k], &b = v[k + 1], &c = v[k + 2];
      const bool ground = IsGround(a, b, c);
      // The mean height as a share of the ground's range: with ground from 10 to 30, a mean of 25
      // gives 0.75 and a green of 100. Level ground would divide by zero and takes the middle
      // instead.
      const float level = m_fHigh > m_fLow ? ((a.z + b.z + c.z) / 3 - m_fLow) / (m_fHigh - m_fLow) : 0.5f;
      const int r = ground ? 24 : 100, g = ground ? 40 + static_cast<int>(80 * level) : 30, blue = ground ? 24 : 30;
      for (const QVec3* p : {&a, &b, &c}) {
        float x, y;
        ToScreen(p->x, p->y, &x, &y);
        g_Triangle2D.AddColoredVertex(x, y, 0, r, g, blue, 128);
      }
      // Tested after a whole triangle, so a draw never splits one.
      if (g_Triangle2D.GetVertices().GetCount() >= kBatchVertices) {
        g_Triangle2D.DrawList();
        g_Triangle2D.BeginColored();
      }
    }
    if (g_Triangle2D.GetVertices().GetCount() >= 3)
      g_Triangle2D.DrawList();

    g_Triangle2D.BeginColored();
    const float x0 = m_pMesh->GetOriginX(), y0 = m_pMesh->GetOriginY();
    const float x1 = x0 + m_fSizeX, y1 = y0 + m_fSizeY;
    AddLine(x0, y0, x1, y0, 90, 90, 100);
    AddLine(x1, y0, x1, y1, 90, 90, 100);
    AddLine(x1, y1, x0, y1, 90, 90, 100);
    AddLine(x0, y1, x0, y0, 90, 90, 100);
    for (const CPathMesh::CEdge& e : m_pMesh->GetEdges()) {
      AddLine(e.m_vStart.x, e.m_vStart.y, e.m_vEnd.x, e.m_vEnd.y, 128, 128, 0);
      if (g_Triangle2D.GetVertices().GetCount() >= kBatchVertices) {
        g_Triangle2D.DrawList();
        g_Triangle2D.BeginColored();
      }
    }
    if (g_Triangle2D.GetVertices().GetCount() >= 3)
      g_Triangle2D.DrawList();
  }

 private:
  // World x, y to the 2D virtual screen.
  void ToScreen(float x, float y, float* sx, float* sy) const {
    // The grid's middle lands on pixel (400, 300), which is (2048, 2048) on the virtual screen.
    // World y grows upwards and screen y downwards, hence the minus in the next line.
    const float px = kScreenWidth / 2 + (x - m_pMesh->GetOriginX() - m_fSizeX / 2) * m_fScale;
    const float py = kScreenHeight / 2 - (y - m_pMesh->GetOriginY() - m_fSizeY / 2) * m_fScale;
    *sx = 1792 + px * (512 / kScreenWidth);
    *sy = 1920 + py * (256 / kScreenHeight);
  }

  // A line a few pixels wide as two triangles.
  void AddLine(float ax, float ay, float bx, float by, int r, int g, int b) {
    // Only the difference of the ends is used, so the origin is left out; y is negated to match
    // the screen.
    const float pax = ax * m_fScale, pay = -ay * m_fScale, pbx = bx * m_fScale, pby = -by * m_fScale;
    const float length = std::hypot(pbx - pax, pby - pay);
    // The line's direction turned by a right angle. Ends that coincide have no direction, so a
    // fixed one stands in and nothing is divided by zero.
    const float nx = length > 0 ? -(pby - pay) / length * kHalfWall : kHalfWall;
    const float ny = length > 0 ? (pbx - pax) / length * kHalfWall : 0;
    // The offset in pixels turned into world units along the two screen axes.
    const float ox = nx / m_fScale, oy = -ny / m_fScale;
    float c[4][3] = {};
    ToScreen(ax + ox, ay + oy, &c[0][0], &c[0][1]);
    ToScreen(bx + ox, by + oy, &c[1][0], &c[1][1]);
    ToScreen(bx - ox, by - oy, &c[2][0], &c[2][1]);
    ToScreen(ax - ox, ay - oy, &c[3][0], &c[3][1]);
    g_Triangle2D.AddColoredQuad(c[0], c[1], c[2], c[3], r, g, b, 128);
  }

  std::unique_ptr<CPathMesh> m_pMesh;
  float m_fSizeX = 0, m_fSizeY = 0, m_fScale = 1, m_fLow = 0, m_fHigh = 0;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerPath(const std::string& argument) {
  CBufferedFile* file = g_pFileOpener->Open(argument.c_str());
  if (!file) {
    std::fprintf(stderr, "path: cannot open \"%s\"\n", argument.c_str());
    return nullptr;
  }
  // The mesh reads the file while it is constructed, so the file can be closed straight after.
  auto mesh = std::make_unique<CPathMesh>(file);
  g_pFileOpener->Close(file);
  return std::make_unique<CPathScene>(std::move(mesh));
}
