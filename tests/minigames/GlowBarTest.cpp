// The glow bar: its rectangles for left- and right-anchored bars, the light show's
// phases and alphas as the value reaches full and leaves it, the glow switch, and
// the bar drawn at the right screen edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "combat/CombatGUITestSupport.h"
#include "minigames/common/CEnergyBar.h"
#include "minigames/common/CGlowBar.h"
#include "world/CGauge.h"

namespace {

class GlowBar : public CombatGUIWorld {
 protected:
  void LoadAll() {
    LoadTextures({{"bar", {0xFFFF0000u, 0xFFFF0000u}},
                  {"border", {0xFF0000FFu, 0xFF0000FFu}},
                  {"white_tex", {0xFFFFFFFFu, 0xFFFFFFFFu}},
                  {"stars_tex", {0xFFFFFF00u, 0xFFFFFF00u}},
                  {"bar_glow_tex", {0xFF00FF00u, 0xFF00FF00u}},
                  {"clear", {0x00000000u, 0x00000000u}}});
  }
  static void Run(CGlowBar& bar, float value, float seconds, float dt = 0.05f) {
    for (float t = 0; t < seconds - 1e-4f; t += dt)
      bar.Update(dt, value);
  }
};

TEST_F(GlowBar, RectanglesOfLeftAndRightAnchoredBars) {
  LoadAll();
  CGlowBar left(Texture("bar"), Texture("border"), true);
  EXPECT_FLOAT_EQ(left.GetGauge().GetOuterRect().m_fWidth, 0) << "zero until sized";
  left.SetSize(256, 25.6f);
  left.SetPosition(QVec3(128, 64, 7));
  const CScreenRect& outer = left.GetGauge().GetOuterRect();
  EXPECT_FLOAT_EQ(outer.m_fAnchorX, 0);
  EXPECT_FLOAT_EQ(outer.m_fOffsetX, 0.5f);
  EXPECT_FLOAT_EQ(outer.m_fOffsetY, 0.25f);
  EXPECT_FLOAT_EQ(outer.m_fWidth, 1);
  EXPECT_FLOAT_EQ(outer.m_fHeight, 0.1f);
  EXPECT_FLOAT_EQ(left.GetPosition().z, 7);
  // The glow swells 28 units past the anchored end, 22 past the far one, 22 above and 30 below.
  const CScreenRect& inner = left.GetGlow().GetBarRect();
  const CScreenRect& end = left.GetGlow().GetGlowEndRect();
  EXPECT_NEAR((inner.m_fOffsetX - end.m_fOffsetX) * 256, 28, 1e-3f);
  EXPECT_NEAR((end.m_fOffsetX + end.m_fWidth - inner.m_fOffsetX - inner.m_fWidth) * 256, 22, 1e-3f);
  EXPECT_NEAR((inner.m_fOffsetY - end.m_fOffsetY) * 256, 22, 1e-3f);
  EXPECT_NEAR((end.m_fOffsetY + end.m_fHeight - inner.m_fOffsetY - inner.m_fHeight) * 256, 30, 1e-3f);

  CGlowBar right(Texture("bar"), Texture("border"), false);
  right.SetSize(100, 20);
  right.SetPosition(QVec3(720, 30, 0));
  const CScreenRect& r = right.GetGauge().GetOuterRect();
  EXPECT_FLOAT_EQ(r.m_fAnchorX, 1);
  EXPECT_FLOAT_EQ(r.m_fOffsetX, 0) << "x = 720 ends on the right edge";
  EXPECT_FLOAT_EQ(r.m_fWidth, -100.0f / 256);
  const CScreenRect& ri = right.GetGlow().GetBarRect();
  const CScreenRect& re = right.GetGlow().GetGlowEndRect();
  EXPECT_NEAR((re.m_fOffsetX - ri.m_fOffsetX) * 256, 28, 1e-3f) << "28 to the right";
  EXPECT_NEAR((ri.m_fOffsetX + ri.m_fWidth - re.m_fOffsetX - re.m_fWidth) * 256, 22, 1e-3f) << "22 to the left";

  // The side flag alone moves nothing; the next SetPosition does.
  right.SetLeftAligned(true);
  EXPECT_FLOAT_EQ(right.GetGauge().GetOuterRect().m_fAnchorX, 1);
  right.SetPosition(QVec3(720, 30, 0));
  EXPECT_FLOAT_EQ(right.GetGauge().GetOuterRect().m_fAnchorX, 0);
}

TEST_F(GlowBar, LightShowRunsWhenTheValueIsFull) {
  LoadAll();
  CGlowBar bar(Texture("bar"), Texture("border"), true);
  bar.SetSize(100, 20);
  bar.SetPosition(QVec3(10, 10, 0));
  bar.EnableGlow(true);
  const CGlowBarEffect& glow = bar.GetGlow();
  EXPECT_TRUE(glow.IsReady());
  bar.Update(0.05f, 0.998f);
  EXPECT_EQ(glow.GetPhase(), 0) << "0.998 is not full";
  EXPECT_FLOAT_EQ(bar.GetGauge().GetFill(), 0.998f);
  bar.Update(0, 0.9991f);
  EXPECT_EQ(glow.GetPhase(), 1) << "0.9991 counts as full";
  Run(bar, 1, 0.15f, 0.15f);
  EXPECT_EQ(glow.GetWhiteAlpha(), 64);
  EXPECT_EQ(glow.GetGlowAlpha(), 128) << "the swell's middle";
  Run(bar, 1, 0.15f, 0.15f);
  EXPECT_EQ(glow.GetPhase(), 2);
  EXPECT_EQ(glow.GetStarAlpha(), 128);
  EXPECT_EQ(glow.GetGlowAlpha(), 0) << "the swell ends with the appear phase";
  EXPECT_FLOAT_EQ(glow.GetGlowRect().m_fWidth, glow.GetGlowEndRect().m_fWidth);
  Run(bar, 1, 0.3f, 0.15f);
  EXPECT_EQ(glow.GetPhase(), 3);
  EXPECT_EQ(glow.GetWhiteAlpha(), 0);
  Run(bar, 1, 5, 0.25f);
  EXPECT_EQ(glow.GetPhase(), 3) << "holds while full";
  EXPECT_GE(glow.GetScroll1(), -1);
  EXPECT_LE(glow.GetScroll1(), 1);
  EXPECT_GE(glow.GetScroll2(), 0);
  EXPECT_LE(glow.GetScroll2(), 1);
  bar.SetGlowFadeTime(1.0f);
  bar.Update(0.5f, 0.5f);
  EXPECT_EQ(glow.GetPhase(), 4);
  EXPECT_EQ(glow.GetStarAlpha(), 64);
  bar.Update(0.25f, 1);  // full again during the fade: no new show yet
  bar.Update(0.25f, 1);
  EXPECT_EQ(glow.GetPhase(), 0);
  bar.Update(0.01f, 1);
  EXPECT_EQ(glow.GetPhase(), 1);
}

TEST_F(GlowBar, SwitchingTheGlowOffLetsARunningShowFinish) {
  LoadAll();
  CGlowBar plain(Texture("bar"), Texture("border"), true);
  Run(plain, 1, 1);
  EXPECT_EQ(plain.GetGlow().GetPhase(), 0) << "glow off: a plain gauge";

  CGlowBar bar(Texture("bar"), Texture("border"), true);
  bar.EnableGlow(true);
  bar.Update(0.1f, 1);
  bar.EnableGlow(false);
  Run(bar, 0.2f, 1, 0.1f);
  EXPECT_EQ(bar.GetGlow().GetPhase(), 3) << "runs through its timed phases and holds";
  bar.EnableGlow(true);
  bar.Update(0.1f, 0.2f);
  EXPECT_EQ(bar.GetGlow().GetPhase(), 4);
}

// Fullness is tested only when idle or holding: a value that drops while the show
// comes up lets it run on into the hold and fade from there.
TEST_F(GlowBar, ADropWhileComingUpRunsOnIntoTheHold) {
  LoadAll();
  CGlowBar bar(Texture("bar"), Texture("border"), true);
  bar.EnableGlow(true);
  bar.Update(0.1f, 1);
  std::vector<int> phases;
  for (int frame = 0; frame < 20; ++frame) {
    bar.Update(0.1f, 0.4f);
    if (phases.empty() || phases.back() != bar.GetGlow().GetPhase())
      phases.push_back(bar.GetGlow().GetPhase());
  }
  EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 4, 0}));
}

