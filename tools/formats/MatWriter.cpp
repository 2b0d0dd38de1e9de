// ".mat" material files from their specified layout.
#include "tools/formats/MatWriter.h"

#include <cstdio>

// Produces the text of a material file from a filled record. Two builders prepare records for the
// plain colour and the textured case and leave the other fields at their defaults; the writer then
// chooses the body by the textured flag.
const char* const kMatAddressWrap = "Wrap";
const char* const kMatAddressClamp = "Clamp";
const char* const kMatAddressMirror = "Mirror";
const char* const kMatAddressBorder = "Border";

namespace {

// Six significant digits at most, with no trailing zeros: 1 is written as "1" and 0.5 as "0.5".
std::string NumberMatWriter(float f) {
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "%g", f);
  return buffer;
}

std::string Three(const float v[3]) { return NumberMatWriter(v[0]) + " " + NumberMatWriter(v[1]) + " " + NumberMatWriter(v[2]); }
std::string Three(const int v[3]) {
  return std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]);
}

}  // namespace

std::string WriteMat(const SMatFile& mat) {
  const std::string eol = "\r\n";
  std::string s = "MAT" + eol + mat.version + eol + "\"" + mat.comment + "\"" + eol + mat.type + eol;
  if (!mat.textured)
    return s + "Colour " + Three(mat.colour) + eol;
  s += "Texture \"" + mat.texture + "\"" + eol;
  // The margin absorbs float rounding: "1.01" becomes about 1.015 and passes, "1.00" becomes 1.005
  // and does not. std::stof throws when the version does not start with a number.
  if (std::stof(mat.version) + 0.005f >= 1.01f)
    s += "Glow " + NumberMatWriter(mat.glow) + eol;
  // The label ends at the blank; the rest of the line is the address text.
  s += "AddressU " + mat.addressU + eol;
  s += "AddressV " + mat.addressV + eol;
  s += "BorderColour " + Three(mat.border) + eol;
  s += "Filter " + std::to_string(mat.filter) + eol;
  s += "TransformU " + Three(mat.transformU) + eol;
  s += "TransformV " + Three(mat.transformV) + eol;
  return s;
}

SMatFile MatDiffuse(const std::string& type, int r, int g, int b) {
  SMatFile mat;
  mat.type = type;
  // Must be cleared, because a new record is textured by default and the colour would not be
  // written.
  mat.textured = false;
  mat.colour[0] = r;
  mat.colour[1] = g;
  mat.colour[2] = b;
  return mat;
}

SMatFile MatTextured(const std::string& type, const std::string& texture) {
  SMatFile mat;
  mat.type = type;
  mat.texture = texture;
  return mat;
}
