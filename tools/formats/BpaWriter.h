// Writer of ".bpa" path files (walk meshes), version 101, from a plain description:
// the grid, the triangles as a vertex list (three per triangle, wound as given, so
// clockwise triangles can be written too) and the walls. The writer works out the
// per-cell tables itself: every triangle and wall is listed in each cell whose
// rectangle (edges included) it touches, triangles in the order given, and a wall
// touching several cells is stored once for each of them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d/PlatMath.h"

struct SBpaWall {
  QVec3 start;
  QVec3 end;
  uint8_t flag = 0;
};

struct SBpaMesh {
  int32_t version = 101;
  float originX = 0, originY = 0;  // the grid's low corner
  float unused[2] = {0, 0};        // stored in the header, read by no query
  int32_t cells = 1;               // per side
  float cellWidth = 1, cellDepth = 1;
  std::vector<QVec3> vertices;  // triangle k is vertices 3k, 3k + 1, 3k + 2
  std::vector<SBpaWall> walls;
  int32_t ignored = 0;  // the value between the edges and the cell table
};

// Appends the triangle a, b, c (ground when counter-clockwise seen from above).
void BpaAddTriangle(SBpaMesh& mesh, const QVec3& a, const QVec3& b, const QVec3& c);

struct SBpaCellEdges {
  int32_t count = 0;
  int32_t first = 0;
};

// The arrays the file stores after the vertices.
struct SBpaTables {
  std::vector<SBpaWall> edges;                      // cell by cell
  std::vector<SBpaCellEdges> cellEdges;             // N x N, row by row
  std::vector<std::vector<int32_t>> cellTriangles;  // N x N lists of first-vertex indices
};

SBpaTables BuildBpaTables(const SBpaMesh& mesh);
// The file's bytes.
std::string WriteBpa(const SBpaMesh& mesh);
