// Item grids: cells, layout, navigation and drawing.
#include "dialog/CInventory2.h"

#include <strings.h>

#include <algorithm>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CDialogManager.h"
#include "dialog/CInventoryData.h"
#include "dialog/CInventoryItem.h"
#include "dialog/CItemTooltip.h"
#include "game/CKeySet.h"
#include "game/MainWindowProc.h"
#include "resources/qwresource.h"

namespace {

// Runs a grid of item cells in staggered rows: it places them, moves a selection by keys or
// pointer, copies names and counts from and to an inventory record, and draws the result. Two
// numberings are in play: m_map turns a column and row into a cell index, or -1 for a gap, while
// the cell list is addressed by that index. The cursor holds a position and m_iSelected an index,
// so code that moves one has to move the other, as Move and TakeHoveredCell do. Update reads the
// input, and Render also refreshes the hover flags.
const SInventoryKeys* s_pKeysOverride = nullptr;

bool PressedInventory2(const CKeyAction* action) { return action && action->IsPressed(); }

// Steps (column, row) of the six directions, from an even row and from an odd row.
constexpr int kSteps[6][2][2] = {
    {{1, 0}, {1, 0}},   {{1, 1}, {0, 1}},   {{0, 1}, {-1, 1}},
    {{-1, 0}, {-1, 0}}, {{0, -1}, {-1, -1}}, {{1, -1}, {0, -1}},
};

}  // namespace

// The pointer is kept and read again at each poll, so the structure must outlive its use; null
// gives control back to the real keys.
void SetInventoryKeysOverride(const SInventoryKeys* keys) { s_pKeysOverride = keys; }

SInventoryKeys PollInventoryKeys() {
  if (s_pKeysOverride)
    return *s_pKeysOverride;
  SInventoryKeys keys;
  keys.right = PressedInventory2(g_KeysInventory.Right);
  keys.left = PressedInventory2(g_KeysInventory.Left);
  keys.up = PressedInventory2(g_KeysInventory.Up);
  keys.down = PressedInventory2(g_KeysInventory.Down);
  return keys;
}

// ---- cells ----

CInventory2::CCell::CCell() { m_bActive = true; }
CInventory2::CCell::~CCell() = default;

void CInventory2::CCell::SetItem(const char* name, int side, CMyFont* font) {
  // A filled cell may not change its item, so callers bring the count to 0 first and set the new
  // count after this call.
  if (m_iCount != 0)
    OSTREL_FATAL_AT("inventory2", 174, "Trying to change type of non-empty cell\n");
  m_name = name ? name : "";
  const CItemDatabase* items = CItemDatabase::GetInstance();
  const char* caption = items->GetCaption(m_name.c_str());
  const char* description = items->GetDescription(m_name.c_str());
  // The tooltip is built from the cell's rectangle, so the cell must have been placed before. An
  // item without a caption or description gets empty text.
  m_pTooltip = std::make_unique<CItemTooltip>(caption ? caption : "", description ? description : "", m_rect, side,
                                              side == 1, font);
}

// ---- grid ----

CInventory2::CInventory2(int columns, int rows, int selected, int cellCount, const char* background, int tooltipSide)
    : m_map(static_cast<size_t>(columns * rows), -1),
      m_iColumns(columns),
      m_iRows(rows),
      m_cells(static_cast<size_t>(cellCount)),
      m_iSelected(selected),
      m_iTooltipSide(tooltipSide) {
  // A texture that is not found stays null, and the drawing methods leave out the part that needs
  // it.
  m_pBackgroundTex = FindTexture(background);
  m_pDigits = FindTexture("gui-num");
  m_pIcons = FindTexture("invitems");
  m_pSelect = FindTexture("invselect");
  m_pMoveSound = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "MoveInventory");
  // The grid starts fully shown; the value is updated at once so that it does not wait for the
  // first Update.
  m_fader.ShowNow();
  m_fader.UpdateValue();
}

CInventory2::~CInventory2() = default;

