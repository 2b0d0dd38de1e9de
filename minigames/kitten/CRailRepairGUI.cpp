// The kitten game's rail repair puzzle: the random tunnel, the steered point and
// the drawing.
#include "minigames/kitten/CRailRepairGUI.h"

#include <cmath>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/Ostrel.h"
#include "effects/EffectSupport.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "scene/mouseinput.h"

namespace {

constexpr float kRailRepairGUIPi = 3.14159265f;

CScreenRect RectRailRepair(float x, float y, float w, float h) {
  CScreenRect r;
  r.m_fAnchorX = 0.5f;
  r.m_fOffsetX = x;
  r.m_fOffsetY = y;
  r.m_fWidth = w;
  r.m_fHeight = h;
  return r;
}

}  // namespace

CRailRepairGUI::CRailRepairGUI()
    : m_BackgroundRect(RectRailRepair(-0.9029126f, 0.6485437f, 1.8058252f, 0.7495146f)), m_PointRect(RectRailRepair(0, 0, 0, 0)) {
  for (int row = 0; row < ROWS; ++row)
    for (int column = 0; column < COLUMNS; ++column) {
      Cell(row, column).row = row;
      Cell(row, column).column = column;
    }
}

// The puzzle runs only with all six textures. The sounds do not count towards m_bLoaded, which is
// why every Play is behind a null check.
bool CRailRepairGUI::Load() {
  m_pBackground = FindEffectTextureOrNull("repair_bg");
  m_pStraight = FindEffectTextureOrNull("repair_tunnel_straight");
  m_pBent = FindEffectTextureOrNull("repair_tunnel_bent");
  m_pStart = FindEffectTextureOrNull("repair_tunnel_start");
  m_pFinish = FindEffectTextureOrNull("repair_tunnel_finish");
  m_pPoint = FindEffectTextureOrNull("repair_point");
  m_pSndRepairFailed = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "RepairFailed");
  m_pSndTrainRepaired = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "TrainRepaired");
  m_bLoaded = m_pBackground && m_pStraight && m_pBent && m_pStart && m_pFinish && m_pPoint;
  return m_bLoaded;
}

void CRailRepairGUI::Unload() {
  m_pBackground = m_pStraight = m_pBent = m_pStart = m_pFinish = m_pPoint = nullptr;
  m_pSndRepairFailed = m_pSndTrainRepaired = nullptr;
  m_bLoaded = false;
}

// The default branch serves turn 3, the unrotated piece.
float CRailRepairGUI::GetTurnAngle(int turn) {
  switch (turn) {
    case 0:
      return 3 * kRailRepairGUIPi / 2;
    case 1:
      return kRailRepairGUIPi / 2;
    case 2:
      return kRailRepairGUIPi;
    default:
      return 0;
  }
}

// Board units become screen units through SCALE. Column 5 of row 2 is the middle cell: its left
// edge lies at -7.5 and its centre at +5. Update draws the point with the same -7.5 and 265, so
// both must change together.
CScreenRect CRailRepairGUI::GetCellRect(int row, int column) {
  return RectRailRepair((static_cast<float>(column - 5) * CELL - 7.5f) * SCALE, (static_cast<float>(row - 2) * CELL + 265) * SCALE,
              CELL * SCALE, CELL * SCALE);
}

// Reaching the finish leaves m_bActive set, so Reset has to be called before another Start has any
// effect.
void CRailRepairGUI::Start() {
  if (m_bActive)
    return;
  m_bActive = true;
  m_bRepaired = false;
  GenerateTunnel();
  m_fMoveX = m_fMoveY = 0;
  ResetPoint();
  m_fFadeTimer = 0;
  m_bFinishing = false;
  m_iPointAlpha = 128;
}

// Tests each row after `from` up to and including `to`, in this column and in the one to its left,
// so a new run never lies against the previous column's run. From 2 to 4 in column 3 it looks at
// (3,2), (3,3), (4,2) and (4,3). With from equal to to it is true. The column must be at least 1.
bool CRailRepairGUI::IsRunFree(int from, int to, int column) const {
  const int step = to >= from ? 1 : -1;
  for (int row = from; row != to;) {
    row += step;
    if (GetCell(row, column - 1).piece != PIECE_EMPTY || GetCell(row, column).piece != PIECE_EMPTY)
      return false;
  }
  return true;
}

