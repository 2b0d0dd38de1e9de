// CScreenRect: a GUI rectangle placed by anchors (fractions of the screen) and
// offsets and sizes in units of half the screen height. Its conversions give the
// 2D virtual screen (x 1792..2304 left to right, y 1920..2176 top to bottom); the
// horizontal offset and width are divided by twice the aspect ratio, so a 4:3
// layout keeps its proportions, centred, on a wider screen.
#pragma once

class CScreenRect {
 public:
  float m_fAnchorX = 0;
  float m_fAnchorY = 0;
  float m_fOffsetX = 0;
  float m_fOffsetY = 0;
  float m_fSizeAnchorX = 0;
  float m_fSizeAnchorY = 0;
  float m_fWidth = 0;
  float m_fHeight = 0;

  // From a rectangle in pixels of a 640 x 480 layout.
  void Init(float x, float y, float w, float h);
  float GetLeft2D() const;
  float GetTop2D() const;
  float GetWidth2D() const;
  float GetHeight2D() const;
};
static_assert(sizeof(CScreenRect) == 32, "eight floats");
