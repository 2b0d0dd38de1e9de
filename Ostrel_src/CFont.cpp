// The device side of a font: atlas texture, batch buffer, drawing and images.
#include "Ostrel_src/CFont.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Common/Render/Primitives/PrimitiveStates.h"
#include "Ostrel_src/CD3DDeviceResources.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "platform/d3d/PlatDrawState.h"
#include "platform/d3d/PlatVertexShader.h"
#include "platform/d3d/VertexFormat.h"

namespace {

const char kFile[] = ".\\Ostrel_src\\CFont";
constexpr uint32_t kFontFVF = FVF_XYZ | FVF_DIFFUSE | FVF_TEX1;

// Returns the data by value so that the public constructor can pass it on in one expression.
SFontFileData ReadFont(const char* path) {
  SFontFileData data;
  ReadFontFile(path, &data);
  return data;
}

// A colour byte on the engine's 0..128 scale (255 is full, 128).
int ByteToEngine(uint32_t byte) { return byte >= 255 ? 128 : static_cast<int>(byte / 2); }

}  // namespace

// The file is read once, before the base class is built from it, and the temporary data lives
// until the delegated constructor has also made the atlas.
CFont::CFont(const char* path) : CFont(path, ReadFont(path)) {}

CFont::CFont(const char* path, const SFontFileData& data) : CFontLayout(data) {
  char name[512];
  std::snprintf(name, sizeof name, "%s%s.bmp", g_pTextureManager->GetPathPrefix(), path);
  m_pAtlas = g_pTextureManager->CreateFromMemory(name, data.iAtlasWidth, data.iAtlasHeight, 4, data.atlas.data());
  // Render writes each batch through Lock before drawing it: the buffer starts empty.
  m_pBuffer = g_pDeviceResources->CreateVertexBuffer(nullptr, kFontFVF, FONT_BATCH_VERTICES * sizeof(SFontVertex));
  m_pShader = g_pVertexShaderManager->GetShader("Sprites.vsh");
}

CFont::~CFont() {
  g_pVertexShaderManager->ReleaseShader(m_pShader);
  g_pDeviceResources->Delete(m_pBuffer);
  g_pTextureManager->ReleaseTexture(m_pAtlas);
}

int CFont::Printf(const char* format, ...) {
  char text[4096];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (length < 0)
    length = 0;
  // vsnprintf returns the length the whole text needs, not what it stored: 5000 means the text was
  // cut, and 4095 characters are in the buffer.
  if (length >= static_cast<int>(sizeof text))
    length = sizeof text - 1;
  AddText(text, length);
  // Drawn now because the next AddText replaces the image list, whereas the glyphs stay in the
  // batch until Render.
  DrawImageQuads();
  return m_iVertexCount;
}

void CFont::DrawImageQuads() {
  if (m_ImageQuads.empty())
    return;
  g_pSpriteView->Begin();
  // The pictures blend over the screen as the glyphs do, whatever the last drawing
  // left behind.
  SetTextStates();
  for (const SFontImageQuad& q : m_ImageQuads) {
    const uint32_t c = q.dwColor;
    // DrawQuad takes a corner and a size, and colours on the 0..128 scale: the untinted 0xFFFFFFFF
    // becomes 128 for each channel, and a byte of 0x80 becomes 64.
    g_pSpriteView->DrawQuad(q.pTexture, q.fLeft, q.fTop, q.fRight - q.fLeft, q.fBottom - q.fTop,
                            ByteToEngine((c >> 16) & 255), ByteToEngine((c >> 8) & 255), ByteToEngine(c & 255),
                            ByteToEngine(c >> 24));
  }
}

