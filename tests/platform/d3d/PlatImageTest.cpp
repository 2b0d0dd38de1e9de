// File images decoded on the CPU: every kind written at test time loads with the
// texels it was written with (within the loss of JPEG and DXT), damaged files are
// reported, and mip chains are box averages.
#include "platform/d3d/PlatImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "support/TempDir.h"
#include "tools/formats/DdsFile.h"
#include "tools/formats/ImageFiles.h"

namespace {

// 5 x 3: odd row lengths exercise BMP row padding; no two texels alike, so any
// flip or shift shows.
SArgbImage Sample(bool withAlpha) {
  // Texels come from a fixed recurrence, so each run writes the same files. With alpha, texel i
  // gets i * 17, up to 238 for the last; multiples of 17 are what a four-bit channel keeps
  // exactly.
  SArgbImage image{5, 3, {}};
  uint32_t x = 12345;
  for (int i = 0; i < 15; ++i) {
    x = x * 1103515245u + 12345u;
    uint32_t rgb = (x >> 4) & 0x00FFFFFFu;
    uint32_t a = withAlpha ? (i * 17) & 0xFF : 0xFF;
    image.pixels.push_back((a << 24) | rgb);
  }
  return image;
}

// 8 x 8 of four solid 4 x 4 blocks, so DXT keeps them but for the 565 rounding;
// alpha values are multiples of 17 (exact in DXT3's four bits). The opaque form
// may have one transparent texel, for DXT1's three-colour blocks.
SArgbImage Blocks(bool opaque, bool oneTransparentTexel = false) {
  // One colour per quadrant in reading order. The index (y / 4) * 2 + x / 4 picks it, so x = 5, y
  // = 2 takes entry 1. The opaque form ORs the differing alphas to FF.
  const uint32_t colors[4] = {0xFFE03010u, 0x8820C0F0u, 0x33FFFFFFu, 0xCC000000u};
  SArgbImage image{8, 8, std::vector<uint32_t>(64)};
  for (unsigned y = 0; y < 8; ++y)
    for (unsigned x = 0; x < 8; ++x)
      image.pixels[y * 8 + x] = colors[(y / 4) * 2 + x / 4] | (opaque ? 0xFF000000u : 0);
  // Index 9 is column 1, row 1, inside the first block, which then holds one solid colour and one
  // texel of alpha 0.
  if (oneTransparentTexel)
    image.pixels[9] = 0x00123456u;
  return image;
}

// An 8-bit channel as a packed format keeps it: top bits, widened by repetition.
uint32_t Through(uint32_t v8, int bits) {
  // The loop appends the kept bits until at least eight are filled, then the surplus low bits are
  // dropped. 0xE0 at five bits keeps 28; twice over that is 924 in ten bits, and 924 >> 2 gives
  // 0xE7. bits must be above 0, or the loop would never end.
  uint32_t q = CutChannel(v8, bits);
  uint32_t out = 0;
  int filled = 0;
  for (; filled < 8; filled += bits)
    out = (out << bits) | q;
  return (out >> (filled - 8)) & 0xFF;
}

uint32_t Quantized(uint32_t argb, int a, int r, int g, int b) {
  // A width of 0 stands for a channel the format lacks, which reads as 0xFF; this also keeps 0
  // away from Through. So Quantized(p, 0, 5, 6, 5) is opaque for any p, while a single alpha bit
  // turns 119 into 0 and 136 into 255.
  auto ch = [&](int shift, int bits) { return bits ? Through((argb >> shift) & 0xFF, bits) : 0xFFu; };
  return (ch(24, a) << 24) | (ch(16, r) << 16) | (ch(8, g) << 8) | ch(0, b);
}

SArgbImage Map(SArgbImage image, const std::function<uint32_t(uint32_t)>& f) {
  for (uint32_t& p : image.pixels)
    p = f(p);
  return image;
}

SArgbImage Opaque(const SArgbImage& image) {
  return Map(image, [](uint32_t p) { return p | 0xFF000000u; });
}

// Largest difference of a single channel, alpha included. The casts to int keep the subtraction
// from wrapping. got is indexed by the size of want, so it must hold at least as many texels.
int WorstChannelError(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want) {
  int worst = 0;
  for (size_t i = 0; i < want.size(); ++i)
    for (int s = 0; s < 32; s += 8)
      worst = std::max(worst, std::abs(static_cast<int>((got[i] >> s) & 0xFF) - static_cast<int>((want[i] >> s) & 0xFF)));
  return worst;
}

// One row of the table below. file and expected are functions, so a case is written and computed
// only when the loop reaches it; they capture the test's images by reference and must not outlive
// them. tolerance is the error allowed per channel.
struct KindCase {
  const char* what;
  std::function<std::string()> file;
  PLAT_FORMAT format;
  std::function<SArgbImage()> expected;
  int tolerance;
};

TEST(PlatImageTest, EveryKindLoadsWithItsTexels) {
  const SArgbImage plain = Sample(false), alpha = Sample(true);
  // Same colours with a zero fourth byte. The cases that write it want plain back, so a loader
  // that took this byte as alpha would fail with fully transparent texels.
  const SArgbImage zeroAlpha = Map(plain, [](uint32_t p) { return p & 0x00FFFFFFu; });
  const SArgbImage blocks = Blocks(false), opaqueBlocks = Blocks(true), punched = Blocks(true, true);
  // Solid blocks lose only what 5-6-5 end colours drop. DXT3 and DXT5 store alpha apart from
  // colour, so it is expected unchanged; for DXT1 it is forced to FF.
  auto dxtColors = [](const SArgbImage& image, bool keepAlpha) {
    return Map(image, [keepAlpha](uint32_t p) {
      return (keepAlpha ? p & 0xFF000000u : 0xFF000000u) | (Quantized(p, 0, 5, 6, 5) & 0x00FFFFFFu);
    });
  };
  // JPEG alone gets a tolerance, since it is lossy, and its texels are wanted opaque because it
  // stores no alpha. DDS files keep the format they were written in, apart from A8B8G8R8, which
  // comes back reordered.
  const KindCase cases[] = {
      {"BMP 8-bit palette, bottom-up", [&] { return WriteBmp(plain, BMP_PALETTE8, false); }, PLAT_FMT_X8R8G8B8,
       [&] { return plain; }, 0},
      {"BMP 8-bit palette, top-down", [&] { return WriteBmp(plain, BMP_PALETTE8, true); }, PLAT_FMT_X8R8G8B8,
       [&] { return plain; }, 0},
      {"BMP 16-bit 555", [&] { return WriteBmp(plain, BMP_RGB555, false); }, PLAT_FMT_X8R8G8B8,
       [&] { return Map(plain, [](uint32_t p) { return Quantized(p, 0, 5, 5, 5); }); }, 0},
      {"BMP 16-bit 565 top-down", [&] { return WriteBmp(plain, BMP_RGB565, true); }, PLAT_FMT_X8R8G8B8,
       [&] { return Map(plain, [](uint32_t p) { return Quantized(p, 0, 5, 6, 5); }); }, 0},
      {"BMP 24-bit, bottom-up", [&] { return WriteBmp(plain, BMP_RGB24, false); }, PLAT_FMT_X8R8G8B8,
       [&] { return plain; }, 0},
      {"BMP 24-bit, top-down", [&] { return WriteBmp(plain, BMP_RGB24, true); }, PLAT_FMT_X8R8G8B8,
       [&] { return plain; }, 0},
      {"BMP 32-bit with an unused alpha byte", [&] { return WriteBmp(zeroAlpha, BMP_XRGB32, false); },
       PLAT_FMT_A8R8G8B8, [&] { return plain; }, 0},
      {"TGA", [&] { return WriteTga(plain, false); }, PLAT_FMT_X8R8G8B8, [&] { return plain; }, 0},
      {"TGA with alpha", [&] { return WriteTga(alpha, true); }, PLAT_FMT_A8R8G8B8, [&] { return alpha; }, 0},
      {"PNG", [&] { return WritePng(plain, false); }, PLAT_FMT_X8R8G8B8, [&] { return plain; }, 0},
      {"PNG with alpha", [&] { return WritePng(alpha, true); }, PLAT_FMT_A8R8G8B8, [&] { return alpha; }, 0},
      {"JPEG", [&] { return WriteJpeg(blocks, 100); }, PLAT_FMT_X8R8G8B8, [&] { return Opaque(blocks); }, 12},
      {"DDS DXT1", [&] { return WriteDds(DDS_DXT1, {opaqueBlocks}); }, PLAT_FMT_DXT1,
       [&] { return dxtColors(opaqueBlocks, false); }, 0},
      {"DDS DXT1 with a transparent texel", [&] { return WriteDds(DDS_DXT1, {punched}); }, PLAT_FMT_DXT1,
       [&] {
         SArgbImage e = dxtColors(punched, false);
         // The transparent texel comes back as 0 in all four channels, not as its colour with
         // alpha 0.
         e.pixels[9] = 0;
         return e;
       },
       0},
      {"DDS DXT3", [&] { return WriteDds(DDS_DXT3, {blocks}); }, PLAT_FMT_DXT3, [&] { return dxtColors(blocks, true); },
       0},
      {"DDS DXT5", [&] { return WriteDds(DDS_DXT5, {blocks}); }, PLAT_FMT_DXT5, [&] { return dxtColors(blocks, true); },
       0},
      {"DDS A8R8G8B8", [&] { return WriteDds(DDS_A8R8G8B8, {alpha}); }, PLAT_FMT_A8R8G8B8, [&] { return alpha; }, 0},
      {"DDS X8R8G8B8", [&] { return WriteDds(DDS_X8R8G8B8, {zeroAlpha}); }, PLAT_FMT_X8R8G8B8,
       [&] { return plain; }, 0},
      {"DDS A8B8G8R8 is widened to A8R8G8B8", [&] { return WriteDds(DDS_A8B8G8R8, {alpha}); }, PLAT_FMT_A8R8G8B8,
       [&] { return alpha; }, 0},
      {"DDS R5G6B5", [&] { return WriteDds(DDS_R5G6B5, {plain}); }, PLAT_FMT_R5G6B5,
       [&] { return Map(plain, [](uint32_t p) { return Quantized(p, 0, 5, 6, 5); }); }, 0},
      {"DDS X1R5G5B5", [&] { return WriteDds(DDS_X1R5G5B5, {plain}); }, PLAT_FMT_X1R5G5B5,
       [&] { return Map(plain, [](uint32_t p) { return Quantized(p, 0, 5, 5, 5); }); }, 0},
      {"DDS A1R5G5B5", [&] { return WriteDds(DDS_A1R5G5B5, {alpha}); }, PLAT_FMT_A1R5G5B5,
       [&] { return Map(alpha, [](uint32_t p) { return Quantized(p, 1, 5, 5, 5); }); }, 0},
      {"DDS A4R4G4B4", [&] { return WriteDds(DDS_A4R4G4B4, {alpha}); }, PLAT_FMT_A4R4G4B4,
       [&] { return Map(alpha, [](uint32_t p) { return Quantized(p, 4, 4, 4, 4); }); }, 0},
  };
  CTempDir dir;
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Every file is named ".bmp", as the game's data names them whatever they hold.
    dir.Write("Textures/image.bmp", c.file());
    SPlatImage image;
    std::string error;
    ASSERT_TRUE(Plat_LoadImageFile(dir.File("Textures/image.bmp"), &image, &error)) << error;
    const SArgbImage want = c.expected();
    EXPECT_EQ(c.format, image.format);
    ASSERT_EQ(want.width, image.Width());
    ASSERT_EQ(want.height, image.Height());
    // Loading adds no mip levels: a file with one level gives one, and Plat_BuildMipChain makes
    // the others on request.
    ASSERT_EQ(1u, image.levels.size());
    EXPECT_EQ(Plat_ImageLevelBytes(image.format, want.width, want.height), image.levels[0].data.size());
    EXPECT_LE(WorstChannelError(Plat_ImageLevelToARGB(image, 0), want.pixels), c.tolerance);
  }
}

