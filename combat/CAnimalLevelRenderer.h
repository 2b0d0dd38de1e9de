// CAnimalLevelRenderer: a fighter's level beside its portrait, either as one or
// two cells of a digit sheet (3 x 4 cells, digit d in cell d) placed in design
// units of the battle layout, or printed with a font. The left side is anchored to
// the left screen edge, the right side to the right edge (x = 720). Neither the
// font nor the texture is owned; without them nothing is drawn. Main thread only.
#pragma once
#include <cstdint>

#include "Common/Render/Primitives/ScreenRect.h"
#include "platform/d3d/PlatMath.h"

class CFont;
class CTexture;

class CAnimalLevelRenderer {
 public:
  // Font mode.
  CAnimalLevelRenderer(CFont* font, float xOffset, float yOffset);
  // Digit mode.
  CAnimalLevelRenderer(CTexture* digits, float xOffset, float yOffset);
  virtual ~CAnimalLevelRenderer() = default;
  virtual void Render();

  // Kept within 0..99.
  void SetLevel(int level);
  int GetLevel() const { return m_iLevel; }
  // The design position; font mode converts it to the virtual screen at once.
  void SetPosition(const QVec3& position, bool leftSide);
  const QVec3& GetPosition() const { return m_vPosition; }
  void SetStyle(float size, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  bool IsFontMode() const { return m_bFontMode; }

  // Digit mode: the digits drawn (1 or 2) with their rectangles, tens first.
  int GetDigitCells(CScreenRect rects[2], int digits[2]) const;
  // The texture window (top-left u, v and size) of digit 0..9 on the sheet.
  static void GetDigitWindow(int digit, float* u, float* v, float* du, float* dv);

 private:
  // A digit cell with its top-left at design x (measured from the screen edge of
  // the side) and y.
  CScreenRect Cell(float x, float y, float edge) const;

  int m_iLevel = 0;
  CFont* m_pFont = nullptr;
  CTexture* m_pDigits = nullptr;
  QVec3 m_vPosition{0, 0, 0};
  float m_fSize = 10;
  float m_fOffsetX = 0;
  float m_fOffsetY = 0;
  uint8_t m_byR = 128, m_byG = 128, m_byB = 128, m_byA = 128;
  bool m_bLeftSide = true;
  bool m_bFontMode = false;
};
