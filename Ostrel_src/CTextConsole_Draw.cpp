// The text console's font on the device and the drawing of the grid over a frame.
// The console keeps its own texture and a pass-through vertex shader built into the
// engine, so that it can draw before any data file is read and whichever
// registries exist (a fatal error may come at any time).
#include <cstring>
#include <iterator>
#include <vector>

#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/ConsoleGlyphs.h"
#include "Ostrel_src/Ostrel.h"
#include "platform/d3d/PlatDrawState.h"
#include "platform/d3d/PlatTexture.h"
#include "platform/d3d/PlatVertexShader.h"
#include "platform/d3d/VertexFormat.h"
#include "platform/d3d/VshAssembler.h"
#include "platform/win/PlatMessageBox.h"

namespace {

// Positions arrive in clip space.
const char kConsoleShader[] =
    "vs.1.1\n"
    "dcl_position v0\n"
    "dcl_color v5\n"
    "dcl_texcoord v7\n"
    "mov oPos, v0\n"
    "mov oD0, v5\n"
    "mov oT0, v7\n";

// The field order and sizes must match FVF_XYZ | FVF_DIFFUSE | FVF_TEX1, which Draw sets: 12 bytes
// of position, 4 of colour, 8 of texture coordinates. The size of this struct, 24 bytes, is also
// the stride given to the draw call.
struct SConsoleVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};

}  // namespace

struct SConsoleFont {
  // Borrowed, not released here; Draw compares it with the engine's current device.
  CPlatDevice* pDevice = nullptr;
  CPlatTexture* pAtlas = nullptr;
  CPlatVertexShader* pShader = nullptr;

  // Either pointer may still be null, because CreateFont also deletes a font whose texture or
  // shader could not be made.
  ~SConsoleFont() {
    if (pAtlas)
      pAtlas->Release();
    if (pShader)
      pShader->Release();
  }
};

// Forgets the wish for a font along with the objects, so a later device does not bring the font
// back.
void CTextConsole::ReleaseFont() {
  delete m_pFont;
  m_pFont = nullptr;
  m_bFontWanted = false;
}

// Unlike ReleaseFont, leaves m_bFontWanted as it is, so that OnDeviceCreated can rebuild the font
// on the next device.
void CTextConsole::OnDeviceReleased() {
  delete m_pFont;
  m_pFont = nullptr;
}

void CTextConsole::OnDeviceCreated() {
  if (m_bFontWanted && g_Engine.pDevice)
    CreateFont();
}

void CTextConsole::CreateFont() {
  ReleaseFont();
  // Must come after ReleaseFont, which clears the flag. It is set before any step can fail, so
  // after a failure the next OnDeviceCreated tries again.
  m_bFontWanted = true;
  CPlatDevice* device = g_Engine.pDevice;
  auto font = new SConsoleFont;
  font->pDevice = device;
  bool ok = device != nullptr;
  if (ok) {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    BuildConsoleAtlas(&pixels, &w, &h);
    ok = PLAT_SUCCEEDED(device->CreateTexture(w, h, 1, 0, PLAT_FMT_A8R8G8B8, PLAT_POOL_MANAGED, &font->pAtlas));
    PLAT_LOCKED_RECT locked;
    if (ok && PLAT_SUCCEEDED(font->pAtlas->LockRect(0, &locked, nullptr, 0))) {
      // Copied row by row, because Pitch, the distance between rows in the locked texture, may be
      // larger than the w * 4 bytes of a packed row.
      for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<unsigned char*>(locked.pBits) + y * locked.Pitch, &pixels[y * w], w * 4);
      font->pAtlas->UnlockRect(0);
    }
    SVshProgram program;
    std::string error;
    ok = ok && Vsh_Assemble(kConsoleShader, "console", &program, &error) &&
         PLAT_SUCCEEDED(device->CreateVertexShader(program, &font->pShader));
  }
  if (!ok) {
    // m_pFont is still null from ReleaseFont, so Draw returns at once after a failure.
    delete font;
    Plat_MessageBox("Call to D3DXCreateFont failed!", "ERROR", PLAT_MB_ICONWARNING);
    return;
  }
  m_pFont = font;
}

