// BMP writer and the stb_image_write encoders.
#include "tools/formats/ImageFiles.h"

#include <stb/stb_image_write.h>

#include <map>

#include "tools/formats/ByteWriter.h"

namespace {

// Turns 0xAARRGGBB images into file bytes by two routes. WriteBmp lays out headers, palette and
// rows itself and packs 16-bit pixels with the Pack functions, which rest on CutChannel. The PNG,
// TGA and JPEG writers have ToBytes reorder the pixels into separate channel bytes, then hand them
// to stb_image_write, which delivers its output through Append.
uint32_t ChImageFiles(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

// RGB or RGBA bytes for stb_image_write.
std::vector<unsigned char> ToBytes(const SArgbImage& image, int components) {
  std::vector<unsigned char> out;
  out.reserve(image.pixels.size() * components);
  for (uint32_t p : image.pixels) {
    out.push_back(static_cast<unsigned char>(ChImageFiles(p, 16)));
    out.push_back(static_cast<unsigned char>(ChImageFiles(p, 8)));
    out.push_back(static_cast<unsigned char>(ChImageFiles(p, 0)));
    if (components == 4)
      out.push_back(static_cast<unsigned char>(ChImageFiles(p, 24)));
  }
  return out;
}

// The encoder may deliver a file in several pieces, so each call adds to the string that the
// context points to.
void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

// Shifts the low bits away without rounding: 0x87 cut to 5 bits is 16, and 0xFF is 31. The bit
// count must lie between 1 and 8.
uint32_t CutChannel(uint32_t value8, int bits) { return (value8 & 0xFF) >> (8 - bits); }

// Alpha is dropped; opaque red, 0xFFFF0000, becomes 0xF800.
uint16_t PackRgb565(uint32_t argb) {
  return static_cast<uint16_t>((CutChannel(ChImageFiles(argb, 16), 5) << 11) | (CutChannel(ChImageFiles(argb, 8), 6) << 5) |
                               CutChannel(ChImageFiles(argb, 0), 5));
}

// The alpha bit is the top bit of the 8-bit alpha, so it is set from 128 upwards; without alphaBit
// it stays 0.
uint16_t PackRgb555(uint32_t argb, bool alphaBit) {
  return static_cast<uint16_t>((alphaBit ? CutChannel(ChImageFiles(argb, 24), 1) << 15 : 0) |
                               (CutChannel(ChImageFiles(argb, 16), 5) << 10) | (CutChannel(ChImageFiles(argb, 8), 5) << 5) |
                               CutChannel(ChImageFiles(argb, 0), 5));
}

// Keeps the upper hex digit of each channel: 0x80FF4010 becomes 0x8F41.
uint16_t PackArgb4444(uint32_t argb) {
  return static_cast<uint16_t>((CutChannel(ChImageFiles(argb, 24), 4) << 12) | (CutChannel(ChImageFiles(argb, 16), 4) << 8) |
                               (CutChannel(ChImageFiles(argb, 8), 4) << 4) | CutChannel(ChImageFiles(argb, 0), 4));
}

std::string WriteBmp(const SArgbImage& image, EBmpKind kind, bool topDown) {
  int bits = 32;
  uint32_t compression = 0;  // BI_RGB
  std::vector<uint32_t> palette;
  std::map<uint32_t, uint8_t> index;
  switch (kind) {
    case BMP_PALETTE8:
      bits = 8;
      for (uint32_t p : image.pixels) {
        // Alpha is masked off, so pixels that differ only in alpha share one palette entry.
        uint32_t rgb = p & 0x00FFFFFFu;
        if (index.count(rgb))
          continue;
        // Tested before a new colour is added, so 256 colours still fit and the 257th gives the
        // empty result. It also keeps each number within the uint8_t of the index.
        if (palette.size() == 256)
          return {};
        index[rgb] = static_cast<uint8_t>(palette.size());
        palette.push_back(rgb);
      }
      break;
    case BMP_RGB555: bits = 16; break;
    case BMP_RGB565:
      bits = 16;
      compression = 3;  // BI_BITFIELDS
      break;
    case BMP_RGB24: bits = 24; break;
    case BMP_XRGB32: bits = 32; break;
  }
  // Rows are rounded up to whole 32-bit words: three pixels of 24 bits are 9 bytes and take 12.
  const uint32_t rowBytes = ((image.width * bits + 31) / 32) * 4;
  const uint32_t masksBytes = compression == 3 ? 12 : 0;
  const uint32_t paletteBytes = static_cast<uint32_t>(palette.size()) * 4;
  // File header, info header, masks and palette come before the pixels, so a 565 file has its data
  // at 14 + 40 + 12 = 66. Whatever is added in front of the rows must be counted here.
  const uint32_t dataOffset = 14 + 40 + masksBytes + paletteBytes;
  const uint32_t dataBytes = rowBytes * image.height;

  CByteWriter w;
  w.Bytes("BM", 2).U32(dataOffset + dataBytes).U32(0).U32(dataOffset);
  w.U32(40).I32(static_cast<int32_t>(image.width));
  // A negative height is how a BMP says that its top row comes first.
  w.I32(topDown ? -static_cast<int32_t>(image.height) : static_cast<int32_t>(image.height));
  w.U16(1).U16(static_cast<uint16_t>(bits)).U32(compression).U32(dataBytes).I32(2835).I32(2835);
  w.U32(static_cast<uint32_t>(palette.size())).U32(0);
  if (compression == 3)
    w.U32(0xF800).U32(0x07E0).U32(0x001F);
  // Palette entries are stored as blue, green, red and a zero byte, in the order the colours were
  // first met.
  for (uint32_t rgb : palette)
    w.U8(static_cast<uint8_t>(ChImageFiles(rgb, 0))).U8(static_cast<uint8_t>(ChImageFiles(rgb, 8))).U8(static_cast<uint8_t>(ChImageFiles(rgb, 16))).U8(0);
  for (unsigned r = 0; r < image.height; ++r) {
    // In a bottom-up file row 0 is the last row of the image.
    const unsigned y = topDown ? r : image.height - 1 - r;
    const size_t rowStart = w.Size();
    for (unsigned x = 0; x < image.width; ++x) {
      const uint32_t p = image.At(x, y);
      switch (kind) {
        // The first pass numbered each colour of the image, so this lookup always finds its entry.
        case BMP_PALETTE8: w.U8(index[p & 0x00FFFFFFu]); break;
        case BMP_RGB555: w.U16(PackRgb555(p, false)); break;
        case BMP_RGB565: w.U16(PackRgb565(p)); break;
        case BMP_RGB24:
          w.U8(static_cast<uint8_t>(ChImageFiles(p, 0))).U8(static_cast<uint8_t>(ChImageFiles(p, 8))).U8(static_cast<uint8_t>(ChImageFiles(p, 16)));
          break;
        case BMP_XRGB32: w.U32(p); break;
      }
    }
    // Fills the row up to the length that the sizes in the header were computed from.
    w.PadTo(rowStart + rowBytes);
  }
  return w.Data();
}

std::string WritePng(const SArgbImage& image, bool alpha) {
  const int components = alpha ? 4 : 3;
  std::vector<unsigned char> bytes = ToBytes(image, components);
  std::string out;
  // The last argument is the distance between rows; ToBytes leaves no gaps, so it is just width
  // times components.
  stbi_write_png_to_func(Append, &out, static_cast<int>(image.width), static_cast<int>(image.height), components,
                         bytes.data(), static_cast<int>(image.width) * components);
  return out;
}

std::string WriteTga(const SArgbImage& image, bool alpha) {
  const int components = alpha ? 4 : 3;
  std::vector<unsigned char> bytes = ToBytes(image, components);
  std::string out;
  stbi_write_tga_to_func(Append, &out, static_cast<int>(image.width), static_cast<int>(image.height), components,
                         bytes.data());
  return out;
}

std::string WriteJpeg(const SArgbImage& image, int quality) {
  // JPEG has no alpha channel, so three components are always passed.
  std::vector<unsigned char> bytes = ToBytes(image, 3);
  std::string out;
  stbi_write_jpg_to_func(Append, &out, static_cast<int>(image.width), static_cast<int>(image.height), 3,
                         bytes.data(), quality);
  return out;
}