// The show on pixels over a clear border: the glow quad swells out past the bar
// at full strength half-way through the appear phase and is gone at its end; the
// star layers then cover the bar.
TEST_F(GlowBar, FlashStarsAndSwellOnPixels) {
  LoadAll();
  CGlowBar bar(Texture("bar"), Texture("clear"), true);
  bar.SetSize(200, 40);
  bar.SetPosition(QVec3(100, 200, 0));
  bar.EnableGlow(true);
  const CScreenRect& inner = bar.GetGlow().GetBarRect();
  const float left = inner.GetLeft2D(), top = inner.GetTop2D();
  const float midX = left + inner.GetWidth2D() / 2, midY = top + inner.GetHeight2D() / 2;
  // 7 layout units left of the fill area: inside the glow half-way through its swell.
  const float outsideX = left - 7.0f / 256 / (8.0f / 3) * 512;
  auto green = [](uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); };
  auto red = [](uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); };

  bar.Update(0, 0.5f);
  Clear();
  bar.Draw();
  std::vector<uint32_t> p = Pixels();
  const uint32_t plain = AtVirtual(p, left + inner.GetWidth2D() / 4, midY);
  EXPECT_GT(red(plain), 60) << std::hex << plain;
  EXPECT_TRUE(Near(AtVirtual(p, outsideX, midY), kBackground));

  bar.Update(0, 1);  // full: the show starts
  bar.Update(0.15f, 1);
  Clear();
  bar.Draw();
  p = Pixels();
  EXPECT_TRUE(Near(AtVirtual(p, outsideX, midY), 0xFF00FF00u)) << std::hex << AtVirtual(p, outsideX, midY);
  EXPECT_TRUE(Near(AtVirtual(p, midX, midY), 0xFF00FF00u)) << "the glow over the bar";

  bar.Update(0.15f, 1);  // phase 2: stars at full, the swell over
  bar.Update(0.15f, 1);  // white half gone
  Clear();
  bar.Draw();
  p = Pixels();
  EXPECT_TRUE(Near(AtVirtual(p, outsideX, midY), kBackground));
  const uint32_t stars = AtVirtual(p, midX, midY);
  EXPECT_GT(red(stars), 240) << std::hex << stars;
  EXPECT_GT(green(stars), 240) << std::hex << stars;
  EXPECT_LT(static_cast<int>(stars & 0xFF), 40) << std::hex << stars;
}

