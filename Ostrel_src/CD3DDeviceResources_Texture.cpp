// The texture kinds of the device-resource registry: from a data file, from
// memory, and render targets. Each makes its device texture on the current device
// (g_Engine.pDevice) and gives it back before a device change.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "Ostrel_src/CD3DDeviceResources.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel.h"
#include "platform/d3d/PlatTexture.h"
#include "platform/d3d/PlatTextureFile.h"

namespace {

// Bytes of level 0 as a lock shows it: rows of pixels, or rows of 4 x 4 blocks.
size_t LockedBytes(CPlatTexture* texture, int pitch) {
  PLAT_SURFACE_DESC desc;
  texture->GetLevelDesc(0, &desc);
  const bool blocks = desc.Format == PLAT_FMT_DXT1 || desc.Format == PLAT_FMT_DXT3 || desc.Format == PLAT_FMT_DXT5;
  // Rounded up so that a part block still counts as a row: a DXT level 10 pixels high has (10 + 3)
  // / 4 = 3 rows, and one 2 pixels high still has 1.
  const size_t rows = blocks ? (desc.Height + 3) / 4 : desc.Height;
  return rows * static_cast<size_t>(pitch);
}

// Nulls the caller's pointer after giving back its reference, so a second call does nothing and
// Restore, Release and the destructors may follow one another freely.
void ReleaseTexture(CPlatTexture** texture) {
  if (*texture)
    (*texture)->Release();
  *texture = nullptr;
}

// Holds the registry's lock while a resource is made and registered, so that a
// reset from the loading thread never sees half of it.
std::unique_lock<std::recursive_mutex> LockRegistry(CD3DDeviceResources* registry) {
  // The lock object moves out to the caller and holds until the caller's scope ends. The mutex is
  // recursive, so code run under it on the same thread may lock it again.
  return std::unique_lock<std::recursive_mutex>(registry->Lock());
}

}  // namespace

// ---- From a file -------------------------------------------------------------------

CResource_TextureFile::CResource_TextureFile(const std::string& path) : m_path(path) { Restore(); }

CResource_TextureFile::~CResource_TextureFile() { Release(); }

// Loads the file again, then lays the pixels kept by SaveContents over level 0. When no device
// exists or the load fails, m_error tells why and the width and height keep their earlier values.
void CResource_TextureFile::Restore() {
  // The old reference goes first, because the create call below overwrites the pointer that holds
  // it.
  ReleaseTexture(&m_pObject);
  if (!g_Engine.pDevice) {
    m_error = "no device";
    return;
  }
  m_error.clear();
  if (PLAT_FAILED(Plat_CreateTextureFromFile(g_Engine.pDevice, m_path, 0, PLAT_USAGE_DYNAMIC, PLAT_POOL_DEFAULT,
                                             &m_pObject, &m_error)))
    return;
  PLAT_SURFACE_DESC desc;
  // The size comes from the texture the device made, not from the file.
  m_pObject->GetLevelDesc(0, &desc);
  m_iWidth = static_cast<int>(desc.Width);
  m_iHeight = static_cast<int>(desc.Height);
  if (m_savedPixels.empty())
    return;
  PLAT_LOCKED_RECT locked;
  if (PLAT_SUCCEEDED(m_pObject->LockRect(0, &locked, nullptr, 0))) {
    // The saved bytes include the row padding of the lock they came from, so they go back as one
    // block. The smaller of the two sizes keeps the copy inside both buffers.
    std::memcpy(locked.pBits, m_savedPixels.data(), std::min(m_savedPixels.size(), LockedBytes(m_pObject, locked.Pitch)));
    m_pObject->UnlockRect(0);
  }
}

void CResource_TextureFile::Release() { ReleaseTexture(&m_pObject); }

// Keeps level 0 in system memory so that the next Restore brings back what was written since
// loading. It has to run before Release, which drops the texture it reads; with no texture or a
// failed lock, the previously saved pixels stay.
void CResource_TextureFile::SaveContents() {
  if (!m_pObject)
    return;
  PLAT_LOCKED_RECT locked;
  if (PLAT_FAILED(m_pObject->LockRect(0, &locked, nullptr, PLAT_LOCK_READONLY)))
    return;
  // Rows of blocks for DXT levels: a copy of height x pitch bytes would read past them.
  const size_t bytes = LockedBytes(m_pObject, locked.Pitch);
  m_savedPixels.resize(bytes);
  std::memcpy(m_savedPixels.data(), locked.pBits, bytes);
  m_pObject->UnlockRect(0);
}

// ---- From memory -------------------------------------------------------------------

