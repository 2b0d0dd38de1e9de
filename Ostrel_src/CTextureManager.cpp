// The texture cache, render-target switching and the blit onto the back buffer.
#include "Ostrel_src/CTextureManager.h"

#include <algorithm>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CD3DDeviceResources.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "platform/d3d/PlatTexture.h"

namespace {
const char kTextureManagerFile[] = ".\\Ostrel_src\\CTextureManager";

// Tests by opening, so a file that exists but cannot be opened counts as missing, as does every
// file while there is no opener.
bool DataFileExists(const std::string& path) {
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(path.c_str()) : nullptr;
  if (!file)
    return false;
  g_pFileOpener->Close(file);
  return true;
}
}  // namespace

CTextureManager* g_pTextureManager = nullptr;

// ---- CTexture ----------------------------------------------------------------------

CTexture::CTexture(const char* name) : m_strName(name ? name : "") {}

// Copies the pointer the other texture has at this moment. If the other is redirected later, this
// one does not follow. No reference is taken, so the other's resource must outlive the
// redirection.
void CTexture::Redirect(CTexture* other) { m_pResource = other ? other->m_pResource : m_pOwnResource; }

// Does not delete a resource set earlier; Add calls it once, on a new texture.
void CTexture::SetResource(CResource_Texture* resource) { m_pResource = m_pOwnResource = resource; }

int CTexture::GetWidth() const { return m_pResource ? m_pResource->GetWidth() : -1; }

int CTexture::GetHeight() const { return m_pResource ? m_pResource->GetHeight() : -1; }

CPlatTexture* CTexture::GetD3DTexture() const { return m_pResource ? m_pResource->Get() : nullptr; }

bool CTexture::IsOpaque() const {
  const CPlatTexture* texture = GetD3DTexture();
  if (!texture)
    return false;
  // These formats have no alpha channel; the X bits are padding. A format not listed is reported
  // as not opaque.
  switch (texture->GetFormat()) {
    case PLAT_FMT_R8G8B8:
    case PLAT_FMT_X8R8G8B8:
    case PLAT_FMT_R5G6B5:
    case PLAT_FMT_X1R5G5B5:
    case PLAT_FMT_X4R4G4B4:
      return true;
    default:
      return false;  // DXT1 among them: it may hold transparent texels
  }
}

// Needs a current manager: the global is used without a null check.
void CTexture::SetAsRenderTarget() { g_pTextureManager->SetRenderTarget(this); }

namespace {

// Copies a rectangle of the texture's top level onto one of the back buffer, or
// back, stretched linearly.
void StretchWithBackBuffer(CPlatDevice* device, CPlatTexture* texture, const PLAT_RECT& inTexture,
                           const PLAT_RECT& inBackBuffer, bool toBackBuffer) {
  // Both start as null so that the releases below work after a partial failure: if the texture's
  // level cannot be had, the back buffer is not asked for. Each successful call hands over a
  // reference that must be released.
  CPlatSurface* level = nullptr;
  CPlatSurface* back = nullptr;
  if (PLAT_SUCCEEDED(texture->GetSurfaceLevel(0, &level)) && PLAT_SUCCEEDED(device->GetBackBuffer(0, 0, 0, &back))) {
    if (toBackBuffer)
      device->StretchRect(level, &inTexture, back, &inBackBuffer, PLAT_TEXF_LINEAR);
    else
      device->StretchRect(back, &inBackBuffer, level, &inTexture, PLAT_TEXF_LINEAR);
  }
  if (level)
    level->Release();
  if (back)
    back->Release();
}

}  // namespace

void CTexture::BlitToScreen(float s0, float t0, float s1, float t1, float x0, float y0, float x1, float y1) {
  CPlatDevice* device = g_Engine.pDevice;
  CPlatTexture* texture = GetD3DTexture();
  if (!device || !texture)
    return;
  // Keeps the source rectangle inside the texture. The screen coordinates are not clamped here.
  s0 = std::clamp(s0, 0.0f, 1.0f);
  t0 = std::clamp(t0, 0.0f, 1.0f);
  s1 = std::clamp(s1, 0.0f, 1.0f);
  t1 = std::clamp(t1, 0.0f, 1.0f);
  // Both rectangles end one pixel short of their right and bottom edges.
  PLAT_RECT destination{static_cast<int>(VirtualToBackBufferX(x0)), static_cast<int>(VirtualToBackBufferY(y0)),
                        static_cast<int>(VirtualToBackBufferX(x1)) - 1, static_cast<int>(VirtualToBackBufferY(y1)) - 1};
  const float w = static_cast<float>(GetWidth()), h = static_cast<float>(GetHeight());
  // For a texture 256 wide, s0 = 0.25 and s1 = 0.75 give left = 64 and right = 192 - 1 = 191.
  PLAT_RECT source{static_cast<int>(w * s0), static_cast<int>(h * t0), static_cast<int>(w * s1) - 1,
                   static_cast<int>(h * t1) - 1};
  StretchWithBackBuffer(device, texture, source, destination, true);
}