TEST_F(GlowBar, EnergyBarIsAPlainGaugeBesideItsIcon) {
  LoadTextures({{"lightning", {0xFFFFFF00u, 0xFFFFFF00u}},
                {"energy_border", {0x00000000u, 0x00000000u}},
                {"energy_bar", {0xFFFF0000u, 0xFFFF0000u}},
                {"white_tex", {0xFFFFFFFFu, 0xFFFFFFFFu}},
                {"stars_tex", {0xFF00FFFFu, 0xFF00FFFFu}}});
  CEnergyBar energy;
  EXPECT_EQ(energy.GetValue(), 1) << "full until the owner says otherwise";
  ASSERT_TRUE(energy.Load());
  const CScreenRect& outer = energy.GetGlowBar()->GetGauge().GetOuterRect();
  EXPECT_FLOAT_EQ(outer.m_fAnchorX, 0);
  EXPECT_FLOAT_EQ(outer.m_fOffsetX, 56.0f / 256);
  EXPECT_FLOAT_EQ(outer.m_fOffsetY, 474.0f / 256);
  EXPECT_FLOAT_EQ(outer.m_fWidth, 217.0f / 256);
  EXPECT_FLOAT_EQ(outer.m_fHeight, 17.0f / 256);
  for (int frame = 0; frame < 30; ++frame)
    energy.Update(0.05f);
  EXPECT_EQ(energy.GetGlowBar()->GetGlow().GetPhase(), 0) << "the glow is never on";
  energy.SetValue(0.25f);
  EXPECT_FLOAT_EQ(energy.GetGlowBar()->GetGauge().GetFill(), 1) << "taken at the next update";
  energy.Update(0.05f);
  EXPECT_FLOAT_EQ(energy.GetGlowBar()->GetGauge().GetFill(), 0.25f);

  Clear();
  energy.Draw();
  std::vector<uint32_t> p = Pixels();
  const CScreenRect& icon = energy.GetIconRect();
  EXPECT_TRUE(Near(AtVirtual(p, icon.GetLeft2D() + icon.GetWidth2D() / 2, icon.GetTop2D() + icon.GetHeight2D() / 2),
                   0xFFFFFF00u));
  const float barY = outer.GetTop2D() + outer.GetHeight2D() / 2;
  const float barX = outer.GetLeft2D() + outer.GetWidth2D();
  EXPECT_GT((AtVirtual(p, outer.GetLeft2D() + 4, barY) >> 16) & 0xFF, 0x60u) << "filled at the left";
  EXPECT_LT((AtVirtual(p, barX - 4, barY) >> 16) & 0xFF, 0x30u) << "empty at the right";

  energy.Unload();
  EXPECT_FALSE(energy.IsLoaded());
  EXPECT_EQ(energy.GetGlowBar(), nullptr);
  energy.Update(0.05f);  // unloaded: nothing
  energy.Draw();
}

