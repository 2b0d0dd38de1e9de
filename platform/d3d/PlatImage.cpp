// Image decoding for file textures: kind from content, stb_image for the common
// kinds, level sizes, 32-bit conversion and the mip chain.
#include "platform/d3d/PlatImage.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "platform/d3d/PlatImageDds.h"

namespace {

// Writes 32-bit pixels into a level of an uncompressed format.
void FromARGB(PLAT_FORMAT format, const std::vector<uint32_t>& pixels, std::vector<uint8_t>* data) {
  SPlatPixelMasks masks;
  if (Plat_FormatMasks(format, &masks)) {
    data->resize(pixels.size() * 2);
    for (size_t i = 0; i < pixels.size(); ++i) {
      uint32_t v = Plat_PackPixel(pixels[i], masks);
      (*data)[2 * i] = static_cast<uint8_t>(v);
      (*data)[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    return;
  }
  data->resize(pixels.size() * 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    uint32_t v = pixels[i];
    std::memcpy(data->data() + 4 * i, &v, 4);  // little-endian: B, G, R, A
  }
}

// Half-size level by 2 x 2 box averages (a side of 1 stays 1).
std::vector<uint32_t> Downsample(const std::vector<uint32_t>& src, unsigned w, unsigned h, unsigned* nw,
                                 unsigned* nh) {
  *nw = std::max(1u, w / 2);
  *nh = std::max(1u, h / 2);
  std::vector<uint32_t> out(static_cast<size_t>(*nw) * *nh);
  for (unsigned y = 0; y < *nh; ++y) {
    unsigned y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
    for (unsigned x = 0; x < *nw; ++x) {
      unsigned x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
      uint32_t a = src[size_t(y0) * w + x0], b = src[size_t(y0) * w + x1], c = src[size_t(y1) * w + x0],
               d = src[size_t(y1) * w + x1];
      uint32_t v = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        uint32_t sum = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + ((c >> shift) & 0xFF) + ((d >> shift) & 0xFF);
        v |= ((sum + 2) / 4) << shift;
      }
      out[size_t(y) * *nw + x] = v;
    }
  }
  return out;
}

// stb_image reads zeros past the end of a file, so a file cut short would load
// as a partly black picture. These checks find the cut where the layout allows:
// uncompressed BMP, TGA of every type, and JPEG's end marker.
uint32_t Le16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }

bool BmpComplete(const uint8_t* b, size_t size) {
  if (size < 54)
    return false;
  const uint32_t offset = Le32(b + 10), compression = Le32(b + 30), bits = Le16(b + 28);
  const int64_t width = static_cast<int32_t>(Le32(b + 18));
  int64_t height = static_cast<int32_t>(Le32(b + 22));
  if (height < 0)
    height = -height;
  if (compression != 0 && compression != 3 && compression != 6)
    return true;  // run-length data: left to the decoder
  const uint64_t rowBytes = ((static_cast<uint64_t>(width < 0 ? 0 : width) * bits + 31) / 32) * 4;
  return static_cast<uint64_t>(offset) + rowBytes * static_cast<uint64_t>(height) <= size;
}

bool LooksLikeTga(const uint8_t* b, size_t size) {
  if (size < 18 || b[1] > 1)
    return false;
  switch (b[2]) {
    case 1: case 2: case 3: case 9: case 10: case 11: return true;
    default: return false;
  }
}

bool TgaComplete(const uint8_t* b, size_t size) {
  const uint64_t mapBytes = b[1] ? static_cast<uint64_t>(Le16(b + 5)) * ((b[7] + 7) / 8) : 0;
  const uint64_t pixelBytes = (b[16] + 7) / 8;
  const uint64_t pixels = static_cast<uint64_t>(Le16(b + 12)) * Le16(b + 14);
  uint64_t at = 18 + b[0] + mapBytes;
  if (b[2] < 9)
    return at + pixels * pixelBytes <= size;
  // Run-length packets: a count byte, then one pixel (a run) or `count` pixels.
  for (uint64_t done = 0; done < pixels;) {
    if (at >= size)
      return false;
    const uint8_t head = b[at++];
    const uint64_t count = (head & 0x7F) + 1u;
    at += (head & 0x80) ? pixelBytes : count * pixelBytes;
    done += count;
  }
  return at <= size;
}

// The end marker must follow the last start of scan (entropy-coded data never
// holds the bytes FF D9).
bool JpegComplete(const uint8_t* b, size_t size) {
  size_t scan = 0;
  for (size_t i = 0; i + 1 < size; ++i)
    if (b[i] == 0xFF && b[i + 1] == 0xDA)
      scan = i;
  for (size_t i = scan; i + 1 < size; ++i)
    if (b[i] == 0xFF && b[i + 1] == 0xD9)
      return scan > 0;
  return false;
}

bool CutShort(const uint8_t* b, size_t size) {
  if (size >= 2 && b[0] == 'B' && b[1] == 'M')
    return !BmpComplete(b, size);
  if (size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
    return !JpegComplete(b, size);
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 8 && std::memcmp(b, kPng, 8) == 0)
    return false;  // the PNG decoder finds a cut in its compressed data
  return LooksLikeTga(b, size) && !TgaComplete(b, size);
}

// The largest side a texture may have, as for DDS files and the device.
constexpr int kImageMaxSide = 16384;

// A side of 0 leaves nothing to draw (and no level to halve); a huge one is a
// damaged header that would ask for gigabytes.
bool SizeInRange(int w, int h, std::string* error) {
  if (w > 0 && h > 0 && w <= kImageMaxSide && h <= kImageMaxSide)
    return true;
  *error = "image size " + std::to_string(w) + " x " + std::to_string(h) + " out of range (1 to " +
           std::to_string(kImageMaxSide) + " per side)";
  return false;
}

bool DecodeWithStb(const uint8_t* bytes, size_t size, SPlatImage* image, std::string* error) {
  if (CutShort(bytes, size)) {
    *error = "image file cut short";
    return false;
  }
  if (size > static_cast<size_t>(INT32_MAX)) {
    *error = "file too large";
    return false;
  }
  int w = 0, h = 0, channels = 0;
  // The header's size is checked before any pixel is decoded.
  // (A top-down BMP reports its height negative here.)
  if (stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &channels) &&
      !SizeInRange(std::abs(w), std::abs(h), error))
    return false;
  stbi_uc* rgba = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
  if (!rgba) {
    const char* reason = stbi_failure_reason();
    *error = std::string("not a readable image (") + (reason ? reason : "unknown") + ")";
    return false;
  }
  if (!SizeInRange(w, h, error)) {
    stbi_image_free(rgba);
    return false;
  }
  // Sources with an alpha channel keep it; the others become opaque 32-bit images.
  const bool alpha = channels == 2 || channels == 4;
  image->format = alpha ? PLAT_FMT_A8R8G8B8 : PLAT_FMT_X8R8G8B8;
  image->levels.assign(1, SPlatImageLevel{});
  SPlatImageLevel& level = image->levels[0];
  level.width = static_cast<unsigned>(w);
  level.height = static_cast<unsigned>(h);
  // Copied whole, then red and blue swapped in place: RGBA bytes become BGRA.
  level.data.assign(rgba, rgba + static_cast<size_t>(w) * h * 4);
  uint8_t* p = level.data.data();
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i, p += 4) {
    std::swap(p[0], p[2]);
    if (!alpha)
      p[3] = 0xFF;
  }
  stbi_image_free(rgba);
  return true;
}

}  // namespace

