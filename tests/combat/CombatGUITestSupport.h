// A drawing world for the battle interface's tests: the game folder with its
// shaders, the resource groups, the engine with one frame begun, and helpers that
// write 8 x 8 textures into the Texture group and read pixels back (800 x 600 at
// 4:3: the virtual screen is 1.5625 pixels per unit across, 2.34375 down).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "support/GameShaders.h"
#include "support/ResourceWorld.h"

class CombatGUIWorld : public CResourceWorld {
 protected:
  static constexpr uint32_t kBackground = 0xFF202020u;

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
    SetWidescreen(false);
  }
  // Textures by name, each one colour, or (with a second colour) left half the
  // first and right half the second; all listed in "Combat\gui_test.xml" and loaded.
  void LoadTextures(const std::vector<std::pair<std::string, std::pair<uint32_t, uint32_t>>>& textures) {
    std::vector<SResEntry> entries;
    for (const auto& [name, colours] : textures) {
      SArgbImage image{8, 8, std::vector<uint32_t>(64)};
      for (int i = 0; i < 64; ++i)
        image.pixels[static_cast<size_t>(i)] = i % 8 < 4 ? colours.first : colours.second;
      const std::string file = "Combat\\" + name + ".tga";
      Data(file, WriteTga(image, true));
      entries.push_back({"Texture", name, file, {}});
    }
    List("Combat\\gui_test.xml", entries);
    ASSERT_TRUE(g_pResManager->LoadList("Combat\\gui_test.xml"));
  }
  static CTexture* Texture(const char* name) {
    CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
    return res ? res->m_pTexture : nullptr;
  }
  static void Clear() {
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, kBackground, 0, 0);
  }
  static std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> pixels;
    unsigned w = 0, h = 0;
    EXPECT_EQ(g_Engine.pDevice->ReadBackBuffer(&pixels, &w, &h), PLAT_OK);
    return pixels;
  }
  static uint32_t At(const std::vector<uint32_t>& p, int x, int y) { return p[static_cast<size_t>(y) * 800 + x]; }
  // Pixel of a virtual-screen point.
  static uint32_t AtVirtual(const std::vector<uint32_t>& p, float vx, float vy) {
    return At(p, static_cast<int>((vx - 1792) * 800 / 512), static_cast<int>((vy - 1920) * 600 / 256));
  }
  // Leftmost and rightmost columns of bright green (the test digits) on a pixel row;
  // -1 for both when there is none.
  static std::pair<int, int> GreenSpanOnRow(const std::vector<uint32_t>& p, int row) {
    int first = -1, last = -1;
    for (int x = 0; x < 800; ++x)
      if (((At(p, x, row) >> 8) & 0xFF) > 200 && ((At(p, x, row) >> 16) & 0xFF) < 60) {
        if (first < 0)
          first = x;
        last = x;
      }
    return {first, last};
  }
  static bool Near(uint32_t argb, uint32_t want) {
    for (int shift : {16, 8, 0})
      if (std::abs(static_cast<int>((argb >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 3)
        return false;
    return true;
  }
};
