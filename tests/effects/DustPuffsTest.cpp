// The dust puffs: the ten-puff limit, the advance (alpha, size, rise, facing the
// eye), removal in the update after 0.9 s, the texture chosen at spawn, the fatal
// missing texture, and puffs on pixels: textured, blended, hidden behind nearer
// depth but writing none.
#include <gtest/gtest.h>

#include <cmath>

#include "Common/Render/Primitives/RenderStates.h"
#include "effects/CDustPuffs.h"
#include "resources/qwresource.h"
#include "tests/effects/SmallFxTestSupport.h"

namespace {

class DustPuffs : public CSmallFxWorld {
 protected:
  // Pixel column of world x and row of world z under the side view.
  static int Column2(float x) { return static_cast<int>((x / 100 + 1) / 2 * 800); }
  static int RowZ(float z) { return static_cast<int>((1 - z / 100) / 2 * 600); }
  // "pyl" white, "pyl3" a distinct texture, both listed under their names.
  void LoadPuffTextures(bool withPyl3 = true) {
    SArgbImage white{4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu)};
    SArgbImage green{4, 4, std::vector<uint32_t>(16, 0xFF00FF00u)};
    Data("World\\Textures\\pyl.tga", WriteTga(white, true));
    Data("World\\Textures\\pyl3.tga", WriteTga(green, true));
    std::vector<SResEntry> entries = {{"Texture", "pyl", "World\\Textures\\pyl.tga", {}}};
    if (withPyl3)
      entries.push_back({"Texture", "pyl3", "World\\Textures\\pyl3.tga", {}});
    List("World\\Config\\dust.xml", entries);
    ASSERT_TRUE(g_pResManager->LoadList("World\\Config\\dust.xml"));
  }
};

TEST_F(DustPuffs, AtMostTenAndGoneInTheUpdateAfterTheirTime) {
  LoadPuffTextures();
  CDustPuffs dust;
  for (int i = 0; i < 11; ++i)
    dust.Spawn(QVec3(static_cast<float>(i), 0, 0));
  ASSERT_EQ(dust.GetCount(), 10);
  EXPECT_EQ(dust.GetPuff(9).position.x, 9.0f);  // the eleventh was ignored
  const CDustPuffs::SPuff& first = dust.GetPuff(0);
  EXPECT_EQ(first.corners[0].r, 108);
  EXPECT_EQ(first.corners[0].g, 75);
  EXPECT_EQ(first.corners[0].b, 29);
  EXPECT_EQ(first.corners[0].a, 128);
  EXPECT_EQ(first.time, 0.0f);
  // Nine updates of 0.1 s bring the time to 0.9: still there, full size, alpha 0.
  for (int i = 0; i < 9; ++i)
    dust.Update(0.1f, QVec3(0, -100, 0));
  ASSERT_EQ(dust.GetCount(), 10);
  const CDustPuffs::SPuff& old = dust.GetPuff(0);
  EXPECT_EQ(old.corners[0].a, 0);
  EXPECT_NEAR(old.corners[0].x - old.corners[1].x, 2 * (17.7165f / 2 + 5.9055f), 1e-3f);
  // A spawn now is allowed again only after the old ones go.
  dust.Spawn(QVec3(50, 0, 0));
  EXPECT_EQ(dust.GetCount(), 10);
  dust.Update(0.1f, QVec3(0, -100, 0));
  EXPECT_EQ(dust.GetCount(), 0);
}

