// What the decoration families (trees, grass, static quads, volume lights,
// waterfalls, water sputter, butterflies) share: vertex colours from the 0..128
// scale, sprite sheets of equal cells, the drawing set-up of directly drawn
// decorations and the drawing of polygons clipped on the processor. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "Common/Render/Primitives/PrimitiveVertex.h"
#include "platform/d3d/PlatMath.h"

class CFrustumClipper;
class CTexture;

// ARGB with each channel of the 0..128 scale doubled and clamped to 0..255.
uint32_t DecorationColour(const QVec4& colour);

// The four texture-coordinate corners (u, v) of one sheet cell.
struct SSheetCell {
  QVec2 c[4];
};
// m x n cells numbered row by row (row 0 at the top): cell (column j, row i) =
// i x m + j with corners (j/m, i/n), (j/m, (i+1)/n), ((j+1)/m, (i+1)/n),
// ((j+1)/m, i/n). No cells when m or n is below 1.
std::vector<SSheetCell> RowMajorSheet(int columns, int rows);
// m x n cells numbered column by column: cell (column i, row j) = i x n + j with
// corners (i/m, (j+1)/n), ((i+1)/m, (j+1)/n), ((i+1)/m, j/n), (i/m, j/n).
std::vector<SSheetCell> ColumnMajorSheet(int columns, int rows);
// A sheet cell number brought into 0..count-1 (0 without cells).
int WrapCell(int number, int count);

// Alpha test on with GREATER than the (device-scale) reference, or off.
void SetDecorationAlphaTest(bool on, uint32_t reference);

// Clips the triangle against the clipper's planes and draws what is left as one
// fan (positions, the colours packed with DecorationColour, texture u and 1 - v)
// with the states set before. Returns the vertex count drawn (0 when clipped away).
int DrawClippedTriangle(CFrustumClipper& clipper, const QVec3 positions[3], const QVec2 texCoords[3],
                        const QVec4& colour);
