// The mouse pointer.
#include "game/MousePointer.h"

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CTextureManager.h"
#include "game/GameServices.h"
#include "game/MainWindowProc.h"

// Tracks and draws the pointer from g_MousePos, which the window procedure writes. A
// CPointerMotion starts at the current position, so only later movement counts.
CPointerMotion::CPointerMotion() : m_iX(g_MousePos.x), m_iY(g_MousePos.y) {}

bool CPointerMotion::Moved() {
  const bool moved = g_MousePos.x != m_iX || g_MousePos.y != m_iY;
  // The reference moves on with each call, so the answer covers the time since the previous one.
  m_iX = g_MousePos.x;
  m_iY = g_MousePos.y;
  return moved;
}

void DrawMousePointer(CTexture* texture) {
  if (!texture)
    return;
  SetZBufferState(false, false);
  const float x = PixelToVirtualX(g_MousePos.x);
  const float y = PixelToVirtualY(g_MousePos.y);
  const float h = static_cast<float>(texture->GetHeight()) * 0.2f;
  // The width follows from the height alone and shrinks on wide displays: a 64 pixel high texture
  // gives h = 12.8 and w = 20.48 at 4/3, but 15.36 at 16/9.
  const float w = h * 2.0f * 512.0f / 640.0f * 4.0f / 3.0f / GetAspectRatio();
  const float a[3] = {x, y, 1.0f}, b[3] = {x + w, y + h, 1.0f};
  g_Sprite2D.Begin(texture, false);
  g_Sprite2D.AddRect(a, b, 128, 128, 128, 128);
  g_Sprite2D.Draw();
}
