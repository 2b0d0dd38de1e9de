// The game's fonts: size and display-aspect correction over CFont.
#include "game/CMyFont.h"

#include "game/CHintMessage.h"
#include "game/GameServices.h"

// Turns a text size into two glyph scales and keeps scale x at the width multiplier times scale y,
// so size and multiplier can be set in either order; the multiplier is 1 at 16:9.
CMyFont::CMyFont(const char* fileName) : CFont(GetLocalizedFontPath(fileName)) {
  SetWidthMultiplier((4.0f / 3.0f / GetAspectRatio()) * (4.0f / 3.0f));
}

CMyFont::~CMyFont() = default;

void CMyFont::SetSize(float size) {
  m_fScaleY = size / static_cast<float>(GetLineHeight());
  m_fScaleX = m_fWidthMultiplier * m_fScaleY;
}

void CMyFont::SetWidthMultiplier(float value) {
  m_fWidthMultiplier = value;
  m_fScaleX = m_fWidthMultiplier * m_fScaleY;
  SetAspect(value);
}

float CMyFont::GetSizeScale() const { return m_fScaleY / static_cast<float>(GetLineHeight()); }