void CTexture::CopyFromBackBuffer(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1) {
  CPlatDevice* device = g_Engine.pDevice;
  CPlatTexture* texture = GetD3DTexture();
  if (!device || !texture)
    return;
  s0 = std::clamp(s0, 0.0f, 1.0f);
  t0 = std::clamp(t0, 0.0f, 1.0f);
  s1 = std::clamp(s1, 0.0f, 1.0f);
  t1 = std::clamp(t1, 0.0f, 1.0f);
  const int W = static_cast<int>(g_Engine.PresentParams.BackBufferWidth);
  const int H = static_cast<int>(g_Engine.PresentParams.BackBufferHeight);
  // Here the back buffer is the source, so its rectangle is kept within the buffer. The size
  // itself is allowed, because right and bottom edges are exclusive: with a width of 640, 700
  // becomes 640 and -3.5 becomes 0.
  auto toPixel = [](float value, int size) { return std::clamp(static_cast<int>(value), 0, size); };
  PLAT_RECT source{toPixel(VirtualToBackBufferX(x0), W), toPixel(VirtualToBackBufferY(y0), H), toPixel(VirtualToBackBufferX(x1), W),
                   toPixel(VirtualToBackBufferY(y1), H)};
  const float w = static_cast<float>(GetWidth()), h = static_cast<float>(GetHeight());
  PLAT_RECT destination{static_cast<int>(w * s0), static_cast<int>(h * t0), static_cast<int>(w * s1),
                        static_cast<int>(h * t1)};
  // The texture's rectangle goes first whichever way the copy runs; the final false makes it the
  // destination.
  StretchWithBackBuffer(device, texture, destination, source, false);
}

// ---- CTextureManager ---------------------------------------------------------------

CTextureManager::CTextureManager(const char* folderPrefix) {
  SetPathPrefix(folderPrefix);
  // Without a device the surface stays null, and RestoreRenderTarget fetches it when it is first
  // needed.
  if (g_Engine.pDevice)
    g_Engine.pDevice->GetBackBuffer(0, 0, 0, &m_pBackBuffer);
}

CTextureManager::~CTextureManager() {
  // Comes first, so that the device no longer draws into a texture that the loop below destroys.
  RestoreRenderTarget(false);
  // Starts from the front each time, because ReleaseTexture may remove the entry. A texture with
  // three references is met three times and leaves the table on the third.
  while (auto* entry = m_Table.GetNext(nullptr))
    ReleaseTexture(entry->value);
  if (m_pBackBuffer)
    m_pBackBuffer->Release();
  // The device keeps no managed textures, so there is nothing more to evict.
}

// Makes no check for an existing entry, so one name can have several textures. The key is also
// kept in the texture, where ReleaseTexture needs it to find the entry again.
CTexture* CTextureManager::Add(const char* key, CResource_Texture* resource) {
  auto* texture = new CTexture(key);
  texture->SetResource(resource);
  m_Table.Add(key, texture);
  return texture;
}

CTexture* CTextureManager::GetTexture(const char* name, int kind) {
  const std::string key = MakeKey(name);
  if (CTexture* cached = m_Table.FindValue(key.c_str())) {
    ++cached->m_iRefCount;
    return cached;
  }
  g_pTextConsole->Printf("%s\n", key.c_str());
  std::string path = MakePath(name);
  // The extra open is made only when a fallback folder is set. The fallback path is not tested: if
  // the file is missing there too, the load below fails and names that path.
  if (!m_strFallbackPrefix.empty() && !DataFileExists(path))
    path = m_strFallbackPrefix + name;
  CResource_TextureFile* resource = g_pDeviceResources->CreateTextureFile(path.c_str());
  if (!resource->Get()) {
    // A texture that did not load would be drawn as a missing object: stop here,
    // with the reason on the console above the error line.
    g_pTextConsole->Printf("%s\n", resource->GetError().c_str());
    // Comes after the error text has been printed from the resource. The code below counts on the
    // fatal call not returning, since it would cache the deleted resource.
    g_pDeviceResources->Delete(resource);
    OSTREL_FATAL_AT(kTextureManagerFile, __LINE__, "Could not load texture %s", path.c_str());
  }
  return Add(key.c_str(), resource);
}

