// CNumberSprites: a non-negative integer drawn as a row of digit sprites cut from
// one texture of 3 x 4 equal cells (row 1: 0 1 2, row 2: 3 4 5, row 3: 6 7 8,
// row 4: 9; the "gui-num" layout). Positions and sizes are layout units that the
// scale turns into half screen heights, x measured from the left edge, the centre
// or the right edge of the screen; the number is aligned left, centred or right at
// its position and can be filled to a minimum count with zeros or blank cells.
// A digit of height h is 2h/3 wide and the next one starts 7/8 of that further on.
// The texture is not owned. Main thread only.
#pragma once
#include <cstdint>

class CScreenRect;
class CTexture;

class CNumberSprites {
 public:
  enum { ALIGN_LEFT = 0, ALIGN_CENTRE = 1, ALIGN_RIGHT = 2 };
  enum { ANCHOR_LEFT = 0, ANCHOR_CENTRE = 1, ANCHOR_RIGHT = 2 };
  // The cell value of a blank fill cell: it draws nothing but takes its place.
  static constexpr int BLANK = 10;
  // Digits of the largest int.
  static constexpr int MAX_DIGITS = 10;

  void SetTexture(CTexture* texture) { m_pTexture = texture; }
  void SetScale(float scale) { m_fScale = scale; }
  void SetPosition(float x, float y) {
    m_fX = x;
    m_fY = y;
  }
  void SetSize(float size) { m_fSize = size; }
  void SetAlignment(int alignment) { m_iAlignment = alignment; }
  void SetDigitAnchor(int anchor) { m_iScreenAnchor = anchor; }
  void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    m_byColor[0] = r;
    m_byColor[1] = g;
    m_byColor[2] = b;
    m_byColor[3] = a;
  }
  // The number is filled up to `count` digits, with zeros or with blank cells.
  void SetMinDigits(int count, bool zeros) {
    m_iMinDigits = count;
    m_bPadZeros = zeros;
  }

  // Digits of the value, most significant first, into `digits` (room for
  // MAX_DIGITS); returns their count. Values below 10, 0 and negative ones
  // included, have one digit (a negative value's is its negative remainder).
  static int SplitDigits(int value, int* digits);
  // Width in layout units of `count` digits of the current size, fill cells
  // included; 0 without a digit array.
  float GetWidth(const int* digits, int count) const;
  // DrawAt with the stored position, size and alignment; nothing without a texture.
  void Draw(int value);
  // Aligned at x by the width of the number at `size`, fill cells included.
  void DrawAt(int value, float x, float y, float size, int alignment);
  // The screen rectangle of one digit cell at x, y; returns the x of the next digit.
  float PlaceDigit(float x, float y, float size, CScreenRect* rect, int alignment, int digit, int anchor) const;
  // Cell 0..9 of the texture into the rectangle; any other value draws nothing.
  void DrawDigit(const CScreenRect& rect, int digit) const;

  CTexture* GetTexture() const { return m_pTexture; }
  float GetScale() const { return m_fScale; }
  float GetSize() const { return m_fSize; }

 private:
  CTexture* m_pTexture = nullptr;
  float m_fScale = 1.0f / 300.0f;
  float m_fX = 0;
  float m_fY = 0;
  float m_fSize = 10;
  int m_iAlignment = ALIGN_CENTRE;
  int m_iScreenAnchor = ANCHOR_CENTRE;
  uint8_t m_byColor[4] = {128, 128, 128, 128};
  int m_iMinDigits = 0;
  bool m_bPadZeros = false;
};