TEST(PlatImageTest, DamagedOrUnknownFilesAreReported) {
  const SArgbImage plain = Sample(false);
  const std::string png = WritePng(plain, false);
  const std::string bmp = WriteBmp(plain, BMP_RGB24, false);
  const std::string tga = WriteTga(plain, false);
  const std::string jpeg = WriteJpeg(plain, 90);
  const std::string dxt = WriteDds(DDS_DXT1, {Blocks(false)});
  // Overwrites four bytes, lowest first, in a copy of the file: 16385 at offset 18 is stored as 01
  // 40 00 00. The position at + 3 must still lie inside the bytes.
  auto patched = [](std::string bytes, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k)
      bytes[at + k] = static_cast<char>(v >> (8 * k));
    return bytes;
  };
  // The cuts and patches start from files that are otherwise whole, so each tests one kind of
  // damage. PNG stores its height highest byte first: 0x00500000 is written as 00 00 50 00 and
  // reads as 0x5000. The TGA width is spliced in as two bytes, because patched writes four and
  // would also overwrite the height that follows.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "hello, this is no picture at all"},
      {"PNG cut in half", png.substr(0, png.size() / 2)},
      {"BMP without its pixels", bmp.substr(0, 60)},
      {"BMP missing its last byte", bmp.substr(0, bmp.size() - 1)},
      {"TGA missing its last byte", tga.substr(0, tga.size() - 1)},
      {"JPEG cut before its end", jpeg.substr(0, jpeg.size() - 10)},
      {"DDS header only", dxt.substr(0, 128)},
      {"DDS cut inside its first level", dxt.substr(0, dxt.size() - 1)},
      {"DDS of an unsupported compression", patched(dxt, 84, 0x32495441u)},  // "ATI2"
      {"DDS of width 0", patched(dxt, 16, 0)},
      {"DDS cube map", patched(dxt, 112, 0x200)},
      {"DDS header of a wrong size", patched(dxt, 4, 100)},
      // Sizes a decoder would take: nothing to draw, or more than any texture holds.
      {"BMP of width 0", patched(bmp, 18, 0)},
      {"BMP of height 0", patched(bmp, 22, 0)},
      {"BMP wider than a texture can be", patched(bmp, 18, 16385)},
      {"PNG taller than a texture can be", patched(png, 20, 0x00500000u)},  // 20480, big-endian
      {"TGA of width 0", tga.substr(0, 12) + std::string(2, '\0') + tga.substr(14)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SPlatImage image;
    std::string error;
    EXPECT_FALSE(Plat_DecodeImage(c.bytes.data(), c.bytes.size(), &image, &error));
    EXPECT_FALSE(error.empty());
  }
  SPlatImage image;
  std::string error;
  EXPECT_FALSE(Plat_LoadImageFile("/nonexistent/texture.bmp", &image, &error));
  // The decoder sees only bytes, so it is the file loader that has to put the path into the
  // message.
  EXPECT_NE(std::string::npos, error.find("/nonexistent/texture.bmp"));
}

