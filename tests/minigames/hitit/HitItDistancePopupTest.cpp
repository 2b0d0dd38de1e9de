// The distance popup with the settings Hit It gives it: its phases by the clock,
// the scale and alpha of each, the fraction setters, a start while it shows, and
// its text drawn as data.
#include <gtest/gtest.h>

#include <memory>

#include "Ostrel_src/CTextureManager.h"
#include "game/CMyFont.h"
#include "minigames/hitit/CHitItDistancePopup.h"
#include "support/SampleGameFixture.h"

namespace {

class HitItDistancePopup : public CSampleModesTest {
 protected:
  void SetUp() override {
    CSampleModesTest::SetUp();
    if (HasFatalFailure())
      return;
    if (!g_pTextureManager) {
      g_pTextureManager = new CTextureManager("");
      m_bOwnTextures = true;
    }
    m_pFont = std::make_unique<CMyFont>("Fonts\\hel2.fnt");
    // As the mode sets it up.
    m_Popup.SetFont(m_pFont.get());
    m_Popup.SetDuration(1.54f);
    m_Popup.SetSize(20);
    m_Popup.SetPhase0Fraction(0.195f);
    m_Popup.SetPhase1Fraction(0.649f);
    m_Popup.SetScale0(1);
    m_Popup.SetScale1(2);
    m_Popup.SetScale2(1.5f);
    m_Popup.SetScale3(4);
  }
  void TearDown() override {
    m_pFont.reset();
    if (m_bOwnTextures) {
      delete g_pTextureManager;
      g_pTextureManager = nullptr;
    }
    CSampleModesTest::TearDown();
  }
  // Runs the popup in steps of 1/100 s up to `seconds` after its start.
  void RunTo(float seconds) {
    while (m_fClock + 0.005f < seconds) {
      m_Popup.Update(0.01f);
      m_fClock += 0.01f;
    }
  }

  std::unique_ptr<CMyFont> m_pFont;
  CHitItDistancePopup m_Popup;
  float m_fClock = 0;
  bool m_bOwnTextures = false;
};

TEST_F(HitItDistancePopup, PopsForAThirdOfASecondFadesToOneThirdAndZoomsAway) {
  EXPECT_NEAR(m_Popup.GetFraction(2), 0.156f, 1e-6f);
  m_Popup.Start();
  ASSERT_TRUE(m_Popup.IsShowing());
  struct {
    float seconds;
    int phase;
    float scale;
    int alpha;
  } cases[] = {{0.15f, 1, 1.5f, 63},  {0.29f, 1, 1.97f, 123}, {0.31f, 2, 2.0f, 127},
               {1.29f, 2, 1.50f, 25}, {1.31f, 3, 1.61f, 23},  {1.50f, 3, 3.58f, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    RunTo(c.seconds);
    EXPECT_EQ(m_Popup.GetPhase(), c.phase);
    EXPECT_NEAR(m_Popup.GetScale(), c.scale, 0.02f);
    EXPECT_NEAR(m_Popup.GetAlpha(), c.alpha, 1);
  }
  // A start while it shows changes nothing.
  m_Popup.Start();
  EXPECT_EQ(m_Popup.GetPhase(), 3);
  RunTo(1.55f);
  EXPECT_FALSE(m_Popup.IsShowing());
  m_Popup.Start();
  EXPECT_EQ(m_Popup.GetPhase(), 1);
}

TEST_F(HitItDistancePopup, FractionsOutsideZeroToOneAreIgnored) {
  CHitItDistancePopup popup;
  popup.SetPhase0Fraction(1.2f);
  EXPECT_EQ(popup.GetFraction(0), 0.45f);
  EXPECT_NEAR(popup.GetFraction(2), 0.3f, 1e-6f);
  popup.SetPhase0Fraction(0.5f);
  EXPECT_NEAR(popup.GetFraction(2), 0.25f, 1e-6f);
  popup.SetPhase1Fraction(-0.1f);
  EXPECT_EQ(popup.GetFraction(1), 0.25f);
  // Without a font it never runs.
  popup.Start();
  popup.Update(5);
  EXPECT_TRUE(popup.IsShowing());
  EXPECT_EQ(popup.GetPhase(), 1);
}

TEST_F(HitItDistancePopup, ATextWithPercentSignsIsPrintedAsItIs) {
  m_Popup.SetText("95%s%n");
  m_Popup.SetText(nullptr);  // ignored
  EXPECT_EQ(m_Popup.GetText(), "95%s%n");
  m_Popup.Start();
  RunTo(0.5f);
  m_Popup.Render();
  EXPECT_EQ(m_pFont->m_iAlignH, 1);
  EXPECT_EQ(m_pFont->m_iAlignV, 1);
}

}  // namespace
