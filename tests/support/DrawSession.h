// Test support for drawing through the engine: the engine started in a test folder
// that holds the game's shader files, the vertex-shader registry and the sprite
// view made as the game main makes them, and one frame begun. Pixels reads the
// back buffer (800 x 600, top row first, A8R8G8B8). For the engine and game test
// programs (header only).
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "game/GameServices.h"
#include "support/EngineSession.h"
#include "support/GameShaders.h"
#include "support/TempDir.h"

class DrawSessionTest : public testing::Test {
 protected:
  void SetUp() override {
    CopyGameShaders(m_dir);
    m_cwd = std::make_unique<CScopedWorkingDir>(m_dir.Path());
    m_session = std::make_unique<CEngineSession>();
    ASSERT_NE(g_Engine.pDevice, nullptr);
    g_pVertexShaderManager = new CVertexShaderManager;
    g_pSpriteView = new CSpriteView;
    ASSERT_TRUE(Ostrel_FrameStart());
  }
  void TearDown() override {
    delete g_pSpriteView;
    g_pSpriteView = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    m_session.reset();
    m_cwd.reset();
    SetWidescreen(false);
  }

  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> pixels;
    EXPECT_EQ(g_Engine.pDevice->ReadBackBuffer(&pixels, &m_uWidth, &m_uHeight), PLAT_OK);
    return pixels;
  }
  // The pixel at column x, row y of the last Pixels.
  static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) { return pixels[y * 800 + x]; }

  CTempDir m_dir;
  std::unique_ptr<CScopedWorkingDir> m_cwd;
  std::unique_ptr<CEngineSession> m_session;
  unsigned m_uWidth = 0, m_uHeight = 0;
};
