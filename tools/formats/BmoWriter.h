// Writer of ".bmo" model files, versions 2.00, 2.01 and 2.02, from a plain
// description: bones as a flat depth-first pre-order list with child counts (as the
// file stores them), meshes with a material name, a palette of bone indices and
// their triangle-list vertices. The announced counts can be overridden to write
// broken files for tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SBmoSphere {
  float x = 0, y = 0, z = 0, radius = 0;
};

struct SBmoBone {
  std::string name;
  float pivot[3] = {0, 0, 0};
  std::vector<SBmoSphere> spheres;  // written by 2.02 only
  int childCount = 0;               // the children follow this bone directly
};

struct SBmoVertex {
  float x = 0, y = 0, z = 0;
  float nx = 0, ny = 0, nz = 1;
  float u = 0, v = 0;
  uint8_t bytes[4] = {128, 128, 128, 128};  // meaning given by the material's class
};

struct SBmoMesh {
  std::string material;
  std::vector<int> palette;  // bone indices
  uint8_t vertexFormat = 2;
  std::vector<SBmoVertex> vertices;  // three per triangle
  int announcedVertices = -1;        // -1: the real count
};

struct SBmoModel {
  std::string name = "model";
  std::vector<SBmoBone> bones;  // depth-first pre-order
  std::vector<SBmoMesh> meshes;
  int announcedBones = -1;  // -1: the real count
  int announcedRoots = -1;  // -1: counted from the tree
};

// The number of top-level bones of a pre-order list with child counts.
int BmoRootCount(const std::vector<SBmoBone>& bones);
// The file bytes; `version` is 0x0200, 0x0201 or 0x0202 (others are written like
// the nearest of these, so a refused version can be tested).
std::string WriteBmo(const SBmoModel& model, uint16_t version);

// One bone with the given pivot, no children.
SBmoBone BmoBone(const std::string& name, float x = 0, float y = 0, float z = 0, int childCount = 0);
// A box from (x0, y0, z0) to (x1, y1, z1) as 12 triangles with face normals and
// texture coordinates 0..1 per face.
void BmoAddBox(SBmoMesh& mesh, float x0, float y0, float z0, float x1, float y1, float z1, const uint8_t bytes[4]);
