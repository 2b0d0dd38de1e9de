// The teleport glow: vertex alpha from the fader and the distance, the sticking
// unfaded mode, and the quads on pixels (each quad its own fan, so nothing joins
// one level to the next).
#include <gtest/gtest.h>

#include <cmath>

#include "Ostrel_src/CVertexShaderManager.h"
#include "effects/CTeleportGlow.h"
#include "tests/effects/SkyTestSupport.h"

namespace {

class TeleportGlow : public CSkyWorld {
 protected:
  void LoadTeleport() {
    SArgbImage white{8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu)};
    Data("World\\Textures\\white.tga", WriteTga(white, true));
    List("World\\Config\\res.xml", {{"Texture", "teleport", "World\\Textures\\white.tga", {}}});
    ASSERT_TRUE(g_pResManager->LoadList("World\\Config\\res.xml"));
  }
  static int AlphaOf(const CTeleportGlow& glow) { return glow.GetVertex(0).a; }
};

TEST_F(TeleportGlow, AlphaFromTheFaderAndTheDistance) {
  LoadTeleport();
  CTeleportGlow glow(QVec3(0, 0, 0), 20, true, 1000);
  ASSERT_NE(glow.GetTexture(), nullptr);
  glow.Update(0);
  for (int i = 0; i < CTeleportGlow::kVertices; ++i)
    ASSERT_EQ(glow.GetVertex(i).a, 7) << i;
  glow.Render(nullptr, QVec3(950, 0, 0), false);
  EXPECT_EQ(AlphaOf(glow), 3) << "0.95 of the maximum distance";
  glow.Update(0);
  glow.Render(nullptr, QVec3(0, 899, 0), false);
  EXPECT_EQ(AlphaOf(glow), 7) << "full up to 0.9";
  glow.Update(0);
  glow.Render(nullptr, QVec3(0, 0, 1000), false);
  EXPECT_EQ(AlphaOf(glow), 0);

  glow.Update(0);
  glow.RenderUnfaded(nullptr, false);
  EXPECT_FALSE(glow.FadesByDistance());
  glow.Update(0);
  glow.Render(nullptr, QVec3(5000, 0, 0), false);
  EXPECT_EQ(AlphaOf(glow), 7) << "unfaded for good";

  glow.GetFader().FadeOut();
  glow.Update(0.25f);
  EXPECT_EQ(AlphaOf(glow), 3);
  glow.Update(0.3f);
  EXPECT_EQ(AlphaOf(glow), 0);
}

TEST_F(TeleportGlow, QuadsTurnBreatheAndStack) {
  LoadTeleport();
  CTeleportGlow glow(QVec3(100, 200, 300), 20, false, 1000);
  glow.Update(0);
  // At time 0: half side 1.125 x 1.5 x size, unturned, the first quad 2/3 up.
  EXPECT_NEAR(glow.GetVertex(0).position[0], 100 - 33.75f, 1e-3);
  EXPECT_NEAR(glow.GetVertex(0).position[1], 200 + 33.75f, 1e-3);
  EXPECT_NEAR(glow.GetVertex(0).position[2], 300 + 2.0f / 3, 1e-3);
  EXPECT_NEAR(glow.GetVertex(19).position[2], 300 + 10.0f / 3, 1e-3);
  EXPECT_EQ(glow.GetVertex(2).u, 1);
  EXPECT_EQ(glow.GetVertex(2).v, 1);
  // A fifth of a turn later the corner has turned by 72 degrees.
  glow.Update(0.16f);
  const float x = glow.GetVertex(1).position[0] - 100, y = glow.GetVertex(1).position[1] - 200;
  EXPECT_NEAR(std::atan2(y, x), std::atan2(1.0f, 1.0f) + 6.2831853f / 5, 1e-3);
}

// Looking along x at the five levels: clip x = y / 500, clip y = (z - 2) / 2.5.
QMatrix SideView() {
  QMatrix m;
  m._21 = 1.0f / 500;
  m._32 = 0.4f;
  m._42 = -0.8f;
  m._13 = 0.001f;
  m._43 = 0.5f;
  m._44 = 1;
  return m;
}

TEST_F(TeleportGlow, OnPixelsFromAboveAndEdgeOnFromTheSide) {
  LoadTeleport();
  CTeleportGlow glow(QVec3(0, 0, 0), 100, false, 1000);
  glow.Update(0);
  // From above: x and y straight onto the screen, the five quads over each other.
  QMatrix top;
  top._11 = 1.0f / 500;
  top._22 = 1.0f / 500;
  top._33 = 0.001f;
  top._43 = 0.5f;
  top._44 = 1;
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0, 0);
  SetTransformMatrix(&top);
  glow.Render(nullptr, QVec3(0, 0, 0), true);
  std::vector<uint32_t> p = Pixels();
  // Each quad adds white x 7/128; five of them.
  ExpectColour(At(p, 400, 300), 70, 70, 70, "five quads", 6);
  ExpectColour(At(p, 400 + 150, 300), 0, 0, 0, "beyond the half side");

  // From the side every quad is edge-on: one fan over all vertices would show
  // slanted triangles joining the levels.
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0, 0);
  const QMatrix side = SideView();
  SetTransformMatrix(&side);
  glow.Render(nullptr, QVec3(0, 0, 0), true);
  p = Pixels();
  int lit = 0;
  for (uint32_t argb : p)
    lit += (argb & 0xFFFFFF) != 0;
  EXPECT_LT(lit, 800 * 6) << "at most a few pixel rows";

  // A faded-out glow draws nothing.
  glow.GetFader().HideNow();
  glow.Update(0);
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0, 0);
  SetTransformMatrix(&top);
  glow.Render(nullptr, QVec3(0, 0, 0), true);
  ExpectColour(At(Pixels(), 400, 300), 0, 0, 0, "faded out");
}

}  // namespace
