// The leaves of the battle menus: textured rectangles that swing about a pivot
// point into place when their menu opens and back out when it closes (CGUILeaf),
// menus of a fixed number of leaves (CGUILeafMenu), and the potion page whose
// leaves carry up to five small counter leaves each (CPotionLeafMenu).
// Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "Common/Render/Primitives/ScreenRect.h"
#include "platform/d3d/PlatMath.h"

class CTexture;

class CGUILeaf {
 public:
  // The pivot in virtual screen units; the leaf lies turned away by `degrees`
  // about it until it appears.
  CGUILeaf(CTexture* texture, const CScreenRect& rect, const QVec3& pivot, float degrees);

  // Swing home in 0.5 s. Ignored while appearing and for a shown leaf that is not
  // disappearing; interrupting a disappearance continues from the current angle.
  void Appear();
  // Swing away in 0.5 s, then hidden. Ignored while disappearing or when not
  // shown; interrupting an appearance continues from the current angle.
  void Disappear();
  void Update(float dt);
  // One quad through the turned corners, when shown, textured and present.
  void Render();

  bool IsShown() const { return m_bShown; }
  bool IsAppearing() const { return m_bAppearing; }
  bool IsDisappearing() const { return m_bDisappearing; }
  void SetPresent(bool present) { m_bPresent = present; }
  bool IsPresent() const { return m_bPresent; }
  void SetColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

  float GetAngle() const { return m_fAngle; }
  float GetProgress() const { return m_fProgress; }
  const uint8_t* GetColour() const { return m_byColour; }
  // Corners top-left, top-right, bottom-right, bottom-left, turned by the angle.
  const QVec3& GetTurnedCorner(int i) const { return m_avTurned[i]; }

 protected:
  // The corners turned by the current angle about the pivot, circular on screen.
  void TurnCorners();

  bool m_bShown = false;
  float m_fProgress = 0;
  float m_fAngle;
  float m_fAwayAngle;
  float m_fHomeAngle = 0;
  QVec3 m_vPivot;
  float m_fAppearTime = 0.5f, m_fAppearElapsed = 0;
  float m_fDisappearTime = 0.5f, m_fDisappearElapsed = 0;
  bool m_bAppearing = false, m_bDisappearing = false;
  CTexture* m_pTexture;
  CScreenRect m_Rect;
  QVec3 m_avCorners[4];
  QVec3 m_avTurned[4];
  bool m_bPresent = true;
  uint8_t m_byColour[4] = {128, 128, 128, 128};
};

class CGUILeafMenu {
 public:
  // Menu states as the battle mode asks them.
  enum { STATE_HIDDEN = 0, STATE_SHOWN = 1, STATE_APPEARING = 2, STATE_DISAPPEARING = 3 };

  explicit CGUILeafMenu(int count);
  ~CGUILeafMenu();
  CGUILeafMenu(const CGUILeafMenu&) = delete;
  CGUILeafMenu& operator=(const CGUILeafMenu&) = delete;

  // Creates (or replaces) the leaf of a slot; an index out of range is ignored.
  void SetLeaf(int index, CTexture* texture, const CScreenRect& rect, const QVec3& pivot, float degrees);
  // Out-of-range indexes and empty slots are ignored or answer false.
  void SetPresent(int index, bool present);
  bool IsLeafPresent(int index) const;
  void SetLeafColour(int index, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

  void Appear();
  void Disappear();
  void Update(float dt);
  void Render();
  // The first leaf answers for the menu (false without one).
  bool IsShown() const;
  bool IsAppearing() const;
  bool IsDisappearing() const;
  // Appearing and disappearing are tested before shown.
  int GetState() const;

  int GetCount() const { return static_cast<int>(m_apLeaves.size()); }
  // The leaf of a slot, or null.
  CGUILeaf* GetLeaf(int index) const;

 private:
  std::vector<CGUILeaf*> m_apLeaves;
};

class CPotionLeafMenu {
 public:
  static constexpr int kLeaves = 4;
  static constexpr int kCounters = 5;

  CPotionLeafMenu();
  ~CPotionLeafMenu();
  CPotionLeafMenu(const CPotionLeafMenu&) = delete;
  CPotionLeafMenu& operator=(const CPotionLeafMenu&) = delete;

  void SetLeaf(int leaf, CTexture* texture, const CScreenRect& rect, const QVec3& pivot, float degrees);
  void SetCounterLeaf(int menu, int counter, CTexture* texture, const CScreenRect& rect, const QVec3& pivot,
                      float degrees);
  void SetCount(int leaf, int count);
  int GetCount(int leaf) const;
  void SetPresent(int leaf, bool present) { m_Main.SetPresent(leaf, present); }
  bool IsLeafPresent(int leaf) const { return m_Main.IsLeafPresent(leaf); }
  // The main leaf and its five counters.
  void SetLeafColour(int leaf, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

  void Appear();
  void Disappear();
  bool IsShown() const { return m_Main.IsShown(); }
  bool IsAppearing() const { return m_Main.IsAppearing(); }
  bool IsDisappearing() const { return m_Main.IsDisappearing(); }
  int GetState() const { return m_Main.GetState(); }
  // A leaf with no potions left goes absent; its first min(count, 5) counters are present.
  void Update(float dt);
  // The main leaves, then the counters of the present leaves 3, 2, 1, 0.
  void Render();

  const CGUILeafMenu& GetMain() const { return m_Main; }
  const CGUILeafMenu& GetCounters(int leaf) const { return *m_apCounters[leaf]; }

 private:
  CGUILeafMenu m_Main{kLeaves};
  std::vector<CGUILeafMenu*> m_apCounters;
  int m_aiCounts[kLeaves] = {};
};