CResource_TextureMemory::CResource_TextureMemory(int width, int height, const void* pixels) {
  m_iWidth = width;
  m_iHeight = height;
  // Negative sizes count as 0, since converting them to size_t would ask for a huge buffer. A 64 x
  // 32 texture takes 64 x 32 x 4 = 8192 bytes.
  const size_t bytes = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4;
  if (pixels)
    m_pixels.assign(static_cast<const uint8_t*>(pixels), static_cast<const uint8_t*>(pixels) + bytes);
  else
    m_pixels.assign(bytes, 0);
  // Comes last because Restore reads the size and m_pixels set above.
  Restore();
}

CResource_TextureMemory::~CResource_TextureMemory() { Release(); }

// Rebuilds the texture from m_pixels, the copy taken at construction, so it does not need the old
// texture's contents.
void CResource_TextureMemory::Restore() {
  ReleaseTexture(&m_pObject);
  if (!g_Engine.pDevice ||
      PLAT_FAILED(g_Engine.pDevice->CreateTexture(static_cast<unsigned>(m_iWidth), static_cast<unsigned>(m_iHeight), 1,
                                                  PLAT_USAGE_DYNAMIC, PLAT_FMT_A8R8G8B8, PLAT_POOL_DEFAULT,
                                                  &m_pObject)))
    return;
  PLAT_LOCKED_RECT locked;
  if (PLAT_FAILED(m_pObject->LockRect(0, &locked, nullptr, 0)))
    return;
  const size_t row = static_cast<size_t>(m_iWidth) * m_iBytesPerPixel;
  const size_t copy = std::min(row, static_cast<size_t>(locked.Pitch));
  // Copied row by row because the device may pad its rows: 100 pixels of 4 bytes fill 400 bytes,
  // while the next row may start at 512.
  for (int y = 0; y < m_iHeight; ++y)
    std::memcpy(static_cast<unsigned char*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                m_pixels.data() + static_cast<size_t>(y) * row, copy);
  m_pObject->UnlockRect(0);
}

void CResource_TextureMemory::Release() { ReleaseTexture(&m_pObject); }

// ---- Render targets ----------------------------------------------------------------

CResource_RenderTargetTexture::CResource_RenderTargetTexture(int width, int height) {
  m_iWidth = width;
  m_iHeight = height;
  Restore();
}

CResource_RenderTargetTexture::~CResource_RenderTargetTexture() { Release(); }

// Makes an empty target in the back buffer's present format, so a target follows a change of
// display format. What was drawn into the old one is not carried over.
void CResource_RenderTargetTexture::Restore() {
  ReleaseTexture(&m_pObject);
  CPlatDevice* device = g_Engine.pDevice;
  if (!device)
    return;
  CPlatSurface* back = nullptr;
  if (PLAT_FAILED(device->GetBackBuffer(0, 0, 0, &back)))
    return;
  PLAT_SURFACE_DESC desc;
  back->GetDesc(&desc);
  // GetBackBuffer handed out a reference; desc is a copy, so the surface can go back at once.
  back->Release();
  if (PLAT_FAILED(device->CreateTexture(static_cast<unsigned>(m_iWidth), static_cast<unsigned>(m_iHeight), 1,
                                        PLAT_USAGE_RENDERTARGET, desc.Format, PLAT_POOL_DEFAULT, &m_pObject)))
    return;
  // The size the device really made replaces the requested one, and a later Restore asks for that
  // size.
  m_pObject->GetLevelDesc(0, &desc);
  m_iWidth = static_cast<int>(desc.Width);
  m_iHeight = static_cast<int>(desc.Height);
}

void CResource_RenderTargetTexture::Release() { ReleaseTexture(&m_pObject); }

// ---- Registry operations -----------------------------------------------------------

CResource_TextureFile* CD3DDeviceResources::CreateTextureFile(const char* name) {
  char path[4096];
  // Without a file opener the name serves as the path unchanged.
  if (g_pFileOpener)
    g_pFileOpener->GetFullPath(path, sizeof path, name);
  else
    std::snprintf(path, sizeof path, "%s", name);
  // Taken before construction, because the constructor already makes the device texture and a
  // reset before Add would not find it in the registry.
  auto lock = LockRegistry(this);
  auto* resource = new CResource_TextureFile(path);
  Add(resource);
  return resource;
}

// The constructor copies width x height x 4 bytes from pixels, so the caller must supply that many
// and may free them afterwards. Null gives a texture of zero bytes.
CResource_TextureMemory* CD3DDeviceResources::CreateTextureMemory(int width, int height, int bytesPerPixel,
                                                                   const void* pixels) {
  auto lock = LockRegistry(this);
  auto* resource = new CResource_TextureMemory(width, height, pixels);
  Add(resource);
  return resource;
}

// The resource is registered and returned even when the device made no texture; a later Restore
// tries again.
CResource_RenderTargetTexture* CD3DDeviceResources::CreateRenderTarget(int width, int height) {
  auto lock = LockRegistry(this);
  auto* resource = new CResource_RenderTargetTexture(width, height);
  Add(resource);
  return resource;
}
