// What a question box shows on a drawn 800 x 600 frame (0xAARRGGBB, top row
// first): the sample game paints its boxes dark purple (0x201030) with the question
// in white letters, the pause's Yes in green and No in red letters, OK, Retry and
// Cancel in green, yellow and red. Only the box's own rectangle of the 640 x 480
// layout is read: the scene round it has colours of its own. Header only, for the
// game test program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

struct SQuestionBoxPixels {
  int ground = 0;   // the box's own dark purple
  int letters = 0;  // white letters
  // The brightest green of green-only letters and red of red-only letters: a
  // button at rest draws at half alpha, the selected one pulses up to full.
  int maxGreen = 0;
  int maxRed = 0;
};

// The leave question's box and the save pages' message boxes, in the layout.
struct SLayoutBox {
  int left, top, width, height;
};
constexpr SLayoutBox kLeaveQuestionBox = {71, 162, 488, 238};
constexpr SLayoutBox kMessageBox = {73, 139, 487, 237};

inline SQuestionBoxPixels ReadQuestionBox(const std::vector<uint32_t>& pixels, const SLayoutBox& rect) {
  SQuestionBoxPixels box;
  if (pixels.size() != 800u * 600u)
    return box;
  // A pixel in from each edge, where the picture's filtering meets the scene.
  for (int y = rect.top * 600 / 480 + 1; y < (rect.top + rect.height) * 600 / 480 - 1; ++y)
    for (int x = rect.left * 800 / 640 + 1; x < (rect.left + rect.width) * 800 / 640 - 1; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      box.ground += std::abs(r - 0x20) < 10 && std::abs(g - 0x10) < 10 && std::abs(b - 0x30) < 10;
      box.letters += r > 220 && g > 220 && b > 220;
      if (g > r + 40 && g > b + 40 && g > box.maxGreen)
        box.maxGreen = g;
      if (r > g + 40 && r > b + 40 && r > box.maxRed)
        box.maxRed = r;
    }
  return box;
}

// The box as it shows with No selected: its own picture, the question's letters
// (at least `letters` of them), No pulsing at full red and Yes resting at half its green.
inline void ExpectQuestionWithNoSelected(const SQuestionBoxPixels& shown, int letters) {
  EXPECT_GT(shown.ground, 40000) << "the box's own picture";
  EXPECT_GT(shown.letters, letters) << "the question";
  EXPECT_GT(shown.maxRed, 220) << "No, selected";
  EXPECT_GT(shown.maxGreen, 100) << "Yes";
  EXPECT_LT(shown.maxGreen, 180) << "Yes, at rest";
}
