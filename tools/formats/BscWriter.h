// Writer of ".bsc" scene files of every version (256 to 261 and beyond) from a
// plain description: the header, the five sections the game skips, the chunk
// table with its material batches, the quantisation frame, the vertices and the
// height grid. Vertex positions are given in world units; from version 258 on the
// writer stores them as 16-bit values in the scene's frame. Version switches:
// 257 adds the grid, 258 the frame and 16-bit positions, 259 drops the normals,
// 260 adds the flags word (bit 0 brings the normals back), 261 widens the vertex
// counts to 32 bits.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SBscVertex {
  float x = 0, y = 0, z = 0;     // world units
  float nx = 0, ny = 0, nz = 1;  // written when the version carries normals
  float u = 0, v = 0;
  uint8_t bytes[4] = {255, 255, 255, 255};  // meaning given by the material's class
};

struct SBscBatch {
  std::string material;
  std::vector<SBscVertex> vertices;  // three per triangle
  int64_t announcedVertices = -1;    // -1: the real count
};

struct SBscChunk {
  uint16_t values[2] = {0, 0};  // the two 16-bit values of a chunk entry
  std::vector<SBscBatch> batches;
};

struct SBscGrid {
  uint8_t layers = 0;
  uint16_t columns = 0, rows = 0;
  float origin[2] = {0, 0};
  float cell[2] = {1, 1};
  std::vector<float> samples;  // in file order: for each layer, column, row
  float& At(int layer, int column, int row) { return samples[(size_t(layer) * columns + column) * rows + row]; }
};

struct SBscScene {
  uint32_t flags = 1;  // version 260 and later: bit 0 = vertices carry normals
  uint16_t headerValue = 0;
  uint32_t headerValues[2] = {0, 0};
  // Records of the five skipped sections, written with recognisable contents;
  // section 5's records are named "record0", "record1", ...
  int sectionRecords[5] = {0, 0, 0, 0, 0};
  std::vector<SBscChunk> chunks;
  // The frame of version 258 and later: a stored value q lies at q x scale + position.
  float position[3] = {0, 0, 0};
  float scale[3] = {1, 1, 1};
  SBscGrid grid;  // version 257 and later
  // For broken files: the file cut to this many bytes (-1: whole).
  int64_t cutTo = -1;
};

// The file bytes. Empty when a count does not fit its field (more than 65,535
// vertices in a batch below version 261, chunks or batches past 65,535).
std::string WriteBsc(const SBscScene& scene, uint16_t version);
// Chooses the frame that spans the box (x0, y0, z0)..(x1, y1, z1) with the full
// 16-bit range.
void BscFrameFor(SBscScene& scene, float x0, float y0, float z0, float x1, float y1, float z1);
// The stored 16-bit value of a world coordinate on one axis of the frame (rounded, clamped).
uint16_t BscQuantise(const SBscScene& scene, int axis, float world);
// Adds the quad (a, b, c, d) as the triangles (a, b, c) and (c, d, a).
void BscAddQuad(SBscBatch& batch, const SBscVertex& a, const SBscVertex& b, const SBscVertex& c,
                const SBscVertex& d);
