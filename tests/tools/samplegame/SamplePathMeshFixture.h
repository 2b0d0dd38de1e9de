// The sample game's walk meshes written into a temporary game folder and read back
// one by one. For the tools test program (header only).
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "support/SourcePaths.h"
#include "Ostrel_src/CVFS.h"
#include "support/TempDir.h"
#include "tools/samplegame/SampleGame.h"
#include "world/path.h"

class CSamplePathMeshTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(BuildPathMeshes(SSampleGame{m_dir.Path(), QW_SOURCE_DIR}));
    g_pFileOpener = &m_opener;
  }
  void TearDown() override { g_pFileOpener = nullptr; }
  std::unique_ptr<CPathMesh> Read(const char* name) {
    CBufferedFile* file = m_opener.Open(name);
    EXPECT_NE(file, nullptr) << name;
    if (!file)
      return nullptr;
    auto mesh = std::make_unique<CPathMesh>(file);
    m_opener.Close(file);
    return mesh;
  }

  CTempDir m_dir;
  CScopedWorkingDir m_cwd{m_dir.Path()};
  CFileOpener m_opener{"QW_BigFile\\"};
};
