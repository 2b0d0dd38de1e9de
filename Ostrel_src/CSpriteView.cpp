// Sprite view: the 2D projection and single quads.
#include "Ostrel_src/CSpriteView.h"

#include "Common/Render/Primitives/EngineColor.h"
#include "Common/Render/Primitives/PrimitiveStates.h"
#include "Common/Render/Primitives/PrimitiveVertex.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "platform/d3d/PlatDrawState.h"
#include "platform/d3d/VertexFormat.h"

// Sets up 2D drawing in virtual units and draws single textured quads. Begin loads shader,
// projection, stage, vertex format and viewport into the device, and DrawQuad relies on that
// state. SetSize and FitBackBuffer only change stored values, which take effect at the next Begin.
CSpriteView* g_pSpriteView = nullptr;

CSpriteView::CSpriteView() {
  m_pShader = g_pVertexShaderManager->GetShader("Sprites.vsh");
  m_Viewport.X = 0;
  m_Viewport.Y = 0;
  m_Viewport.Width = static_cast<uint32_t>(g_iScreenWidth);
  m_Viewport.Height = static_cast<uint32_t>(g_iScreenHeight);
  m_Viewport.MinZ = 0;
  m_Viewport.MaxZ = 1;
}

CSpriteView::~CSpriteView() { g_pVertexShaderManager->ReleaseShader(m_pShader); }

void CSpriteView::Begin() {
  m_pShader->Select();
  QMatrix m;
  MatrixIdentity(&m);
  // Maps x to (x - 2048) / half width and y to the negated equivalent, as y grows downwards. At
  // the default size x 1792 gives -1 and 2304 gives 1, while y 1920 gives 1 and 2176 gives -1.
  m._11 = 1.0f / m_fHalfWidth;
  m._22 = -1.0f / m_fHalfHeight;
  m._41 = -2048.0f * m._11;
  m._42 = -2048.0f * m._22;
  SetTransformMatrix(&m);
  SetStage0Operation(PLAT_TOP_MODULATE, PLAT_TA_DIFFUSE, PLAT_TA_TEXTURE);
  CPlatDevice* device = g_Engine.pDevice;
  device->SetFVF(FVF_XYZ | FVF_DIFFUSE | FVF_TEX1);
  device->SetViewport(&m_Viewport);
}

void CSpriteView::DrawQuad(CTexture* texture, float x, float y, float w, float h, int r, int g, int b, int a) {
  uint32_t color = PackEngineColor(r, g, b, a);
  // The corners run around the edge, as a fan needs: both triangles share the first one.
  const CPrimitiveVertex quad[4] = {{0, 0, x, y, 0, color},
                                    {1, 0, x + w, y, 0, color},
                                    {1, 1, x + w, y + h, 0, color},
                                    {0, 1, x, y + h, 0, color}};
  SetStage0Texture(texture);
  g_Engine.pDevice->DrawPrimitiveUP(PLAT_PT_TRIANGLEFAN, 2, quad, sizeof(CPrimitiveVertex));
  SetStage0Texture(nullptr);
}

void CSpriteView::FitBackBuffer() {
  m_Viewport = PLAT_VIEWPORT{0, 0, g_Engine.PresentParams.BackBufferWidth, g_Engine.PresentParams.BackBufferHeight,
                             0.0f, 1.0f};
}

// Neither size may be zero, since Begin divides by the halves; the centre stays at 2048.
void CSpriteView::SetSize(float width, float height) {
  m_fHalfWidth = width / 2;
  m_fHalfHeight = height / 2;
}
