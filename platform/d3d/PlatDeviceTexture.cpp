// Textures, surfaces, render targets and rectangle copies of the device.
//
// Levels are OpenGL texture levels whose row 0 is the top row; the device draws
// into its targets with row 0 at the top too (clip control), so textures drawn
// into read back the right way up and need no flipping anywhere.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/d3d/PlatDeviceGL.h"
#include "platform/d3d/PlatImage.h"
#include "platform/d3d/PlatTexture.h"

namespace {

// The largest width or height CreateTexture accepts. It is the device layer's own limit and is not
// asked of the driver, so a size within it can still fail at allocation, which the error check
// there catches.
constexpr unsigned kMaxSide = 16384;

struct SGLFormat {
  GLenum internal = 0;
  GLenum format = 0;  // pixel transfer format and type (0 for compressed formats)
  GLenum type = 0;
};

// Packed formats pair GL_BGRA with a _REV type, so a pixel is read as one whole word with alpha in
// its top bits: 0xFF102030 is alpha 255, red 0x10, green 0x20, blue 0x30. The X formats get an
// internal format without alpha, so their unused bits are dropped and sampling returns alpha 1. A
// transfer format of 0 is how the upload and readback code recognises compressed data. An unknown
// format returns false and leaves *out alone.
bool GLFormatOf(PLAT_FORMAT f, SGLFormat* out) {
  switch (f) {
    case PLAT_FMT_A8R8G8B8: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV}; return true;
    case PLAT_FMT_X8R8G8B8: *out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV}; return true;
    case PLAT_FMT_R5G6B5: *out = {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5}; return true;
    case PLAT_FMT_X1R5G5B5: *out = {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV}; return true;
    case PLAT_FMT_A1R5G5B5: *out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV}; return true;
    case PLAT_FMT_A4R4G4B4: *out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV}; return true;
    case PLAT_FMT_X4R4G4B4: *out = {GL_RGB4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV}; return true;
    case PLAT_FMT_DXT1: *out = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0}; return true;
    case PLAT_FMT_DXT3: *out = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0}; return true;
    case PLAT_FMT_DXT5: *out = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0}; return true;
    default: return false;
  }
}

bool IsRenderTargetFormat(PLAT_FORMAT f) { return f == PLAT_FMT_A8R8G8B8 || f == PLAT_FMT_X8R8G8B8; }

}  // namespace

// The pitch LockTexture hands out. It can be wider than the row itself, so whoever fills a locked
// level must step by it and not by width times pixel size.
unsigned Plat_TexturePitch(PLAT_FORMAT format, unsigned width) {
  const size_t row = Plat_ImageRowBytes(format, width);
  // Compressed rows stay tight because PutTextureLevel passes them to OpenGL as one packed block,
  // with no row length to skip padding.
  if (Plat_IsCompressedFormat(format))
    return static_cast<unsigned>(row);
  // Rounds up to a multiple of 64 bytes: 100 pixels of 4 bytes make 400, which becomes 448. The
  // 2-byte and 4-byte pixel sizes divide 64, so the pitch is also a whole number of pixels, as
  // GL_UNPACK_ROW_LENGTH needs.
  return static_cast<unsigned>((row + 63) / 64 * 64);
}

// ---- Surfaces ----------------------------------------------------------------------

CPlatSurface::CPlatSurface(CPlatDevice* device, CPlatTexture* texture, unsigned level)
    : m_pDevice(device), m_pTexture(texture), m_uLevel(level) {
  // A surface holds exactly one reference: on its texture when it stands for a level, otherwise on
  // the device, whose back buffer it then stands for. The destructor repeats this test to release
  // the same one, so m_pTexture must not change in between.
  if (m_pTexture)
    m_pTexture->AddRef();
  else
    m_pDevice->AddRef();
}

CPlatSurface::~CPlatSurface() {
  if (m_pTexture)
    m_pTexture->Release();
  else
    m_pDevice->Release();
}