TEST(PlatImageTest, MipChainsAreBoxAverages) {
  // 4 x 2 -> 2 x 1 -> 1 x 1.
  SArgbImage image{4, 2, {0xFF000000u, 0xFF040404u, 0x80100000u, 0x00300000u,  //
                          0xFF080808u, 0xFF0C0C0Cu, 0x40200000u, 0x00400000u}};
  SPlatImage decoded;
  std::string error;
  const std::string file = WriteDds(DDS_A8R8G8B8, {image});
  ASSERT_TRUE(Plat_DecodeImage(file.data(), file.size(), &decoded, &error)) << error;
  Plat_BuildMipChain(&decoded);
  ASSERT_EQ(3u, decoded.levels.size());
  EXPECT_EQ(2u, decoded.levels[1].width);
  EXPECT_EQ(1u, decoded.levels[1].height);
  // Each channel is averaged on its own, and colour is not weighted by alpha. Second texel: alpha
  // (0x80 + 0 + 0x40 + 0) / 4 = 0x30 and red (0x10 + 0x30 + 0x20 + 0x40) / 4 = 0x28, although two
  // of its four sources are fully transparent.
  EXPECT_EQ((std::vector<uint32_t>{0xFF060606u, 0x30280000u}), Plat_ImageLevelToARGB(decoded, 1));
  // Halves round up: alpha (255 + 48) / 2 = 151.5 gives 0x98. Red is (6 + 40) / 2 = 0x17.
  EXPECT_EQ((std::vector<uint32_t>{0x98170303u}), Plat_ImageLevelToARGB(decoded, 2));

  // Odd sides: 5 x 3 -> 2 x 1 -> 1 x 1.
  SPlatImage odd;
  const std::string bmp = WriteBmp(Sample(false), BMP_RGB24, false);
  ASSERT_TRUE(Plat_DecodeImage(bmp.data(), bmp.size(), &odd, &error));
  Plat_BuildMipChain(&odd);
  // Sides halve rounding down and stop at 1, so the height stays at 1 while the width still goes
  // from 2 to 1.
  ASSERT_EQ(3u, odd.levels.size());
  EXPECT_EQ(2u, odd.levels[1].width);
  EXPECT_EQ(1u, odd.levels[2].width);
  EXPECT_EQ(1u, odd.levels[2].height);

  // Levels a DDS file holds are kept; the missing ones are made, compressed too.
  SArgbImage level1{4, 4, std::vector<uint32_t>(16, 0xFF00FF00u)};
  // The second level is plain green, unlike an average of the four blocks, so replacing it would
  // show below.
  const std::string dds = WriteDds(DDS_DXT5, {Blocks(false), level1});
  SPlatImage dxt;
  ASSERT_TRUE(Plat_DecodeImage(dds.data(), dds.size(), &dxt, &error)) << error;
  ASSERT_EQ(2u, dxt.levels.size());
  Plat_BuildMipChain(&dxt);
  ASSERT_EQ(4u, dxt.levels.size());
  // Exact, as pure green survives 5-6-5. The smaller levels are made from it and compressed again,
  // which is why the last one gets a tolerance of 4 per channel.
  EXPECT_EQ(std::vector<uint32_t>(16, 0xFF00FF00u), Plat_ImageLevelToARGB(dxt, 1));
  EXPECT_EQ(Plat_ImageLevelBytes(PLAT_FMT_DXT5, 2, 2), dxt.levels[2].data.size());
  EXPECT_LE(WorstChannelError(Plat_ImageLevelToARGB(dxt, 3), {0xFF00FF00u}), 4);
}

}  // namespace
