// Textures and surfaces of the device. A texture is an OpenGL texture with its
// mip levels, in one of the formats the game uses (32-bit, the 16-bit layouts,
// DXT1/3/5); rows are stored top row first, so texture coordinate v = 0 is the
// top row as the game expects. A render-target texture is drawn into through the
// device's SetRenderTarget with the same orientation, so what is drawn at the top
// reads back at the top.
//
// A surface is one level of a texture, or the device's back buffer; the game uses
// surfaces to switch render targets and to copy rectangles (StretchRect).
//
// Threads: every call takes the device's lock (Lock and Unlock of one level are
// expected on one thread, as with the game's device).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/d3d/PlatD3DTypes.h"
#include "platform/d3d/PlatRefCounted.h"
#include "platform/d3d/PlatResource.h"

class CPlatDevice;
class CPlatTexture;

class CPlatSurface : public CPlatRefCounted {
 public:
  PLAT_RESULT GetDesc(PLAT_SURFACE_DESC* desc);
  // The texture this surface is a level of (without a new reference); null for
  // the back buffer.
  CPlatTexture* GetTexture() const { return m_pTexture; }
  unsigned GetLevel() const { return m_uLevel; }
  CPlatDevice* GetDevice() const { return m_pDevice; }

 private:
  friend class CPlatDevice;
  friend class CPlatTexture;
  // A level of a texture (holding a reference to it) or, with a null texture, the
  // back buffer of the device (holding a reference to the device).
  CPlatSurface(CPlatDevice* device, CPlatTexture* texture, unsigned level);
  ~CPlatSurface() override;

  CPlatDevice* m_pDevice;
  CPlatTexture* m_pTexture;
  unsigned m_uLevel;
};

class CPlatTexture : public CPlatResource {
 public:
  unsigned GetLevelCount() const { return static_cast<unsigned>(m_levels.size()); }
  PLAT_RESULT GetLevelDesc(unsigned level, PLAT_SURFACE_DESC* desc);
  // A new surface for one level (the caller releases it).
  PLAT_RESULT GetSurfaceLevel(unsigned level, CPlatSurface** surface);
  // Maps a level (or a rectangle of it) for the CPU: the current pixels, rows
  // `Pitch` bytes apart. Only dynamic textures and textures outside the default
  // pool can be locked; a level is locked once at a time. A level that misses
  // drawing skipped with rasterizing off cannot be locked for its pixels
  // (PLAT_ERR_NOTAVAILABLE; PLAT_LOCK_DISCARD still locks).
  PLAT_RESULT LockRect(unsigned level, PLAT_LOCKED_RECT* locked, const PLAT_RECT* rect, uint32_t flags);
  // Sends what was written back to the texture.
  PLAT_RESULT UnlockRect(unsigned level);

  // For tests and diagnostics: a level as 0xAARRGGBB pixels, top row first
  // (formats without alpha read as opaque); PLAT_ERR_NOTAVAILABLE while the level
  // misses drawing skipped with rasterizing off, as the back buffer's read does.
  PLAT_RESULT ReadPixels(unsigned level, std::vector<uint32_t>* pixels);
  PLAT_FORMAT GetFormat() const { return m_eFormat; }
  uint32_t GetUsage() const { return m_uUsage; }

 private:
  friend class CPlatDevice;
  struct SLevel {
    unsigned width = 0;
    unsigned height = 0;
    bool locked = false;
    bool readOnly = false;
    // Set once anything was written into the level. A level never written holds
    // nothing worth reading back: its first lock (the level being filled) skips the read.
    bool written = false;
    // Drawing into the level was skipped with rasterizing off (Plat_SetRasterizing):
    // it misses that picture and cannot be read back until drawn whole again.
    bool skipped = false;
    PLAT_RECT lockedRect;
    std::vector<uint8_t> lockBuffer;  // the whole level while locked, rows `pitch` apart
  };

  CPlatTexture(CPlatDevice* device, PLAT_POOL pool, PLAT_FORMAT format, uint32_t usage);
  ~CPlatTexture() override;

  unsigned m_uName = 0;  // the OpenGL texture
  PLAT_FORMAT m_eFormat;
  uint32_t m_uUsage;
  std::vector<SLevel> m_levels;
};

// Inside the device layer: writes a whole level from packed rows (the file loader
// fills textures of any usage this way).
PLAT_RESULT Plat_UploadTextureLevel(CPlatTexture* texture, unsigned level, const void* data);

// Row pitch the device gives a locked level of that width: the packed row size
// rounded up to 64 bytes for pixel formats, the block row size for DXT formats.
unsigned Plat_TexturePitch(PLAT_FORMAT format, unsigned width);
