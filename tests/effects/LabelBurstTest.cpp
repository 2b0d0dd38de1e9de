// The label popup's phases, fractions and labels (and a frame delta that would
// skip its last phases), and the skill-point burst's flash, fade, ring and star,
// without a texture and on pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "effects/CLabelPopup.h"
#include "effects/CSkillPointBurst.h"
#include "effects/EffectSupport.h"
#include "support/EffectDrawWorld.h"

namespace {

// ---- label popup ----

// A popup with two labels; only slot 0 has a texture (any non-null pointer: the
// timing never draws).
class LabelPopupTest : public testing::Test {
 protected:
  void SetUp() override {
    m_popup.SetCount(2);
    m_popup.SetSprite(0, reinterpret_cast<CTexture*>(&m_fake));
    m_popup.SetStartSize(0, 0);
    m_popup.SetPopSize(100, 50);
    m_popup.SetSettleSize(80, 40);
    m_popup.SetEndSize(200, 100);
  }
  CLabelPopup m_popup;
  int m_fake = 0;
};

TEST_F(LabelPopupTest, PhasesAtTheirFractionsWithAConstantDelta) {
  m_popup.Show(0);
  ASSERT_TRUE(m_popup.IsShowing());
  // The update at which each phase is first seen, in 0.05 s steps.
  int begun[4] = {-1, -1, -1, -1};
  int lastAlpha = 0;
  for (int step = 1; step <= 45; ++step) {
    m_popup.Update(0.05f);
    const int phase = m_popup.GetPhase();
    if (begun[phase] < 0)
      begun[phase] = step;
    if (step == 9) {  // halfway through the pop: half size, half alpha
      EXPECT_NEAR(m_popup.GetWidth(), 50, 0.01f);
      EXPECT_EQ(m_popup.GetAlpha(), 64);
    }
    if (step == 24) {  // 1.2 s: settling, fading since 0.9 s
      EXPECT_NEAR(m_popup.GetWidth(), 100 + (80 - 100) * 0.6f, 0.01f);
      EXPECT_NEAR(m_popup.GetAlpha(), static_cast<int>((1 - 0.15f / 0.55f) * 128), 1);
    }
    lastAlpha = m_popup.GetAlpha();
  }
  // Each phase begins with the update whose progress reaches its fraction: 0.45
  // (0.9 s), 0.7 (1.4 s) and 1 (2.0 s); the sums of 0.05 may fall short of the
  // mark by a rounding, which puts the change one update later.
  const float starts[3] = {0.9f, 1.4f, 2.0f};
  for (int phase = 1; phase <= 3; ++phase) {
    EXPECT_GE(begun[phase] * 0.05f, starts[phase - 1] - 1e-4f) << phase;
    EXPECT_LE(begun[phase] * 0.05f, starts[phase - 1] + 0.05f + 1e-4f) << phase;
  }
  EXPECT_FALSE(m_popup.IsShowing());
  EXPECT_EQ(lastAlpha, 0);
  EXPECT_NEAR(m_popup.GetWidth(), 200, 0.01f);
  // Idle again, it takes the next label.
  m_popup.Show(1);
  EXPECT_TRUE(m_popup.IsShowing());
  EXPECT_EQ(m_popup.GetLabel(), 1);
}

TEST_F(LabelPopupTest, ShowOnlyWhenIdleAndInRange) {
  m_popup.Show(2);  // the count
  EXPECT_FALSE(m_popup.IsShowing());
  m_popup.Show(-1);
  EXPECT_FALSE(m_popup.IsShowing());
  m_popup.Show(1);  // a slot without a texture still runs its timing
  EXPECT_TRUE(m_popup.IsShowing());
  m_popup.Update(0.5f);
  m_popup.Show(0);  // while playing
  EXPECT_EQ(m_popup.GetLabel(), 1);
  EXPECT_NEAR(m_popup.GetProgress(), 0.25f, 1e-6f);
  m_popup.Render();  // nothing to draw, nothing drawn
}

TEST_F(LabelPopupTest, FractionsOutsideZeroToOneAreIgnored) {
  m_popup.SetPopFraction(1.5f);
  m_popup.SetSettleFraction(-0.1f);
  EXPECT_FLOAT_EQ(m_popup.GetEndFraction(), 0.3f);
  m_popup.SetPopFraction(0.5f);
  EXPECT_FLOAT_EQ(m_popup.GetEndFraction(), 0.25f);
  m_popup.SetSettleFraction(0.1f);
  EXPECT_FLOAT_EQ(m_popup.GetEndFraction(), 0.4f);
}

TEST_F(LabelPopupTest, ALargeDeltaStillEndsIdleAndTheNextLabelShows) {
  for (float first : {0.1f, 1.0f}) {
    m_popup.Show(0);
    m_popup.Update(first);
    m_popup.Update(5.0f);  // past the end from the pop or the settle phase
    EXPECT_FALSE(m_popup.IsShowing()) << first;
    EXPECT_EQ(m_popup.GetPhase(), CLabelPopup::PHASE_IDLE) << first;
    EXPECT_EQ(m_popup.GetAlpha(), 0) << first;
    m_popup.Show(1);
    EXPECT_TRUE(m_popup.IsShowing()) << first;
    m_popup.Update(3.0f);
  }
}

// ---- skill-point burst ----

class SkillPointBurstTest : public CEffectDrawWorld {
 protected:
  void Load(const std::string& missing = "") {
    LoadWhiteTextures("Effects", {"skill_point_white", "skill_point_ring", "skill_point_star"}, missing);
  }
  // A rectangle in the middle of the screen, 0.2 of half the screen height square.
  static CScreenRect Rect() {
    CScreenRect r;
    r.m_fAnchorX = r.m_fAnchorY = 0.5f;
    r.m_fOffsetX = r.m_fOffsetY = -0.1f;
    r.m_fWidth = r.m_fHeight = 0.2f;
    return r;
  }
};

TEST_F(SkillPointBurstTest, FlashThenRingAndStarGrowAndFade) {
  Load();
  CSkillPointBurst burst;
  burst.LoadTextures();
  ASSERT_TRUE(burst.IsReady());
  burst.Start();
  burst.Update(0.1f);
  EXPECT_FLOAT_EQ(burst.GetWhiteScale(), 0.8f);
  EXPECT_EQ(burst.GetWhiteAlpha(), 128);
  EXPECT_TRUE(burst.IsFlashing());
  burst.Start();  // running: not restarted
  burst.Update(0.1f);
  EXPECT_FALSE(burst.IsFlashing());  // the flash has reached its peak
  EXPECT_FLOAT_EQ(burst.GetWhiteScale(), 1.3f);
  burst.Update(0.25f);
  EXPECT_FLOAT_EQ(burst.GetRingScale(), 1.75f);
  EXPECT_FLOAT_EQ(burst.GetStarScale(), 1.75f);
  EXPECT_EQ(burst.GetRingAlpha(), 128);
  EXPECT_EQ(burst.GetStarAlpha(), 128);
  EXPECT_FLOAT_EQ(burst.GetWhiteScale(), 1.0f);  // the flash has shrunk back
  EXPECT_EQ(burst.GetWhiteAlpha(), 0);
  // Turning in opposite directions at a quarter turn a second.
  EXPECT_NEAR(burst.GetRingAngle(), 1.5707964f * 0.45f, 1e-5f);
  EXPECT_NEAR(burst.GetStarAngle(), -1.5707964f * 0.45f, 1e-5f);
  burst.Update(0.3f);
  EXPECT_FALSE(burst.IsRunning());
  EXPECT_FLOAT_EQ(burst.GetRingScale(), 3.0f);
  EXPECT_EQ(burst.GetRingAlpha(), 0);
  burst.ReleaseTextures();
  EXPECT_FALSE(burst.IsReady());
}

TEST_F(SkillPointBurstTest, WithATextureMissingItRunsButNothingMovesOrDraws) {
  Load("skill_point_ring");
  CSkillPointBurst burst;
  burst.LoadTextures();
  EXPECT_FALSE(burst.IsReady());
  burst.SetRect(Rect());
  burst.Start();
  EXPECT_TRUE(burst.IsRunning());
  burst.Update(0.1f);
  EXPECT_EQ(burst.GetWhiteScale(), 1.0f);
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
  burst.Render();
  EXPECT_EQ(Pixels()[300 * 800 + 400] & 0xFFFFFF, 0u);
}

TEST_F(SkillPointBurstTest, FlashDrawnScaledAboutTheCentre) {
  Load();
  CSkillPointBurst burst;
  burst.LoadTextures();
  burst.SetRect(Rect());
  burst.Start();
  burst.Update(0.2f);  // the flash at 1.3: 78 pixels across; ring and star not yet
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
  burst.Render();
  const std::vector<uint32_t> p = Pixels();
  auto red = [&](int x, int y) { return static_cast<int>((p[static_cast<size_t>(y) * 800 + x] >> 16) & 0xFF); };
  EXPECT_EQ(red(400, 300), 255);
  EXPECT_EQ(red(400 + 36, 300), 255);  // inside the grown flash
  EXPECT_EQ(red(400 + 42, 300), 0);    // beyond it
  EXPECT_EQ(red(400, 300 - 36), 255);
  const CScreenRect grown = CSkillPointBurst::ScaleRect(Rect(), 2);
  EXPECT_FLOAT_EQ(grown.m_fWidth, 0.4f);
  EXPECT_FLOAT_EQ(grown.m_fOffsetX, -0.2f);
}

}  // namespace