TEST_F(GlowBar, EnergyBarWithoutItsTexturesDoesNothing) {
  LoadAll();
  CEnergyBar energy;
  EXPECT_FALSE(energy.Load());
  energy.Update(0.1f);
  Clear();
  energy.Draw();
  const std::vector<uint32_t> p = Pixels();
  EXPECT_TRUE(std::all_of(p.begin(), p.end(), [](uint32_t c) { return Near(c, kBackground); }));
}

// A right-anchored bar at x = 720 ends at the screen's right edge; its border
// texture is drawn last over the whole bar. Without both textures nothing shows.
TEST_F(GlowBar, DrawsAtTheRightEdge) {
  LoadAll();
  CGlowBar bar(Texture("bar"), Texture("border"), false);
  bar.SetSize(100, 40);
  bar.SetPosition(QVec3(720, 256, 0));
  bar.Update(0.1f, 0.5f);
  Clear();
  bar.Draw();
  std::vector<uint32_t> p = Pixels();
  // 100 units are 117 pixels; rows 300..347.
  EXPECT_TRUE(Near(At(p, 795, 320), 0xFF0000FEu)) << std::hex << At(p, 795, 320);
  EXPECT_TRUE(Near(At(p, 690, 320), 0xFF0000FEu));
  EXPECT_TRUE(Near(At(p, 670, 320), kBackground));
  EXPECT_TRUE(Near(At(p, 750, 290), kBackground));
  // Under a clear border: the layers fill the half toward the anchored edge.
  CGlowBar half(Texture("bar"), Texture("clear"), false);
  half.SetSize(100, 40);
  half.SetPosition(QVec3(720, 256, 0));
  half.Update(0.1f, 0.5f);
  Clear();
  half.Draw();
  p = Pixels();
  EXPECT_GT((At(p, 780, 320) >> 16) & 0xFF, 150u) << std::hex << At(p, 780, 320);
  EXPECT_LT((At(p, 700, 320) >> 16) & 0xFF, 60u) << std::hex << At(p, 700, 320);
  CGlowBar bare(nullptr, Texture("border"), false);
  bare.SetSize(100, 40);
  bare.SetPosition(QVec3(720, 256, 0));
  Clear();
  bare.Draw();
  EXPECT_TRUE(Near(At(Pixels(), 750, 320), kBackground));
}

}  // namespace
