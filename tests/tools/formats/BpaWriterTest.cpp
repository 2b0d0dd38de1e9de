// The ".bpa" writer's per-cell tables: walls stored once per cell they touch, cell
// by cell; triangles listed, in order, in exactly the cells they overlap.
#include "tools/formats/BpaWriter.h"

#include <gtest/gtest.h>

namespace {

// Four 10 x 10 cells per side from (0, 0).
SBpaMesh Grid() {
  SBpaMesh m;
  m.cells = 4;
  m.cellWidth = 10;
  m.cellDepth = 10;
  return m;
}

int Cell(int column, int row) { return row * 4 + column; }

TEST(BpaWriter, WallsAreStoredOncePerCellTheyTouch) {
  SBpaMesh m = Grid();
  m.walls = {{QVec3(5, 5, 1), QVec3(35, 5, 2), 9},     // along row 0
             {QVec3(5, 20, 0), QVec3(15, 20, 0), 0}};  // on the border of rows 1 and 2
  const SBpaTables t = BuildBpaTables(m);
  std::vector<std::vector<int>> expected(16);  // wall numbers per cell
  for (int column = 0; column < 4; ++column)
    expected[Cell(column, 0)].push_back(0);
  for (int cell : {Cell(0, 1), Cell(1, 1), Cell(0, 2), Cell(1, 2)})
    expected[cell].push_back(1);
  int next = 0;
  for (int cell = 0; cell < 16; ++cell) {
    SCOPED_TRACE(cell);
    EXPECT_EQ(t.cellEdges[cell].first, next);  // contiguous, in cell order
    ASSERT_EQ(t.cellEdges[cell].count, int(expected[cell].size()));
    for (int i = 0; i < t.cellEdges[cell].count; ++i) {
      const SBpaWall& stored = t.edges[size_t(next + i)];
      const SBpaWall& wall = m.walls[size_t(expected[cell][size_t(i)])];
      EXPECT_EQ(stored.start, wall.start);
      EXPECT_EQ(stored.end, wall.end);
      EXPECT_EQ(stored.flag, wall.flag);
    }
    next += t.cellEdges[cell].count;
  }
  EXPECT_EQ(t.edges.size(), 8u);
}

TEST(BpaWriter, TrianglesAreListedInTheCellsTheyOverlapInOrder) {
  SBpaMesh m = Grid();
  BpaAddTriangle(m, QVec3(0, 0, 0), QVec3(40, 0, 0), QVec3(0, 40, 0));  // x + y <= 40
  BpaAddTriangle(m, QVec3(1, 1, 5), QVec3(2, 1, 5), QVec3(1, 2, 5));    // inside cell 0
  BpaAddTriangle(m, QVec3(3, 3, 0), QVec3(3, 4, 0), QVec3(4, 3, 0));    // clockwise, listed too
  const SBpaTables t = BuildBpaTables(m);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      std::vector<int32_t> expected;
      // The long edge only touches cell (2, 2) at its corner; that counts.
      if (column + row <= 4)
        expected.push_back(0);
      if (column == 0 && row == 0)
        expected.insert(expected.end(), {3, 6});
      EXPECT_EQ(t.cellTriangles[size_t(Cell(column, row))], expected) << column << "," << row;
    }
}

TEST(BpaWriter, FileHoldsTheTablesAfterTheVertices) {
  SBpaMesh m = Grid();
  m.cells = 1;
  BpaAddTriangle(m, QVec3(0, 0, 0), QVec3(5, 0, 0), QVec3(0, 5, 0));
  m.walls = {{QVec3(1, 1, 0), QVec3(2, 2, 0), 4}};
  m.ignored = 77;
  const std::string b = WriteBpa(m);
  ASSERT_EQ(b.size(), 36u + 36 + 4 + 25 + 4 + 8 + 8);
  auto i32 = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
      v = v << 8 | uint8_t(b[at + size_t(i)]);
    return int32_t(v);
  };
  EXPECT_EQ(i32(0), 101);
  EXPECT_EQ(i32(20), 1);
  EXPECT_EQ(i32(32), 3);     // V
  EXPECT_EQ(i32(72), 1);     // E
  EXPECT_EQ(b[100], 4);      // the edge's flag
  EXPECT_EQ(i32(101), 77);   // the ignored int
  EXPECT_EQ(i32(105), 1);    // cell 0: one edge
  EXPECT_EQ(i32(109), 0);    //         from edge 0
  EXPECT_EQ(i32(113), 1);    // cell 0: one triangle
  EXPECT_EQ(i32(117), 0);    //         at vertex 0
}

}  // namespace
