// The per-frame time record of a game mode: the mode advances it once per frame and
// hands it by pointer to the updates of its objects, controllers and menus.
#pragma once

struct CFrameTime {
  float time = 0;  // seconds accumulated by the owner
  float dt = 0;    // this frame's time, clamped to 0..0.1 seconds (GetFrameTime)
};
