// The boats' marks on the race's map as drawn: the map at the top middle of the
// screen, each boat an arrow of its own colour (Luna's yellow, the rival's red),
// not a filled square. Read on a frame of any size. Header only, for the game test
// program.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// Both marks on the map of a frame `width` x `height` (0xAARRGGBB, top row first):
// each has its pixels within the map's place (above Luna's head, a quarter of the
// height to each side of the middle), fills well under its bounding box and is
// narrower than a fifteenth of the height.
inline void ExpectBoatMarksOnMap(const std::vector<uint32_t>& pixels, int width, int height, const char* where) {
  ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * static_cast<size_t>(height)) << where;
  const struct {
    const char* boat;
    bool (*colour)(int r, int g, int b);
  } marks[] = {{"Luna's", [](int r, int g, int b) { return r > 150 && g > 140 && b * 10 < g * 7; }},
               {"the rival's", [](int r, int g, int b) { return r > 120 && r * 5 > g * 8 && r * 10 > b * 13; }}};
  const int mapBottom = height * 170 / 600, mapLeft = width / 2 - height / 4, mapRight = width / 2 + height / 4;
  for (const auto& mark : marks) {
    int count = 0, left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < mapBottom; ++y)
      for (int x = std::max(0, mapLeft); x < std::min(width, mapRight); ++x) {
        const uint32_t c = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        if (!mark.colour((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF))
          continue;
        ++count;
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
    ASSERT_GT(count, 20 * height / 600 * height / 600) << mark.boat << " mark on the map, " << where;
    const int box = (right - left + 1) * (bottom - top + 1);
    EXPECT_LT(count, box * 3 / 4) << mark.boat << " mark fills its box: a square, not an arrow, " << where;
    EXPECT_LT((right - left) * 15, height) << mark.boat << " mark, " << where;
  }
}
