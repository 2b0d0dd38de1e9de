// ".bmo" model files from their specified layout.
#include "tools/formats/BmoWriter.h"

#include "tools/formats/ByteWriter.h"

// Builds model files in memory, with helpers that make the bones and box meshes to put in them.
// WriteBmo appends the header, the bones, a table of all meshes and then all vertices, with field
// widths that depend on the version. The bone tree is stored only as a pre-order list with child
// counts, from which the number of roots is worked out here.
int BmoRootCount(const std::vector<SBmoBone>& bones) {
  // Walk the pre-order list keeping how many children each open bone still expects.
  std::vector<int> open;
  int roots = 0;
  for (const SBmoBone& bone : bones) {
    // Bones whose children have all been seen are closed first. Child counts 2, 0, 0, 0 give two
    // roots: the first bone takes the next two, and the fourth finds nothing open.
    while (!open.empty() && open.back() == 0)
      open.pop_back();
    if (open.empty())
      ++roots;
    else
      --open.back();
    open.push_back(bone.childCount);
  }
  return roots;
}

std::string WriteBmo(const SBmoModel& model, uint16_t version) {
  // Versions below 0x0201 store counts and bone indices in 16 bits and vertex counts in 32; later
  // ones use 8 and 16.
  const bool wide = version < 0x0201;
  const bool spheres = version == 0x0202;
  CByteWriter w;
  auto count = [&](int n) {
    if (wide)
      w.U16(static_cast<uint16_t>(n));
    else
      w.U8(static_cast<uint8_t>(n));
  };
  w.Bytes("BMO ").U16(version).CString(model.name);
  // A non-negative announced count is written as it is, even if it differs from the real list; a
  // negative one means the real count.
  count(model.announcedBones >= 0 ? model.announcedBones : static_cast<int>(model.bones.size()));
  count(model.announcedRoots >= 0 ? model.announcedRoots : BmoRootCount(model.bones));
  for (const SBmoBone& bone : model.bones) {
    w.CString(bone.name).F32(bone.pivot[0]).F32(bone.pivot[1]).F32(bone.pivot[2]);
    if (spheres) {
      w.U8(static_cast<uint8_t>(bone.spheres.size()));
      for (const SBmoSphere& s : bone.spheres)
        w.F32(s.x).F32(s.y).F32(s.z).F32(s.radius);
    }
    count(bone.childCount);
  }
  w.U16(static_cast<uint16_t>(model.meshes.size()));
  for (const SBmoMesh& mesh : model.meshes) {
    w.CString(mesh.material).U8(static_cast<uint8_t>(mesh.palette.size()));
    for (int index : mesh.palette)
      count(index);
    w.U8(mesh.vertexFormat);
    uint32_t n = mesh.announcedVertices >= 0 ? static_cast<uint32_t>(mesh.announcedVertices)
                                             : static_cast<uint32_t>(mesh.vertices.size());
    if (wide)
      w.U32(n);
    else
      w.U16(static_cast<uint16_t>(n));
  }
  // Vertices follow the whole mesh table, back to back, so only the counts in the table tell where
  // each mesh begins.
  for (const SBmoMesh& mesh : model.meshes)
    for (const SBmoVertex& v : mesh.vertices) {
      w.F32(v.x).F32(v.y).F32(v.z).F32(v.nx).F32(v.ny).F32(v.nz).F32(v.u).F32(v.v);
      w.Bytes(v.bytes, 4);
      // Four zero bytes bring the wide vertex from 36 bytes to 40.
      if (wide)
        w.U32(0);
    }
  return w.Data();
}

SBmoBone BmoBone(const std::string& name, float x, float y, float z, int childCount) {
  SBmoBone bone;
  bone.name = name;
  bone.pivot[0] = x;
  bone.pivot[1] = y;
  bone.pivot[2] = z;
  bone.childCount = childCount;
  return bone;
}

// Appends 36 vertices, six per face and none shared, because each face needs its own normals and
// texture coordinates. Each lower corner value must be below its upper one; swapping one pair
// would turn the faces inside out.
void BmoAddBox(SBmoMesh& mesh, float x0, float y0, float z0, float x1, float y1, float z1, const uint8_t bytes[4]) {
  // Each face: the axis it faces, its sign, and its four corners counter-clockwise
  // seen from outside, as (x, y, z) picks of the two corner sets.
  const float lo[3] = {x0, y0, z0}, hi[3] = {x1, y1, z1};
  struct SFace {
    int axis, sign;
    int corners[4][3];  // 0 = lo, 1 = hi per axis
  };
  static const SFace kFaces[6] = {
      {0, -1, {{0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}}}, {0, 1, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
      {1, -1, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}}, {1, 1, {{1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}}},
      {2, -1, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}}, {2, 1, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
  };
  static const float kUv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  // Splits each face into triangles 0, 1, 2 and 2, 3, 0, which keep the winding of the corner
  // list.
  static const int kOrder[6] = {0, 1, 2, 2, 3, 0};
  for (const SFace& face : kFaces)
    for (int k : kOrder) {
      SBmoVertex v;
      const int* c = face.corners[k];
      v.x = c[0] ? hi[0] : lo[0];
      v.y = c[1] ? hi[1] : lo[1];
      v.z = c[2] ? hi[2] : lo[2];
      v.nx = face.axis == 0 ? float(face.sign) : 0.0f;
      v.ny = face.axis == 1 ? float(face.sign) : 0.0f;
      v.nz = face.axis == 2 ? float(face.sign) : 0.0f;
      v.u = kUv[k][0];
      v.v = kUv[k][1];
      for (int b = 0; b < 4; ++b)
        v.bytes[b] = bytes[b];
      mesh.vertices.push_back(v);
    }
}
