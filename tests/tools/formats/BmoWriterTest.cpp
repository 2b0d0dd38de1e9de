// The ".bmo" writer against the byte layout: field widths of 2.00 against 2.01 and
// the spheres of 2.02, and root counts from pre-order child counts.
#include "tools/formats/BmoWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

SBmoModel OneBoneOneVertex() {
  SBmoModel m;
  m.name = "n";
  m.bones = {BmoBone("b", 1, 2, 3)};
  m.bones[0].spheres = {{0, 0, 0, 1}};
  SBmoMesh mesh;
  mesh.material = "m";
  mesh.palette = {0};
  mesh.vertices.resize(1);
  m.meshes = {mesh};
  return m;
}

TEST(BmoWriter, FieldWidthsFollowTheVersion) {
  struct {
    uint16_t version;
    size_t size;
  } cases[] = {
      // header 8, counts 2x2, bone 2+12+2, meshes 2, header 2+1+2+1+4, vertex 32+4+4
      {0x0200, 8 + 4 + 16 + 2 + 10 + 40},
      // counts 2x1, bone 2+12+1, header 2+1+1+1+2, vertex 36
      {0x0201, 8 + 2 + 15 + 2 + 7 + 36},
      // the bone gains a sphere count and one sphere
      {0x0202, 8 + 2 + 15 + 17 + 2 + 7 + 36},
  };
  for (const auto& c : cases) {
    std::string b = WriteBmo(OneBoneOneVertex(), c.version);
    EXPECT_EQ(b.size(), c.size) << std::hex << c.version;
    EXPECT_EQ(b.substr(0, 4), "BMO ");
    EXPECT_EQ(uint8_t(b[4]), c.version & 0xFF);
    EXPECT_EQ(uint8_t(b[5]), c.version >> 8);
  }
}

TEST(BmoWriter, RootCountFromChildCounts) {
  std::vector<SBmoBone> bones = {BmoBone("a", 0, 0, 0, 2), BmoBone("b"), BmoBone("c", 0, 0, 0, 1), BmoBone("d"),
                                 BmoBone("e"), BmoBone("f")};
  EXPECT_EQ(BmoRootCount(bones), 3);
  EXPECT_EQ(BmoRootCount({}), 0);
}

}  // namespace
