// Test support for the sky, space and water effects: a game folder with plain white
// textures under the effects' names (found through the texture group as the game
// finds them), the vertex-shader registry and the sprite view, one frame begun, and
// helpers to read pixels and compare colours. For the effects test program (header only).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/RegexText.h"
#include "support/EffectDrawWorld.h"

class CSkyWorld : public CEffectDrawWorld {
 protected:
  // A white texture under every effect texture name except `missing`.
  void LoadTextures(const std::string& missing = "") {
    LoadWhiteTextures("World", {"sun", "cloud", "magic2", "starfield_bg", "water"}, missing);
  }

  static uint32_t At(const std::vector<uint32_t>& p, int x, int y) { return p[static_cast<size_t>(y) * 800 + x]; }
  // The pixel row of a height on the 2D screen (1920..2176 over 600 rows).
  static int Row(float y) { return static_cast<int>((y - 1920) / 256 * 600); }
  static void ExpectColour(uint32_t argb, int r, int g, int b, const std::string& what, int tolerance = 2) {
    const int cr = (argb >> 16) & 0xFF, cg = (argb >> 8) & 0xFF, cb = argb & 0xFF;
    EXPECT_TRUE(std::abs(cr - r) <= tolerance && std::abs(cg - g) <= tolerance && std::abs(cb - b) <= tolerance)
        << what << ": got " << cr << "," << cg << "," << cb << " expected " << r << "," << g << "," << b;
  }
  static int Alpha(uint32_t argb) { return static_cast<int>(argb >> 24); }
};

