// A game folder for drawing effects on real pixels: the game's shaders, the
// vertex-shader registry and the sprite view, one frame begun, plain white
// textures named in a resource list (found through the texture group as the game
// finds them) and the back buffer read back. Header only.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "support/GameShaders.h"
#include "support/ResourceWorld.h"

class CEffectDrawWorld : public CResourceWorld {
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

  // A white texture, `folder`\Textures\white.tga, under every one of `names`
  // except `missing`, listed in `folder`\Config\res.xml and loaded.
  void LoadWhiteTextures(const std::string& folder, const std::vector<std::string>& names,
                         const std::string& missing) {
    const std::string texture = folder + "\\Textures\\white.tga", list = folder + "\\Config\\res.xml";
    SArgbImage white{8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu)};
    Data(texture, WriteTga(white, true));
    std::vector<SResEntry> entries;
    for (const std::string& name : names)
      if (missing != name)
        entries.push_back({"Texture", name, texture, {}});
    List(list, entries);
    ASSERT_TRUE(g_pResManager->LoadList(list.c_str()));
  }

  // The 800-pixel-wide back buffer.
  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> pixels;
    unsigned w = 0, h = 0;
    EXPECT_EQ(g_Engine.pDevice->ReadBackBuffer(&pixels, &w, &h), PLAT_OK);
    EXPECT_EQ(w, 800u);
    return pixels;
  }
};
