// ".bsc" scene files, little-endian, laid out field by field.
#include "tools/formats/BscWriter.h"

#include <algorithm>
#include <cmath>

#include "tools/formats/ByteWriter.h"

// Builds scene files in one pass over an SBscScene, with the version number choosing which fields
// appear and how wide they are. BscFrameFor should run before WriteBsc when positions are stored
// in 16 bits, because BscQuantise reads the scene's position and scale for each vertex. The chunk
// table comes before the vertex data, and both walk chunks and batches in the same order, which is
// what ties a vertex to its batch.
void BscFrameFor(SBscScene& scene, float x0, float y0, float z0, float x1, float y1, float z1) {
  const float lo[3] = {x0, y0, z0}, hi[3] = {x1, y1, z1};
  for (int a = 0; a < 3; ++a) {
    scene.position[a] = lo[a];
    // An extent of 655.35 gives steps of 0.01. A flat axis gets 1 so that BscQuantise does not
    // divide by 0.
    scene.scale[a] = hi[a] > lo[a] ? (hi[a] - lo[a]) / 65535.0f : 1.0f;
  }
}

uint16_t BscQuantise(const SBscScene& scene, int axis, float world) {
  // With position 10 and scale 0.5, world 12.2 gives 4.4 and is stored as 4, which lies at 12.
  // World 9 gives -2 and is clamped to 0 before the cast.
  double q = std::round((double(world) - scene.position[axis]) / scene.scale[axis]);
  return static_cast<uint16_t>(std::clamp(q, 0.0, 65535.0));
}

void BscAddQuad(SBscBatch& batch, const SBscVertex& a, const SBscVertex& b, const SBscVertex& c,
                const SBscVertex& d) {
  // The braced list copies the corners before the insert, so they may be elements of this same
  // batch.
  batch.vertices.insert(batch.vertices.end(), {a, b, c, c, d, a});
}

std::string WriteBsc(const SBscScene& scene, uint16_t version) {
  const bool normals = version < 259 || (version >= 260 && (scene.flags & 1));
  const bool wideCounts = version >= 261;
  const bool quantised = version >= 258;
  if (scene.chunks.size() > 0xFFFF)
    return {};

  CByteWriter w;
  w.Bytes("BSC ").U16(version);
  if (version >= 260)
    w.U32(scene.flags);
  w.U16(scene.headerValue).U32(scene.headerValues[0]).U32(scene.headerValues[1]);

  // The five skipped sections.
  for (int section = 0; section < 5; ++section) {
    const int n = scene.sectionRecords[section];
    w.U16(static_cast<uint16_t>(n));
    for (int r = 0; r < n; ++r) {
      // Marks section and record in the value: record 2 of section index 3 starts at 302 and runs
      // to 306.
      const float f = float(section * 100 + r);
      switch (section) {
        case 0: w.U16(uint16_t(r)).F32(f).F32(f + 1).F32(f + 2); break;
        case 1: w.U16(uint16_t(r)).F32(f).F32(f + 1).F32(f + 2).F32(f + 3); break;
        case 2: w.U16(uint16_t(r)).U32(0xA5A5A5A5u); break;
        case 3: for (int i = 0; i < 5; ++i) w.F32(f + i); break;
        case 4:
          w.CString("record" + std::to_string(r));
          for (int i = 0; i < 7; ++i)
            w.F32(f + i);
          break;
      }
    }
  }

  // Chunk table.
  w.U16(static_cast<uint16_t>(scene.chunks.size()));
  for (const SBscChunk& chunk : scene.chunks) {
    if (chunk.batches.size() > 0xFFFF)
      return {};
    w.U16(chunk.values[0]).U16(chunk.values[1]).U16(static_cast<uint16_t>(chunk.batches.size()));
    for (const SBscBatch& batch : chunk.batches) {
      // Changes just the count in the table; the vertex loop below still writes the real vertices.
      // An announced 0 is an override too.
      const int64_t count = batch.announcedVertices >= 0 ? batch.announcedVertices : int64_t(batch.vertices.size());
      w.CString(batch.material);
      if (wideCounts) {
        w.U32(static_cast<uint32_t>(count));
      } else {
        // Applies to an announced count as well: 70000 gives an empty result below version 261.
        if (count > 0xFFFF)
          return {};
        w.U16(static_cast<uint16_t>(count));
      }
    }
  }

  if (quantised)
    for (int half = 0; half < 2; ++half)
      for (int a = 0; a < 3; ++a)
        w.F32(half == 0 ? scene.position[a] : scene.scale[a]);

  // Vertices, chunk by chunk, batch by batch.
  for (const SBscChunk& chunk : scene.chunks)
    for (const SBscBatch& batch : chunk.batches)
      for (const SBscVertex& v : batch.vertices) {
        // Positions take 6 bytes here instead of 12, so a vertex is 36 bytes in version 257, 30 in
        // 258 and 18 in 259.
        if (quantised)
          w.U16(BscQuantise(scene, 0, v.x)).U16(BscQuantise(scene, 1, v.y)).U16(BscQuantise(scene, 2, v.z));
        else
          w.F32(v.x).F32(v.y).F32(v.z);
        if (normals)
          w.F32(v.nx).F32(v.ny).F32(v.nz);
        w.F32(v.u).F32(v.v).Bytes(v.bytes, 4);
      }

  if (version >= 257) {
    const SBscGrid& g = scene.grid;
    w.U8(g.layers).U16(g.columns).U16(g.rows).F32(g.origin[0]).F32(g.origin[1]).F32(g.cell[0]).F32(g.cell[1]);
    const size_t n = size_t(g.layers) * g.columns * g.rows;
    // Missing samples become 0 and surplus ones are left out, so the data matches the announced
    // grid size.
    for (size_t i = 0; i < n; ++i)
      w.F32(i < g.samples.size() ? g.samples[i] : 0.0f);
  }

  std::string bytes = w.Data();
  // Can only shorten: a cut at or past the end leaves the file whole.
  if (scene.cutTo >= 0 && size_t(scene.cutTo) < bytes.size())
    bytes.resize(size_t(scene.cutTo));
  return bytes;
}
