// Walk-mesh queries on a 64 x 64-cell mesh (a hilly height field of 8192 triangles
// with 600 short walls and a border): 10,000 GetHeight and 10,000 SlideMove calls
// through the grid, against the same queries answered by a scan of every triangle
// and every wall. The grid should take under a tenth of the scan's time; run a
// Release build to measure.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "Ostrel_src/CVFS.h"
#include "tools/formats/BpaWriter.h"
#include "tools/formats/ByteWriter.h"
#include "world/path.h"

namespace fs = std::filesystem;

namespace {

// Builds one mesh in memory and hands it to both contestants: it is written out as a path file
// that CPathMesh loads, and passed directly to CScanMesh. SetUp fills the globals with the two
// meshes and a fixed list of positions and moves, so it has to succeed before any benchmark
// dereferences them. The templates Heights and Steps then run the same query loop over either
// mesh, and main compares the times and removes the temporary folder.
constexpr int kCells = 64;
constexpr float kCellSize = 50;
constexpr int kQueries = 10000;
constexpr int kWalls = 600;

// The game's generator: x = x * 214013 + 2531011, 0..32767.
struct CRandom {
  // Unsigned, so the multiplication wraps modulo 2^32. From 1 the first step gives 2745024, whose
  // bits 16 to 30 hold 41, so Next returns 41 / 32767, about 0.00125.
  uint32_t x = 1;
  float Next() {  // 0..1
    x = x * 214013u + 2531011u;
    return float((x >> 16) & 0x7FFF) / 32767.0f;
  }
};

float Ground(float x, float y) { return 80 * std::sin(x * 0.002f) * std::cos(y * 0.0015f) + 30 * std::sin(y * 0.004f); }

SBpaMesh BenchMesh() {
  SBpaMesh m;
  m.cells = kCells;
  m.cellWidth = m.cellDepth = kCellSize;
  // Neighbouring cells compute a shared corner from the same i and j, so their triangles meet
  // exactly, without cracks.
  auto at = [](int i, int j) {
    float x = i * kCellSize, y = j * kCellSize;
    return QVec3(x, y, Ground(x, y));
  };
  for (int j = 0; j < kCells; ++j)
    for (int i = 0; i < kCells; ++i) {
      BpaAddTriangle(m, at(i, j), at(i + 1, j), at(i + 1, j + 1));
      BpaAddTriangle(m, at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  CRandom r;
  const float size = kCells * kCellSize;
  for (int w = 0; w < kWalls; ++w) {
    float x = 100 + r.Next() * (size - 200), y = 100 + r.Next() * (size - 200);
    float angle = r.Next() * 6.2831853f, length = 30 + r.Next() * 120;
    float x1 = x + std::cos(angle) * length, y1 = y + std::sin(angle) * length;
    m.walls.push_back({QVec3(x, y, Ground(x, y)), QVec3(x1, y1, Ground(x1, y1)), 0});
  }
  // Four border walls per cell, 5 units inside the mesh's edges: 256 walls on top of the 600
  // random ones.
  for (int i = 0; i < kCells; ++i) {
    float a = i * kCellSize, b = a + kCellSize;
    m.walls.push_back({QVec3(a, 5, Ground(a, 5)), QVec3(b, 5, Ground(b, 5)), 0});
    m.walls.push_back({QVec3(a, size - 5, Ground(a, size - 5)), QVec3(b, size - 5, Ground(b, size - 5)), 0});
    m.walls.push_back({QVec3(5, a, Ground(5, a)), QVec3(5, b, Ground(5, b)), 0});
    m.walls.push_back({QVec3(size - 5, a, Ground(size - 5, a)), QVec3(size - 5, b, Ground(size - 5, b)), 0});
  }
  return m;
}

// The same answers from every triangle and every wall, in the order the mesh
// would meet them.
class CScanMesh {
 public:
  explicit CScanMesh(const SBpaMesh& m) : m_vertices(m.vertices) {
    for (const SBpaWall& w : m.walls)
      m_walls.push_back({w.start, w.end});
  }

  // Casts a vertical segment 78.74 up and down from p and takes the first triangle hit, not the
  // nearest. Returns its index and a height 2 above the surface; on a miss it returns -1 and
  // leaves *height as it was.
  int GetHeight(const QVec3& p, float* height) const {
    const CPathMesh::CSegment down{QVec3(p.x, p.y, p.z + 78.74f), QVec3(p.x, p.y, p.z - 78.74f)};
    // Written as k + 2 < size because size() - 2 would wrap round for an empty list.
    for (size_t k = 0; k + 2 < m_vertices.size(); k += 3) {
      QVec3 hit;
      if (IntersectSegmentTriangle(down, &hit, m_vertices[k], m_vertices[k + 1], m_vertices[k + 2])) {
        *height = hit.z + 2.0f;
        return int(k / 3);
      }
    }
    return -1;
  }

  // Finds the crossing nearest to start; edge and crossing are written only when it returns true.
  bool FindEdgeCrossing(const QVec3& start, const QVec3& move, CPathMesh::CSegment* edge, QVec3* crossing) const {
    const CPathMesh::CSegment step{start, start + move};
    bool found = false;
    float best = 0;
    for (const CPathMesh::CSegment& w : m_walls) {
      QVec3 p;
      if (!IntersectSegments2D(step, w, &p, true))
        continue;
      QVec3 d = p - start;
      float distance = d.x * d.x + d.y * d.y + d.z * d.z;
      // The strict comparison keeps the earlier wall when two crossings are equally far.
      if (!found || distance < best) {
        found = true;
        best = distance;
        *edge = w;
        *crossing = p;
      }
    }
    return found;
  }

  // Slide projection of the rest of the step on a wall.
  static QVec3 Slide(const QVec3& rest, const CPathMesh::CSegment& wall) {
    QVec3 s = wall.m_vEnd - wall.m_vStart, n;
    Vec3Normalize(&n, &s);
    // The unit direction appears twice, so swapping the wall's ends changes nothing. A rest of (3,
    // 4, 0) on a wall along x leaves (3, 0, 0).
    return n * Vec3Dot(&rest, &n);
  }

  // Follows at most two walls, then puts the result on the ground. The return value only tells
  // whether the first step met a wall: it stays true when the slide gets somewhere, and is false
  // when a free step is cancelled for lack of ground.
  bool SlideMove(const QVec3& p, QVec3* move) const {
    QVec3 m = *move;
    CPathMesh::CSegment wall, wall2, wall3;
    QVec3 hit, hit2, hit3, u;
    const bool blocked = FindEdgeCrossing(p, m, &wall, &hit);
    if (blocked) {
      Vec3Normalize(&u, &m);
      QVec3 d = hit - p;
      // Stops half a unit short of the wall, or stays at p when the hit is within half a unit,
      // since backing off would then land behind p. Moving (10, 0, 0) into a 45-degree wall hit at
      // x = 4 gives q at 3.5, a rest of 6.5, a slide of (3.25, 3.25, 0) and a total move of (6.75,
      // 3.25, 0).
      QVec3 q = Vec3LengthSq(&d) > 0.25f ? hit - u * 0.5f : p;
      QVec3 s = Slide(m - (q - p), wall);
      if (FindEdgeCrossing(q, s, &wall2, &hit2)) {
        QVec3 d2 = hit2 - p;
        QVec3 q2 = Vec3LengthSq(&d2) > 0.25f ? hit2 - u * 0.5f : p;
        QVec3 s2 = Slide(m - (q2 - p), wall2);
        float unused;
        // A third wall in the way means a corner, so the step is dropped.
        if (FindEdgeCrossing(q2, s2, &wall3, &hit3)) {
          m = QVec3();
        } else {
          m = q2 + s2 - p;
          // Cancelling here still lets the final height query run at p itself, so z can follow the
          // ground there.
          if (GetHeight(p + m, &unused) == -1)
            m = QVec3();
        }
      } else {
        m = q + s - p;
      }
    }
    float h = p.z;
    if (GetHeight(p + m, &h) == -1)
      m = QVec3();
    else
      m.z = h - p.z;
    *move = m;
    return blocked;
  }

 private:
  std::vector<QVec3> m_vertices;
  std::vector<CPathMesh::CSegment> m_walls;
};

std::string g_folder;
SBpaMesh g_source;
std::unique_ptr<CPathMesh> g_pMesh;
std::unique_ptr<CScanMesh> g_pScan;
std::vector<QVec3> g_positions, g_moves;

bool SetUp() {
  std::string pattern = (fs::temp_directory_path() / "qwbench-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (!::mkdtemp(pattern.data()))
    return false;
  g_folder = pattern;
  g_source = BenchMesh();
  if (!WriteGameFile(g_folder + "/QW_BigFile", "Bench\\path.bpa", WriteBpa(g_source)))
    return false;
  fs::path old = fs::current_path();
  // The opener's folder is relative, so the working directory has to be the temporary folder while
  // the file is opened.
  fs::current_path(g_folder);
  {
    CFileOpener opener("QW_BigFile\\");
    CBufferedFile* file = opener.Open("Bench\\path.bpa");
    if (!file)
      return false;
    g_pMesh = std::make_unique<CPathMesh>(file);
    opener.Close(file);
  }
  fs::current_path(old);
  g_pScan = std::make_unique<CScanMesh>(g_source);
  // Standing points on the ground and steps of a few units in any direction.
  CRandom r;
  // A seed other than the walls' 1 gives the queries their own sequence, the same in every run.
  r.x = 7;
  const float size = kCells * kCellSize;
  for (int i = 0; i < kQueries; ++i) {
    // Positions keep 20 units from the mesh's edges, inside the border walls, while steps reach up
    // to 30, so some of them meet the border.
    QVec3 p(20 + r.Next() * (size - 40), 20 + r.Next() * (size - 40), 0);
    p.z = Ground(p.x, p.y) + 2;
    float angle = r.Next() * 6.2831853f, length = 5 + r.Next() * 25;
    g_positions.push_back(p);
    g_moves.push_back(QVec3(std::cos(angle) * length, std::sin(angle) * length, 0));
  }
  return true;
}

template <class Mesh>
void Heights(benchmark::State& state, const Mesh& mesh) {
  for (auto _ : state) {
    float sum = 0;
    for (const QVec3& p : g_positions) {
      float h = 0;
      sum += float(mesh.GetHeight(p, &h)) + h;
    }
    // Keeps the compiler from discarding the queries as unused work.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kQueries);
}

template <class Mesh>
void Steps(benchmark::State& state, const Mesh& mesh) {
  for (auto _ : state) {
    int blocked = 0;
    for (int i = 0; i < kQueries; ++i) {
      // SlideMove overwrites its move, so each call gets a copy; otherwise later iterations would
      // start from already shortened steps.
      QVec3 m = g_moves[size_t(i)];
      blocked += mesh.SlideMove(g_positions[size_t(i)], &m);
      benchmark::DoNotOptimize(m);
    }
    benchmark::DoNotOptimize(blocked);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kQueries);
}

void BM_PathMesh_GetHeight(benchmark::State& state) { Heights(state, *g_pMesh); }
void BM_Scan_GetHeight(benchmark::State& state) { Heights(state, *g_pScan); }
void BM_PathMesh_SlideMove(benchmark::State& state) { Steps(state, *g_pMesh); }
void BM_Scan_SlideMove(benchmark::State& state) { Steps(state, *g_pScan); }

BENCHMARK(BM_PathMesh_GetHeight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan_GetHeight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathMesh_SlideMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan_SlideMove)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!SetUp()) {
    std::fprintf(stderr, "cannot write or read the benchmark's path file\n");
    return 1;
  }
  // The names must match the registered benchmark functions, the grid first and its scan second in
  // each pair.
  int result = RunWithRatios(argc, argv,
                             {{"BM_PathMesh_GetHeight", "BM_Scan_GetHeight"},
                              {"BM_PathMesh_SlideMove", "BM_Scan_SlideMove"}},
                             0.1);
  std::error_code ec;
  // The error_code overload reports failure without throwing, so a failed clean-up does not lose
  // the result.
  fs::remove_all(g_folder, ec);
  return result;
}
