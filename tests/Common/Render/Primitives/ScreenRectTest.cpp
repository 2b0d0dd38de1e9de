// Screen rectangles in the virtual screen at 4:3 and 16:9, and the engine colour scale.
#include "Common/Render/Primitives/ScreenRect.h"

#include <gtest/gtest.h>

#include "Common/Render/Primitives/EngineColor.h"
#include "game/GameServices.h"

namespace {

struct SRectCase {
  bool widescreen;
  float x, y, w, h;  // 640 x 480 layout pixels
  float left, top, width, height;
};

TEST(CScreenRect, LayoutPixelsToVirtualScreen) {
  // Across, a layout pixel is 512 / 640 = 0.8 units at 4:3 and 384 / 640 = 0.6 at 16:9. In the
  // last row, left is 1856 + 160 * 0.6 = 1952.
  const SRectCase cases[] = {
      {false, 0, 0, 640, 480, 1792, 1920, 512, 256},  // fills the screen
      {true, 0, 0, 640, 480, 1856, 1920, 384, 256},   // kept 4:3 and centred
      {false, 320, 240, 64, 48, 2048, 2048, 51.2f, 25.6f},
      {true, 160, 120, 320, 240, 1952, 1984, 192, 128},
  };
  for (const SRectCase& c : cases) {
    SetWidescreen(c.widescreen);
    CScreenRect r;
    r.Init(c.x, c.y, c.w, c.h);
    EXPECT_FLOAT_EQ(r.GetLeft2D(), c.left);
    EXPECT_FLOAT_EQ(r.GetTop2D(), c.top);
    EXPECT_NEAR(r.GetWidth2D(), c.width, 1e-3f);
    EXPECT_NEAR(r.GetHeight2D(), c.height, 1e-3f);
  }
  // The widescreen setting is global, so it is put back for the tests that follow.
  SetWidescreen(false);
}

TEST(CScreenRect, SizeAnchorsAreFractionsOfTheScreen) {
  SetWidescreen(true);
  CScreenRect r;
  r.m_fAnchorX = 0;
  r.m_fAnchorY = 1;
  r.m_fSizeAnchorX = 1;
  r.m_fSizeAnchorY = 0.5f;
  EXPECT_FLOAT_EQ(r.GetLeft2D(), 1792);
  EXPECT_FLOAT_EQ(r.GetTop2D(), 2176);
  // Anchors scale the full 512 x 256 screen, so widescreen does not narrow this width to 384 as it
  // does layout pixels.
  EXPECT_FLOAT_EQ(r.GetWidth2D(), 512);
  EXPECT_FLOAT_EQ(r.GetHeight2D(), 128);
  SetWidescreen(false);
}

TEST(EngineColor, ScaleOf128IsFull) {
  // The scale doubles and then saturates: 127 gives 254, while 128 would give 256 and is held at
  // 255.
  const int in[] = {0, 1, 64, 127, 128, 200, 255};
  const int out[] = {0, 2, 128, 254, 255, 255, 255};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(EngineColorToByte(in[i]), out[i]) << in[i];
  EXPECT_EQ(PackEngineColor(64, 128, 200, 127), 0xFE80FFFFu);  // A 254, R 128, G 255, B 255
  // Grey fills all four bytes, alpha included, so level 0 is also fully transparent.
  EXPECT_EQ(PackEngineGrey(127), 0xFEFEFEFEu);
  EXPECT_EQ(PackEngineGrey(0), 0u);
}

}  // namespace
