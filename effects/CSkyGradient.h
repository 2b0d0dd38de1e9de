// CSkyGradient: the sky behind every outdoor scene, a full-screen vertical gradient
// drawn in 2D before the world: the top colour above, the horizon colour below and
// an 84.48-unit band between them just above the horizon line, which moves with the
// camera's pitch. Drawn at depth 0 (the far end of the reversed depth range), so
// the world covers it. Main thread only.
#pragma once
#include <cstdint>

#include "platform/d3d/PlatMath.h"

class CSkyGradient {
 public:
  struct SColor {
    uint8_t r, g, b, a;
  };
  // One row of the strip: its height on the 2D screen and its colour (0..255).
  struct SRow {
    float y;
    SColor color;
  };
  static constexpr int kMaxRows = 5;
  static constexpr float kBand = 84.48f;

  CSkyGradient() = default;

  void SetColors(const SColor& top, const SColor& horizon);
  const SColor& GetTopColor() const { return m_Top; }
  const SColor& GetHorizonColor() const { return m_Horizon; }

  // The horizon line on the 2D screen for a view direction: 2048 for a level view,
  // 512 lower per quarter turn up. A view with no horizontal part (straight up or
  // down) puts it a quarter turn away, beyond the screen edge.
  static float HorizonY(const QVec3& view);
  // The rows of the strip, top to bottom; returns their count.
  int BuildRows(const QVec3& view, SRow rows[kMaxRows]) const;
  // Draws the strip through the 2D triangle batch; the caller has set the 2D view
  // and the render states.
  void Render(const QVec3& view) const;

 private:
  SColor m_Top{58, 134, 213, 255};
  SColor m_Horizon{127, 229, 247, 255};
};
