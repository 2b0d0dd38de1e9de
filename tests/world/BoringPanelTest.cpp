// The meditation panel over injected mouse turns and key presses: prompt places,
// codes and atlas windows, Luna's fill from the mouse, the rival's curve, prompts
// armed only near the fill and done only by their own key, a full bar with a prompt
// left undone, and the panel's results (Luna first when both finish).
#include "world/CBoringPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "Ostrel_src/OstrelKeyboard.h"
#include "game/CKeySet.h"
#include "platform/win/PlatKeyboard.h"
#include "platform/win/PlatRand.h"
#include "tests/world/GirlTestSupport.h"
#include "tools/formats/ButtonsIni.h"

namespace {

const char* const kArrows[4] = {"Left", "Down", "Right", "Up"};

class BoringPanel : public CGirlWorld {
 protected:
  void SetUp() override {
    CGirlWorld::SetUp();
    std::vector<SButtonSection> sections = DefaultButtonSections();
    for (const char* name : kArrows)
      m_keys[name] = FindButtonAction(sections, "Boring", name)->codes[0];
    m_dir.Write("buttons.ini", WriteButtonsIni(sections));
    DestroyKeySets();
    CreateKeySets();
    Release();
    Plat_SRand(3);
  }
  void TearDown() override {
    Release();
    DestroyKeySets();
    CGirlWorld::TearDown();
  }
  void Release() {
    Plat_ClearKeyboardState();
    UpdateKeyboard();
    UpdateKeyboard();
  }
  // One poll with this arrow pressed (the others up).
  void Press(const char* arrow) {
    for (auto& [name, code] : m_keys)
      Plat_SetKeyState(code, name == arrow);
    UpdateKeyboard();
  }
  std::map<std::string, int> m_keys;
};

TEST_F(BoringPanel, PromptsOnePerSixthWithArrowCodesAndWindows) {
  CBoringBar bar(true, -0.56875f);
  for (int round = 0; round < 20; ++round) {
    bar.Reset();
    for (int i = 0; i < CBoringBar::PROMPTS; ++i) {
      CBoringPrompt& p = bar.GetPrompt(i);
      EXPECT_GE(p.GetPosition(), (i + 1) / 6.0f - 1e-6f) << i;
      EXPECT_LE(p.GetPosition(), (i + 1.5f) / 6.0f + 1e-6f) << i;
      EXPECT_GE(p.GetCode(), 0);
      EXPECT_LE(p.GetCode(), 3);
      EXPECT_EQ(p.GetState(), CBoringPrompt::STATE_WAITING);
      EXPECT_NEAR(p.GetRect().m_fOffsetY, 0.490625f - 1.10625f * p.GetPosition(), 1e-6f);
    }
  }
  int frames[3];
  for (int code : {0, 1, 2, 3, 7}) {
    CBoringPrompt::CodeFrames(code, frames);
    EXPECT_EQ(frames[0], 12);
    EXPECT_EQ(frames[2], 14);
  }
  CBoringPrompt::CodeFrames(11, frames);
  EXPECT_EQ(frames[1], 7);
  float w[4];
  CBoringPrompt::FrameWindow(13, w);
  EXPECT_FLOAT_EQ(w[0], 0.30625f);
  EXPECT_FLOAT_EQ(w[1], 0.75f);
  EXPECT_FLOAT_EQ(w[2], 0.1375f);
  EXPECT_FLOAT_EQ(w[3], 0.25f);
  const int arrangements[4] = {2, 3, 0, 1};
  for (int code = 0; code < 4; ++code)
    EXPECT_EQ(CBoringPrompt::Arrangement(code), arrangements[code]);
}

TEST_F(BoringPanel, LunasFillFollowsTheMouseAndTheRivalItsCurve) {
  CBoringBar luna(true, -0.56875f);
  luna.GetSpin().SetTurns(-2);  // two circles the filling way
  luna.Update(0.1f);
  EXPECT_NEAR(luna.GetFill(), 0.06f, 1e-6f);
  EXPECT_NEAR(luna.GetSpeed(), 0.05f * 0.06f / 0.1f, 1e-6f);
  EXPECT_FLOAT_EQ(luna.GetSpin().GetTurns(), 0);
  luna.GetSpin().SetTurns(5);  // the other way empties it, not below 0
  luna.Update(0.1f);
  EXPECT_FLOAT_EQ(luna.GetFill(), 0);
  luna.Update(0.00005f);  // too short a frame adds no speed term
  EXPECT_NEAR(luna.GetSpeed(), 0.95f * (0.95f * 0.03f + 0.05f * -0.6f), 1e-6f);

  CBoringBar rival(false, -0.35f);
  EXPECT_FLOAT_EQ(rival.GetFill(), 0.3f);
  const float times[] = {0.5f, 0.5f, 1.0f, 31.0f, 10.0f};
  float t = 0;
  for (float dt : times) {
    rival.Update(dt);
    t += dt;
    const float expected = std::fmin(1.0f, 0.05f * std::sin(3.1415927f * t) + 0.021f * t + 0.3f);
    EXPECT_NEAR(rival.GetFill(), expected, 1e-5f) << t;
  }
  EXPECT_TRUE(rival.IsFinished());
}

// Prompts arm within 0.025 of the fill; only their own key, pressed while armed,
// does them. A full bar with one undone prompt has not finished.
TEST_F(BoringPanel, PromptsNeedTheirOwnKeyWhileArmed) {
  CBoringBar bar(true, -0.56875f);
  auto fillTo = [&](float fill) {
    bar.SetFill(fill);
    bar.Update(0.02f);
  };
  for (int i = 0; i < CBoringBar::PROMPTS; ++i) {
    CBoringPrompt& p = bar.GetPrompt(i);
    const char* own = kArrows[p.GetCode()];
    const char* wrong = kArrows[(p.GetCode() + 1) % 4];
    Press(own);  // outside the window: nothing
    fillTo(p.GetPosition() + 0.03f);
    EXPECT_EQ(p.GetState(), CBoringPrompt::STATE_WAITING) << i;
    Release();
    fillTo(p.GetPosition() + 0.02f);
    EXPECT_EQ(p.GetState(), CBoringPrompt::STATE_ARMED) << i;
    Press(wrong);
    fillTo(p.GetPosition() + 0.02f);
    EXPECT_EQ(p.GetState(), CBoringPrompt::STATE_ARMED) << i;
    Release();
    if (i == 2)
      continue;  // left undone
    Press(own);
    fillTo(p.GetPosition());
    EXPECT_EQ(p.GetState(), CBoringPrompt::STATE_DONE) << i;
    Release();
    fillTo(0);  // done for good
    EXPECT_EQ(p.GetState(), CBoringPrompt::STATE_DONE) << i;
  }
  fillTo(1);
  EXPECT_FALSE(bar.IsFinished());
  // Circling back to the missed arrow, pressing it and filling again finishes.
  CBoringPrompt& missed = bar.GetPrompt(2);
  Press(kArrows[missed.GetCode()]);
  fillTo(missed.GetPosition());
  Release();
  EXPECT_EQ(missed.GetState(), CBoringPrompt::STATE_DONE);
  fillTo(0.99995f);
  EXPECT_TRUE(bar.IsFinished());
}

TEST_F(BoringPanel, PanelResultsAndLunaWinsATie) {
  CBoringPanel panel;
  EXPECT_EQ(panel.Update(0.1f), CBoringPanel::RESULT_INACTIVE);
  panel.Start();
  EXPECT_EQ(panel.Update(0.1f), CBoringPanel::RESULT_PLAYING);
  EXPECT_NEAR(panel.GetRival().GetElapsed(), 0.1f, 1e-6f);
  // Luna done with every prompt and full; the rival fills in the same frame.
  for (int i = 0; i < CBoringBar::PROMPTS; ++i) {
    CBoringPrompt& p = panel.GetLuna().GetPrompt(i);
    Press(kArrows[p.GetCode()]);
    panel.GetLuna().SetFill(p.GetPosition());
    panel.GetLuna().Update(0.01f);
    Release();
  }
  panel.GetLuna().SetFill(0.98f);
  panel.GetLuna().GetSpin().SetTurns(-1);  // full in the same update as the rival
  EXPECT_EQ(panel.Update(40), CBoringPanel::RESULT_LUNA);
  EXPECT_FLOAT_EQ(panel.GetLuna().GetFill(), 1);
  EXPECT_TRUE(panel.GetRival().IsFinished());
  EXPECT_EQ(panel.Update(0.1f), CBoringPanel::RESULT_LUNA);  // finished: no more updates
  // A fresh start: Luna idle, the rival fills.
  panel.Start();
  EXPECT_FLOAT_EQ(panel.GetLuna().GetFill(), 0);
  EXPECT_EQ(panel.Update(40), CBoringPanel::RESULT_RIVAL);
  panel.Stop();
  EXPECT_EQ(panel.Update(0.1f), CBoringPanel::RESULT_INACTIVE);
}

}  // namespace
