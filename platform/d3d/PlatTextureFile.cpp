// Image file -> levels -> device texture.
#include "platform/d3d/PlatTextureFile.h"

#include <cstring>

#include "platform/d3d/PlatDevice.h"
#include "platform/d3d/PlatImage.h"
#include "platform/d3d/PlatTexture.h"

// Turns an image file into a filled device texture. The file is decoded into levels in system
// memory, compressed levels are widened if the device cannot hold them, and the mip chain is
// completed or cut to the number asked for. Only then is the device texture made, with the size
// and format the image has by that point, and filled level by level. The caller receives it with
// one reference to release.
PLAT_RESULT Plat_CreateTextureFromFile(CPlatDevice* device, const std::string& path, unsigned mipLevels,
                                       uint32_t usage, PLAT_POOL pool, CPlatTexture** texture, std::string* error) {
  std::string ignored;
  if (!error)
    error = &ignored;
  if (!texture || !device) {
    *error = "no device or no result";
    return PLAT_ERR_INVALIDCALL;
  }
  *texture = nullptr;
  SPlatImage image;
  if (!Plat_LoadImageFile(path, &image, error))
    return PLAT_ERR_NOTFOUND;
  // Without S3TC the levels the file holds are widened to 32 bits.
  if (Plat_IsCompressedFormat(image.format) && !device->SupportsDxt()) {
    SPlatImage wide;
    wide.format = PLAT_FMT_A8R8G8B8;
    for (size_t i = 0; i < image.levels.size(); ++i) {
      SPlatImageLevel level;
      level.width = image.levels[i].width;
      level.height = image.levels[i].height;
      std::vector<uint32_t> pixels = Plat_ImageLevelToARGB(image, i);
      level.data.resize(pixels.size() * 4);
      std::memcpy(level.data.data(), pixels.data(), level.data.size());
      wide.levels.push_back(std::move(level));
    }
    image = std::move(wide);
  }
  const unsigned full = Plat_FullMipCount(image.Width(), image.Height());
  const unsigned wanted = mipLevels == 0 || mipLevels > full ? full : mipLevels;
  if (image.levels.size() < wanted)
    Plat_BuildMipChain(&image);
  // A file may hold more levels than wanted, and a built chain may be longer too; with mipLevels 2
  // only the first two are kept.
  image.levels.resize(wanted);

  CPlatTexture* made = nullptr;
  PLAT_RESULT r = device->CreateTexture(image.Width(), image.Height(), wanted, usage, image.format, pool, &made);
  if (PLAT_FAILED(r)) {
    *error = path + ": the device cannot make a texture of this size and format";
    return r;
  }
  for (unsigned i = 0; i < wanted; ++i) {
    r = Plat_UploadTextureLevel(made, i, image.levels[i].data.data());
    if (PLAT_FAILED(r)) {
      // The sole reference is dropped here, which destroys the half-filled texture; *texture is
      // still null.
      made->Release();
      *error = path + ": the texture could not be filled";
      return r;
    }
  }
  *texture = made;
  return PLAT_OK;
}
