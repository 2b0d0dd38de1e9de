// The sprite view: the 2D virtual screen of 512 x 256 units (x 1792..2304 left to
// right, y 1920..2176 top to bottom) mapped onto the viewport through
// "Sprites.vsh", for sprites, fonts and the 2D batches; it also draws single
// textured quads for the fonts.
#pragma once
#include "platform/d3d/PlatD3DTypes.h"

class CTexture;
class CVertexShader;

class CSpriteView {
 public:
  // Takes "Sprites.vsh" from the registry; viewport = the whole screen, size 512 x 256.
  CSpriteView();
  ~CSpriteView();
  CSpriteView(const CSpriteView&) = delete;
  CSpriteView& operator=(const CSpriteView&) = delete;

  // Sprite shader, projection, stage 0 modulate, vertex format and viewport.
  void Begin();
  // One quad of the texture at (x, y) size (w, h) in virtual units, colour on the
  // engine scale (128 full), drawn as a fan at depth 0.
  void DrawQuad(CTexture* texture, float x, float y, float w, float h, int r, int g, int b, int a);
  // Virtual size the view spans (the texture manager sets a render target's size).
  void SetSize(float width, float height);
  // The viewport = the whole back buffer, after the device was made or reset at a
  // new size (a resized window, full screen and back).
  void FitBackBuffer();

  CVertexShader* m_pShader = nullptr;
  PLAT_VIEWPORT m_Viewport;
  float m_fHalfWidth = 256;
  float m_fHalfHeight = 128;
};

extern CSpriteView* g_pSpriteView;
