// Writer of ".mat" material files, versions 1.00 and 1.01: the header (the word
// MAT, the version, a quoted comment, the shader type) and the body of a diffuse or
// a textured material, every line CR LF terminated as the tokenizer expects.
#pragma once
#include <string>

// Address-line texts; the reader looks only at the first character.
extern const char* const kMatAddressWrap;
extern const char* const kMatAddressClamp;
extern const char* const kMatAddressMirror;
extern const char* const kMatAddressBorder;

struct SMatFile {
  std::string version = "1.00";  // written as given: "1.00", "1.01"
  std::string comment = "material";
  std::string type = "Texture1";  // the shader type word
  bool textured = true;           // false: the diffuse body

  // Diffuse body: colour 0..255.
  int colour[3] = {255, 255, 255};

  // Textured body.
  std::string texture = "texture.bmp";
  float glow = 0;                               // written for version 1.01 and later
  std::string addressU = kMatAddressWrap;       // rest of the address line
  std::string addressV = kMatAddressWrap;
  int border[3] = {0, 0, 0};
  int filter = 1;                               // non-zero: linear
  float transformU[3] = {1, 0, 0};              // a, b, c
  float transformV[3] = {0, 1, 0};              // d, e, f
};

std::string WriteMat(const SMatFile& mat);
// A diffuse material of the given type and colour.
SMatFile MatDiffuse(const std::string& type, int r, int g, int b);
// A textured material of the given type and texture.
SMatFile MatTextured(const std::string& type, const std::string& texture);
