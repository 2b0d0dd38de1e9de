// Item grids: the on-screen picture of one inventory, a honeycomb of hexagonal
// cells over a background picture. Each cell shows an item icon and, from two up,
// the count; one cell is selected, its tooltip opens after a pause, and the
// selection moves with the arrow keys of the "Inventory" key set or follows the
// mouse on a frame it moves in (a pointer at rest leaves the keys theirs). A grid
// holds its own copy of the inventory: it is filled from the record (LoadFrom) and
// written back (SaveTo) by its owner. CLunaInventory and CNPCInventory are the two
// kinds. Main thread only.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Common/Debug/VarManager/CActivator.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "game/CFader.h"
#include "game/MousePointer.h"

class CInventoryData;
class CItemTooltip;
class CMyFont;
class CSoundRes;
class CTexture;

// What the grids read of the keyboard in one frame: the "Inventory" actions that
// went down. Tests install a scripted set; null returns to the keyboard.
struct SInventoryKeys {
  bool right = false, left = false, up = false, down = false;
};
void SetInventoryKeysOverride(const SInventoryKeys* keys);
SInventoryKeys PollInventoryKeys();

class CInventory2 : public CActivator {
 public:
  static constexpr float CELL_SIZE = 0.14583334f;
  // Directions: 0 right, 1 down-right, 2 down-left, 3 left, 4 up-left, 5 up-right.
  enum EDirection { DIR_RIGHT = 0, DIR_DOWN_RIGHT, DIR_DOWN_LEFT, DIR_LEFT, DIR_UP_LEFT, DIR_UP_RIGHT };

  class CCell : public CActivator {
   public:
    CCell();
    ~CCell() override;
    // Fatal when the cell still counts an item; builds a new tooltip from the
    // item's caption and description.
    void SetItem(const char* name, int side, CMyFont* font);

    CScreenRect m_rect;
    bool m_bHovered = false;
    int m_iCount = 0;
    std::string m_name;
    std::unique_ptr<CItemTooltip> m_pTooltip;
  };

  CInventory2(int columns, int rows, int selected, int cellCount, const char* background, int tooltipSide);
  ~CInventory2() override;

  // On activation the selected cell's tooltip starts its delay again.
  void SetActive(bool active) override;
  // Fills the cell map and places the cursor.
  virtual void BuildLayout() = 0;
  // Every cell i takes slot i of the record; fatal when the record is smaller.
  virtual void LoadFrom(const CInventoryData& record, CMyFont* font);
  virtual void RenderBackground();
  virtual void RenderCells();
  virtual void RenderExtra() {}
  // A moving pointer, then keys, the selected tooltip and the fader.
  virtual void Update(float dt);
  // Background, cells, the selected cell's tooltip and the selected cell on top.
  virtual void Render(CMyFont* context, CMyFont* captionFont, CMyFont* descriptionFont);
  // To the cell holding the item (any count), else the first active empty cell;
  // otherwise the item is dropped.
  virtual void AddItem(const char* name, CMyFont* font, int count);
  // Slot i gets cell i; fatal when the record is smaller. Refreshes the quest log.
  virtual void SaveTo(CInventoryData& record);
  virtual CInventoryData* GetData() = 0;

  // An active cell is empty or holds the item.
  bool HasRoomFor(const char* name) const;
  const char* GetSelectedName() const;
  int GetSelectedCount() const;
  void TakeFromSelected(int n);
  void RestartSelectedTooltip();
  // The first hovered cell becomes selected; false when none is hovered.
  bool TakeHoveredCell();
  // Whether the pointer moved in the frame of the last Update (the hover flags then
  // show where it is now). Only a moving pointer takes a selection or a grid.
  bool HasPointerMoved() const { return m_bPointerMoved; }
  // One step in a direction 0..5 (see the table in the source); larger ones are ignored.
  void Move(int direction);
  // The cursor to the first cell of the map, rows from the top; fatal when empty.
  void FindFirstCell();
  void FadeIn() { m_fader.FadeIn(); }
  void FadeOut() { m_fader.FadeOut(); }
  void SetShownNow(bool shown);

  int GetCursorColumn() const { return m_iCursorColumn; }
  int GetCursorRow() const { return m_iCursorRow; }
  int GetSelected() const { return m_iSelected; }
  int GetCellAt(int column, int row) const;
  int GetCellCount() const { return static_cast<int>(m_cells.size()); }
  CCell& GetCell(int i) { return m_cells[static_cast<size_t>(i)]; }
  const CCell& GetCell(int i) const { return m_cells[static_cast<size_t>(i)]; }
  const CScreenRect& GetBackgroundRect() const { return m_background; }
  // Background alpha on the 0..128 scale: trunc(fader x 127).
  int GetGridAlpha() const;
  int GetTooltipSide() const { return m_iTooltipSide; }

 protected:
  // Builds the layout, places the cells and loads the record: what every grid's
  // constructor does once the derived part exists.
  void Init(CMyFont* font);
  // Cell squares of CELL_SIZE in honeycomb rows from the cell origin.
  void PlaceCells();
  void SetCellAt(int column, int row, int cell);
  // Icon, count digits, and the hover flag from the mouse.
  void RenderCell(CCell& cell, int alpha, bool hoverTest);
  // Draws the cell's icon scaled about its centre, with alpha blending or with the
  // blend states left as they are.
  void DrawIcon(const CCell& cell, float scale, int alpha, bool blend = true) const;
  // The icon's quad into the 2D triangle batch begun with the icon atlas.
  void AddIconQuad(const CCell& cell, float scale, int alpha) const;
  void Select(int cell, bool withSound);
  // The hover flags of the active cells from where the pointer is now.
  void RefreshHover();
  CTexture* FindTexture(const char* name) const;

  int m_iCursorColumn = 0;
  int m_iCursorRow = 0;
  std::vector<int> m_map;
  int m_iColumns;
  int m_iRows;
  std::vector<CCell> m_cells;
  int m_iSelected;
  CTexture* m_pBackgroundTex = nullptr;
  CTexture* m_pDigits = nullptr;
  CTexture* m_pIcons = nullptr;
  CTexture* m_pSelect = nullptr;
  bool m_bKeyHold = false;
  CScreenRect m_background;
  CScreenRect m_origin;
  int m_iTooltipSide;
  CFader m_fader{1.5f};
  CSoundRes* m_pMoveSound = nullptr;
  CMyFont* m_pFont = nullptr;
  // Watched from the grid's making, that is from the screen's opening.
  CPointerMotion m_Pointer;
  bool m_bPointerMoved = false;
};

// The count as "gui-num" digits at the cell's lower right (nothing below 2).
void DrawCellCount(CTexture* digits, const CScreenRect& rect, int count, int alpha);
