// The pieces every menu page is built from: the layout readers that turn the
// layout elements of the menu file (UV, PosX, PosY) into screen rectangles and
// texture windows, CMenuItem (one selectable picture with a highlight animation
// and mouse hit test), and CSubMenu / CBetterSubMenu (one page with its item list,
// keyboard and mouse navigation and the result protocol of the main menu).
//
// Results of a page: -1 stay, 0..9 show that main-menu page, -2 a mode switch has
// been started. Main thread only.
#pragma once
#include <string>

#include "Common/Debug/VarManager/CActivator.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "Ostrel_src/CObjectList.h"
#include "game/CFrameTime.h"
#include "game/MousePointer.h"

class CXMLTag;
class CTexture;
class CMyFont;
class CMenuSound;

// A screen rectangle and the texture window drawn into it.
struct CGuiLayout {
  CScreenRect rect;
  float u = 0, v = 0, du = 1, dv = 1;
};

// "start" 0, "center" 1, "end" 2 (any letter case); 0 for anything else.
int ParseLayoutWord(const char* text);
// u = StartU / W, v = StartV / H, du = Wd / W, dv = Ht / H (Wd, Ht default W, H).
void ReadUVWindow(const CXMLTag* uv, float width, float height, float out[4]);
// Size U2X x Wd / 384 by V2Y x Ht / 384, hung on the screen by BindToScreen and
// Align of PosX and PosY at their Offset / 384.
CScreenRect ReadScreenRect(const CXMLTag* uv, const CXMLTag* posX, const CXMLTag* posY, float width, float height);
// The layout of an element with the children "UV", "PosX" and "PosY". A missing
// child is fatal, naming the element's ID and the menu file being read.
CGuiLayout ReadGuiLayout(const CXMLTag* element, float width, float height);
// The first child whose "ID" equals the ID without regard to case, or null.
CXMLTag* FindMenuElementById(const CXMLTag* element, const char* id);
// The menu file the readers name in their fatal errors (set while a menu file is read).
void SetMenuFileName(const char* name);
const char* GetMenuFileName();
// The texture of a Texture resource, or null.
CTexture* FindMenuTexture(const char* name);

class CMenuItem : public CActivator {
 public:
  // An item element with reference texture size 512 x 128.
  explicit CMenuItem(const CXMLTag* element);
  CMenuItem(const char* mainTexture, const char* selectedTexture, const char* id, const CScreenRect& rect, float u,
            float v, float du, float dv);
  ~CMenuItem() override = default;

  virtual void Update(const CFrameTime* frame);
  // Draws the item and returns whether the mouse is over it.
  virtual bool Render(CMyFont* font);
  virtual const char* GetId() const { return m_strId.c_str(); }
  virtual void ResetAnimation() { m_fTime = 0; }
  virtual bool IsSelected() const { return m_bSelected; }
  virtual void Select();
  virtual void Deselect();
  virtual CTexture* GetMainTexture() const { return m_pMainTexture; }
  virtual CTexture* GetSelectedTexture() const { return m_pSelectedTexture; }

  enum EState { STATE_IDLE, STATE_FADE_IN, STATE_PULSE, STATE_FADE_OUT };
  EState GetState() const { return m_eState; }
  float GetHighlight() const { return m_fHighlight; }
  float GetTime() const { return m_fTime; }
  bool IsHovered() const { return m_bHover; }

  CGuiLayout m_Layout;

 protected:
  void SetHovered(bool hover) { m_bHover = hover; }

 private:
  void StateIdle(float dt);
  void StateFadeIn(float dt);
  void StatePulse(float dt);
  void StateFadeOut(float dt);
  void Init();

  CTexture* m_pMainTexture = nullptr;
  CTexture* m_pSelectedTexture = nullptr;
  float m_fTime = 0;
  std::string m_strId;
  float m_fHighlight = 0.7f;
  bool m_bPulseUp = true;
  EState m_eState = STATE_IDLE;
  bool m_bSelected = false;
  bool m_bHover = false;
};

// Set by pages that draw their own arrow buttons; read and cleared by Navigate.
extern bool g_bMenuLeftClicked;
extern bool g_bMenuRightClicked;

class CSubMenu {
 public:
  using ItemList = CObjectList<CMenuItem>;
  using Node = ItemList::Node;

  // ID ("Unknown" when missing) and header texture ("Texture") of the element; no items.
  CSubMenu(const CXMLTag* element, CMenuSound* sounds);
  virtual ~CSubMenu();
  CSubMenu(const CSubMenu&) = delete;
  CSubMenu& operator=(const CSubMenu&) = delete;

  virtual Node* GetSelected() const;
  virtual Node* GetPrevious(Node* node) const;
  virtual Node* GetNext(Node* node) const;
  virtual Node* FindById(const char* id) const;
  virtual void ResetSelection();
  virtual int OnAccept() = 0;
  virtual int OnBack() = 0;
  virtual void Navigate();
  virtual int Update(const CFrameTime* frame);
  virtual void Render(CMyFont* font);
  virtual const char* GetId() const { return m_strId.c_str(); }
  virtual const char* GetSelectedId() const;
  virtual void SelectById(const char* id);
  // 2..4 show the "goback" footer hint.
  virtual int GetHintType() = 0;

  void SelectPrevious();
  void SelectNext();
  // The page comes on screen: the pointer where it rests now has not moved, so it
  // takes no selection from the keys until it moves.
  void WatchPointerFromHere() { m_Pointer = CPointerMotion(); }
  ItemList& GetItems() { return m_Items; }
  CTexture* GetHeaderTexture() const { return m_pHeaderTexture; }

 protected:
  // Accept convention of the pages: the selected item is active, and Select went
  // down or the left button went down over it.
  bool IsSelectedItemChosen() const;
  void PlayMove();

  std::string m_strId;
  CTexture* m_pHeaderTexture = nullptr;
  ItemList m_Items;
  CMenuSound* m_pSounds;
  CPointerMotion m_Pointer;
};

class CBetterSubMenu : public CSubMenu {
 public:
  // Also reads the header layout from the element's "Header" (512 x 128).
  CBetterSubMenu(const CXMLTag* element, CMenuSound* sounds);
  ~CBetterSubMenu() override = default;

  CGuiLayout m_Header;
};

// Items side by side, 10 layout pixels apart, centred on their anchor in list order.
void ArrangeItemsInRow(CSubMenu* menu);

// Page arrows (the character and picture galleries): whether the left mouse button
// went down this frame over the item, and each arrow selected while its Menu key
// (Left or Right) is held or it is clicked.
bool IsMenuItemClicked(CMenuItem* item);
void HighlightPageArrows(CMenuItem* left, CMenuItem* right);
