// The sprite and triangle batches: what they store, the draws they make, the
// once-per-frame rule and the counts they refuse, and their pixels in the virtual
// screen at 4:3 and 16:9.
#include <gtest/gtest.h>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/OstrelTimer.h"
#include "support/DrawSession.h"

namespace {

using Batches = DrawSessionTest;

uint64_t Draws() { return g_Engine.pDevice->GetCounters().calls[PLAT_OP_DRAWPRIMITIVEUP]; }

// Columns [x0, x1) and rows [y0, y1) hold colour, the pixels around them do not.
void ExpectBox(const std::vector<uint32_t>& p, int x0, int y0, int x1, int y1, uint32_t color) {
  auto at = [&](int x, int y) { return p[y * 800 + x]; };
  EXPECT_EQ(at(x0, y0), color);
  EXPECT_EQ(at(x1 - 1, y1 - 1), color);
  EXPECT_EQ(at((x0 + x1) / 2, (y0 + y1) / 2), color);
  if (x0 > 0) {
    EXPECT_NE(at(x0 - 1, y0), color);
  }
  if (y0 > 0) {
    EXPECT_NE(at(x0, y0 - 1), color);
  }
  if (x1 < 800) {
    EXPECT_NE(at(x1, y1 - 1), color);
  }
  if (y1 < 600) {
    EXPECT_NE(at(x1 - 1, y1), color);
  }
}

TEST_F(Batches, SpriteStripJoinsSpritesWithDegenerateTriangles) {
  DisableAlphaBlend();
  SetZBufferState(false, false);
  CGPSprite sprites(nullptr, 1);
  sprites.Begin();
  const float a[3] = {1792, 1920, 1}, b[3] = {1856, 1984, 1};  // pixels 0..100 x 0..150
  sprites.Rect4fv(a, b, 128, 0, 0, 128);
  EXPECT_EQ(sprites.GetVertexCount(), 4);
  EXPECT_EQ(sprites.GetMaxVertexCount(), 4);
  const float c[3] = {2048, 2048, 1}, d[3] = {2304, 2176, 1};  // pixels 400..800 x 300..600
  sprites.Rect4fv(c, d, 0, 128, 0, 128);
  EXPECT_EQ(sprites.GetVertexCount(), 10);
  const CPrimitiveVertexArray& v = sprites.GetVertices();
  EXPECT_EQ(v[0].u, 0.0f);
  EXPECT_EQ(v[0].v, 0.0f);  // stored as given: corner a samples the top-left
  EXPECT_EQ(v[3].u, 1.0f);
  EXPECT_EQ(v[3].v, 1.0f);
  EXPECT_EQ(v[4].x, v[3].x);  // the previous last vertex repeated
  EXPECT_EQ(v[5].x, c[0]);    // then the next first one
  g_Engine.pDevice->ResetCounters();
  sprites.End(true);
  EXPECT_EQ(Draws(), 1u);  // one strip of 8 triangles
  std::vector<uint32_t> p = Pixels();
  ExpectBox(p, 0, 0, 100, 150, 0xFFFF0000u);
  ExpectBox(p, 400, 300, 800, 600, 0xFF00FF00u);
}

// A batch may be given more sprites than it was made for; the strip then grows
// while a vertex of it is being repeated.
TEST_F(Batches, SpriteBatchGrowsPastItsSize) {
  DisableAlphaBlend();
  SetZBufferState(false, false);
  CGPSprite sprites(nullptr, 1);
  sprites.Begin();
  for (int i = 0; i < 40; ++i) {
    // A 10 x 4 grid of 32-unit squares (50 x 75 pixels), 75 pixels apart across
    // and 150 down.
    const float x = 1792.0f + 48.0f * static_cast<float>(i % 10), y = 1920.0f + 64.0f * static_cast<float>(i / 10);
    const float a[3] = {x, y, 1}, b[3] = {x + 32, y + 32, 1};
    sprites.Rect4fv(a, b, 0, 0, 128, 128);
  }
  ASSERT_EQ(sprites.GetVertexCount(), 40 * 6 - 2);
  const CPrimitiveVertexArray& v = sprites.GetVertices();
  for (int i = 1; i < 40; ++i) {
    const int join = 6 * i - 2;  // the repeated last vertex of sprite i - 1
    EXPECT_EQ(v[join].x, v[join - 1].x) << i;
    EXPECT_EQ(v[join].y, v[join - 1].y) << i;
    EXPECT_EQ(v[join].u, 1.0f) << i;
  }
  sprites.End(true);
  std::vector<uint32_t> p = Pixels();
  ExpectBox(p, 0, 0, 50, 75, 0xFF0000FFu);
  ExpectBox(p, 675, 450, 725, 525, 0xFF0000FFu);  // the 40th sprite
}

TEST_F(Batches, OncePerFrame) {
  CGPSprite sprites(nullptr, 2);
  sprites.Begin();
  sprites.Begin();  // a second begin before End is allowed
  sprites.End(false);
  EXPECT_EXIT(sprites.Begin(), testing::ExitedWithCode(1),
              "CGPSprite.cpp:108> GPSprite can be drawn only once/fram.*e");
  CGPTri3D tris(nullptr, 6, 0);
  tris.Begin();
  tris.End(false);
  EXPECT_EXIT(tris.Begin(), testing::ExitedWithCode(1), "CGPTri3D.cpp:264> GPTri can be drawn only once/frame");
  // The next frame may fill them again.
  ++g_iFrameCounter;
  sprites.Begin();
  tris.Begin();
}

// The console wraps its lines at 80 columns, hence the ".*" inside long messages.
TEST(BatchCounts, TriangleBatchConstructorsRefuseBadCounts) {
  EXPECT_EXIT(CGPTri3D(nullptr, 4, 0), testing::ExitedWithCode(1),
              "CGPTri3D.cpp:58> Mode\\(TRILIST\\):MaxVertexCount must be a.*multiple of 3, this one is:4");
  EXPECT_EXIT(CGPTri3D(nullptr, 2, 1), testing::ExitedWithCode(1),
              "CGPTri3D.cpp:60> Mode\\(TRISTRIP\\):MaxVertexCount must >=3.*, this one is:2");
  EXPECT_EXIT(CGPTri2D(nullptr, 2, 1), testing::ExitedWithCode(1),
              "CGPTri2D.cpp:60> Mode\\(TRISTRIP\\):MaxVertexCount must be .*>=3, this one is:2");
  EXPECT_EXIT(CGPTri3D(nullptr, 6, 2), testing::ExitedWithCode(1), "CGPTri3D.cpp:77> Unsupported Draw Mode");
}

TEST_F(Batches, TriangleBatchCapacityAndDraws) {
  CGPTri3D list(nullptr, 6, 0);
  list.Begin();
  const float p[4] = {0, 0, 0, 1};
  for (int i = 0; i < 7; ++i)
    list.AddVertex(0.25f, 0.25f, p, 128, 128, 128, 128);
  EXPECT_EQ(list.GetVertexCount(), 6);  // the seventh is dropped
  EXPECT_EQ(list.GetVertices()[0].v, 0.75f);
  g_Engine.pDevice->ResetCounters();
  list.End(true);
  EXPECT_EQ(Draws(), 1u);

  ++g_iFrameCounter;
  CGPTri3D strip(nullptr, 6, 1);
  strip.Begin();
  strip.AddVertex(0, 0, p, 128, 128, 128, 128);
  strip.AddVertex(0, 0, p, 128, 128, 128, 128);
  strip.End(true);  // two vertices make no strip: no draw
  CGPTri3D shortList(nullptr, 6, 0);
  shortList.Begin();
  shortList.AddVertex(0, 0, p, 128, 128, 128, 128);
  shortList.AddVertex(0, 0, p, 128, 128, 128, 128);
  shortList.End(true);  // a draw call of zero triangles
  EXPECT_EQ(Draws(), 2u);
}

TEST_F(Batches, GlobalTriangleBatchChecksAndStores) {
  g_Triangle2D.BeginColored();
  EXPECT_EXIT(g_Triangle2D.DrawList(), testing::ExitedWithCode(1), "CTriangle2D.cpp:419> Not enough tri points:0");
  for (int i = 0; i < 4; ++i)
    g_Triangle2D.AddVertex(0.25f, 0.25f, 1800, 1930, 1, 128, 128, 128, 128);
  EXPECT_EQ(g_Triangle2D.GetVertices()[0].v, 0.75f);
  EXPECT_EXIT(g_Triangle2D.DrawList(), testing::ExitedWithCode(1), "CTriangle2D.cpp:419> Not enough tri points:4");
  g_Triangle2D.BeginColored();
  g_Triangle2D.AddColoredVertex(0, 0, 1, 128, 128, 128, 128);
  g_Triangle2D.AddColoredVertex(0, 0, 1, 128, 128, 128, 128);
  EXPECT_EXIT(g_Triangle2D.DrawFan(), testing::ExitedWithCode(1), "CTriangle2D.cpp:457> Not enough tri points:2");
  g_Triangle2D.AddColoredVertex(0, 0, 1, 128, 128, 128, 128);
  g_Engine.pDevice->ResetCounters();
  g_Triangle2D.DrawFan();
  // Adding after a draw without a begin appends to the old vertices.
  g_Triangle2D.AddColoredVertex(0, 0, 1, 128, 128, 128, 128);
  EXPECT_EQ(g_Triangle2D.GetVertices().GetCount(), 4);
  g_Triangle2D.DrawStrip();
  EXPECT_EQ(Draws(), 2u);

  g_Sprite2D.BeginColored();
  for (int i = 0; i < 3; ++i)
    g_Sprite2D.AddColoredPoint(1800, 1930, 1, 128, 128, 128, 128);
  EXPECT_EXIT(g_Sprite2D.Draw(), testing::ExitedWithCode(1), "Sprite2D.cpp:204> Not enough sprite points:3");
  g_Sprite2D.AddColoredPoint(1900, 2000, 1, 128, 128, 128, 128);
  g_Engine.pDevice->ResetCounters();
  g_Sprite2D.Draw();
  EXPECT_EQ(Draws(), 2u);  // one fan per rectangle
}

TEST_F(Batches, SpriteRectTakesItsFirstCornersDepthAndGradient) {
  DisableAlphaBlend();
  // Depth test on: a rectangle at depth 0.5 from (1800, 1930) to (1900, 2000) with
  // B at 0.9 lies at 0.5 all over: a later 0.6 quad passes everywhere, 0.4 nowhere.
  SetZBufferState(true, true);
  SetZFunc(5);  // GREATEREQUAL, the game's reversed depth
  const float a[3] = {1800, 1930, 0.5f}, b[3] = {1900, 2000, 0.9f};
  g_Sprite2D.BeginColored();
  g_Sprite2D.AddColoredRect(a, b, 128, 128, 128, 128);
  g_Sprite2D.Draw();
  const float a2[3] = {1792, 1920, 0.4f}, b2[3] = {2304, 2176, 0.4f};
  g_Sprite2D.BeginColored();
  g_Sprite2D.AddColoredRect(a2, b2, 128, 0, 0, 128);
  g_Sprite2D.Draw();
  std::vector<uint32_t> p = Pixels();
  EXPECT_EQ(At(p, 50, 50), 0xFFFFFFFFu);   // inside, kept
  EXPECT_EQ(At(p, 10, 10), 0xFFFF0000u);   // outside, red
  // Two colours shade from the left edge to the right.
  SetZBufferState(false, false);
  g_Sprite2D.BeginColored();
  g_Sprite2D.AddColoredPoint(1792, 1920, 1, 0, 0, 0, 128);
  g_Sprite2D.AddColoredPoint(2304, 2176, 1, 128, 128, 128, 128);
  g_Sprite2D.Draw();
  p = Pixels();
  EXPECT_LE(At(p, 0, 300) & 0xFF, 1u);
  EXPECT_GE(At(p, 799, 300) & 0xFF, 253u);
  EXPECT_NEAR(static_cast<int>(At(p, 400, 300) & 0xFF), 128, 2);
}

struct SAspectCase {
  bool widescreen;
  int x0, x1;  // columns of a full 640 x 480 layout rectangle on the 800 x 600 back buffer
};

TEST_F(Batches, ScreenRectsAtFourThirdsAndSixteenNinths) {
  DisableAlphaBlend();
  SetZBufferState(false, false);
  for (const SAspectCase& c : {SAspectCase{false, 0, 800}, SAspectCase{true, 100, 700}}) {
    SetWidescreen(c.widescreen);
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0, 0, 0);
    CScreenRect full;
    full.Init(0, 0, 640, 480);
    DrawScreenRect(nullptr, full, 128, 128, 0, 128, 0, 0, 1, 1, false, false);
    ExpectBox(Pixels(), c.x0, 0, c.x1, 600, 0xFFFFFF00u);
    // The lower-right quarter of the layout through the triangle batch.
    CScreenRect quarter;
    quarter.Init(320, 240, 320, 240);
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    DisableAlphaBlend();
    DrawQuadCorners2D(nullptr, quarter.GetLeft2D(), quarter.GetTop2D(), quarter.GetWidth2D(), quarter.GetHeight2D(),
                      0, 0, 128, 128, uv);
    ExpectBox(Pixels(), 400, 300, c.x1, 600, 0xFF0000FFu);
  }
}

