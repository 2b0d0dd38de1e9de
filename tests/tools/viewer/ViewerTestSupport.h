// Test support for the viewer: a game folder with the game's shaders and the
// content of one sample-game builder, the viewer's engine started there, and one
// frame of a mode rendered into pixels (800 x 600, top row first).
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/SourcePaths.h"
#include "support/EngineSession.h"
#include "support/GameShaders.h"
#include "support/TempDir.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/viewer/Viewer.h"

// The colour the viewer clears to.
constexpr uint32_t kViewerBackground = 0xFF303840u;

class CViewerWorld : public testing::Test {
 protected:
  // Writes the content with `build`, then starts the engine in the folder.
  void Start(bool (*build)(const SSampleGame&)) {
    CopyGameShaders(m_dir);
    ASSERT_TRUE(build(SSampleGame{m_dir.Path(), QW_SOURCE_DIR}));
    m_cwd = std::make_unique<CScopedWorkingDir>(m_dir.Path());
    ResetEngineGlobals();
    m_engine = std::make_unique<CViewerEngine>();
  }
  void TearDown() override {
    m_engine.reset();
    m_cwd.reset();
  }
  // One frame of the mode's scene for the argument, the camera at `yaw`.
  std::vector<uint32_t> RenderMode(const char* mode, const char* argument, float yaw) {
    std::unique_ptr<CViewerScene> scene = FindViewerMode(mode)->open(argument);
    EXPECT_NE(scene, nullptr) << argument;
    if (!scene)
      return {};
    unsigned w = 0, h = 0;
    std::vector<uint32_t> pixels = RenderViewerFrame(*scene, yaw, 0, &w, &h);
    EXPECT_EQ(w, 800u);
    EXPECT_EQ(h, 600u);
    return pixels;
  }

  CTempDir m_dir;
  std::unique_ptr<CScopedWorkingDir> m_cwd;
  std::unique_ptr<CViewerEngine> m_engine;
};
