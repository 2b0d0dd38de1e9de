// The texture manager: the named, reference-counted cache of textures. A caller
// asks for a texture by its file name relative to the data folder and gets the
// shared CTexture, loaded the first time; every request adds a reference and every
// release drops one, and the last release destroys the texture with its device
// resource. The manager also makes textures from memory (the fonts' glyph pages)
// and render targets, switches drawing between the back buffer and a render
// target, and copies part of a texture onto the back buffer.
//
// One manager is current (g_pTextureManager); the game-mode manager replaces it on
// mode switches, which releases every texture the old one held. Main thread.
#pragma once
#include <string>

#include "Ostrel_src/CManager.h"
#include "Ostrel_src/CNameHash.h"

class CResource_Texture;
class CPlatSurface;
class CPlatTexture;

class CTexture {
 public:
  // Reference count 1; no resource yet.
  explicit CTexture(const char* name);
  CTexture(const CTexture&) = delete;
  CTexture& operator=(const CTexture&) = delete;

  // Draw the other texture's current resource from now on; null: this one's own again.
  void Redirect(CTexture* other);
  // Sets both the current and the own resource.
  void SetResource(CResource_Texture* resource);
  // Size of the current resource (-1 when it has none).
  int GetWidth() const;
  int GetHeight() const;
  // Copies the part (s0, t0)-(s1, t1) of the texture (0..1 each) onto the virtual
  // screen rectangle (x0, y0)-(x1, y1) of the back buffer, stretched linearly.
  void BlitToScreen(float s0, float t0, float s1, float t1, float x0, float y0, float x1, float y1);
  // Stretch-copies the back buffer's virtual screen rectangle (x0, y0)-(x1, y1)
  // into the part (s0, t0)-(s1, t1) of the texture (0..1 each, clamped), linearly
  // filtered. Nothing for a texture that cannot be drawn into.
  void CopyFromBackBuffer(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1);
  void SetAsRenderTarget();
  // The device texture drawn for this texture now (null while its device object is away).
  CPlatTexture* GetD3DTexture() const;
  // True when the texture's format has no alpha, so every texel is opaque (false
  // while it has no device object).
  bool IsOpaque() const;
  const char* GetName() const { return m_strName.c_str(); }

  int m_iRefCount = 1;
  std::string m_strName;                   // the key the texture is cached under
  CResource_Texture* m_pResource = nullptr;     // drawn when the texture is used
  CResource_Texture* m_pOwnResource = nullptr;  // made for it; owned through the registry
};

class CTextureManager : public CManager {
 public:
  // Empty cache under the folder prefix; takes the device's back-buffer surface.
  explicit CTextureManager(const char* folderPrefix);
  // Draws into the back buffer again, then releases every texture still cached,
  // once per reference.
  ~CTextureManager() override;
  CTextureManager(const CTextureManager&) = delete;
  CTextureManager& operator=(const CTextureManager&) = delete;

  // The cached texture (one more reference) or the file loaded now. A file that
  // cannot be read or decoded is fatal "Could not load texture %s". The kind is
  // not used.
  CTexture* GetTexture(const char* name, int kind = 0);
  // A new texture from width x height 32-bit pixels (A8R8G8B8), cached under the name.
  CTexture* CreateFromMemory(const char* name, int width, int height, int bytesPerPixel, const void* pixels);
  // A new render-target texture, cached under the name.
  CTexture* CreateRenderTarget(const char* name, int width, int height);
  // Drops one reference; the last destroys the texture and its resource. Fatal
  // "Texture reference count" for a texture with no reference left.
  void ReleaseTexture(CTexture* texture);
  // Draws into level 0 of the texture from now on.
  void SetRenderTarget(CTexture* texture);
  // Draws into the back buffer again. A true flag is fatal "Not implemented".
  void RestoreRenderTarget(bool flag);

  // A second folder, tried for a texture whose file is missing under the folder
  // prefix (a language folder without that texture); empty: none.
  void SetFallbackPathPrefix(const char* prefix) { m_strFallbackPrefix = prefix ? prefix : ""; }

  int GetCount() const { return m_Table.GetCount(); }
  CTexture* Find(const char* name) { return m_Table.FindValue(name); }

 private:
  CTexture* Add(const char* key, CResource_Texture* resource);

  std::string m_strFallbackPrefix;
  CNameHash<CTexture> m_Table{113};
  CPlatSurface* m_pBackBuffer = nullptr;
  CPlatSurface* m_pRenderTarget = nullptr;  // level 0 of the texture drawn into, when any
};

extern CTextureManager* g_pTextureManager;
