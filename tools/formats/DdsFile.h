// Writer of DDS texture files: DXT1, DXT3 and DXT5 through simple block encoders
// (end points from the block's darkest and brightest values, each texel the
// nearest palette entry), and the uncompressed 16- and 32-bit layouts, with any
// number of mip levels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/ImageFiles.h"

enum EDdsKind {
  DDS_DXT1,
  DDS_DXT3,
  DDS_DXT5,
  DDS_A8R8G8B8,
  DDS_X8R8G8B8,
  DDS_A8B8G8R8,  // red in the low byte
  DDS_R5G6B5,
  DDS_X1R5G5B5,
  DDS_A1R5G5B5,
  DDS_A4R4G4B4,
};

// The bytes of a DDS file holding `levels` (level 0 first, each the next mip size).
std::string WriteDds(EDdsKind kind, const std::vector<SArgbImage>& levels);

// One 4 x 4 block (texels row by row). DXT1 uses its three-colour mode with a
// transparent entry when a texel's alpha is below 128.
void EncodeDxt1Block(const uint32_t texels[16], uint8_t out[8]);
// DXT3 and DXT5: 16 bytes, alpha first.
void EncodeDxt3Block(const uint32_t texels[16], uint8_t out[16]);
void EncodeDxt5Block(const uint32_t texels[16], uint8_t out[16]);