void CFont::SetTextStates() {
  CPlatDevice* device = g_Engine.pDevice;
  device->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_NONE);
  device->SetRenderState(PLAT_RS_ZENABLE, PLAT_ZB_FALSE);
  device->SetRenderState(PLAT_RS_ALPHABLENDENABLE, 1);
  device->SetRenderState(PLAT_RS_SRCBLEND, PLAT_BLEND_SRCALPHA);
  device->SetRenderState(PLAT_RS_DESTBLEND, PLAT_BLEND_INVSRCALPHA);
  // Vertex colour times texel: the atlas is white, so the glyph takes the vertex colour, and the
  // atlas alpha gives its shape.
  SetStage0Operation(PLAT_TOP_MODULATE, PLAT_TA_DIFFUSE, PLAT_TA_TEXTURE);
  DisableStage1();
  device->SetSamplerState(0, PLAT_SAMP_MINFILTER, PLAT_TEXF_LINEAR);
  device->SetSamplerState(0, PLAT_SAMP_MAGFILTER, PLAT_TEXF_LINEAR);
}

// Draws the vertices between m_iDrawnUpTo and m_iVertexCount. After 12 vertices are drawn and 6
// more added, the next call uploads and draws only 12..17.
void CFont::Render(bool keepTransform) {
  const int first = m_iDrawnUpTo;
  const int count = m_iVertexCount - first;
  if (count <= 0)
    return;
  CPlatDevice* device = g_Engine.pDevice;
  m_pShader->Select();
  CPlatVertexBuffer* buffer = m_pBuffer->Get();
  // The same byte offset serves the lock and the stream source, which is why DrawPrimitive starts
  // at vertex 0. With first at 12 it is 12 x 24 = 288.
  const uint32_t offset = static_cast<uint32_t>(first) * sizeof(SFontVertex);
  const uint32_t size = static_cast<uint32_t>(count) * sizeof(SFontVertex);
  void* bytes = nullptr;
  if (buffer && PLAT_SUCCEEDED(buffer->Lock(offset, size, &bytes, 0))) {
    std::memcpy(bytes, m_pVertices.get() + first, size);
    buffer->Unlock();
  }
  SetTextStates();
  if (!keepTransform) {
    // x 1792..2304 to -1..1, y 1920..2176 to 1..-1.
    QMatrix m;
    // Scale, then shift: 1792 / 256 - 8 = -1 for the left edge, and 16 - 1920 / 128 = 1 for the
    // top.
    MatrixIdentity(&m);
    m._11 = 1.0f / 256.0f;
    m._22 = -1.0f / 128.0f;
    m._41 = -8.0f;
    m._42 = 16.0f;
    SetTransformMatrix(&m);
  }
  device->SetStreamSource(0, buffer, offset, sizeof(SFontVertex));
  device->SetFVF(kFontFVF);
  SetStage0Texture(m_pAtlas);
  // The layout adds six vertices per glyph, so the count divides evenly: 12 vertices make 4
  // triangles.
  device->DrawPrimitive(PLAT_PT_TRIANGLELIST, 0, static_cast<uint32_t>(count / 3));
  SetStage0Texture(nullptr);
  m_iDrawnUpTo = m_iVertexCount;
}

// The code is cut to one byte when used as an index, so callers must stay within 1..255.
void CFont::BindImage(int code, CTexture* texture, int flags, float scale) {
  // A zero byte could not serve as an image code, since GetTextExtent ends the text when it meets
  // one after code 4.
  if (code == 0)
    OSTREL_FATAL_AT(kFile, 402, "0 not supported");
  const SFontImage& old = GetImage(static_cast<unsigned char>(code));
  // Must happen before SetImage overwrites the only pointer the font keeps. Images bound without
  // the owned flag remain the caller's to release.
  if ((old.iFlags & FONT_IMAGE_OWNED) && old.pTexture)
    g_pTextureManager->ReleaseTexture(old.pTexture);
  SetImage(static_cast<unsigned char>(code), texture, flags, scale);
}

CTexture* CFont::GetBoundImage(int code) const { return GetImage(static_cast<unsigned char>(code)).pTexture; }

void CFont::GetImageTextureSize(const CTexture* texture, int* width, int* height) const {
  *width = texture->GetWidth();
  *height = texture->GetHeight();
}