bool Plat_IsCompressedFormat(PLAT_FORMAT format) {
  return format == PLAT_FMT_DXT1 || format == PLAT_FMT_DXT3 || format == PLAT_FMT_DXT5;
}

unsigned Plat_FormatPixelBytes(PLAT_FORMAT format) {
  switch (format) {
    case PLAT_FMT_A8R8G8B8:
    case PLAT_FMT_X8R8G8B8: return 4;
    case PLAT_FMT_R5G6B5:
    case PLAT_FMT_X1R5G5B5:
    case PLAT_FMT_A1R5G5B5:
    case PLAT_FMT_A4R4G4B4:
    case PLAT_FMT_X4R4G4B4: return 2;
    default: return 0;
  }
}

size_t Plat_ImageRowBytes(PLAT_FORMAT format, unsigned width) {
  if (Plat_IsCompressedFormat(format))
    return static_cast<size_t>((width + 3) / 4) * (format == PLAT_FMT_DXT1 ? 8 : 16);
  return static_cast<size_t>(width) * Plat_FormatPixelBytes(format);
}

unsigned Plat_ImageRowCount(PLAT_FORMAT format, unsigned height) {
  return Plat_IsCompressedFormat(format) ? (height + 3) / 4 : height;
}

size_t Plat_ImageLevelBytes(PLAT_FORMAT format, unsigned width, unsigned height) {
  return Plat_ImageRowBytes(format, width) * Plat_ImageRowCount(format, height);
}

