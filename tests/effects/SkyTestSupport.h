// Test support for the sky, space and water effects: a game folder with plain white
// textures under the effects' names (found through the texture group as the game
// finds them), the vertex-shader registry and the sprite view, one frame begun, and
// helpers to read pixels and compare colours. For the effects test program (header only).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "support/GameShaders.h"
#include "support/ResourceWorld.h"

class CSkyWorld : public CResourceWorld {
 protected:
  void SetUp() override {
    CopyGameShaders(m_dir);
    CResourceWorld::SetUp();
    g_pVertexShaderManager = new CVertexShaderManager;
    g_pSpriteView = new CSpriteView;
    ASSERT_TRUE(Ostrel_FrameStart());
  }
  void TearDown() override {
    delete g_pSpriteView;
    g_pSpriteView = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    CResourceWorld::TearDown();
  }

  // A white texture under every effect texture name except `missing`.
  void LoadTextures(const std::string& missing = "") {
    SArgbImage white{8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu)};
    Data("World\\Textures\\white.tga", WriteTga(white, true));
    std::vector<SResEntry> entries;
    for (const char* name : {"sun", "cloud", "magic2", "starfield_bg", "water"})
      if (missing != name)
        entries.push_back({"Texture", name, "World\\Textures\\white.tga", {}});
    List("World\\Config\\res.xml", entries);
    ASSERT_TRUE(g_pResManager->LoadList("World\\Config\\res.xml"));
  }

  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> pixels;
    unsigned w = 0, h = 0;
    EXPECT_EQ(g_Engine.pDevice->ReadBackBuffer(&pixels, &w, &h), PLAT_OK);
    EXPECT_EQ(w, 800u);
    return pixels;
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

// A pattern for a fatal message as the 80-column console shows it: the text may be
// broken by a line end anywhere.
inline std::string SkyConsoleText(const std::string& text) {
  std::string pattern;
  for (char c : text) {
    if (!pattern.empty())
      pattern += "\n?";
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
      pattern += '\\';
    pattern += c;
  }
  return pattern;
}
