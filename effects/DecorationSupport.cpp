/*
 * Turns decoration data into what the device draws. The sheet builders compute texture corners
 * once for a whole grid of cells, and WrapCell keeps a running cell number inside such a list.
 * DrawClippedTriangle passes a triangle through the caller's clipper, packs the resulting colours
 * with DecorationColour and draws at once, so render states such as the alpha test must be set
 * before it is called.
 */
#include "effects/DecorationSupport.h"

#include <algorithm>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/PrimitiveStates.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "platform/d3d/PlatDrawState.h"
#include "platform/d3d/VertexFormat.h"
#include "scene/frustum.h"

namespace {
uint32_t Channel(float c) {
  const float doubled = c * 2;
  // The limits are tested before the cast, so only values that fit are converted. 64 becomes 128,
  // while 128 doubles to 256 and is cut to 255.
  return doubled >= 255 ? 255u : doubled <= 0 ? 0u : static_cast<uint32_t>(doubled);
}
}  // namespace

uint32_t DecorationColour(const QVec4& colour) {
  return Channel(colour.w) << 24 | Channel(colour.x) << 16 | Channel(colour.y) << 8 | Channel(colour.z);
}

// Corners run from top left down and round to top right. In a 4 x 2 sheet, cell 5 is column 1, row
// 1 and starts at (0.25, 0.5).
std::vector<SSheetCell> RowMajorSheet(int columns, int rows) {
  std::vector<SSheetCell> cells;
  if (columns < 1 || rows < 1)
    return cells;
  const float m = static_cast<float>(columns), n = static_cast<float>(rows);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j)
      cells.push_back({{QVec2(j / m, i / n), QVec2(j / m, (i + 1) / n), QVec2((j + 1) / m, (i + 1) / n),
                        QVec2((j + 1) / m, i / n)}});
  return cells;
}

// Corners start at the bottom left here, unlike in RowMajorSheet, so the two lists do not suit the
// same vertex order. In a 4 x 2 sheet, cell 5 is column 2, row 1 and starts at (0.5, 1).
std::vector<SSheetCell> ColumnMajorSheet(int columns, int rows) {
  std::vector<SSheetCell> cells;
  if (columns < 1 || rows < 1)
    return cells;
  const float m = static_cast<float>(columns), n = static_cast<float>(rows);
  for (int i = 0; i < columns; ++i)
    for (int j = 0; j < rows; ++j)
      cells.push_back({{QVec2(i / m, (j + 1) / n), QVec2((i + 1) / m, (j + 1) / n), QVec2((i + 1) / m, j / n),
                        QVec2(i / m, j / n)}});
  return cells;
}

int WrapCell(int number, int count) {
  if (count < 1)
    return 0;
  const int r = number % count;
  // The remainder takes the sign of the number, so -1 with 8 cells gives -1 and is lifted to 7.
  return r < 0 ? r + count : r;
}


void SetDecorationAlphaTest(bool on, uint32_t reference) {
  CPlatDevice* device = g_Engine.pDevice;
  device->SetRenderState(PLAT_RS_ALPHATESTENABLE, on ? 1 : 0);
  // Switching off leaves the compare function and reference as they were.
  if (!on)
    return;
  device->SetRenderState(PLAT_RS_ALPHAFUNC, PLAT_CMP_GREATER);
  device->SetRenderState(PLAT_RS_ALPHAREF, reference);
}

int DrawClippedTriangle(CFrustumClipper& clipper, const QVec3 positions[3], const QVec2 texCoords[3],
                        const QVec4& colour) {
  const QVec3 tex[3] = {QVec3(texCoords[0].x, texCoords[0].y, 0), QVec3(texCoords[1].x, texCoords[1].y, 0),
                        QVec3(texCoords[2].x, texCoords[2].y, 0)};
  const QVec4 colours[3] = {colour, colour, colour};
  QVec3 outPositions[CFrustumClipper::MAX_OUTPUT], outTex[CFrustumClipper::MAX_OUTPUT];
  QVec4 outColours[CFrustumClipper::MAX_OUTPUT];
  const int count =
      clipper.ClipPolygon(positions, tex, colours, outPositions, outTex, outColours, CFrustumClipper::MAX_OUTPUT);
  if (count < 3)
    return 0;
  CPrimitiveVertex vertices[CFrustumClipper::MAX_OUTPUT];
  for (int i = 0; i < count; ++i)
    vertices[i] = CPrimitiveVertex(outTex[i].x, 1 - outTex[i].y, outPositions[i].x, outPositions[i].y,
                                   outPositions[i].z, DecorationColour(outColours[i]));
  // A fan of n vertices holds n - 2 triangles: five corners left after clipping make three.
  g_Engine.pDevice->DrawPrimitiveUP(PLAT_PT_TRIANGLEFAN, static_cast<uint32_t>(count - 2), vertices,
                                    sizeof(CPrimitiveVertex));
  return count;
}
