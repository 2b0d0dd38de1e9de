// What a question box shows on a drawn 800 x 600 frame (0xAARRGGBB, top row
// first): the sample game paints its boxes dark purple (0x201030) with the question
// in white letters, the pause's Yes in green and No in red letters, OK, Retry and
// Cancel in green, yellow and red. Only the box's own rectangle of the 640 x 480
// layout is read: the scene round it has colours of its own. Header only, for the
// game test program.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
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

inline bool IsQuestionBoxGround(uint32_t p) {
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return std::abs(r - 0x20) < 10 && std::abs(g - 0x10) < 10 && std::abs(b - 0x30) < 10;
}

// The pixels x0..x1-1, y0..y1-1 of a frame `width` pixels wide, a pixel in from each
// edge, where the picture's filtering meets the scene.
inline SQuestionBoxPixels ReadQuestionBoxPixels(const std::vector<uint32_t>& pixels, int width, int x0, int y0, int x1,
                                                int y1) {
  SQuestionBoxPixels box;
  for (int y = y0 + 1; y < y1 - 1; ++y)
    for (int x = x0 + 1; x < x1 - 1; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      box.ground += IsQuestionBoxGround(p);
      box.letters += r > 220 && g > 220 && b > 220;
      if (g > r + 40 && g > b + 40 && g > box.maxGreen)
        box.maxGreen = g;
      if (r > g + 40 && r > b + 40 && r > box.maxRed)
        box.maxRed = r;
    }
  return box;
}

inline SQuestionBoxPixels ReadQuestionBox(const std::vector<uint32_t>& pixels, const SLayoutBox& rect) {
  if (pixels.size() != 800u * 600u)
    return SQuestionBoxPixels{};
  return ReadQuestionBoxPixels(pixels, 800, rect.left * 800 / 640, rect.top * 600 / 480,
                               (rect.left + rect.width) * 800 / 640, (rect.top + rect.height) * 600 / 480);
}

// A box on a frame of any size, found by its own dark purple: the rows and columns
// where more than an eighth of the pixels are its colour, side by side, bound it. `area` receives
// its size in pixels (0 when none was found).
inline SQuestionBoxPixels FindQuestionBox(const std::vector<uint32_t>& pixels, int width, int height, int* area) {
  *area = 0;
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return SQuestionBoxPixels{};
  std::vector<int> rows(static_cast<size_t>(height)), columns(static_cast<size_t>(width));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (IsQuestionBoxGround(pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)])) {
        ++rows[static_cast<size_t>(y)];
        ++columns[static_cast<size_t>(x)];
      }
  // The longest run of neighbouring rows (columns) with that much of the colour:
  // dark spots of the scene elsewhere do not stretch the box.
  auto longestRun = [](const std::vector<int>& counts, int least, int* from, int* to) {
    *from = *to = 0;
    for (int i = 0, start = 0; i < static_cast<int>(counts.size()); ++i) {
      if (counts[static_cast<size_t>(i)] <= least)
        start = i + 1;
      else if (i + 1 - start > *to - *from)
        *from = start, *to = i + 1;
    }
  };
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  longestRun(rows, width / 8, &y0, &y1);
  longestRun(columns, height / 8, &x0, &x1);
  if (x1 <= x0 + 2 || y1 <= y0 + 2)
    return SQuestionBoxPixels{};
  *area = (x1 - x0) * (y1 - y0);
  return ReadQuestionBoxPixels(pixels, width, x0, y0, x1, y1);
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
