// The invention counters: numbers of one to four digits left- and right-aligned,
// four digits shifted left by half a digit, the digit atlas windows, the panels'
// places on a 4:3 and a 16:9 screen, and the construction count's delay.
#include <gtest/gtest.h>

#include "game/GameServices.h"
#include "minigames/invent/CInventGUI.h"

namespace {

TEST(InventGUI, NumbersOfUpToFourDigits) {
  const float size = 27, w = 18;
  const auto three = CInventGUI::LayoutNumber(999, 116, 41, size, true);
  const auto four = CInventGUI::LayoutNumber(1000, 116, 41, size, true);
  ASSERT_EQ(three.size(), 3u);
  ASSERT_EQ(four.size(), 4u);
  EXPECT_FLOAT_EQ(three[0].x, 116 + w / 8);
  EXPECT_FLOAT_EQ(four[0].x, 116 + w / 8 - size / 2) << "half a digit to the left";
  EXPECT_FLOAT_EQ(four[1].x - four[0].x, 7 * w / 8);
  EXPECT_FLOAT_EQ(four[0].w, w);
  EXPECT_FLOAT_EQ(four[0].h, size);
  EXPECT_EQ(four[0].digit, 1);
  EXPECT_EQ(four[3].digit, 0);
  // Never more than four digits: the last four of the value.
  const auto five = CInventGUI::LayoutNumber(12345, 116, 41, size, true);
  ASSERT_EQ(five.size(), 4u);
  EXPECT_EQ(five[0].digit, 2);
  EXPECT_EQ(five[3].digit, 5);
  EXPECT_EQ(CInventGUI::LayoutNumber(0, 0, 0, size, true).size(), 1u);
  EXPECT_TRUE(CInventGUI::LayoutNumber(-1, 0, 0, size, true).empty());
  // Right-aligned: from the least significant digit leftwards.
  const auto right = CInventGUI::LayoutNumber(26, 559, 47, 28, false);
  ASSERT_EQ(right.size(), 2u);
  const float w28 = 28.0f * 2 / 3;
  EXPECT_EQ(right[0].digit, 6);
  EXPECT_FLOAT_EQ(right[0].x, 559 - w28 - w28 / 8);
  EXPECT_FLOAT_EQ(right[1].x, right[0].x - 7 * w28 / 8);
}

TEST(InventGUI, DigitWindowsAreAtlasCellsNudged) {
  const struct {
    int digit;
    float u, v;
  } cases[] = {{0, 0 - 2 / 256.0f, 0 - 3 / 256.0f},
               {4, 1 / 3.0f, 0.25f - 1 / 256.0f},
               {8, 2 / 3.0f + 2 / 256.0f, 0.5f + 1 / 256.0f},
               {9, 0 - 2 / 256.0f, 0.75f + 3 / 256.0f}};
  for (const auto& c : cases) {
    float u, v, du, dv;
    CInventGUI::GetDigitWindow(c.digit, &u, &v, &du, &dv);
    EXPECT_FLOAT_EQ(u, c.u) << c.digit;
    EXPECT_FLOAT_EQ(v, c.v) << c.digit;
    EXPECT_FLOAT_EQ(du, 1 / 3.0f);
    EXPECT_FLOAT_EQ(dv, 0.25f);
  }
}

TEST(InventGUI, PanelsMoveRightOnAWideScreen) {
  CInventGUI gui;
  gui.Load(true);
  EXPECT_FLOAT_EQ(gui.GetCubesPanelX(), 446);
  SetWidescreen(true);
  gui.Load(true);
  SetWidescreen(false);
  EXPECT_FLOAT_EQ(gui.GetCubesPanelX(), 665);
  // Halfway between the money panel's right edge (17 + 177) and the cubes panel.
  EXPECT_FLOAT_EQ(gui.GetBonusPanelX(), 344);
  // In story play the bonus is not drawn.
  gui.SetValues(10, 1, 400, 300);
  const size_t withBonus = gui.LayoutDigits().size();
  gui.Load(false);
  EXPECT_EQ(gui.LayoutDigits().size(), withBonus - 3);
}

TEST(InventGUI, TheBuiltCountFollowsHalfWayThroughItsDelay) {
  CInventGUI gui;
  gui.SetValues(8, 2, 400, 0);
  gui.Update(0.1f);
  EXPECT_EQ(gui.GetShownBuilt(), 1);
  gui.Update(0.06f);  // 0.16 s: past half of 0.3 s
  EXPECT_EQ(gui.GetShownBuilt(), 2);
  gui.SetValues(8, 3, 400, 0);  // during the delay, past its half: taken at once
  gui.Update(0.01f);
  EXPECT_EQ(gui.GetShownBuilt(), 3);
  gui.Update(0.2f);  // the delay ends
  gui.SetValues(8, 4, 400, 0);
  gui.Update(0.1f);
  EXPECT_EQ(gui.GetShownBuilt(), 3) << "a new delay";
  gui.Update(0.1f);
  EXPECT_EQ(gui.GetShownBuilt(), 4);
}

}  // namespace