TEST_F(DustPuffs, AdvanceSwellsRisesFadesAndFacesTheEye) {
  const struct {
    float time;
    int alpha;
    float half, rise;
  } cases[] = {
      {0, 64, 5.9055f, 0},
      {0.45f, 45, (1 - std::cos(0.7853982f)) * 8.85825f + 5.9055f, 11.811f * std::sin(0.7853982f)},
      {0.9f, 0, 14.76375f, 11.811f},
  };
  for (const auto& c : cases) {
    CDustPuffs::SPuff puff;
    puff.position = QVec3(10, 20, 5);
    // Eye along -y: D = (0, 1, 0), R = (-1, 0, 0).
    CDustPuffs::Advance(puff, c.time, QVec3(10, -80, 300));
    for (const auto& v : puff.corners) {
      EXPECT_EQ(v.a, c.alpha) << c.time;
      EXPECT_EQ(v.w, 1.0f);
      EXPECT_NEAR(v.y, 20, 1e-4f);
    }
    const float zc = 5 + c.rise;
    const float expect[4][2] = {{10 + c.half, zc + c.half}, {10 - c.half, zc + c.half},
                                {10 + c.half, zc - c.half}, {10 - c.half, zc - c.half}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(puff.corners[i].x, expect[i][0], 1e-3f) << c.time << " corner " << i;
      EXPECT_NEAR(puff.corners[i].z, expect[i][1], 1e-3f) << c.time << " corner " << i;
    }
  }
  // The eye to the side turns the square: it now spans y.
  CDustPuffs::SPuff puff;
  puff.position = QVec3(0, 0, 0);
  CDustPuffs::Advance(puff, 0, QVec3(-50, 0, 0));
  EXPECT_NEAR(puff.corners[0].x, 0, 1e-4f);
  EXPECT_NEAR(puff.corners[0].y, -5.9055f, 1e-4f);
  EXPECT_NEAR(puff.corners[1].y, 5.9055f, 1e-4f);
}

TEST_F(DustPuffs, TextureChosenAtSpawn) {
  LoadPuffTextures();
  CDustPuffs dust;
  CTexture* pyl = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "pyl")->m_pTexture;
  CTexture* pyl3 = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "pyl3")->m_pTexture;
  const CTexture* slots[4] = {pyl, pyl, pyl3, pyl};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(dust.GetSlotTexture(i), slots[i]) << i;
  EXPECT_EQ(dust.GetCurrentTexture(), pyl);
  dust.Spawn(QVec3(0, 0, 0));
  dust.SelectTexture(2);
  dust.Spawn(QVec3(0, 0, 0));
  dust.SelectTexture(7);  // ignored
  dust.Spawn(QVec3(0, 0, 0));
  EXPECT_EQ(dust.GetPuff(0).texture, pyl);
  EXPECT_EQ(dust.GetPuff(1).texture, pyl3);
  EXPECT_EQ(dust.GetPuff(2).texture, pyl3);
}

TEST_F(DustPuffs, MissingTextureIsFatal) {
  LoadPuffTextures(false);
  EXPECT_EXIT(CDustPuffs(), testing::ExitedWithCode(1), ConsoleTextPattern("Failed to load texture pyl3"));
}

TEST_F(DustPuffs, OnPixelsBlendedAndDepthTestedWithoutWrites) {
  LoadPuffTextures();
  CDustPuffs dust;
  // A view from the side: clip x = x / 100, clip y = z / 100, depth from y.
  QMatrix side;
  side._11 = 1.0f / 100;
  side._32 = 1.0f / 100;  // z up the screen
  side._23 = -0.001f;     // nearer (smaller y) is deeper in the reversed range
  side._43 = 0.5f;
  side._44 = 1;
  dust.Spawn(QVec3(-40, 0, 0));
  dust.SelectTexture(2);
  dust.Spawn(QVec3(40, 0, 0));
  dust.Update(0, QVec3(0, -500, 0));
  Clear(0xFF000000u);
  g_Engine.pDevice->ResetCounters();
  dust.ToggleFrame(side);
  auto p = Pixels();
  // Alpha 64 of 128: half of (216, 150, 58) over black; the "pyl3" one green only.
  const uint32_t left = At(p, Column2(-40), RowZ(2)), right = At(p, Column2(40), RowZ(2));
  ExpectColour(left, 108, 75, 29, "pyl puff", 4);
  ExpectColour(right, 0, 75, 0, "pyl3 puff", 4);
  ExpectColour(At(p, Column2(0), RowZ(2)), 0, 0, 0, "between the puffs");
  EXPECT_EQ(g_Engine.pDevice->GetCounters().calls[PLAT_OP_DRAWPRIMITIVEUP], 2u);  // one batch per texture run
  // Depth: a depth buffer filled nearer than the puffs hides them; they write none,
  // so drawing them twice over a cleared buffer doubles the blend.
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  dust.ToggleFrame(side);
  p = Pixels();
  ExpectColour(At(p, Column2(-40), RowZ(2)), 0, 0, 0, "behind nearer depth");
  Clear(0xFF000000u);
  dust.ToggleFrame(side);
  dust.ToggleFrame(side);
  p = Pixels();
  ExpectColour(At(p, Column2(-40), RowZ(2)), 162, 112, 43, "drawn twice", 5);
}

}  // namespace
