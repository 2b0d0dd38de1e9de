/*
 * Draws the energy cells of one fighter over their backgrounds, on either side of the screen.
 * Sizes and positions are set beforehand in design units; Render turns them into screen
 * rectangles, tints the lit cells by the highlight and draws nothing if a texture is missing.
 */
#include "combat/CEnergyCells.h"

#include <algorithm>

#include "Common/Render/Primitives/Quad2D.h"

namespace {
constexpr float kUnit = 1.0f / 256.0f;  // design units to screen-rectangle units
}

CEnergyCells::CEnergyCells(CTexture* cell, CTexture* background, bool leftSide)
    : m_pCell(cell), m_pBackground(background), m_bLeftSide(leftSide) {
  for (int i = 0; i < CELLS; ++i)
    m_avCells[i] = m_avBackgrounds[i] = QVec3(0, 0, 0);
}

void CEnergyCells::SetCellSize(float width, float height) {
  m_fCellWidth = width;
  m_fCellHeight = height;
}

void CEnergyCells::SetBackgroundSize(float width, float height) {
  m_fBackgroundWidth = width;
  m_fBackgroundHeight = height;
}

void CEnergyCells::SetPositions(int index, const QVec3& cell, const QVec3& background) {
  if (index < 0 || index >= CELLS)
    return;
  m_avCells[index] = cell;
  m_avBackgrounds[index] = background;
}

// A value above CELLS falls back to 0, while -1 passes through and gives every lit cell the same
// plain colour.
void CEnergyCells::SetHighlight(int n) { m_iHighlight = n > CELLS ? 0 : n; }

int CEnergyCells::GetCellColour(int i, int count) const {
  if (m_iHighlight == -1)
    return 128;
  // The last m_iHighlight lit cells are bright: with 5 lit and 2 highlighted, cells 0 to 2 get 96
  // and cells 3 and 4 get 255.
  return i < count - m_iHighlight ? 96 : 255;
}

CScreenRect CEnergyCells::Rect(const QVec3& position, float width, float height) const {
  CScreenRect r;
  r.m_fOffsetY = position.y * kUnit;
  r.m_fHeight = height * kUnit;
  if (m_bLeftSide) {
    r.m_fOffsetX = position.x * kUnit;
    r.m_fWidth = width * kUnit;
  } else {
    // Extends leftwards from the mirrored corner, so the texture is mirrored too.
    r.m_fAnchorX = 1;
    // Design x 720 falls on the anchor, so x = 680 gives -40/256.
    r.m_fOffsetX = (position.x - 720) * kUnit;
    r.m_fWidth = -width * kUnit;
  }
  return r;
}

CScreenRect CEnergyCells::GetCellRect(int i) const { return Rect(m_avCells[i], m_fCellWidth, m_fCellHeight); }

CScreenRect CEnergyCells::GetBackgroundRect(int i) const {
  return Rect(m_avBackgrounds[i], m_fBackgroundWidth, m_fBackgroundHeight);
}

void CEnergyCells::Render(int count) {
  if (!m_pCell || !m_pBackground)
    return;
  // The clamp keeps the second loop inside the position arrays.
  count = std::clamp(count, 0, CELLS);
  for (int i = 0; i < CELLS; ++i)
    DrawScreenRect(m_pBackground, GetBackgroundRect(i), 128, 128, 128, 128, 0, 0, 1, 1, true, false);
  for (int i = 0; i < count; ++i) {
    const int c = GetCellColour(i, count);
    DrawScreenRect(m_pCell, GetCellRect(i), c, c, c, 128, 0, 0, 1, 1, true, false);
  }
}