// Picks the row in which the tunnel leaves this column. If column 3 ran from row 2 down to 4,
// column 4 cannot climb, because (3,3) is taken, and goes straight on.
int CRailRepairGUI::ChooseNextRow(int row, int column) const {
  int candidates[ROWS + 1];
  int count = 0;
  for (int q = 0; q < ROWS; ++q) {
    if (q == row)
      continue;
    // The last two columns lead back to the finish's row.
    const int target = column < 8 ? q : 2;
    if (IsRunFree(row, target, column))
      candidates[count++] = target;
  }
  if (column < 9)
    candidates[count++] = row;  // straight on into the next column
  if (count == 0)
    return row;
  return candidates[Plat_Rand() % count];
}

// Lays the pieces of one column, from the row where the tunnel enters to the row where it leaves.
// MarkStep(2, 4, 4) gives a bend with turn 3 at (2,4), a straight with turn 1 at (3,4) and a bend
// with turn 2 at (4,4).
void CRailRepairGUI::MarkStep(int row, int column, int to) {
  Cell(row, column) = {row, column, PIECE_STRAIGHT, 3};
  if (to > row) {
    for (int r = row; r <= to; ++r)
      Cell(r, column) = {r, column, PIECE_STRAIGHT, 1};
    // The loop has covered both ends with straights, so the bends must be written after it.
    Cell(row, column) = {row, column, PIECE_BENT, 3};
    Cell(to, column) = {to, column, PIECE_BENT, 2};
  } else if (to < row) {
    for (int r = row; r >= to; --r)
      Cell(r, column) = {r, column, PIECE_STRAIGHT, 0};
    Cell(row, column) = {row, column, PIECE_BENT, 0};
    Cell(to, column) = {to, column, PIECE_BENT, 1};
  } else {
    Cell(row, column) = {row, column, PIECE_STRAIGHT, 2};
  }
}

void CRailRepairGUI::GenerateTunnel() {
  for (int row = 0; row < ROWS; ++row)
    for (int column = 0; column < COLUMNS; ++column)
      Cell(row, column) = {row, column, PIECE_EMPTY, 3};
  Cell(2, 0) = {2, 0, PIECE_START, 3};
  Cell(2, 10) = {2, 10, PIECE_FINISH, 2};
  Cell(2, 1) = {2, 1, PIECE_STRAIGHT, 3};
  int row = 2;
  // Walks columns 1 to 9 only, which keeps the start in column 0 and the finish in column 10
  // untouched. The row chosen in one column is the entry row of the next.
  for (int column = 1; column <= 9; ++column) {
    Cell(row, column) = {row, column, PIECE_STRAIGHT, 3};
    const int next = ChooseNextRow(row, column);
    MarkStep(row, column, next);
    row = next;
  }
}

void CRailRepairGUI::ResetPoint() {
  m_bWaitStill = true;
  // This is -125, the centre of column 0, and y 0 is the middle of row 2: the centre of the start
  // piece.
  m_fPointX = CELL / 2 - HALF_WIDTH;
  m_fPointY = 0;
  SetCursorClientPos(g_iScreenWidth / 2, g_iScreenHeight / 2);
}

void CRailRepairGUI::ReadMouse() {
  const PLAT_POINT p = GetCursorClientPos();
  const float width = g_iScreenWidth > 0 ? static_cast<float>(g_iScreenWidth) : 800.0f;
  const float height = g_iScreenHeight > 0 ? static_cast<float>(g_iScreenHeight) : 600.0f;
  // Maps the window onto 512 by 256 units with 0 at its centre. In a window 800 wide, x 410 gives
  // 6.4. As the cursor is put back to the centre after each reading, the result is the movement
  // since the last frame.
  const float x = 1792 + static_cast<float>(p.x) * 512 / width - 2048;
  const float y = 1920 + static_cast<float>(p.y) * 256 / height - 2048;
  SetCursorClientPos(g_iScreenWidth / 2, g_iScreenHeight / 2);
  if (m_bWaitStill) {
    // The re-centred cursor must not move the point: wait for a still frame.
    m_fMoveX = m_fMoveY = 0;
    if (x == 0 && y == 0)
      m_bWaitStill = false;
    return;
  }
  m_fMoveX = x;
  m_fMoveY = y;
}