PLAT_RESULT CPlatSurface::GetDesc(PLAT_SURFACE_DESC* desc) {
  if (!desc)
    return PLAT_ERR_INVALIDCALL;
  if (m_pTexture)
    return m_pTexture->GetLevelDesc(m_uLevel, desc);
  // The back buffer has no description of its own; it is put together from the device's
  // parameters, read under the device lock so that another thread's device call cannot change them
  // halfway.
  std::lock_guard<std::recursive_mutex> lock(m_pDevice->Lock());
  const PLAT_PRESENT_PARAMETERS& p = m_pDevice->m_params;
  *desc = PLAT_SURFACE_DESC{p.BackBufferFormat, PLAT_USAGE_RENDERTARGET, PLAT_POOL_DEFAULT, p.BackBufferWidth,
                            p.BackBufferHeight};
  return PLAT_OK;
}

// ---- Textures ----------------------------------------------------------------------

CPlatTexture::CPlatTexture(CPlatDevice* device, PLAT_POOL pool, PLAT_FORMAT format, uint32_t usage)
    : CPlatResource(device, pool), m_eFormat(format), m_uUsage(usage) {}

// The OpenGL texture goes while the base class still exists, since GetDevice() comes from there.
CPlatTexture::~CPlatTexture() { GetDevice()->DeleteTexture(this); }

PLAT_RESULT CPlatTexture::GetLevelDesc(unsigned level, PLAT_SURFACE_DESC* desc) {
  if (!desc || level >= m_levels.size())
    return PLAT_ERR_INVALIDCALL;
  *desc = PLAT_SURFACE_DESC{m_eFormat, m_uUsage, GetPool(), m_levels[level].width, m_levels[level].height};
  return PLAT_OK;
}

// Each call makes a new surface object, so two calls for one level give different pointers. The
// surface keeps the texture alive until it is released.
PLAT_RESULT CPlatTexture::GetSurfaceLevel(unsigned level, CPlatSurface** surface) {
  if (!surface || level >= m_levels.size())
    return PLAT_ERR_INVALIDCALL;
  *surface = new CPlatSurface(GetDevice(), this, level);
  return PLAT_OK;
}

// This and the two methods below only forward: the work needs the device lock and a current
// context, which the device's members take care of.
PLAT_RESULT CPlatTexture::LockRect(unsigned level, PLAT_LOCKED_RECT* locked, const PLAT_RECT* rect, uint32_t flags) {
  return GetDevice()->LockTexture(this, level, locked, rect, flags);
}

PLAT_RESULT CPlatTexture::UnlockRect(unsigned level) { return GetDevice()->UnlockTexture(this, level); }

PLAT_RESULT CPlatTexture::ReadPixels(unsigned level, std::vector<uint32_t>* pixels) {
  return GetDevice()->ReadTexture(this, level, pixels);
}

// ---- Device: textures --------------------------------------------------------------