// Uses the same kind of key as GetTexture, so a later GetTexture with this name returns this
// texture without looking for a file.
CTexture* CTextureManager::CreateFromMemory(const char* name, int width, int height, int bytesPerPixel,
                                            const void* pixels) {
  return Add(MakeKey(name).c_str(), g_pDeviceResources->CreateTextureMemory(width, height, bytesPerPixel, pixels));
}

// Does not look in the cache: a second call with the same name makes a second texture, with its
// own reference count.
CTexture* CTextureManager::CreateRenderTarget(const char* name, int width, int height) {
  return Add(MakeKey(name).c_str(), g_pDeviceResources->CreateRenderTarget(width, height));
}

void CTextureManager::ReleaseTexture(CTexture* texture) {
  if (texture->m_iRefCount <= 0)
    OSTREL_FATAL_AT(kTextureManagerFile, 214, "Texture reference count");
  // With two references the count drops to 1 and the texture stays; from 1 it drops to 0 and the
  // texture is destroyed.
  if (--texture->m_iRefCount > 0)
    return;
  // Memory textures and render targets may share a name: remove this texture's
  // own entry, not the first one of the name.
  m_Table.RemoveValue(texture->m_strName.c_str(), texture);
  // The own resource, not the current one: after Redirect the current one belongs to another
  // texture.
  g_pDeviceResources->Delete(texture->m_pOwnResource);
  delete texture;
}

void CTextureManager::SetRenderTarget(CTexture* texture) {
  if (m_pRenderTarget)
    m_pRenderTarget->Release();
  m_pRenderTarget = nullptr;
  CPlatTexture* target = texture ? texture->GetD3DTexture() : nullptr;
  // On success m_pRenderTarget holds a reference to the surface, released by the next
  // SetRenderTarget or by RestoreRenderTarget.
  if (!target || !g_Engine.pDevice || PLAT_FAILED(target->GetSurfaceLevel(0, &m_pRenderTarget)))
    return;
  g_Engine.pDevice->SetRenderTarget(0, m_pRenderTarget);
  // 2D drawing addresses the texture's pixels.
  if (g_pSpriteView) {
    g_pSpriteView->m_Viewport = PLAT_VIEWPORT{0, 0, static_cast<uint32_t>(texture->GetWidth()),
                                              static_cast<uint32_t>(texture->GetHeight()), 0.0f, 1.0f};
    g_pSpriteView->SetSize(static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
  }
}

void CTextureManager::RestoreRenderTarget(bool flag) {
  if (flag)
    OSTREL_FATAL_AT(kTextureManagerFile, 247, "Not implemented");
  // Without a render target nothing is touched, not even the sprite view, so a repeated call does
  // no harm.
  if (!m_pRenderTarget)
    return;
  // Done before the device check, so the reference is dropped even when the device is gone.
  m_pRenderTarget->Release();
  m_pRenderTarget = nullptr;
  CPlatDevice* device = g_Engine.pDevice;
  if (!device)
    return;
  // The surface taken at construction belongs to the device of that time; losing
  // the focus makes a new device, whose back buffer is the one to draw into.
  if (!m_pBackBuffer || m_pBackBuffer->GetDevice() != device) {
    if (m_pBackBuffer)
      m_pBackBuffer->Release();
    // Cleared first, so that if the new surface cannot be had the pointer is null and the call
    // below is skipped.
    m_pBackBuffer = nullptr;
    device->GetBackBuffer(0, 0, 0, &m_pBackBuffer);
  }
  if (m_pBackBuffer)
    device->SetRenderTarget(0, m_pBackBuffer);
  if (g_pSpriteView) {
    g_pSpriteView->m_Viewport = PLAT_VIEWPORT{0, 0, static_cast<uint32_t>(g_iScreenWidth),
                                              static_cast<uint32_t>(g_iScreenHeight), 0.0f, 1.0f};
    // Back to a view of 512 x 256 units over the whole screen, whatever its pixel size: at 1024 x
    // 768 one unit is 2 pixels wide and 3 high.
    g_pSpriteView->SetSize(512, 256);
  }
}