void CRailRepairGUI::Update(float dt) {
  if (!m_bLoaded || !m_bActive)
    return;
  // The mouse is ignored while the point fades. After 0.25 s its alpha is 96, and only at the end
  // of FADE_TIME does IsRepaired become true.
  if (m_bFinishing) {
    m_fFadeTimer += dt;
    if (m_fFadeTimer >= FADE_TIME) {
      m_bRepaired = true;
      m_fFadeTimer = FADE_TIME;
      m_bFinishing = false;
    }
    m_iPointAlpha = static_cast<int>((1 - m_fFadeTimer / FADE_TIME) * 128);
    return;
  }
  if (!m_bRepaired) {
    ReadMouse();
    m_fPointX += m_fMoveX;
    m_fPointY += m_fMoveY;
  }
  // After this reset the point is on the start piece, so the piece test below cannot fail it a
  // second time in the same frame.
  if (std::fabs(m_fPointX) > HALF_WIDTH || std::fabs(m_fPointY) > HALF_HEIGHT) {
    ResetPoint();
    if (m_pSndRepairFailed)
      m_pSndRepairFailed->Play(1, 1.0f);
  }
  // Centres the 6-unit point: half a cell (12.5) less half the point (3).
  m_PointRect = RectRailRepair((m_fPointX - 7.5f - 3 + 12.5f) * SCALE, (m_fPointY + 265 - 3 + 12.5f) * SCALE, 6 * SCALE,
                     6 * SCALE);
  if (m_bRepaired)
    return;
  int row = static_cast<int>((HALF_HEIGHT + m_fPointY) / CELL);
  int column = static_cast<int>((HALF_WIDTH + m_fPointX) / CELL);
  // A point exactly on the right edge passes the board test above, yet 275 / 25 gives column 11,
  // so the index has to be clamped to 10.
  row = row < 0 ? 0 : (row >= ROWS ? ROWS - 1 : row);
  column = column < 0 ? 0 : (column >= COLUMNS ? COLUMNS - 1 : column);
  const int piece = GetCell(row, column).piece;
  if (piece == PIECE_FINISH) {
    m_fMoveX = m_fMoveY = 0;
    m_bFinishing = true;
    m_fFadeTimer = 0;
    if (m_pSndTrainRepaired)
      m_pSndTrainRepaired->Play(1, 1.0f);
  } else if (piece == PIECE_EMPTY) {
    ResetPoint();
    if (m_pSndRepairFailed)
      m_pSndRepairFailed->Play(1, 1.0f);
  }
}

void CRailRepairGUI::Render() {
  if (!m_bLoaded || !m_bActive)
    return;
  SetBlendAlpha();
  SetZBufferState(false, true);
  g_Sprite2D.BeginColored();
  const float topLeft[3] = {1792, 1920, 1}, bottomRight[3] = {2304, 2176, 1};
  g_Sprite2D.AddColoredRect(topLeft, bottomRight, 22, 2, 48, 64);
  g_Sprite2D.Draw();
  DrawScreenRect(m_pBackground, m_BackgroundRect, 128, 128, 128, 128, 0, 0, 1, 1, true, true);
  // Indexed by EPiece, so the order must follow the enum. PIECE_EMPTY would index past the end and
  // is skipped in the loop.
  CTexture* const textures[4] = {m_pStart, m_pFinish, m_pStraight, m_pBent};
  for (const SCell& cell : m_aCells) {
    if (cell.piece == PIECE_EMPTY)
      continue;
    SetBlendAlpha();
    DrawScreenRectRotated(textures[cell.piece], GetCellRect(cell.row, cell.column), GetTurnAngle(cell.turn), 128, 128,
                          128, 128, 0, 0, 1, 1, false);
  }
  DrawScreenRect(m_pPoint, m_PointRect, 128, 128, 128, m_iPointAlpha, 0, 0, 1, 1, true, true);
}
