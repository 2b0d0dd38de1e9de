// The mouse pointer the menu-like screens draw themselves.
#pragma once

class CTexture;

// Whether the pointer moved since the last question, or since the watch was made.
// Hovering takes a selection only on a move: a pointer at rest, wherever it was left
// or put, does not take back what the keys chose.
class CPointerMotion {
 public:
  CPointerMotion();
  bool Moved();

 private:
  int m_iX = 0, m_iY = 0;
};

// The texture as one sprite with its top-left corner at the mouse position, height
// = texture height x 0.2 in 2D units, width keeping its shape on the display aspect.
void DrawMousePointer(CTexture* texture);