PLAT_RESULT CPlatDevice::CreateTexture(unsigned width, unsigned height, unsigned levels, uint32_t usage,
                                       PLAT_FORMAT format, PLAT_POOL pool, CPlatTexture** texture) {
  // The OpenGL calls below, the error check included, all run under this one lock, on the context
  // acquired further down.
  CCall call(this, PLAT_OP_CREATETEXTURE);
  SGLFormat gl;
  if (!texture || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || !GLFormatOf(format, &gl))
    return PLAT_ERR_INVALIDCALL;
  *texture = nullptr;
  // Render targets must be in the default pool and in one of the two 32-bit formats.
  if ((usage & PLAT_USAGE_RENDERTARGET) && (!IsRenderTargetFormat(format) || pool != PLAT_POOL_DEFAULT))
    return PLAT_ERR_INVALIDCALL;
  if (Plat_IsCompressedFormat(format) && !m_gl->s3tc)
    return PLAT_ERR_NOTAVAILABLE;
  if (!m_contexts->Acquire())
    return PLAT_ERR_NOTAVAILABLE;
  const unsigned full = Plat_FullMipCount(width, height);
  // Zero asks for the full mip chain; a request for more levels than the chain has is cut down to
  // it.
  levels = levels == 0 ? full : std::min(levels, full);

  auto* t = new CPlatTexture(this, pool, format, usage);
  t->m_levels.resize(levels);
  // Clears errors left by earlier calls, so that the check after the allocation reports only what
  // this texture caused.
  while (GL(GetError)() != GL_NO_ERROR) {
  }
  GLint previous = 0;
  // The new texture has to be bound to be set up, so the binding found here is put back afterwards
  // and the active unit keeps the texture it had.
  GL(GetIntegerv)(GL_TEXTURE_BINDING_2D, &previous);
  GL(GenTextures)(1, &t->m_uName);
  GL(BindTexture)(GL_TEXTURE_2D, t->m_uName);
  unsigned w = width, h = height;
  for (unsigned i = 0; i < levels; ++i) {
    t->m_levels[i].width = w;
    t->m_levels[i].height = h;
    // Null data only reserves storage. The level's pixels are undefined at this point, which is
    // why its written flag matters to LockTexture.
    if (gl.format)
      GL(TexImage2D)(GL_TEXTURE_2D, static_cast<GLint>(i), static_cast<GLint>(gl.internal), static_cast<GLsizei>(w),
                     static_cast<GLsizei>(h), 0, gl.format, gl.type, nullptr);
    else
      GL(CompressedTexImage2D)(GL_TEXTURE_2D, static_cast<GLint>(i), gl.internal, static_cast<GLsizei>(w),
                               static_cast<GLsizei>(h), 0,
                               static_cast<GLsizei>(Plat_ImageLevelBytes(format, w, h)), nullptr);
    // Each side halves on its own and stops at 1: 8x2 is followed by 4x1, 2x1 and 1x1.
    w = std::max(1u, w / 2);
    h = std::max(1u, h / 2);
  }
  GL(TexParameteri)(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  // OpenGL otherwise expects a chain down to 1x1, and a texture with fewer levels would count as
  // incomplete when sampled with a mipmap filter.
  GL(TexParameteri)(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
  GL(BindTexture)(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  if (GL(GetError)() != GL_NO_ERROR) {
    // Releasing the unfinished object returns its OpenGL name through the destructor and
    // DeleteTexture. That takes the device lock a second time on this thread, which the recursive
    // mutex allows. The caller's pointer stays null.
    t->Release();
    return PLAT_ERR_OUTOFVIDEOMEMORY;
  }
  *texture = t;
  return PLAT_OK;
}

// Called from the texture's destructor, so the object is still whole but must not be kept by
// anything here. The device drops its own notes of the texture before the OpenGL name is freed,
// because OpenGL may hand the same name out again for a later texture.
void CPlatDevice::DeleteTexture(CPlatTexture* texture) {
  CCall call(this, PLAT_OP_TEXTURE);
  ForgetTexture(texture);
  if (texture->m_uName && m_contexts->Acquire())
    GL(DeleteTextures)(1, &texture->m_uName);
  texture->m_uName = 0;
}

// Reads a whole level into tightly packed rows. The caller must have checked the level number,
// hold the device lock and have a context current.
void CPlatDevice::GetTextureLevel(CPlatTexture* texture, unsigned level, std::vector<uint8_t>* bytes) {
  const CPlatTexture::SLevel& l = texture->m_levels[level];
  SGLFormat gl;
  GLFormatOf(texture->m_eFormat, &gl);
  bytes->assign(Plat_ImageLevelBytes(texture->m_eFormat, l.width, l.height), 0);
  GLint previous = 0;
  GL(GetIntegerv)(GL_TEXTURE_BINDING_2D, &previous);
  GL(BindTexture)(GL_TEXTURE_2D, texture->m_uName);
  if (gl.format) {
    // With the default alignment of 4, OpenGL would pad each row: 3 pixels of 2 bytes take 6 bytes
    // but would advance by 8 and run past the packed buffer. The default is put back because other
    // transfers rely on it.
    GL(PixelStorei)(GL_PACK_ALIGNMENT, 1);
    GL(GetTexImage)(GL_TEXTURE_2D, static_cast<GLint>(level), gl.format, gl.type, bytes->data());
    GL(PixelStorei)(GL_PACK_ALIGNMENT, 4);
  } else {
    GL(GetCompressedTexImage)(GL_TEXTURE_2D, static_cast<GLint>(level), bytes->data());
  }
  GL(BindTexture)(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

// Replaces a whole level from rows that are pitch bytes apart. LockTexture's padded buffer and
// Plat_UploadTextureLevel's packed data both come through here. For compressed formats pitch is
// not used and the blocks must be tightly packed. The caller needs a current context.
void CPlatDevice::PutTextureLevel(CPlatTexture* texture, unsigned level, const uint8_t* bytes, unsigned pitch) {
  CPlatTexture::SLevel& l = texture->m_levels[level];
  l.written = true;
  l.skipped = false;  // the whole level is written
  SGLFormat gl;
  GLFormatOf(texture->m_eFormat, &gl);
  GLint previous = 0;
  GL(GetIntegerv)(GL_TEXTURE_BINDING_2D, &previous);
  GL(BindTexture)(GL_TEXTURE_2D, texture->m_uName);
  const GLsizei w = static_cast<GLsizei>(l.width), h = static_cast<GLsizei>(l.height);
  if (gl.format) {
    GL(PixelStorei)(GL_UNPACK_ALIGNMENT, 1);
    // The row length is counted in pixels: a pitch of 448 bytes at 4 bytes a pixel gives 112, of
    // which OpenGL takes the level's width and skips the rest. Alignment 1 keeps packed rows with
    // an odd byte count from being padded.
    GL(PixelStorei)(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pitch / Plat_FormatPixelBytes(texture->m_eFormat)));
    GL(TexSubImage2D)(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, w, h, gl.format, gl.type, bytes);
    GL(PixelStorei)(GL_UNPACK_ROW_LENGTH, 0);
    GL(PixelStorei)(GL_UNPACK_ALIGNMENT, 4);
  } else {
    GL(CompressedTexSubImage2D)(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, w, h, gl.internal,
                                static_cast<GLsizei>(Plat_ImageLevelBytes(texture->m_eFormat, l.width, l.height)),
                                bytes);
  }
  GL(BindTexture)(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

// Guards reads of a level whose picture lacks drawing that was left out. The mark is cleared when
// the whole level is written, and StretchRect carries it along with the copied pixels.
bool CPlatDevice::LevelReadable(CPlatTexture* texture, unsigned level) {
  if (!texture->m_levels[level].skipped)
    return true;
  std::fprintf(stderr, "A texture level was read while it holds drawing skipped with rasterizing off\n");
  return false;
}

PLAT_RESULT CPlatDevice::LockTexture(CPlatTexture* texture, unsigned level, PLAT_LOCKED_RECT* locked,
                                     const PLAT_RECT* rect, uint32_t flags) {
  CCall call(this, PLAT_OP_TEXTURE);
  if (!locked || level >= texture->m_levels.size())
    return PLAT_ERR_INVALIDCALL;
  CPlatTexture::SLevel& l = texture->m_levels[level];
  // A level can be locked once at a time. Default-pool textures can be locked only when created as
  // dynamic, so an ordinary render target is read through ReadTexture instead.
  if (l.locked || (texture->GetPool() == PLAT_POOL_DEFAULT && !(texture->m_uUsage & PLAT_USAGE_DYNAMIC)))
    return PLAT_ERR_INVALIDCALL;
  PLAT_RECT r{0, 0, static_cast<int>(l.width), static_cast<int>(l.height)};
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->right > r.right || rect->bottom > r.bottom ||
        rect->left >= rect->right || rect->top >= rect->bottom)
      return PLAT_ERR_INVALIDCALL;
    r = *rect;
  }
  // A discarding lock does not look at the old pixels, so skipped drawing does not stand in its
  // way.
  if (!(flags & PLAT_LOCK_DISCARD) && !LevelReadable(texture, level))
    return PLAT_ERR_NOTAVAILABLE;
  if (!m_contexts->Acquire())
    return PLAT_ERR_DRIVERINTERNALERROR;
  const PLAT_FORMAT f = texture->m_eFormat;
  const unsigned pitch = Plat_TexturePitch(f, l.width);
  const size_t rowBytes = Plat_ImageRowBytes(f, l.width);
  const unsigned rows = Plat_ImageRowCount(f, l.height);
  // The buffer covers the whole level even when a smaller rectangle is locked, because
  // UnlockTexture uploads the whole level. It starts as zeros, which is what the caller sees after
  // a discard or in a level never written.
  l.lockBuffer.assign(static_cast<size_t>(pitch) * rows, 0);
  // A render target's levels are written by drawing, which this does not follow.
  const bool mayHoldPixels = l.written || (texture->m_uUsage & PLAT_USAGE_RENDERTARGET);
  // Without a discard the current pixels must be fetched even for a write to a small rectangle;
  // otherwise the upload would replace everything outside it with zeros.
  if (!(flags & PLAT_LOCK_DISCARD) && mayHoldPixels) {
    std::vector<uint8_t> packed;
    GetTextureLevel(texture, level, &packed);
    // Spreads the packed rows out to the lock pitch. For compressed formats a row here is a row of
    // 4x4 blocks.
    for (unsigned y = 0; y < rows; ++y)
      std::memcpy(l.lockBuffer.data() + static_cast<size_t>(y) * pitch, packed.data() + y * rowBytes, rowBytes);
  }
  l.locked = true;
  l.readOnly = (flags & PLAT_LOCK_READONLY) != 0;
  l.lockedRect = r;
  size_t offset;
  // Compressed data is addressed by block, so the corner is rounded down to its 4x4 block. For
  // DXT5 with a pitch of 256, left 8 and top 4 give 1 * 256 + 2 * 16 = 288.
  if (Plat_IsCompressedFormat(f))
    offset = static_cast<size_t>(r.top / 4) * pitch + static_cast<size_t>(r.left / 4) * (f == PLAT_FMT_DXT1 ? 8 : 16);
  else
    offset = static_cast<size_t>(r.top) * pitch + static_cast<size_t>(r.left) * Plat_FormatPixelBytes(f);
  locked->Pitch = static_cast<int>(pitch);
  locked->pBits = l.lockBuffer.data() + offset;
  return PLAT_OK;
}

PLAT_RESULT CPlatDevice::UnlockTexture(CPlatTexture* texture, unsigned level) {
  CCall call(this, PLAT_OP_TEXTURE);
  if (level >= texture->m_levels.size() || !texture->m_levels[level].locked)
    return PLAT_ERR_INVALIDCALL;
  CPlatTexture::SLevel& l = texture->m_levels[level];
  // A read-only lock uploads nothing, so changes made through its pointer are lost.
  if (!l.readOnly && m_contexts->Acquire())
    PutTextureLevel(texture, level, l.lockBuffer.data(), Plat_TexturePitch(texture->m_eFormat, l.width));
  l.locked = false;
  l.lockBuffer.clear();
  // clear() alone would keep the memory reserved; this asks for it back. The pointer given out by
  // LockTexture is dead from here on.
  l.lockBuffer.shrink_to_fit();
  return PLAT_OK;
}

// Gives a level as 32-bit ARGB pixels whatever its format, and works for any pool, render targets
// included. It reads what OpenGL holds, so changes in a level that is still locked do not show
// until it is unlocked.
PLAT_RESULT CPlatDevice::ReadTexture(CPlatTexture* texture, unsigned level, std::vector<uint32_t>* pixels) {
  CCall call(this, PLAT_OP_TEXTURE);
  if (!pixels || level >= texture->m_levels.size())
    return PLAT_ERR_INVALIDCALL;
  if (!LevelReadable(texture, level))
    return PLAT_ERR_NOTAVAILABLE;
  if (!m_contexts->Acquire())
    return PLAT_ERR_DRIVERINTERNALERROR;
  SPlatImage image;
  image.format = texture->m_eFormat;
  image.levels.resize(1);
  image.levels[0].width = texture->m_levels[level].width;
  image.levels[0].height = texture->m_levels[level].height;
  GetTextureLevel(texture, level, &image.levels[0].data);
  *pixels = Plat_ImageLevelToARGB(image, 0);
  return PLAT_OK;
}

bool CPlatDevice::SupportsDxt() { return m_gl->s3tc; }

// Writes a level without a lock buffer or readback, and so also reaches default-pool textures that
// LockTexture refuses. The data must hold the complete level in the texture's own format, with no
// padding between rows.
PLAT_RESULT Plat_UploadTextureLevel(CPlatTexture* texture, unsigned level, const void* data) {
  if (!texture || !data || level >= texture->GetLevelCount())
    return PLAT_ERR_INVALIDCALL;
  CPlatDevice* device = texture->GetDevice();
  CPlatDevice::CCall call(device, PLAT_OP_TEXTURE);
  if (!device->m_contexts->Acquire())
    return PLAT_ERR_DRIVERINTERNALERROR;
  PLAT_SURFACE_DESC desc;
  texture->GetLevelDesc(level, &desc);
  const unsigned packedPitch = static_cast<unsigned>(Plat_ImageRowBytes(desc.Format, desc.Width));
  device->PutTextureLevel(texture, level, static_cast<const uint8_t*>(data), packedPitch);
  return PLAT_OK;
}

// ---- Device: render targets --------------------------------------------------------

unsigned CPlatDevice::TargetWidth() const {
  // The size is that of the level drawn into, not of the texture's top level. m_pTexture needs no
  // check because SetRenderTarget stores only surfaces that have a texture. SetViewport, the
  // scissor clipping and GLRow build on these two sizes.
  return m_pRenderTarget ? m_pRenderTarget->m_pTexture->m_levels[m_pRenderTarget->m_uLevel].width
                         : m_params.BackBufferWidth;
}

unsigned CPlatDevice::TargetHeight() const {
  return m_pRenderTarget ? m_pRenderTarget->m_pTexture->m_levels[m_pRenderTarget->m_uLevel].height
                         : m_params.BackBufferHeight;
}

// For a render target the name is valid only once AttachRenderTarget has created it in this
// context.
unsigned CPlatDevice::CurrentFramebuffer(SPlatGLContext* ctx) const {
  return m_pRenderTarget ? ctx->device.targetFramebuffer : BackFramebuffer(ctx);
}

// Framebuffer objects belong to a single context, so each context has its own and attaches the
// current target when it next needs it. Comparing serials shows whether that has already been
// done.
void CPlatDevice::AttachRenderTarget(SPlatGLContext* ctx) {
  SPlatContextState& s = ctx->device;
  if (!m_pRenderTarget || s.attachedTarget == m_uTargetSerial)
    return;
  if (!s.targetFramebuffer)
    GL(GenFramebuffers)(1, &s.targetFramebuffer);
  BindFramebuffer(ctx, s.targetFramebuffer);
  GL(FramebufferTexture2D)(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pRenderTarget->m_pTexture->m_uName,
                           static_cast<GLint>(m_pRenderTarget->m_uLevel));
  // The device's depth buffer serves the target too; a multisampled one cannot
  // pair with a plain texture, so such a device keeps a plain one for targets.
  GLuint depth = m_uDepthBuffer;
  if (m_iSamples && m_uDepthBuffer) {
    // Made on first need and then kept for later targets, with the same format and size as the
    // device's parameters give.
    if (!m_uTargetDepthBuffer) {
      GL(GenRenderbuffers)(1, &m_uTargetDepthBuffer);
      GL(BindRenderbuffer)(GL_RENDERBUFFER, m_uTargetDepthBuffer);
      GL(RenderbufferStorage)(GL_RENDERBUFFER,
                              m_params.AutoDepthStencilFormat == PLAT_FMT_D24S8 ? GL_DEPTH24_STENCIL8
                                                                               : GL_DEPTH_COMPONENT24,
                              static_cast<GLsizei>(m_params.BackBufferWidth),
                              static_cast<GLsizei>(m_params.BackBufferHeight));
      GL(BindRenderbuffer)(GL_RENDERBUFFER, 0);
    }
    depth = m_uTargetDepthBuffer;
  }
  // With D24S8 one renderbuffer serves as both depth and stencil. Otherwise 0 is attached, which
  // detaches any stencil buffer, and the same happens to depth when the device has none.
  const bool stencil = m_params.AutoDepthStencilFormat == PLAT_FMT_D24S8 && depth;
  GL(FramebufferRenderbuffer)(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  GL(FramebufferRenderbuffer)(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil ? depth : 0);
  s.attachedTarget = m_uTargetSerial;
}

// There is one swap chain with one back buffer, so any other index is refused. The type is not
// looked at.
PLAT_RESULT CPlatDevice::GetBackBuffer(unsigned swapChain, unsigned index, uint32_t type, CPlatSurface** surface) {
  CCall call(this, PLAT_OP_GETBACKBUFFER);
  if (!surface || swapChain != 0 || index != 0)
    return PLAT_ERR_INVALIDCALL;
  *surface = new CPlatSurface(this, nullptr, 0);
  return PLAT_OK;
}

PLAT_RESULT CPlatDevice::GetRenderTarget(unsigned index, CPlatSurface** surface) {
  CCall call(this, PLAT_OP_GETRENDERTARGET);
  if (!surface || index != 0)
    return PLAT_ERR_INVALIDCALL;
  // The target in use is shared with an added reference, while the back buffer gets a new surface
  // object. Either way the caller has one reference to release.
  if (m_pRenderTarget) {
    m_pRenderTarget->AddRef();
    *surface = m_pRenderTarget;
  } else {
    *surface = new CPlatSurface(this, nullptr, 0);
  }
  return PLAT_OK;
}

PLAT_RESULT CPlatDevice::SetRenderTarget(unsigned index, CPlatSurface* surface) {
  CCall call(this, PLAT_OP_SETRENDERTARGET);
  if (index != 0 || !surface || surface->m_pDevice != this)
    return PLAT_ERR_INVALIDCALL;
  if (surface->m_pTexture && !(surface->m_pTexture->m_uUsage & PLAT_USAGE_RENDERTARGET))
    return PLAT_ERR_INVALIDCALL;
  // The back buffer is held as "no target": a surface for it keeps no reference here.
  CPlatSurface* wanted = surface->m_pTexture ? surface : nullptr;
  // The new target is referenced before the old one is released. Setting the same surface again
  // skips this exchange but still resets the viewport and scissor below.
  if (wanted != m_pRenderTarget) {
    if (wanted)
      wanted->AddRef();
    if (m_pRenderTarget)
      m_pRenderTarget->Release();
    m_pRenderTarget = wanted;
    // Every change to a texture target takes a new serial, so all contexts attach again. With
    // target A at serial 5, going to the back buffer leaves 5, and returning to A gives 6. The
    // back buffer needs no attachment, so it takes none.
    m_uTargetSerial = wanted ? m_uTargetSerial + 1 : m_uTargetSerial;
  }
  SPlatGLContext* ctx = PrepareContext();
  // Comes after the switch because the sizes are those of the new target. The viewport then covers
  // all of it and an earlier scissor rectangle no longer counts.
  m_viewport = PLAT_VIEWPORT{0, 0, TargetWidth(), TargetHeight(), 0.0f, 1.0f};
  m_bScissorWhole = true;
  // Needed even if the viewport has the same numbers as before: the row order, clip origin and
  // front face that BuildState works out depend on whether a render target is set.
  StateChanged();
  return ctx ? PLAT_OK : PLAT_ERR_DRIVERINTERNALERROR;
}

PLAT_RESULT CPlatDevice::StretchRect(CPlatSurface* source, const PLAT_RECT* sourceRect, CPlatSurface* destination,
                                     const PLAT_RECT* destinationRect, uint32_t filter) {
  CCall call(this, PLAT_OP_STRETCHRECT);
  if (!source || !destination || source->m_pDevice != this || destination->m_pDevice != this || source == destination)
    return PLAT_ERR_INVALIDCALL;
  PLAT_SURFACE_DESC sd, dd;
  source->GetDesc(&sd);
  destination->GetDesc(&dd);
  // A null rectangle means the whole surface. Empty, reversed or overhanging rectangles are
  // refused, so the blit is never asked to clip or to mirror on the caller's behalf.
  auto inside = [](const PLAT_RECT* r, const PLAT_SURFACE_DESC& d, PLAT_RECT* out) {
    *out = r ? *r : PLAT_RECT{0, 0, static_cast<int>(d.Width), static_cast<int>(d.Height)};
    return out->left >= 0 && out->top >= 0 && out->right <= static_cast<int>(d.Width) &&
           out->bottom <= static_cast<int>(d.Height) && out->left < out->right && out->top < out->bottom;
  };
  PLAT_RECT sr, dr;
  if (!inside(sourceRect, sd, &sr) || !inside(destinationRect, dd, &dr))
    return PLAT_ERR_INVALIDCALL;
  if (!destination->m_pTexture && m_iSamples)
    return PLAT_ERR_NOTAVAILABLE;
  SPlatGLContext* ctx = PrepareContext();
  if (!ctx)
    return PLAT_ERR_DRIVERINTERNALERROR;
  SPlatContextState& s = ctx->device;
  // A blit is subject to the scissor test, so the drawing state cannot simply stay in place.
  // RestoreState at the end brings the device's states back.
  ApplyBlitState(ctx);
  if (!s.copyFramebuffers[0])
    GL(GenFramebuffers)(2, s.copyFramebuffers);
  // Each side: the back buffer's framebuffer, or a copy framebuffer holding the level.
  auto side = [&](CPlatSurface* surface, GLenum binding, GLuint copy) -> GLuint {
    // Reading from the back buffer goes through ResolveBackBuffer, while writing uses its
    // framebuffer directly; multisampled destinations were turned away above.
    if (!surface->m_pTexture)
      return binding == GL_READ_FRAMEBUFFER ? ResolveBackBuffer(ctx) : BackFramebuffer(ctx);
    GL(BindFramebuffer)(binding, copy);
    GL(FramebufferTexture2D)(binding, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface->m_pTexture->m_uName,
                             static_cast<GLint>(surface->m_uLevel));
    return copy;
  };
  const GLuint readFb = side(source, GL_READ_FRAMEBUFFER, s.copyFramebuffers[0]);
  const GLuint drawFb = side(destination, GL_DRAW_FRAMEBUFFER, s.copyFramebuffers[1]);
  if (destination->m_pTexture) {
    CPlatTexture::SLevel& to = destination->m_pTexture->m_levels[destination->m_uLevel];
    to.written = true;
    // A copy of a picture that misses skipped drawing misses it too; a whole one of
    // a complete picture makes the level complete.
    const bool whole = dr.left == 0 && dr.top == 0 && dr.right == static_cast<int>(dd.Width) &&
                       dr.bottom == static_cast<int>(dd.Height);
    const bool missing = source->m_pTexture ? source->m_pTexture->m_levels[source->m_uLevel].skipped : m_bSkippedDrawing;
    // A partial copy of a complete picture leaves an incomplete level incomplete, since the
    // missing drawing may lie outside the rectangle. Only a whole copy clears the mark.
    to.skipped = missing || (to.skipped && !whole);
  }
  // Bound again once both sides are ready, because side() only returns a name for the back buffer
  // and does not itself bind it.
  GL(BindFramebuffer)(GL_READ_FRAMEBUFFER, readFb);
  GL(BindFramebuffer)(GL_DRAW_FRAMEBUFFER, drawFb);
  // The rectangles count rows from the top; textures store the top row first,
  // the back buffer the bottom row first, so its rows are turned around.
  auto rows = [](CPlatSurface* surface, const PLAT_RECT& r, unsigned height, GLint* y0, GLint* y1) {
    *y0 = surface->m_pTexture ? r.top : static_cast<GLint>(height) - r.top;
    *y1 = surface->m_pTexture ? r.bottom : static_cast<GLint>(height) - r.bottom;
  };
  GLint sy0, sy1, dy0, dy1;
  // In a back buffer 600 rows high, rows 0 to 100 become y 600 to 500, while in a texture they
  // stay 0 to 100. One side running downwards and the other upwards makes the blit turn the
  // picture over, so it arrives upright.
  rows(source, sr, sd.Height, &sy0, &sy1);
  rows(destination, dr, dd.Height, &dy0, &dy1);
  // Only colour is copied, and every filter other than linear is treated as nearest.
  GL(BlitFramebuffer)(sr.left, sy0, sr.right, sy1, dr.left, dy0, dr.right, dy1, GL_COLOR_BUFFER_BIT,
                      filter == PLAT_TEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
  // The read and draw bindings now differ, so the remembered binding is set to a value that stands
  // for no single framebuffer before the current target is bound again.
  s.boundFramebuffer = kMixedFramebuffers;
  BindFramebuffer(ctx, CurrentFramebuffer(ctx));
  RestoreState(ctx);
  return PLAT_OK;
}
