// CEnergyCells: a fighter's row of ten energy cells over their backgrounds, placed
// in design units of the battle layout. The left row is anchored to the left
// screen edge; the right row to the right edge (x = 720), mirrored. A highlight of
// n marks the last n filled cells bright and dims the others: the energy an attack
// would spend. Textures are not owned. Main thread only.
#pragma once
#include "Common/Render/Primitives/ScreenRect.h"
#include "platform/d3d/PlatMath.h"

class CTexture;

class CEnergyCells {
 public:
  static constexpr int CELLS = 10;

  CEnergyCells(CTexture* cell, CTexture* background, bool leftSide);

  void SetCellSize(float width, float height);
  void SetBackgroundSize(float width, float height);
  // Top-left corners in design units; indexes outside 0..9 are ignored.
  void SetPositions(int index, const QVec3& cell, const QVec3& background);
  // -1 none, else 0..10 (more becomes 0).
  void SetHighlight(int n);
  int GetHighlight() const { return m_iHighlight; }
  // The ten backgrounds, then `count` cells (kept within 0..10); nothing without
  // both textures.
  void Render(int count);

  // Colour of filled cell i of `count`: 128 without highlight, else 96 for the
  // dimmed cells and 255 for the highlighted ones.
  int GetCellColour(int i, int count) const;
  CScreenRect GetCellRect(int i) const;
  CScreenRect GetBackgroundRect(int i) const;

 private:
  CScreenRect Rect(const QVec3& position, float width, float height) const;

  CTexture* m_pCell;
  CTexture* m_pBackground;
  QVec3 m_avCells[CELLS];
  QVec3 m_avBackgrounds[CELLS];
  float m_fCellWidth = 0, m_fCellHeight = 0;
  float m_fBackgroundWidth = 0, m_fBackgroundHeight = 0;
  bool m_bLeftSide;
  int m_iHighlight = -1;
};
