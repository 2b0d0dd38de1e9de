// CScreenRect layout and its virtual-screen coordinates.
#include "Common/Render/Primitives/ScreenRect.h"

#include "game/GameServices.h"

// Init stores a 640 x 480 layout rectangle as offsets from the screen centre; the getters work out
// virtual coordinates anew on each call from the aspect ratio.
void CScreenRect::Init(float x, float y, float w, float h) {
  m_fAnchorX = 0.5f;
  m_fAnchorY = 0.5f;
  m_fOffsetX = (x - 320.0f) / 240.0f;
  m_fOffsetY = (y - 240.0f) / 240.0f;
  m_fSizeAnchorX = 0;
  m_fSizeAnchorY = 0;
  m_fWidth = w / 240.0f;
  m_fHeight = h / 240.0f;
}

// Init with x = 0 stores -4/3, which gives 1792 at 4:3 and 1856 at 16:9.
float CScreenRect::GetLeft2D() const {
  return (m_fAnchorX + m_fOffsetX / (2.0f * GetAspectRatio()) - 0.5f) * 512.0f + 2048.0f;
}

float CScreenRect::GetTop2D() const { return (m_fAnchorY + m_fOffsetY * 0.5f - 0.5f) * 256.0f + 2048.0f; }

float CScreenRect::GetWidth2D() const { return (m_fSizeAnchorX + m_fWidth / (2.0f * GetAspectRatio())) * 512.0f; }

float CScreenRect::GetHeight2D() const { return (m_fSizeAnchorY + m_fHeight * 0.5f) * 256.0f; }