unsigned Plat_FullMipCount(unsigned width, unsigned height) {
  unsigned count = 1;
  for (unsigned side = std::max(width, height); side > 1; side /= 2)
    ++count;
  return count;
}

bool Plat_DecodeImage(const void* bytes, size_t size, SPlatImage* image, std::string* error) {
  std::string ignored;
  if (!error)
    error = &ignored;
  image->format = PLAT_FMT_UNKNOWN;
  image->levels.clear();
  const auto* b = static_cast<const uint8_t*>(bytes);
  if (size >= 4 && std::memcmp(b, "DDS ", 4) == 0)
    return Plat_DecodeDds(b, size, image, error);
  return DecodeWithStb(b, size, image, error);
}

bool Plat_LoadImageFile(const std::string& path, SPlatImage* image, std::string* error) {
  std::string ignored;
  if (!error)
    error = &ignored;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *error = "cannot open " + path;
    return false;
  }
  // Room for the whole file at once: a picture read into a growing buffer was copied
  // into every larger one on the way.
  std::vector<uint8_t> bytes;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long size = std::ftell(f);
    if (size > 0)
      bytes.reserve(static_cast<size_t>(size));
    std::rewind(f);
  }
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) {
    *error = "cannot read " + path;
    return false;
  }
  if (!Plat_DecodeImage(bytes.data(), bytes.size(), image, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

std::vector<uint32_t> Plat_ImageLevelToARGB(const SPlatImage& image, size_t index) {
  const SPlatImageLevel& level = image.levels.at(index);
  const size_t count = static_cast<size_t>(level.width) * level.height;
  std::vector<uint32_t> pixels(count);
  if (Plat_IsCompressedFormat(image.format)) {
    Plat_DecompressDXT(image.format, level.width, level.height, level.data.data(), pixels.data());
    return pixels;
  }
  SPlatPixelMasks masks;
  if (Plat_FormatMasks(image.format, &masks)) {
    for (size_t i = 0; i < count; ++i)
      pixels[i] = Plat_UnpackPixel(static_cast<uint32_t>(level.data[2 * i] | (level.data[2 * i + 1] << 8)), masks);
    return pixels;
  }
  const uint32_t opaque = image.format == PLAT_FMT_X8R8G8B8 ? 0xFF000000u : 0;
  for (size_t i = 0; i < count; ++i) {
    uint32_t v;
    std::memcpy(&v, level.data.data() + 4 * i, 4);
    pixels[i] = v | opaque;
  }
  return pixels;
}

void Plat_BuildMipChain(SPlatImage* image) {
  if (image->levels.empty() || image->Width() == 0 || image->Height() == 0)
    return;
  const unsigned full = Plat_FullMipCount(image->Width(), image->Height());
  if (image->levels.size() > full)
    image->levels.resize(full);
  std::vector<uint32_t> pixels;
  while (image->levels.size() < full) {
    const SPlatImageLevel& last = image->levels.back();
    if (pixels.empty())
      pixels = Plat_ImageLevelToARGB(*image, image->levels.size() - 1);
    SPlatImageLevel next;
    pixels = Downsample(pixels, last.width, last.height, &next.width, &next.height);
    if (Plat_IsCompressedFormat(image->format))
      Plat_CompressDXT(image->format, next.width, next.height, pixels.data(), &next.data);
    else
      FromARGB(image->format, pixels, &next.data);
    image->levels.push_back(std::move(next));
  }
}
