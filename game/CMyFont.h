// The game's fonts: a CFont with a size in 2D units and the display-aspect
// correction (glyphs and in-line images are narrowed on wide displays so that
// they keep their shape).
#pragma once
#include "Ostrel_src/CFont.h"

class CMyFont : public CFont {
 public:
  // Reads the font and sets the width multiplier for the display aspect:
  // (4/3 / aspect) x 4/3.
  explicit CMyFont(const char* fileName);
  ~CMyFont() override;

  // Line height in 2D units: scale y = size / line height, scale x = width multiplier x scale y.
  virtual void SetSize(float size);
  // Width multiplier (scale x follows it) and the image aspect value / (4/3).
  virtual void SetWidthMultiplier(float value);
  // Scale y per atlas unit of line height.
  virtual float GetSizeScale() const;
};
