// Numbers drawn from a digit texture.
#include "minigames/common/CNumberSprites.h"

#include <algorithm>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "game/CUVGrid.h"

namespace {
const CUVGrid kCells(3, 4);
// Width of a digit of height h, and the advance to the next one.
float DigitWidth(float h) { return 2.0f * h / 3.0f; }
float Advance(float h) { return 0.875f * DigitWidth(h); }
}  // namespace

int CNumberSprites::SplitDigits(int value, int* digits) {
  // Counted by division, so the largest ints need no power of ten beyond the range.
  int count = 1;
  for (int rest = value / 10; rest > 0; rest /= 10)
    ++count;
  int rest = value;
  for (int i = count - 1; i >= 0; --i) {
    digits[i] = rest % 10;
    rest /= 10;
  }
  return count;
}

float CNumberSprites::GetWidth(const int* digits, int count) const {
  if (!digits)
    return 0;
  return static_cast<float>(std::max(count, m_iMinDigits)) * Advance(m_fSize);
}

void CNumberSprites::Draw(int value) {
  if (m_pTexture)
    DrawAt(value, m_fX, m_fY, m_fSize, m_iAlignment);
}

void CNumberSprites::DrawAt(int value, float x, float y, float size, int alignment) {
  int digits[MAX_DIGITS];
  const int count = SplitDigits(value, digits);
  // Aligned by the width at the size drawn, which may differ from the stored one
  // (Hit It's GUI draws its numbers at several sizes).
  const float width = static_cast<float>(std::max(count, m_iMinDigits)) * Advance(size);
  if (alignment == ALIGN_CENTRE)
    x -= width / 2;
  else if (alignment == ALIGN_RIGHT)
    x -= width;
  CScreenRect rect;
  for (int i = count; i < m_iMinDigits; ++i) {
    const float next = PlaceDigit(x, y, size, &rect, alignment, m_bPadZeros ? 0 : BLANK, m_iScreenAnchor);
    DrawDigit(rect, m_bPadZeros ? 0 : BLANK);
    x = next;
  }
  for (int i = 0; i < count; ++i) {
    const float next = PlaceDigit(x, y, size, &rect, alignment, digits[i], m_iScreenAnchor);
    DrawDigit(rect, digits[i]);
    x = next;
  }
}

float CNumberSprites::PlaceDigit(float x, float y, float size, CScreenRect* rect, int, int, int anchor) const {
  const float w = DigitWidth(size);
  rect->m_fAnchorX = anchor == ANCHOR_LEFT ? 0.0f : (anchor == ANCHOR_RIGHT ? 1.0f : 0.5f);
  rect->m_fAnchorY = 0;
  rect->m_fSizeAnchorX = 0;
  rect->m_fSizeAnchorY = 0;
  rect->m_fOffsetX = (x + w / 8) * m_fScale;
  rect->m_fOffsetY = y * m_fScale;
  rect->m_fWidth = w * m_fScale;
  rect->m_fHeight = size * m_fScale;
  return x + Advance(size);
}

void CNumberSprites::DrawDigit(const CScreenRect& rect, int digit) const {
  if (!m_pTexture || digit < 0 || digit > 9)
    return;
  const auto cell = static_cast<uint32_t>(digit);
  DrawScreenRect(m_pTexture, rect, m_byColor[0], m_byColor[1], m_byColor[2], m_byColor[3], kCells.GetCellU(cell),
                 kCells.GetCellV(cell), kCells.GetCellWidth(), kCells.GetCellHeight(), true, true);
}
