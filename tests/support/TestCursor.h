// A pointer that stays where the test puts it, over a client area at the screen's
// origin: the offscreen window has no pointer of its own to warp or read.
#pragma once

#include "scene/mouseinput.h"

class CTestCursor : public CCursorSource {
 public:
  bool GetScreenPos(PLAT_POINT* point) override {
    *point = at;
    return true;
  }
  bool SetScreenPos(int x, int y) override {
    at = {x, y};
    return true;
  }
  PLAT_POINT GetClientOrigin() override { return {0, 0}; }

  PLAT_POINT at{0, 0};
};
