// The ".mat" writer against the text layout: the header and body lines in their
// order, for a textured and a diffuse material.
#include "tools/formats/MatWriter.h"

#include <gtest/gtest.h>

#include "support/HandBytes.h"

namespace {

TEST(MatWriter, WritesTheHandLaidTexturedMaterial) {
  SMatFile mat = MatTextured("Texture1", "Wood\\bark.tga");
  mat.version = "1.01";
  mat.comment = "hand laid";
  mat.glow = 0.5f;
  mat.addressU = kMatAddressClamp;
  mat.addressV = kMatAddressMirror;
  mat.border[0] = 1;
  mat.border[1] = 2;
  mat.border[2] = 3;
  mat.filter = 0;
  mat.transformU[0] = 2;
  mat.transformU[2] = 0.5f;
  mat.transformV[1] = 3;
  EXPECT_EQ(WriteMat(mat), kHandLaidMat);
  // Version 1.00 has no glow line.
  mat.version = "1.00";
  std::string without = kHandLaidMat;
  without.replace(without.find("1.01"), 4, "1.00");
  without.erase(without.find("Glow 0.5\r\n"), 10);
  EXPECT_EQ(WriteMat(mat), without);
}

TEST(MatWriter, WritesADiffuseMaterial) {
  EXPECT_EQ(WriteMat(MatDiffuse("DiffuseSkin", 10, 20, 30)),
            "MAT\r\n"                 // the word MAT
            "1.00\r\n"                // version
            "\"material\"\r\n"        // quoted comment
            "DiffuseSkin\r\n"         // shader type
            "Colour 10 20 30\r\n");   // label, r, g, b
}

}  // namespace
