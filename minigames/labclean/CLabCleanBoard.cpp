/*
 * Builds a grid of per-tile quads over a rectangle and draws the dirty tiles as blended, swirling
 * textures. Init has to run first: until then the cell list is empty, so setters do nothing and
 * getters give false, 0 or null. SetDirt only starts a fade; the fade and the swirl move forward
 * inside RenderDirt, so both stand still while nothing is rendered. A fading cell keeps its dirty
 * flag until the fade ends, which keeps it in the draw loop.
 */
#include "minigames/labclean/CLabCleanBoard.h"

#include <cmath>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "effects/EffectSupport.h"
#include "resources/qwresource.h"
#include "world/modelobj.h"

namespace {

// Angles wrap here, slightly under two pi, so a wrap shifts the swirl by only about 0.003 radians.
constexpr float kLabCleanBoardFullTurn = 6.28f;

// Turns the point about the origin in place. Both results are computed before either is stored,
// because the second still needs the old u.
void Rotate(float* u, float* v, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const float nu = *u * c - *v * s;
  const float nv = *u * s + *v * c;
  *u = nu;
  *v = nv;
}

}  // namespace

// The shift by the sines of the angles makes the texture drift as well as turn. With both angles 0
// only the first shift is left, so (0, 0) becomes (0.5, 0.5).
void CLabCleanBoard::SwirlTexCoord(float u, float v, float a1, float a2, float out[2]) {
  // T(0.5, 0.5) x Rz(a1) x T(sin a1, sin a2) x Rz(a2), applied to a row vector.
  u += 0.5f;
  v += 0.5f;
  Rotate(&u, &v, a1);
  u += std::sin(a1);
  v += std::sin(a2);
  Rotate(&u, &v, a2);
  out[0] = u;
  out[1] = v;
}

bool CLabCleanBoard::Init(float x0, float y0, float z0, float x1, float y1, float z1, unsigned columns,
                          unsigned rows, const char* offTexture, const char* onTexture, const char* fxTexture) {
  m_fX0 = x0;
  m_fY0 = y0;
  m_fZ0 = z0;
  m_fX1 = x1;
  m_fY1 = y1;
  m_fZ1 = z1;
  m_uColumns = columns;
  m_uRows = rows;
  m_fExtentX = x0 - x1;
  m_fExtentY = y0 - y1;
  // The extents are start minus end, so a board running towards larger x has a negative step, and
  // subtracting it moves towards x1. From 0 to 30 in 3 columns the step is -10 and column 1 spans
  // 10 to 20. A zero count gives step 0 instead of a division by zero.
  m_fStepX = columns ? m_fExtentX / static_cast<float>(columns) : 0;
  m_fStepY = rows ? m_fExtentY / static_cast<float>(rows) : 0;
  m_Cells.assign(static_cast<size_t>(columns) * rows, CCell{});
  static const float kUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (unsigned i = 0; i < rows; ++i) {
    for (unsigned j = 0; j < columns; ++j) {
      CCell& cell = m_Cells[j + i * columns];
      const float fj = static_cast<float>(j), fi = static_cast<float>(i);
      // Right-far, left-far, left-near, right-near.
      const float corners[4][2] = {{x0 - (fj + 1) * m_fStepX, y0 - fi * m_fStepY},
                                   {x0 - fj * m_fStepX, y0 - fi * m_fStepY},
                                   {x0 - fj * m_fStepX, y0 - (fi + 1) * m_fStepY},
                                   {x0 - (fj + 1) * m_fStepX, y0 - (fi + 1) * m_fStepY}};
      for (int q = 0; q < 3; ++q) {
        // The first quad lies at z0 and the other two 2 higher in z; RenderDirt uses the last one.
        const float z = q == 0 ? z0 : z0 + 2;
        for (int k = 0; k < 4; ++k) {
          SVertex& vertex = cell.quads[q][k];
          vertex.pos[0] = corners[k][0];
          vertex.pos[1] = corners[k][1];
          vertex.pos[2] = z;
          vertex.pos[3] = 1;
          vertex.tex[0] = kUV[k][0];
          vertex.tex[1] = kUV[k][1];
          vertex.tex[2] = 1;
          vertex.tex[3] = 1;
        }
      }
      // Random starting angles keep neighbouring tiles from swirling in step.
      cell.angle1 = RandomFloatMax(kLabCleanBoardFullTurn);
      cell.angle2 = RandomFloatMax(kLabCleanBoardFullTurn);
    }
  }
  LoadTextures(offTexture, onTexture, fxTexture);
  return true;
}

