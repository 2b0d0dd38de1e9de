// The pause backdrop.
#include "game/PauseBackdrop.h"

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"

void DrawPauseBackdrop() {
  // Paired with kAlpha by index: equal neighbours give a flat band, differing ones a gradient.
  // Alpha stays 109 down to 1960.96, falls to 89 by 1976.32, and mirrors that at the bottom.
  static const float kRows[6] = {1920.0f, 1960.96f, 1976.32f, 2119.68f, 2135.04f, 2176.0f};
  static const int kAlpha[6] = {109, 109, 89, 89, 109, 109};
  SetBlendAlpha();
  SetAlphaTest(false, 0);
  SetZBufferState(true, false);
  SetZFunc(1);  // ALWAYS
  g_Triangle2D.BeginColored();
  for (int row = 0; row < 6; ++row) {
    g_Triangle2D.AddColoredVertex(1792.0f, kRows[row], 1.0f, 1, 6, 20, kAlpha[row]);
    g_Triangle2D.AddColoredVertex(2304.0f, kRows[row], 1.0f, 1, 6, 20, kAlpha[row]);
  }
  g_Triangle2D.DrawStrip();
}
