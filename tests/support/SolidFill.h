// Whether a drawn frame shows the inside of an object: a camera inside a box sees
// its faces from behind, one colour over the whole screen (a wall seen across the
// room, with the floor below and Luna before it, covers less than three quarters).
// Header only, for the game test program.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/DrawnScreens.h"

// The share of the frame's pixels in its most common colour, each channel taken to
// 16 levels.
inline double LargestColourShare(const SFrame& frame) {
  if (frame.pixels.empty())
    return 1.0;
  std::vector<int> counts(4096, 0);
  for (uint32_t p : frame.pixels)
    ++counts[((p >> 12) & 0xF00) | ((p >> 8) & 0xF0) | ((p >> 4) & 0xF)];
  return *std::max_element(counts.begin(), counts.end()) / static_cast<double>(frame.pixels.size());
}

// No one colour covers more than 85 % of the frame.
inline testing::AssertionResult HasNoSolidFill(const SFrame& frame) {
  const double share = LargestColourShare(frame);
  return (share < 0.85 ? testing::AssertionSuccess() : testing::AssertionFailure())
         << static_cast<int>(share * 100) << "% of the " << frame.width << "x" << frame.height
         << " frame in one colour";
}
