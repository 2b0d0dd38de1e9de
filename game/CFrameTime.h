// CFrameTime: the time record a game mode keeps and hands by pointer to the
// per-frame updates of its objects, controllers and menus.
#pragma once

struct CFrameTime {
  float m_fTime = 0.0f;  // seconds, accumulated by the owner
  float m_fDt = 0.0f;    // this frame's time, 0..0.1 s (GetFrameTime)

  // dt = GetFrameTime(), time += dt: the first thing a mode's Update does.
  void Advance();
};
