// The flying text on a fake clock: coming up at once or after a delay with its
// sound, the colour fade that ends it after the fade time, the drift, and a text
// without fade that stays until stopped.
#include <gtest/gtest.h>

#include <memory>

#include "minigames/common/CFlyingText.h"
#include "support/ResourceWorld.h"
#include "tests/combat/StrikeTestSupport.h"

namespace {

class FlyingText : public CResourceWorld {
 protected:
  FlyingText() : CResourceWorld(false) {}
  void SetUp() override {
    CResourceWorld::SetUp();
    Wave("Sounds\\ping.wav", 1000);
    List("Sounds\\res.xml", {{"Sound", "ping", "Sounds\\ping", {}}});
    ASSERT_TRUE(g_pResManager->LoadList("Sounds\\res.xml"));
    m_pSound = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "ping");
    ASSERT_NE(m_pSound, nullptr);
    m_clock = std::make_unique<CFakeStrikeClock>();
  }
  void TearDown() override {
    m_clock.reset();
    CResourceWorld::TearDown();
  }
  void At(CFlyingText& text, int ms) {
    m_clock->SetMs(ms);
    text.Update();
  }
  CSoundRes* m_pSound = nullptr;
  std::unique_ptr<CFakeStrikeClock> m_clock;
};

TEST_F(FlyingText, ComesUpAtOnceOrAfterItsDelayWithItsSound) {
  CFlyingText now(nullptr, nullptr);
  now.SetText("now", m_pSound);
  now.Start(0);
  EXPECT_TRUE(now.IsShowing());
  EXPECT_NE(m_pSound->m_iBuffer, -1);  // played at once
  m_pSound->Stop();

  CFlyingText later(nullptr, nullptr);
  later.SetText("later", m_pSound);
  later.Start(0.5f);
  EXPECT_FALSE(later.IsShowing());
  EXPECT_TRUE(later.IsBusy());
  At(later, 300);
  EXPECT_FALSE(later.IsShowing());
  EXPECT_EQ(m_pSound->m_iBuffer, -1);
  At(later, 500);  // the delay runs out
  At(later, 520);  // and the text comes up on the next update
  EXPECT_TRUE(later.IsShowing());
  EXPECT_NE(m_pSound->m_iBuffer, -1);
}

TEST_F(FlyingText, FadeEndsItAfterTheFadeTimeAndDriftMovesIt) {
  CFlyingText text(nullptr, nullptr);
  text.SetText("20", nullptr);
  text.SetColorFade(true);
  text.SetFadeTime(1);
  text.SetDriftSpeed(20);
  text.SetStartColor(128, 0, 0, 128);
  text.SetEndColor(0, 0, 128, 0);
  At(text, 0);
  text.Start(0);
  for (int t = 10; t < 1000; t += 10)
    At(text, t);
  EXPECT_TRUE(text.IsShowing());
  EXPECT_NEAR(text.GetPosition().z, 19.8f, 0.01f);
  EXPECT_EQ(text.GetColor()[0], 2);  // 128 - trunc(128 x 0.99)
  EXPECT_EQ(text.GetColor()[2], 126);
  At(text, 1000);
  EXPECT_FALSE(text.IsShowing());
  EXPECT_NEAR(text.GetPosition().z, 20.0f, 0.01f);
}

// The engine clock, not a frame count, ends it: one second after it came up
// whatever the frame length, risen 20 units by then.
TEST_F(FlyingText, FadeEndsItAfterOneSecondAtAnyFrameRate) {
  for (int frameMs : {5, 40, 125, 250, 500}) {
    CFlyingText text(nullptr, nullptr);
    text.SetColorFade(true);
    text.SetFadeTime(1);
    text.SetDriftSpeed(20);
    At(text, 0);
    text.Start(0);
    int t = 0;
    while (t + frameMs < 1000) {
      t += frameMs;
      At(text, t);
    }
    EXPECT_TRUE(text.IsShowing()) << frameMs;
    At(text, 1000);
    EXPECT_FALSE(text.IsShowing()) << frameMs;
    EXPECT_NEAR(text.GetPosition().z, 20.0f, 0.01f) << frameMs;
  }
}

TEST_F(FlyingText, WithoutFadeItStaysUntilStopped) {
  CFlyingText text(nullptr, nullptr);
  text.SetText("stay", nullptr);
  text.SetDrift(false);
  text.SetStartColor(10, 20, 30, 40);
  text.Start(0);
  At(text, 60000);
  EXPECT_TRUE(text.IsShowing());
  EXPECT_EQ(text.GetColor()[3], 40);
  EXPECT_EQ(text.GetPosition().z, 0);
  text.Stop();
  EXPECT_FALSE(text.IsBusy());
  text.SetText(nullptr, nullptr);  // a null text changes nothing
  EXPECT_STREQ(text.GetText(), "stay");
}

TEST_F(FlyingText, ScreenPoint) {
  QMatrix m;
  m._11 = 0.5f;
  m._22 = 0.25f;
  m._44 = 1;
  CFlyingText text(nullptr, &m);
  text.SetPosition(1, 2, 0);
  const QVec3 p = text.GetScreenPoint(&m);
  EXPECT_FLOAT_EQ(p.x, 0.5f * 256 + 2048);
  EXPECT_FLOAT_EQ(p.y, 2048 - 0.5f * 128);
  text.SetScreenSpace(true);
  EXPECT_FLOAT_EQ(text.GetScreenPoint(&m).x, 1);
}

}  // namespace
