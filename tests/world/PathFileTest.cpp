// Reading ".bpa" path files: every field of a tiny file spelled out byte by byte,
// writer meshes read back whole, and damaged files stopped with a fatal error.
#include <gtest/gtest.h>

#include <cstring>

#include "PathTestSupport.h"

namespace {

TEST_F(CPathWorld, TinyFileReadsEveryField) {
  const unsigned char bytes[] = {
      0x65, 0x00, 0x00, 0x00,  // version 101
      0x00, 0x00, 0x20, 0xC1,  // origin x -10
      0x00, 0x00, 0xA0, 0xC1,  // origin y -20
      0x00, 0x00, 0xC0, 0x3F,  // unused 1.5
      0x00, 0x00, 0x20, 0x40,  // unused 2.5
      0x01, 0x00, 0x00, 0x00,  // N = 1 cell per side
      0x00, 0x00, 0x80, 0x42,  // cell width 64
      0x00, 0x00, 0x00, 0x42,  // cell depth 32
      0x03, 0x00, 0x00, 0x00,  // V = 3
      0x00, 0x00, 0x00, 0x00,  // vertex 0 x 0
      0x00, 0x00, 0x00, 0x00,  //          y 0
      0x00, 0x00, 0xA0, 0x40,  //          z 5
      0x00, 0x00, 0x20, 0x41,  // vertex 1 x 10
      0x00, 0x00, 0x00, 0x00,  //          y 0
      0x00, 0x00, 0xA0, 0x40,  //          z 5
      0x00, 0x00, 0x00, 0x00,  // vertex 2 x 0
      0x00, 0x00, 0x20, 0x41,  //          y 10
      0x00, 0x00, 0xC0, 0x40,  //          z 6
      0x01, 0x00, 0x00, 0x00,  // E = 1
      0x00, 0x00, 0x80, 0x3F,  // edge start x 1
      0x00, 0x00, 0x00, 0x40,  //            y 2
      0x00, 0x00, 0x40, 0x40,  //            z 3
      0x00, 0x00, 0x80, 0x40,  // edge end x 4
      0x00, 0x00, 0xA0, 0x40,  //          y 5
      0x00, 0x00, 0xC0, 0x40,  //          z 6
      0x07,                    // edge flag 7
      0x78, 0x56, 0x34, 0x12,  // ignored int
      0x01, 0x00, 0x00, 0x00,  // cell 0: edge count 1
      0x00, 0x00, 0x00, 0x00,  //         first edge 0
      0x01, 0x00, 0x00, 0x00,  // cell 0: triangle count 1
      0x00, 0x00, 0x00, 0x00,  //         first vertex 0
  };
  auto mesh = Read(std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
  EXPECT_EQ(mesh->GetOriginX(), -10);
  EXPECT_EQ(mesh->GetOriginY(), -20);
  EXPECT_EQ(mesh->GetUnused(0), 1.5f);
  EXPECT_EQ(mesh->GetUnused(1), 2.5f);
  EXPECT_EQ(mesh->GetCellsPerSide(), 1);
  EXPECT_EQ(mesh->GetCellWidth(), 64);
  EXPECT_EQ(mesh->GetCellDepth(), 32);
  ASSERT_EQ(mesh->GetVertices().size(), 3u);
  EXPECT_EQ(mesh->GetVertices()[0], QVec3(0, 0, 5));
  EXPECT_EQ(mesh->GetVertices()[1], QVec3(10, 0, 5));
  EXPECT_EQ(mesh->GetVertices()[2], QVec3(0, 10, 6));
  ASSERT_EQ(mesh->GetEdges().size(), 1u);
  EXPECT_EQ(mesh->GetEdges()[0].m_vStart, QVec3(1, 2, 3));
  EXPECT_EQ(mesh->GetEdges()[0].m_vEnd, QVec3(4, 5, 6));
  EXPECT_EQ(mesh->GetEdges()[0].m_cFlag, 7);
  int first = -1, count = -1;
  mesh->GetCellEdges(0, &first, &count);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(count, 1);
  const int32_t* triangles = mesh->GetCellTriangles(0, &count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(triangles[0], 0);
  // The one triangle is ground: z = 5 + y / 10 under (1, 1).
  float height = 0;
  EXPECT_EQ(mesh->GetHeight(QVec3(1, 1, 5), &height), 0);
  EXPECT_NEAR(height, 7.1f, 1e-4f);
}

// Three cells per side with ground, a clockwise triangle, walls across several
// cells and flags.
SBpaMesh SampleMesh() {
  SBpaMesh m;
  m.originX = -15;
  m.originY = 5;
  m.unused[0] = 100;
  m.unused[1] = -7;
  m.cells = 3;
  m.cellWidth = 10;
  m.cellDepth = 20;
  m.ignored = 99;
  BpaAddTriangle(m, QVec3(-15, 5, 0), QVec3(15, 5, 1), QVec3(15, 65, 2));
  BpaAddTriangle(m, QVec3(-15, 5, 0), QVec3(15, 65, 2), QVec3(-15, 65, 3));
  BpaAddTriangle(m, QVec3(-12, 8, 9), QVec3(-12, 20, 9), QVec3(-2, 8, 9));
  m.walls = {{QVec3(-14, 10, 0), QVec3(14, 12, 1), 3}, {QVec3(0, 30, 0), QVec3(1, 60, 0), 0},
             {QVec3(-5, 40, 2), QVec3(-4, 41, 2), 200}};
  return m;
}

TEST_F(CPathWorld, WriterFilesReadBackEqual) {
  const SBpaMesh m = SampleMesh();
  const SBpaTables tables = BuildBpaTables(m);
  auto mesh = Read(m);
  EXPECT_EQ(mesh->GetOriginX(), -15);
  EXPECT_EQ(mesh->GetOriginY(), 5);
  EXPECT_EQ(mesh->GetUnused(0), 100);
  EXPECT_EQ(mesh->GetUnused(1), -7);
  EXPECT_EQ(mesh->GetCellsPerSide(), 3);
  EXPECT_EQ(mesh->GetCellWidth(), 10);
  EXPECT_EQ(mesh->GetCellDepth(), 20);
  EXPECT_EQ(mesh->GetVertices(), m.vertices);
  ASSERT_EQ(mesh->GetEdges().size(), tables.edges.size());
  for (size_t i = 0; i < tables.edges.size(); ++i) {
    EXPECT_EQ(mesh->GetEdges()[i].m_vStart, tables.edges[i].start) << i;
    EXPECT_EQ(mesh->GetEdges()[i].m_vEnd, tables.edges[i].end) << i;
    EXPECT_EQ(mesh->GetEdges()[i].m_cFlag, tables.edges[i].flag) << i;
  }
  for (int cell = 0; cell < 9; ++cell) {
    int first = -1, count = -1;
    mesh->GetCellEdges(cell, &first, &count);
    EXPECT_EQ(first, tables.cellEdges[cell].first) << cell;
    EXPECT_EQ(count, tables.cellEdges[cell].count) << cell;
    const int32_t* triangles = mesh->GetCellTriangles(cell, &count);
    EXPECT_EQ(std::vector<int32_t>(triangles, triangles + count), tables.cellTriangles[cell]) << cell;
  }
}

TEST_F(CPathWorld, EmptyGridReadsAndFindsNothing) {
  SBpaMesh m;
  m.cells = 0;
  auto mesh = Read(m);
  float height = 3;
  EXPECT_EQ(mesh->GetHeight(QVec3(0, 0, 0), &height), -1);
  QVec3 move(5, 0, 0);
  EXPECT_FALSE(mesh->SlideMove(QVec3(0, 0, 0), &move));
  EXPECT_EQ(move, QVec3());
}

// Damaged files. Offsets follow the layout: N at 20, cell width 24, depth 28, V at
// 32, the vertices from 36, then E, the edges, the ignored int, the cell table and
// the triangle lists.
struct SBrokenPath {
  const char* label;
  size_t offset;    // where to write the value (from the end when `fromEnd`)
  bool fromEnd;
  int32_t value;
  bool isFloat;
  const char* message;  // regular expression on the fatal output
};
void PrintTo(const SBrokenPath& b, std::ostream* os) { *os << b.label; }

class BrokenPathFileDeathTest : public CPathWorld, public testing::WithParamInterface<SBrokenPath> {};

// A 2 x 2 grid, one triangle over all cells and one wall in cell 0 only, so the
// tail of the file is: cell table (4 x 8 bytes), then four lists of one index.
SBpaMesh SmallMesh() {
  SBpaMesh m;
  m.cells = 2;
  m.cellWidth = 10;
  m.cellDepth = 10;
  BpaAddTriangle(m, QVec3(0, 0, 0), QVec3(40, 0, 0), QVec3(0, 40, 0));
  m.walls = {{QVec3(1, 1, 0), QVec3(2, 2, 0), 0}};
  return m;
}

TEST_P(BrokenPathFileDeathTest, IsFatal) {
  std::string bytes = WriteBpa(SmallMesh());
  ASSERT_EQ(bytes.size(), 36u + 3 * 12 + 4 + 25 + 4 + 4 * 8 + 4 * 8);
  const SBrokenPath& b = GetParam();
  const size_t at = b.fromEnd ? bytes.size() - b.offset : b.offset;
  uint32_t raw;
  if (b.isFloat) {
    float f = static_cast<float>(b.value);
    std::memcpy(&raw, &f, 4);
  } else {
    raw = static_cast<uint32_t>(b.value);
  }
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = static_cast<char>(raw >> (8 * i));
  EXPECT_EXIT(Read(bytes), testing::ExitedWithCode(1), b.message);
}

// The cell table starts 64 bytes before the end, the triangle lists 32 before.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenPathFileDeathTest,
    testing::Values(SBrokenPath{"Version100", 0, false, 100, false, "world.path:809> Wrong path file *\n"},
                    SBrokenPath{"NegativeCells", 20, false, -1, false, "Wrong path file .*test.bpa.*cell count"},
                    SBrokenPath{"HugeCells", 20, false, 50000, false, "Wrong path file .*cell count"},
                    SBrokenPath{"LargestCells", 20, false, 0x7FFFFFFF, false, "Wrong path file .*cell count"},
                    SBrokenPath{"ZeroCellWidth", 24, false, 0, true, "Wrong path file .*cell size"},
                    SBrokenPath{"ZeroCellDepth", 28, false, 0, true, "Wrong path file .*cell size"},
                    SBrokenPath{"HugeVertexCount", 32, false, 0x7FFFFFFF, false, "Wrong path file .*vertex count"},
                    SBrokenPath{"NegativeVertexCount", 32, false, -3, false, "Wrong path file .*vertex count"},
                    SBrokenPath{"HugeEdgeCount", 72, false, 100000000, false, "Wrong path file .*edge count"},
                    SBrokenPath{"EdgeRangePastEdges", 64, true, 2, false, "Wrong path file .*cell edge range"},
                    SBrokenPath{"FirstEdgePastEdges", 60, true, 1, false, "Wrong path file .*cell edge range"},
                    SBrokenPath{"NegativeFirstEdge", 52, true, -1, false, "Wrong path file .*cell edge range"},
                    SBrokenPath{"HugeTriangleCount", 32, true, 0x40000000, false,
                                "Wrong path file .*cell triangle count"},
                    SBrokenPath{"TrianglePastVertices", 28, true, 1, false, "Wrong path file .*triangle vertex"},
                    SBrokenPath{"NegativeTriangle", 4, true, -3, false, "Wrong path file .*triangle vertex"}),
    [](const testing::TestParamInfo<SBrokenPath>& info) { return std::string(info.param.label); });

using CPathWorldDeathTest = CPathWorld;

TEST_F(CPathWorldDeathTest, FileEndingEarlyIsFatalInTheReader) {
  const std::string bytes = WriteBpa(SmallMesh());
  // Cut in the last triangle list, in the cell table, and in the header.
  for (size_t keep : {bytes.size() - 2, bytes.size() - 40, size_t(10)})
    EXPECT_EXIT(Read(bytes.substr(0, keep)), testing::ExitedWithCode(1), "End of file passed!") << keep;
}

}  // namespace
