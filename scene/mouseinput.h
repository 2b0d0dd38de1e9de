// Mouse input of the cameras and gesture games. The cursor is reached through a
// cursor source: the system's cursor over the game window by default, or one a
// test installs. CMouseDelta gives a smoothed, window-relative movement with the
// cursor pinned in place; CMouseSpin counts circular gestures around the window
// centre. Main thread only.
#pragma once
#include "platform/win/PlatWindow.h"

// Where the cursor is and how it moves. Screen pixels; the client area's origin
// gives the client coordinates.
class CCursorSource {
 public:
  virtual ~CCursorSource() = default;
  virtual bool GetScreenPos(PLAT_POINT* point) = 0;
  virtual bool SetScreenPos(int x, int y) = 0;
  // The client area's top-left corner in screen pixels.
  virtual PLAT_POINT GetClientOrigin() = 0;
};

// Installs a source (not owned); null returns to the system's cursor over the
// engine's window.
void SetCursorSource(CCursorSource* source);
CCursorSource* GetCursorSource();

// Cursor position in screen or client pixels; (0, 0) when there is no cursor.
PLAT_POINT GetCursorScreenPos();
PLAT_POINT GetCursorClientPos();
void SetCursorScreenPos(int x, int y);
void SetCursorClientPos(int x, int y);

class CMouseDelta {
 public:
  // The instance, made on first use with its anchor at the cursor.
  static CMouseDelta* GetInstance();

  // Anchor at the cursor, deltas 0.
  void Reset();
  // Smooths the movement since the anchor in; puts the cursor back unless paused.
  void Update(float dt);
  float GetX() const { return m_fX; }
  float GetY() const { return m_fY; }
  // The unsmoothed movement of the cursor from the anchor (half a window = 1, up positive).
  float GetRawX() const;
  float GetRawY() const;

  float m_fRate = 1.0f;
  bool m_bPin = true;

 private:
  CMouseDelta();
  float m_fX = 0, m_fY = 0;
  float m_fAnchorX = 0, m_fAnchorY = 0;
};

class CMouseSpin {
 public:
  CMouseSpin() = default;
  ~CMouseSpin() = default;

  // Reads g_MousePos, puts the cursor back at the client centre and adds the turn
  // of the movement direction (clockwise on screen counts negative).
  void Update();
  float GetTurns() const { return m_fTurns; }
  void SetTurns(float turns) { m_fTurns = turns; }

 private:
  float m_fTurns = 0;
  float m_fLastTime = -1.0f;
  float m_fSmoothX = 0, m_fSmoothY = 0;
  float m_fLastDirX = -1000000.0f, m_fLastDirY = 0;
};
