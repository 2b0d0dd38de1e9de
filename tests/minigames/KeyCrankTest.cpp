// The key crank over injected key presses (forward, backward, repeats, two keys,
// the five-key limit) and the letterbox bands: their fade both ways, a turn
// mid-fade, and the opaque bands on real pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/OstrelKeyboard.h"
#include "combat/CombatGUITestSupport.h"
#include "game/CKeySet.h"
#include "minigames/common/CKeyCrank.h"
#include "minigames/common/CLetterbox.h"
#include "platform/win/PlatKeyboard.h"
#include "support/TempDir.h"
#include "tools/formats/ButtonsIni.h"

namespace {

constexpr int kCodes[6] = {'1', '2', '3', '4', '5', '6'};

class KeyCrank : public testing::Test {
 protected:
  void SetUp() override {
    SButtonSection section{"Crank", {}};
    for (int i = 0; i < 6; ++i)
      section.actions.push_back({"Key" + std::to_string(i + 1), {kCodes[i]}});
    m_dir.Write("buttons.ini", WriteButtonsIni({section}));
    m_cwd = std::make_unique<CScopedWorkingDir>(m_dir.Path());
    SelectKeySection("Crank");
    for (int i = 0; i < 6; ++i)
      m_keys.push_back(std::make_unique<CKeyAction>(("Key" + std::to_string(i + 1)).c_str()));
    Release();
  }
  void TearDown() override { Release(); }
  static void Release() {
    Plat_ClearKeyboardState();
    UpdateKeyboard();
    UpdateKeyboard();
  }
  // One frame in which key n (1-based) goes down, after a frame with every key up;
  // the crank's step of that frame.
  static float Press(CKeyCrank& crank, int n) {
    Plat_ClearKeyboardState();
    UpdateKeyboard();
    crank.Update(0.016f);
    EXPECT_EQ(crank.GetStep(), 0) << "no step without a press";
    Plat_SetKeyState(kCodes[n - 1], true);
    UpdateKeyboard();
    crank.Update(0.016f);
    return crank.GetStep();
  }
  CTempDir m_dir;
  std::unique_ptr<CScopedWorkingDir> m_cwd;
  std::vector<std::unique_ptr<CKeyAction>> m_keys;
};

TEST_F(KeyCrank, AlternatingKeysWindForwardAndBack) {
  CKeyCrank crank;
  for (int i = 0; i < 3; ++i)
    crank.AddKey(m_keys[static_cast<size_t>(i)].get());
  struct {
    int key;
    float step;
  } const presses[] = {
      {1, 0},       // the first press picks up where the player is
      {2, 0.015f},  {3, 0.015f}, {1, 0.015f}, {2, 0.015f},  // forward round the end
      {1, -0.015f}, {3, -0.015f},                           // backward round the start
      {3, 0},       {3, 0},                                 // a repeat
      {1, 0.015f},
  };
  for (const auto& p : presses)
    EXPECT_FLOAT_EQ(Press(crank, p.key), p.step) << "key " << p.key;
}

TEST_F(KeyCrank, TwoKeysAlwaysWindForward) {
  CKeyCrank crank;
  crank.AddKey(m_keys[0].get());
  crank.AddKey(m_keys[1].get());
  EXPECT_EQ(crank.GetNext(), crank.GetPrevious());
  EXPECT_EQ(Press(crank, 2), 0.015f);
  for (int key : {1, 2, 1, 2})
    EXPECT_EQ(Press(crank, key), 0.015f) << key;
  EXPECT_EQ(Press(crank, 2), 0) << "a repeat";
}

TEST_F(KeyCrank, HoldsAtMostFiveKeys) {
  CKeyCrank crank;
  EXPECT_EQ(Press(crank, 1), 0) << "no keys: no step";
  for (auto& key : m_keys)
    crank.AddKey(key.get());
  EXPECT_EQ(crank.GetCount(), 5);
  EXPECT_EQ(crank.GetPrevious(), 4);
  EXPECT_EQ(Press(crank, 6), 0) << "the sixth key is not part of the crank";
  EXPECT_EQ(crank.GetCurrent(), 0);
  EXPECT_EQ(Press(crank, 5), -0.015f) << "the fifth is the one before the first";
  EXPECT_EQ(Press(crank, 1), 0.015f);
  crank.Reset();
  EXPECT_EQ(crank.GetCount(), 0);
}

TEST(Letterbox, FadesBothWaysAndTurnsRoundMidFade) {
  CLetterbox box;
  EXPECT_EQ(box.GetAlpha(), 0);
  box.Hide();  // not shown: nothing
  EXPECT_EQ(box.GetFade(), 0);
  box.Show();
  EXPECT_EQ(box.GetAlpha(), 0);
  box.Update(0.25f);
  EXPECT_EQ(box.GetAlpha(), 32);
  box.Show();  // already shown: nothing
  EXPECT_FLOAT_EQ(box.GetFade(), 0.75f);
  box.Update(2);
  EXPECT_EQ(box.GetAlpha(), 128) << "fully shown bands are opaque";
  box.Hide();
  box.Update(0.5f);
  EXPECT_EQ(box.GetAlpha(), 64);
  box.Show();  // half-way out: continues from the current darkness
  EXPECT_EQ(box.GetAlpha(), 64);
  box.Update(0.25f);
  EXPECT_EQ(box.GetAlpha(), 96);
  box.Update(1);
  box.Hide();
  box.Update(1);
  EXPECT_EQ(box.GetAlpha(), 0);
  EXPECT_FALSE(box.IsShown());
}

class LetterboxDraw : public CombatGUIWorld {};

TEST_F(LetterboxDraw, BandsAtTheTopAndBottom) {
  CLetterbox box;
  box.Show();
  box.Update(1);
  Clear();
  box.Draw();
  std::vector<uint32_t> p = Pixels();
  // 1920..1956 and 2140..2176 of the 256 virtual rows: pixel rows 0..84 and 516..600.
  for (int y : {2, 80, 520, 597})
    for (int x : {3, 400, 796})
      EXPECT_EQ(At(p, x, y) & 0xFFFFFF, 0u) << x << "," << y << std::hex << " " << At(p, x, y);
  for (int y : {88, 300, 511})
    EXPECT_TRUE(Near(At(p, 400, y), kBackground)) << y;
  box.Hide();
  box.Update(0.5f);
  Clear();
  box.Draw();
  p = Pixels();
  EXPECT_NEAR(static_cast<int>(At(p, 400, 40) & 0xFF), 0x20 / 2, 2) << "half dark";
  box.Update(1);
  Clear();
  box.Draw();
  EXPECT_TRUE(Near(At(Pixels(), 400, 40), kBackground)) << "gone";
}

}  // namespace