void CLabCleanBoard::LoadTextures(const char* offTexture, const char* onTexture, const char* fxTexture) {
  m_pOff = FindEffectTextureOrNull(offTexture);
  m_pOn = FindEffectTextureOrNull(onTexture);
  m_pFx = FindEffectTextureOrNull(fxTexture);
}

CLabCleanBoard::CCell* CLabCleanBoard::Cell(int tile) {
  return tile >= 0 && static_cast<size_t>(tile) < m_Cells.size() ? &m_Cells[static_cast<size_t>(tile)] : nullptr;
}

const CLabCleanBoard::CCell* CLabCleanBoard::GetCell(int tile) const {
  return tile >= 0 && static_cast<size_t>(tile) < m_Cells.size() ? &m_Cells[static_cast<size_t>(tile)] : nullptr;
}

void CLabCleanBoard::SetFloor(int tile, bool intact) {
  if (CCell* cell = Cell(tile))
    cell->floorIntact = intact;
}

bool CLabCleanBoard::IsFloorIntact(int tile) const {
  const CCell* cell = GetCell(tile);
  return cell && cell->floorIntact;
}

void CLabCleanBoard::SetDirt(int tile, bool dirty) {
  CCell* cell = Cell(tile);
  if (!cell || cell->fading)
    return;
  // Only the change from dirty to clean fades. Clearing a tile that is already clean just stores
  // false again.
  if (cell->dirty && !dirty) {
    cell->fading = true;
    cell->fadeProgress = 0;
  } else {
    cell->dirty = dirty;
  }
}

int CLabCleanBoard::GetDirtAlpha(int tile) const {
  const CCell* cell = GetCell(tile);
  if (!cell)
    return 0;
  // At progress 0.25 this gives 128 - 32 = 96.
  if (cell->fading)
    return 128 - static_cast<int>(cell->fadeProgress * 128);
  return cell->dirty ? 128 : 0;
}

void CLabCleanBoard::Render(const QMatrix* viewProjection, float dt) {
  m_fDelta = dt;
  for (const CCell& cell : m_Cells)
    if (cell.dirty || cell.fading) {
      RenderDirt(viewProjection);
      return;
    }
}

void CLabCleanBoard::RenderDirt(const QMatrix* viewProjection) {
  SetBlendAlpha();
  SetTransformMatrix(viewProjection);
  g_Triangle3D.Begin(m_pFx, true);
  // Two triangles per quad, sharing the edge between corners 1 and 3.
  static const int kOrder[6] = {0, 1, 3, 3, 1, 2};
  for (CCell& cell : m_Cells) {
    if (!cell.dirty)
      continue;
    int alpha = 128;
    if (cell.fading) {
      // The end is tested before this frame's step is added, so the frame that finds the fade
      // complete still submits the tile, with alpha 0, and clears both flags.
      if (cell.fadeProgress >= 1) {
        cell.fading = false;
        cell.dirty = false;
        alpha = 0;
      } else {
        alpha = 128 - static_cast<int>(cell.fadeProgress * 128);
      }
      cell.fadeProgress += m_fDelta;
    }
    for (int layer = 0; layer < 2; ++layer) {
      // Negated angles make the second layer turn the other way over the same quad.
      const float sign = layer == 0 ? 1.0f : -1.0f;
      for (int k : kOrder) {
        const SVertex& vertex = cell.quads[2][k];
        float uv[2];
        SwirlTexCoord(vertex.tex[0], vertex.tex[1], sign * cell.angle1, sign * cell.angle2, uv);
        g_Triangle3D.AddVertex(uv[0], uv[1], vertex.pos, 128, 128, 128, alpha);
      }
    }
    // A full turn takes about 78 seconds for the first angle and 157 for the second. One
    // subtraction is enough as long as a frame's step stays below a full turn.
    cell.angle1 += m_fDelta * 0.08f;
    cell.angle2 += m_fDelta * 0.04f;
    if (cell.angle1 > kLabCleanBoardFullTurn)
      cell.angle1 -= kLabCleanBoardFullTurn;
    if (cell.angle2 > kLabCleanBoardFullTurn)
      cell.angle2 -= kLabCleanBoardFullTurn;
  }
  g_Triangle3D.DrawList();
}

void CLabCleanBoard::Destroy() { m_Cells.clear(); }