CTexture* CInventory2::FindTexture(const char* name) const {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

void CInventory2::Init(CMyFont* font) {
  m_pFont = font;
  // The order matters: the layout fills the map, placing reads the map, and loading builds
  // tooltips from the placed rectangles. Without a data record the cells stay empty.
  BuildLayout();
  PlaceCells();
  if (CInventoryData* data = GetData())
    LoadFrom(*data, font);
}

void CInventory2::PlaceCells() {
  const float s = CELL_SIZE;
  for (int row = 0; row < m_iRows; ++row)
    for (int column = 0; column < m_iColumns; ++column) {
      const int index = m_map[static_cast<size_t>(row * m_iColumns + column)];
      if (index < 0)
        continue;
      CScreenRect& rect = m_cells[static_cast<size_t>(index)].m_rect;
      // Copying the origin carries over its other settings; just the offsets and the size are
      // replaced below.
      rect = m_origin;
      // Columns are 1.4 cells apart and odd rows shift left by half of that. Column 2 of row 1
      // lies 2.8 - 0.7 = 2.1 cells right of the origin and 1.23 cells below it.
      rect.m_fOffsetX = m_origin.m_fOffsetX + static_cast<float>(column) * 1.4f * s - (row % 2 ? 0.7f * s : 0.0f);
      rect.m_fOffsetY = m_origin.m_fOffsetY + static_cast<float>(row) * 1.23f * s;
      rect.m_fWidth = rect.m_fHeight = s;
    }
}

void CInventory2::SetCellAt(int column, int row, int cell) {
  // The position must lie inside the grid; unlike GetCellAt, this does no range test.
  m_map[static_cast<size_t>(row * m_iColumns + column)] = cell;
}

int CInventory2::GetCellAt(int column, int row) const {
  // A position outside the grid reads like a gap, so callers need a single test for -1.
  if (column < 0 || row < 0 || column >= m_iColumns || row >= m_iRows)
    return -1;
  return m_map[static_cast<size_t>(row * m_iColumns + column)];
}

void CInventory2::SetActive(bool active) {
  CActivator::SetActive(active);
  // Tooltips advance just while the grid is active, so the selected one starts afresh when the
  // grid gets the keys.
  if (active)
    RestartSelectedTooltip();
}

void CInventory2::SetShownNow(bool shown) {
  if (shown)
    m_fader.ShowNow();
  else
    m_fader.HideNow();
  m_fader.UpdateValue();
}

// A fader value of 1 gives 127 and 0.5 gives 63.
int CInventory2::GetGridAlpha() const { return static_cast<int>(m_fader.GetValue() * 127.0f); }

void CInventory2::FindFirstCell() {
  // Scans row by row from the first row. This sets the cursor but not m_iSelected, which the
  // caller has to keep in step.
  for (int row = 0; row < m_iRows; ++row)
    for (int column = 0; column < m_iColumns; ++column)
      if (GetCellAt(column, row) != -1) {
        m_iCursorColumn = column;
        m_iCursorRow = row;
        return;
      }
  OSTREL_FATAL_AT("inventory2", 47, "inventory grid empty\n");
}

void CInventory2::RestartSelectedTooltip() {
  // The selection may lie outside the cells, and a cell that has not held an item has no tooltip;
  // both cases do nothing.
  if (m_iSelected >= 0 && m_iSelected < GetCellCount())
    if (CItemTooltip* tooltip = GetCell(m_iSelected).m_pTooltip.get())
      tooltip->Restart();
}

void CInventory2::Select(int cell, bool withSound) {
  // Choosing the same cell again must not replay the sound or restart its tooltip, for instance
  // while the pointer moves about within one cell.
  if (cell == m_iSelected)
    return;
  m_iSelected = cell;
  if (withSound && m_pMoveSound)
    m_pMoveSound->Play(1, 1.0f);
  RestartSelectedTooltip();
}

void CInventory2::Move(int direction) {
  if (direction < 0 || direction > 5)
    return;
  // Odd rows sit half a step to the left, so the neighbours above and below column c are c and c +
  // 1 from an even row, but c - 1 and c from an odd one.
  const int odd = m_iCursorRow % 2;
  const int column = m_iCursorColumn + kSteps[direction][odd][0];
  const int row = m_iCursorRow + kSteps[direction][odd][1];
  // A step out of the grid ends here; the other neighbour is tried just for gaps inside it.
  if (column < 0 || row < 0 || column >= m_iColumns || row >= m_iRows)
    return;
  int targetColumn = column;
  if (GetCellAt(column, row) == -1) {
    if (row == m_iCursorRow)
      return;  // sideways into a gap
    // The other neighbour in that row: right of the cursor's column from an even
    // row, left of it from an odd one.
    const int other = m_iCursorColumn + (odd ? -1 : 1);
    const bool here = GetCellAt(m_iCursorColumn, row) != -1;
    const bool there = GetCellAt(other, row) != -1;
    // The step already hit a gap at one of these two columns, so equal answers mean both are gaps
    // and the cursor stays. From column 2, row 0, aiming at a gap in column 3, row 1, the cursor
    // lands on column 2 if a cell is there.
    if (here == there)
      return;
    targetColumn = here ? m_iCursorColumn : other;
  }
  m_iCursorColumn = targetColumn;
  m_iCursorRow = row;
  Select(GetCellAt(targetColumn, row), true);
}

bool CInventory2::TakeHoveredCell() {
  for (int i = 0; i < GetCellCount(); ++i) {
    if (!GetCell(i).m_bHovered)
      continue;
    // The cell list does not know positions, so the map is searched for the index to bring the
    // cursor along; the next key press then starts from the hovered cell.
    for (int row = 0; row < m_iRows; ++row)
      for (int column = 0; column < m_iColumns; ++column)
        if (GetCellAt(column, row) == i) {
          m_iCursorColumn = column;
          m_iCursorRow = row;
        }
    Select(i, true);
    // True even when the hovered cell was already selected, which makes Update ignore the keys for
    // this frame.
    return true;
  }
  return false;
}

void CInventory2::RefreshHover() {
  // Inactive cells are passed over and keep the flag they had.
  for (CCell& cell : m_cells)
    if (cell.IsActive())
      cell.m_bHovered = HitTestScreenRect(g_MousePos.x, g_MousePos.y, cell.m_rect);
}

void CInventory2::Update(float dt) {
  // The pointer takes the selection only on a frame it moved in: at rest, where the
  // player left it or where the window system put it before the screen opened, it
  // must not hold the selection against the keys. The flags drawn last frame are a
  // move old, so they are taken afresh.
  m_bPointerMoved = m_Pointer.Moved();
  if (m_bPointerMoved)
    RefreshHover();
  bool moved = false;
  // A moving pointer shuts out the keys just when it is over a cell; moving across empty space
  // leaves them working.
  if (IsActive() && !(m_bPointerMoved && TakeHoveredCell()) && !m_bKeyHold) {
    const SInventoryKeys keys = PollInventoryKeys();
    const int odd = m_iCursorRow % 2;
    int direction = -1;
    // One direction per frame: right wins over left, then up, then down.
    if (keys.right)
      direction = DIR_RIGHT;
    else if (keys.left)
      direction = DIR_LEFT;
    else if (keys.up)
      direction = odd ? DIR_UP_RIGHT : DIR_UP_LEFT;
    else if (keys.down)
      direction = odd ? DIR_DOWN_RIGHT : DIR_DOWN_LEFT;
    if (direction >= 0) {
      // The position is compared afterwards because Move may refuse the step, and a refused step
      // must not block the keys.
      const int column = m_iCursorColumn, row = m_iCursorRow;
      Move(direction);
      moved = column != m_iCursorColumn || row != m_iCursorRow;
    }
  }
  // After a step the next frame skips the keys. That frame leaves moved false, so the keys are
  // read again in the one after it.
  m_bKeyHold = moved;
  if (IsActive() && m_iSelected >= 0 && m_iSelected < GetCellCount())
    if (CItemTooltip* tooltip = GetCell(m_iSelected).m_pTooltip.get())
      tooltip->Update(dt);
  // Runs for an inactive grid too, so that a fade can finish after the keys have gone elsewhere.
  m_fader.Update(dt);
}

void CInventory2::LoadFrom(const CInventoryData& record, CMyFont* font) {
  // The record may have more slots than the grid has cells; the surplus is not read.
  if (record.GetSlotCount() < GetCellCount())
    OSTREL_FATAL_AT("inventory2", 0, "Inventory record has %d slots, the grid %d cells\n", record.GetSlotCount(),
                    GetCellCount());
  for (int i = 0; i < GetCellCount(); ++i) {
    CCell& cell = GetCell(i);
    // Zeroed first, because SetItem is fatal on a filled cell. For an empty slot the old name and
    // tooltip remain, but a count of 0 keeps the icon from being drawn.
    cell.m_iCount = 0;
    const CInventoryData::SSlot& slot = record.GetSlot(i);
    if (slot.count != 0) {
      cell.SetItem(slot.name.c_str(), m_iTooltipSide, font);
      cell.m_iCount = slot.count;
    }
  }
}

void CInventory2::SaveTo(CInventoryData& record) {
  if (record.GetSlotCount() < GetCellCount())
    OSTREL_FATAL_AT("inventory2", 0, "Inventory record has %d slots, the grid %d cells\n", record.GetSlotCount(),
                    GetCellCount());
  for (int i = 0; i < GetCellCount(); ++i) {
    // Names are written for empty cells too; LoadFrom goes by the count and passes over them.
    // Slots past the last cell keep their content.
    CInventoryData::SSlot& slot = record.GetSlot(i);
    slot.name = GetCell(i).m_name;
    slot.count = GetCell(i).m_iCount;
  }
  // Objectives may count items: the log shows the new counts.
  if (CDialogManager* manager = CDialogManager::GetInstance())
    manager->RefreshQuestLog();
}

void CInventory2::AddItem(const char* name, CMyFont* font, int count) {
  // An existing cell of that name is preferred, even one whose count has dropped to 0: it still
  // has its name and tooltip, so the count is enough.
  for (CCell& cell : m_cells)
    if (!cell.m_name.empty() && strcasecmp(cell.m_name.c_str(), name) == 0) {
      cell.m_iCount += count;
      return;
    }
  // The first active empty cell takes a new item. If there is none, nothing is added and nothing
  // is reported; HasRoomFor can be asked beforehand.
  for (CCell& cell : m_cells)
    if (cell.IsActive() && cell.m_iCount == 0) {
      cell.SetItem(name, m_iTooltipSide, font);
      cell.m_iCount = count;
      return;
    }
}

bool CInventory2::HasRoomFor(const char* name) const {
  for (const CCell& cell : m_cells)
    if (cell.IsActive() && (cell.m_iCount == 0 || strcasecmp(cell.m_name.c_str(), name) == 0))
      return true;
  return false;
}

// The selection must be a valid cell index here; no range test is made.
const char* CInventory2::GetSelectedName() const { return GetCell(m_iSelected).m_name.c_str(); }
int CInventory2::GetSelectedCount() const { return GetCell(m_iSelected).m_iCount; }

void CInventory2::TakeFromSelected(int n) {
  CCell& cell = GetCell(m_iSelected);
  // Taking 5 from 3 leaves 0. The name stays, so the same item can come back to this cell.
  cell.m_iCount = std::max(cell.m_iCount - n, 0);
}

// ---- drawing ----

namespace {

// One textured quad into g_Triangle2D: window (u, v, du, dv) with v from the bottom.
void AddQuad(float x, float y, float w, float h, float u, float v, float du, float dv, int r, int g, int b, int a) {
  // Screen y runs down and v runs up, so the top corners get v + dv and the bottom ones v.
  const float corners[4][4] = {
      {x, y, u, v + dv}, {x + w, y, u + du, v + dv}, {x + w, y + h, u + du, v}, {x, y + h, u, v}};
  // Two triangles, 0-1-2 and 0-2-3, share the diagonal from corner 0 to corner 2.
  for (int i : {0, 1, 2, 0, 2, 3})
    g_Triangle2D.AddVertex(corners[i][2], corners[i][3], corners[i][0], corners[i][1], 1.0f, r, g, b, a);
}

// The count's digit quads: from the last digit to the first, four black copies
// shifted diagonally at half alpha, then the white digit.
void AddCountQuads(const CScreenRect& rect, int count, int alpha) {
  // A single item shows its icon without a number.
  if (count < 2)
    return;
  const std::string text = std::to_string(count);
  const float w = 0.2875f * rect.GetWidth2D(), h = 0.3795f * rect.GetHeight2D();
  const float top = rect.GetTop2D() + 0.5826f * rect.GetHeight2D();
  const float right = rect.GetLeft2D() + rect.GetWidth2D();
  const float shift = h / 10;
  const float offsets[4][2] = {{shift, shift}, {-shift, shift}, {shift, -shift}, {-shift, -shift}};
  for (size_t k = 0; k < text.size(); ++k) {
    const int d = text[text.size() - 1 - k] - '0';
    // The last digit ends at the cell's right edge and the others go to its left, so longer
    // numbers grow leftward.
    const float x = right - static_cast<float>(k + 1) * w;
    // The digit texture is a grid of 3 columns and 4 rows. Digit 7 is in column 1, row 2, so u =
    // 1/3 and v = 1 - 3/4 = 0.25.
    const float u = static_cast<float>(d % 3) / 3.0f;
    const float v = 1.0f - static_cast<float>(d / 3 + 1) / 4.0f;
    for (const auto& o : offsets)
      AddQuad(x + o[0], top + o[1], w, h, u, v, 1.0f / 3, 0.25f, 0, 0, 0, alpha / 2);
    AddQuad(x, top, w, h, u, v, 1.0f / 3, 0.25f, 128, 128, 128, alpha);
  }
}

void DrawBatch() {
  // With no vertices added, for instance when the cells are empty or hold single items, there is
  // nothing to draw.
  if (g_Triangle2D.GetVertices().GetCount() > 0)
    g_Triangle2D.DrawList();
}

}  // namespace

void DrawCellCount(CTexture* digits, const CScreenRect& rect, int count, int alpha) {
  if (!digits)
    return;
  SetBlendAlpha();
  g_Triangle2D.Begin(digits, false);
  AddCountQuads(rect, count, alpha);
  DrawBatch();
}

void CInventory2::AddIconQuad(const CCell& cell, float scale, int alpha) const {
  // The icon number picks a tile from 8 columns and 8 rows: icon 10 is in column 2, row 1, so u =
  // 0.25 and v = 1 - 2/8 = 0.75.
  const int icon = CItemDatabase::GetInstance()->GetIcon(cell.m_name.c_str());
  const float w = cell.m_rect.GetWidth2D(), h = cell.m_rect.GetHeight2D();
  // Shrinks or enlarges about the cell's centre: a scale of 0.5 moves the corner in by a quarter
  // of the width and height.
  const float x = cell.m_rect.GetLeft2D() + w * (1 - scale) / 2, y = cell.m_rect.GetTop2D() + h * (1 - scale) / 2;
  AddQuad(x, y, w * scale, h * scale, static_cast<float>(icon % 8) / 8.0f,
          1.0f - static_cast<float>(icon / 8 + 1) / 8.0f, 0.125f, 0.125f, 128, 128, 128, alpha);
}

void CInventory2::DrawIcon(const CCell& cell, float scale, int alpha, bool blend) const {
  if (!m_pIcons)
    return;
  // With blend false the blend state stays as the caller set it.
  if (blend)
    SetBlendAlpha();
  g_Triangle2D.Begin(m_pIcons, false);
  AddIconQuad(cell, scale, alpha);
  DrawBatch();
}

void CInventory2::RenderCell(CCell& cell, int alpha, bool hoverTest) {
  if (cell.m_iCount > 0) {
    DrawIcon(cell, 1.0f, alpha);
    DrawCellCount(m_pDigits, cell.m_rect, cell.m_iCount, alpha);
  }
  if (hoverTest && cell.IsActive())
    cell.m_bHovered = HitTestScreenRect(g_MousePos.x, g_MousePos.y, cell.m_rect);
}

void CInventory2::RenderBackground() {
  if (!m_pBackgroundTex)
    return;
  SetZBufferState(false, false);
  DrawScreenRect(m_pBackgroundTex, m_background, 128, 128, 128, GetGridAlpha(), 0, 0, 1, 1, true, false);
}

void CInventory2::RenderCells() {
  // The cells do not overlap: all icons in one batch, then all counts in another.
  SetZBufferState(false, false);
  SetBlendAlpha();
  // Unselected cells are drawn at half strength, 63 of 127 when fully shown. The selected cell is
  // left out of both batches because Render draws it afterwards.
  const int alpha = GetGridAlpha() / 2;
  if (m_pIcons) {
    g_Triangle2D.Begin(m_pIcons, false);
    for (int i = 0; i < GetCellCount(); ++i)
      if (i != m_iSelected && GetCell(i).m_iCount > 0)
        AddIconQuad(GetCell(i), 1.0f, alpha);
    DrawBatch();
  }
  if (m_pDigits) {
    g_Triangle2D.Begin(m_pDigits, false);
    for (int i = 0; i < GetCellCount(); ++i)
      if (i != m_iSelected && GetCell(i).m_iCount > 0)
        AddCountQuads(GetCell(i).m_rect, GetCell(i).m_iCount, alpha);
    DrawBatch();
  }
  // Kept apart from the batches so that hovering works for empty cells and without the textures.
  for (int i = 0; i < GetCellCount(); ++i)
    if (i != m_iSelected && GetCell(i).IsActive())
      GetCell(i).m_bHovered = HitTestScreenRect(g_MousePos.x, g_MousePos.y, GetCell(i).m_rect);
}

void CInventory2::Render(CMyFont*, CMyFont* captionFont, CMyFont* descriptionFont) {
  RenderExtra();
  RenderBackground();
  RenderCells();
  if (m_iSelected < 0 || m_iSelected >= GetCellCount())
    return;
  CCell& selected = GetCell(m_iSelected);
  // Only the grid that has the keys shows its tooltip: the other one's, left open when
  // Tab handed the keys over, would lie under or over it.
  if (IsActive() && selected.m_iCount > 0 && selected.m_pTooltip)
    selected.m_pTooltip->Render(captionFont, descriptionFont);
  // An inactive grid has no highlight to draw, and an empty cell has no icon or count.
  if (!IsActive() && selected.m_iCount == 0)
    return;
  const int alpha = GetGridAlpha();
  if (IsActive() && m_pSelect) {
    CScreenRect highlight = selected.m_rect;
    // Doubles the rectangle about its centre: 40 wide at x 100 becomes 80 wide at x 80, with the
    // middle still at 120.
    highlight.m_fOffsetX -= highlight.m_fWidth / 2;
    highlight.m_fOffsetY -= highlight.m_fHeight / 2;
    highlight.m_fWidth *= 2;
    highlight.m_fHeight *= 2;
    SetZBufferState(false, false);
    DrawScreenRect(m_pSelect, highlight, 128, 128, 128, 128, 0, 0, 1, 1, true, false);
  }
  // Drawn after the highlight so that the icon lies on top of it. In an inactive grid the selected
  // cell gets the same half strength as its neighbours.
  RenderCell(selected, IsActive() ? alpha : alpha / 2, true);
}
