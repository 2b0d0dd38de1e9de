// Test support for the small effects (overlays, feathers, shadow, smoke, wakes,
// turbulence, splashes, lightning): a game folder with plain white textures under
// the effects' names in a resource list (found through the texture group as the
// game finds them), the vertex-shader registry and the sprite view, one frame
// begun, a top-down view and pixel helpers. For the effects test program (header
// only).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/RegexText.h"
#include "support/EffectDrawWorld.h"

inline const std::vector<std::string>& SmallFxTextureNames() {
  static const std::vector<std::string> names = {"white_circle", "feather",    "shadow",         "cloud",
                                                 "smoke_black",  "turbulence", "water_splatter", "water_wave",
                                                 "drop"};
  return names;
}

class CSmallFxWorld : public CEffectDrawWorld {
 protected:
  void SetUp() override {
    CEffectDrawWorld::SetUp();
    // Top-down: clip x = x / 100, clip y = y / 100, depth 0.5 everywhere.
    m_mTopDown._11 = 1.0f / 100;
    m_mTopDown._22 = 1.0f / 100;
    m_mTopDown._43 = 0.5f;
    m_mTopDown._44 = 1;
  }
  // A white texture under every effect texture name except `missing`.
  void LoadTextures(const std::string& missing = "") { LoadWhiteTextures("Effects", SmallFxTextureNames(), missing); }

  static uint32_t At(const std::vector<uint32_t>& p, int x, int y) { return p[static_cast<size_t>(y) * 800 + x]; }
  // The pixel of a world point under the top-down view.
  static uint32_t AtWorld(const std::vector<uint32_t>& p, float x, float y) {
    return At(p, static_cast<int>((x / 100 + 1) / 2 * 800), static_cast<int>((1 - y / 100) / 2 * 600));
  }
  // The pixel row and column of a point of the 2D screen (x 1792..2304, y 1920..2176).
  static int Row(float y) { return static_cast<int>((y - 1920) / 256 * 600); }
  static int Column(float x) { return static_cast<int>((x - 1792) / 512 * 800); }
  static int Red(uint32_t argb) { return (argb >> 16) & 0xFF; }
  static int Green(uint32_t argb) { return (argb >> 8) & 0xFF; }
  static int Blue(uint32_t argb) { return argb & 0xFF; }
  static void ExpectColour(uint32_t argb, int r, int g, int b, const std::string& what, int tolerance = 3) {
    EXPECT_TRUE(std::abs(Red(argb) - r) <= tolerance && std::abs(Green(argb) - g) <= tolerance &&
                std::abs(Blue(argb) - b) <= tolerance)
        << what << ": got " << Red(argb) << "," << Green(argb) << "," << Blue(argb) << " expected " << r << "," << g
        << "," << b;
  }
  // Fills the back buffer with one colour (depth cleared to 0).
  static void Clear(uint32_t argb) {
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, argb, 0.0f, 0);
  }

  QMatrix m_mTopDown;
};