TEST_F(Batches, ColourOnlyQuadKeepsAlphaAndDepth) {
  SetZBufferState(true, true);
  SetZFunc(1);  // ALWAYS
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0x7F000000u, 0, 0);
  DrawQuad2D(nullptr, 1792, 1920, 512, 256, 128, 128, 128, 128, 0, 0, 1, 1, true, true);
  // Depth still 0: a quad at depth 0.5 with GREATEREQUAL draws.
  SetZFunc(5);
  SetColorWriteMask(true, true, true, true);
  DrawQuad2D(nullptr, 1792, 1920, 256, 256, 0, 0, 128, 128, 0, 0, 1, 1, false, false);
  std::vector<uint32_t> p = Pixels();
  EXPECT_EQ(At(p, 600, 300), 0x7FFFFFFFu);  // alpha of the clear kept
  EXPECT_EQ(At(p, 100, 300) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(Batches, FlippedAndRotatedQuadsPlaceTheTextureCorners) {
  SetWidescreen(false);
  CScreenRect r;
  r.Init(0, 0, 640, 480);
  // Arrangement 2 mirrors left to right: the top-left corner takes the window's right edge.
  DrawScreenRectFlipped(nullptr, r, 128, 128, 128, 128, 0.25f, 0.0f, 0.5f, 0.5f, 2);
  const CPrimitiveVertexArray& f = g_Triangle2D.GetVertices();
  ASSERT_EQ(f.GetCount(), 6);
  EXPECT_EQ(f[0].x, 1792.0f);
  EXPECT_EQ(f[0].u, 0.75f);
  EXPECT_EQ(f[0].v, 0.0f);  // the window's top row (v stored as 1 - v)
  for (int arrangement : {0, 7}) {
    DrawScreenRectFlipped(nullptr, r, 128, 128, 128, 128, 0.25f, 0.0f, 0.5f, 0.5f, arrangement);
    EXPECT_EQ(g_Triangle2D.GetVertices()[0].u, 0.25f) << arrangement;
  }
  // A quarter turn puts the texture's top-left at the rectangle's bottom-left and
  // its top-right at the top-left.
  DrawScreenRectRotated(nullptr, r, 1.5707964f, 128, 128, 128, 128, 0, 0, 1, 1, false);
  const CPrimitiveVertexArray& t = g_Triangle2D.GetVertices();
  ASSERT_EQ(t.GetCount(), 6);
  EXPECT_NEAR(t[0].x, 1792, 1e-3);  // texture (0, top)
  EXPECT_NEAR(t[0].y, 2176, 1e-3);
  EXPECT_EQ(t[0].u, 0.0f);
  EXPECT_NEAR(t[1].x, 1792, 1e-3);  // texture (1, top)
  EXPECT_NEAR(t[1].y, 1920, 1e-3);
  EXPECT_EQ(t[1].u, 1.0f);
}

}  // namespace