void CTextConsole::Draw() {
  CPlatDevice* device = g_Engine.pDevice;
  // The atlas and the shader belong to the device that made them, so a font left from another
  // device is not drawn.
  if (!m_pFont || !device || device != m_pFont->pDevice)
    return;
  std::vector<SConsoleQuad> quads;
  LayoutConsoleText(m_pText, &quads);
  // The whole back buffer, from its top left corner.
  PLAT_VIEWPORT oldViewport;
  device->GetViewport(&oldViewport);
  const PLAT_PRESENT_PARAMETERS params = device->GetPresentParameters();
  PLAT_VIEWPORT viewport{0, 0, params.BackBufferWidth, params.BackBufferHeight, 0.0f, 1.0f};
  const float w = static_cast<float>(viewport.Width), h = static_cast<float>(viewport.Height);
  // Pixel edges to clip space, shifted by half a pixel so that each atlas texel
  // covers exactly one pixel.
  auto cx = [w](float x) { return (x - 0.5f) * 2.0f / w - 1.0f; };
  // Clip space has y pointing up, hence the subtraction from 1. On a 640 x 480 back buffer the
  // edge x = 8 becomes 7.5 * 2 / 640 - 1 = -0.9765625, and y = 0 becomes 1 + 1 / 480, just above
  // the top of the screen.
  auto cy = [h](float y) { return 1.0f - (y - 0.5f) * 2.0f / h; };
  std::vector<SConsoleVertex> vertices;
  vertices.reserve(quads.size() * 6);
  const uint32_t white = 0xFFFFFFFFu;
  for (const SConsoleQuad& q : quads) {
    // The depth only has to lie within the clip range 0..1, since depth testing is off while the
    // text is drawn.
    const SConsoleVertex tl{cx(q.fLeft), cy(q.fTop), 0.5f, white, q.fU0, q.fV0};
    const SConsoleVertex tr{cx(q.fRight), cy(q.fTop), 0.5f, white, q.fU1, q.fV0};
    const SConsoleVertex bl{cx(q.fLeft), cy(q.fBottom), 0.5f, white, q.fU0, q.fV1};
    const SConsoleVertex br{cx(q.fRight), cy(q.fBottom), 0.5f, white, q.fU1, q.fV1};
    // Two triangles that share the diagonal from top left to bottom right, wound the same way.
    for (const SConsoleVertex& v : {tl, br, bl, tl, tr, br})
      vertices.push_back(v);
  }
  // Set outside the block below and not saved: the last line of the method turns depth testing on,
  // whatever it was before.
  device->SetRenderState(PLAT_RS_ZENABLE, PLAT_ZB_FALSE);
  if (!vertices.empty()) {
    // Every other state changed for the text is put back afterwards.
    static const PLAT_RENDERSTATETYPE kStates[] = {PLAT_RS_CULLMODE, PLAT_RS_ALPHATESTENABLE,
                                                   PLAT_RS_ALPHABLENDENABLE, PLAT_RS_SRCBLEND, PLAT_RS_DESTBLEND};
    static const PLAT_TEXTURESTAGESTATETYPE kStageStates[] = {PLAT_TSS_COLOROP, PLAT_TSS_COLORARG1,
                                                              PLAT_TSS_COLORARG2, PLAT_TSS_ALPHAOP,
                                                              PLAT_TSS_ALPHAARG1, PLAT_TSS_ALPHAARG2};
    // Sized from the lists above, so a state added to a list is saved and restored without further
    // changes. A state set below but not listed would leak into the next frame's drawing.
    uint32_t states[std::size(kStates)] = {}, stageStates[std::size(kStageStates)] = {};
    for (size_t i = 0; i < std::size(kStates); ++i)
      device->GetRenderState(kStates[i], &states[i]);
    for (size_t i = 0; i < std::size(kStageStates); ++i)
      device->GetTextureStageState(0, kStageStates[i], &stageStates[i]);
    device->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_NONE);
    device->SetRenderState(PLAT_RS_ALPHATESTENABLE, 0);
    // The usual blend by source alpha: a texel with alpha 0 leaves the frame as it is, one with
    // alpha 255 replaces it.
    device->SetRenderState(PLAT_RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(PLAT_RS_SRCBLEND, PLAT_BLEND_SRCALPHA);
    device->SetRenderState(PLAT_RS_DESTBLEND, PLAT_BLEND_INVSRCALPHA);
    // Texture times vertex colour; the vertices are opaque white, so the atlas colour and alpha
    // come through unchanged.
    device->SetTextureStageState(0, PLAT_TSS_COLOROP, PLAT_TOP_MODULATE);
    device->SetTextureStageState(0, PLAT_TSS_COLORARG1, PLAT_TA_TEXTURE);
    device->SetTextureStageState(0, PLAT_TSS_COLORARG2, PLAT_TA_DIFFUSE);
    device->SetTextureStageState(0, PLAT_TSS_ALPHAOP, PLAT_TOP_MODULATE);
    device->SetTextureStageState(0, PLAT_TSS_ALPHAARG1, PLAT_TA_TEXTURE);
    device->SetTextureStageState(0, PLAT_TSS_ALPHAARG2, PLAT_TA_DIFFUSE);
    uint32_t minFilter = 0, magFilter = 0;
    device->GetSamplerState(0, PLAT_SAMP_MINFILTER, &minFilter);
    device->GetSamplerState(0, PLAT_SAMP_MAGFILTER, &magFilter);
    device->SetSamplerState(0, PLAT_SAMP_MINFILTER, PLAT_TEXF_POINT);
    device->SetSamplerState(0, PLAT_SAMP_MAGFILTER, PLAT_TEXF_POINT);
    device->SetViewport(&viewport);
    device->SetVertexShader(m_pFont->pShader);
    // The registry's shader must be selected again by its next user.
    g_pCurrentVertexShader = nullptr;
    device->SetFVF(FVF_XYZ | FVF_DIFFUSE | FVF_TEX1);
    device->SetTexture(0, m_pFont->pAtlas);
    // The count is in triangles: 10 quads give 60 vertices and 20 triangles. The vertices are read
    // from the vector during the call, so no vertex buffer is needed.
    device->DrawPrimitiveUP(PLAT_PT_TRIANGLELIST, static_cast<uint32_t>(vertices.size() / 3), vertices.data(),
                            sizeof(SConsoleVertex));
    // Stage 0 is left empty, and the console's shader and vertex format stay set, so later drawing
    // must select its own.
    device->SetTexture(0, nullptr);
    device->SetSamplerState(0, PLAT_SAMP_MINFILTER, minFilter);
    device->SetSamplerState(0, PLAT_SAMP_MAGFILTER, magFilter);
    device->SetViewport(&oldViewport);
    for (size_t i = 0; i < std::size(kStates); ++i)
      device->SetRenderState(kStates[i], states[i]);
    for (size_t i = 0; i < std::size(kStageStates); ++i)
      device->SetTextureStageState(0, kStageStates[i], stageStates[i]);
  }
  device->SetRenderState(PLAT_RS_ZENABLE, PLAT_ZB_TRUE);
}
