// Test support for the particle library: a data folder in a temporary working
// directory with the file opener over it, files written into it with the format
// writers, and comparisons of points. Header only.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Ostrel_src/CVFS.h"
#include "platform/d3d/PlatMath.h"
#include "support/RegexText.h"
#include "support/TempDir.h"

class CParticleDataTest : public testing::Test {
 protected:
  void SetUp() override {
    m_cwd = std::make_unique<CScopedWorkingDir>(m_dir.Path());
    g_pFileOpener = new CFileOpener("QW_BigFile\\");
  }
  void TearDown() override {
    delete g_pFileOpener;
    g_pFileOpener = nullptr;
    m_cwd.reset();
  }
  // A file of the data folder.
  void Data(const std::string& relative, const std::string& bytes) const {
    m_dir.Write("QW_BigFile/" + relative, bytes);
  }

  CTempDir m_dir;
  std::unique_ptr<CScopedWorkingDir> m_cwd;
};

#define EXPECT_VEC3_NEAR(actual, ex, ey, ez, tolerance) \
  do {                                                  \
    const QVec3 v_ = (actual);                          \
    EXPECT_NEAR(v_.x, (ex), (tolerance));               \
    EXPECT_NEAR(v_.y, (ey), (tolerance));               \
    EXPECT_NEAR(v_.z, (ez), (tolerance));               \
  } while (0)
