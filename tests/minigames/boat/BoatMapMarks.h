// The boats' marks on the race's map as drawn: the map at the top middle of the
// screen, each boat an arrow of its own colour (Luna's yellow, the rival's red),
// not a filled square, drawn where its boat is and pointing its boat's way. Read on
// a frame of any size. Header only, for the game test program.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

// The marks' colours: Luna's yellow, the rival's red.
inline bool IsPlayerMarkColour(int r, int g, int b) { return r > 150 && g > 140 && b * 10 < g * 7; }
inline bool IsRivalMarkColour(int r, int g, int b) { return r > 120 && r * 5 > g * 8 && r * 10 > b * 13; }

// Both marks on the map of a frame `width` x `height` (0xAARRGGBB, top row first):
// each has its pixels within the map's place (above Luna's head, a quarter of the
// height to each side of the middle), fills well under its bounding box and is
// narrower than a fifteenth of the height.
inline void ExpectBoatMarksOnMap(const std::vector<uint32_t>& pixels, int width, int height, const char* where) {
  ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * static_cast<size_t>(height)) << where;
  const struct {
    const char* boat;
    bool (*colour)(int r, int g, int b);
  } marks[] = {{"Luna's", IsPlayerMarkColour}, {"the rival's", IsRivalMarkColour}};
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

// One boat's mark as the map should draw it: its colour, its centre and its size
// (half its width, pixels), and the boat's way on the map (a unit vector in pixels,
// y down).
struct SBoatMarkPlace {
  const char* boat;
  bool (*colour)(int r, int g, int b);
  float cx, cy, size;
  float dx, dy;
};

// The mark drawn where the boat is and pointing its way: among its pixels of its
// colour within its size (a radius) round its centre, some lie within a fifth of the
// size of that centre, and they reach further along the boat's way than back against
// it, by an eighth of the size at least: the tip of an arrow against its tail.
inline void ExpectBoatMarkPointsItsWay(const std::vector<uint32_t>& pixels, int width, int height,
                                       const SBoatMarkPlace& mark, const char* where) {
  int count = 0, hub = 0;
  float ahead = -1e9f, behind = -1e9f;
  const int reach = static_cast<int>(mark.size) + 1;
  for (int y = std::max(0, static_cast<int>(mark.cy) - reach); y < std::min(height, static_cast<int>(mark.cy) + reach); ++y)
    for (int x = std::max(0, static_cast<int>(mark.cx) - reach); x < std::min(width, static_cast<int>(mark.cx) + reach);
         ++x) {
      const uint32_t c = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      if (!mark.colour((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF))
        continue;
      const float px = static_cast<float>(x) + 0.5f - mark.cx, py = static_cast<float>(y) + 0.5f - mark.cy;
      if (px * px + py * py > mark.size * mark.size)
        continue;
      ++count;
      hub += px * px + py * py < mark.size * mark.size / 25;
      ahead = std::max(ahead, px * mark.dx + py * mark.dy);
      behind = std::max(behind, -(px * mark.dx + py * mark.dy));
    }
  ASSERT_GT(count, 8) << mark.boat << " mark where the boat is, " << where;
  EXPECT_GT(hub, 0) << mark.boat << " mark off the boat's place, " << where;
  EXPECT_GT(ahead, behind + mark.size / 8) << mark.boat << " mark: " << ahead << " pixels ahead of its centre, "
                                           << behind << " behind, way (" << mark.dx << ", " << mark.dy << "), "
                                           << where;
}

// Where a boat's mark points as a player reads it off the map: its point is the pixel
// of its colour furthest from the middle of all its pixels (within the map's place,
// as in ExpectBoatMarksOnMap). The way from that middle to the point, as an angle
// counter-clockwise from the screen's right (y up), radians; false without the mark.
inline bool ReadBoatMarkPoint(const std::vector<uint32_t>& pixels, int width, int height,
                              bool (*colour)(int r, int g, int b), float* angle) {
  const int mapBottom = height * 170 / 600, mapLeft = std::max(0, width / 2 - height / 4),
            mapRight = std::min(width, width / 2 + height / 4);
  std::vector<std::pair<int, int>> mark;
  double sx = 0, sy = 0;
  for (int y = 0; y < mapBottom; ++y)
    for (int x = mapLeft; x < mapRight; ++x) {
      const uint32_t c = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      if (colour((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF))
        mark.emplace_back(x, y), sx += x, sy += y;
    }
  if (mark.size() < 8)
    return false;
  const double cx = sx / static_cast<double>(mark.size()), cy = sy / static_cast<double>(mark.size());
  double furthest = -1, tx = cx, ty = cy;
  for (const auto& [x, y] : mark)
    if (const double d = std::hypot(x - cx, y - cy); d > furthest)
      furthest = d, tx = x, ty = y;
  *angle = static_cast<float>(std::atan2(cy - ty, tx - cx));
  return true;
}

// The signed difference a - b of two angles, radians, in -pi..pi.
inline float AngleBetween(float a, float b) {
  return static_cast<float>(std::remainder(static_cast<double>(a) - b, 2 * 3.14159265358979));
}
