// CUVGrid: the cells of a texture atlas cut into equal columns and rows, read left
// to right and top to bottom. The digit displays and the sprite-sheet quads cut
// their pictures with it.
#pragma once
#include <cstdint>

class CUVGrid {
 public:
  // A count of 0 is taken as 1, so a grid always has at least one cell.
  CUVGrid(uint32_t columns = 1, uint32_t rows = 1) : m_uColumns(columns ? columns : 1), m_uRows(rows ? rows : 1) {}

  float GetCellWidth() const { return 1.0f / static_cast<float>(m_uColumns); }
  float GetCellHeight() const { return 1.0f / static_cast<float>(m_uRows); }
  // The cell's left edge and top edge (v measured from the top) as fractions.
  float GetCellU(uint32_t index) const {
    return static_cast<float>(index % m_uColumns) / static_cast<float>(m_uColumns);
  }
  float GetCellV(uint32_t index) const { return static_cast<float>(index / m_uColumns) / static_cast<float>(m_uRows); }

  uint32_t GetColumns() const { return m_uColumns; }
  uint32_t GetRows() const { return m_uRows; }

 private:
  uint32_t m_uColumns;
  uint32_t m_uRows;
};
