// Test support for the walk mesh: a data folder in a temporary directory with the
// file opener on it, and meshes read from bytes written there.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Ostrel_src/CVFS.h"
#include "support/TempDir.h"
#include "tools/formats/BpaWriter.h"
#include "world/path.h"

class CPathWorld : public testing::Test {
 protected:
  void SetUp() override { g_pFileOpener = &m_opener; }
  void TearDown() override { g_pFileOpener = nullptr; }

  // Writes the bytes as a data file and reads a mesh from it.
  std::unique_ptr<CPathMesh> Read(const std::string& bytes, const char* name = "Models\\test.bpa") {
    m_dir.Write(std::string("QW_BigFile/") + name, bytes);
    CBufferedFile* file = m_opener.Open(name);
    EXPECT_NE(file, nullptr);
    if (!file)
      return nullptr;
    auto mesh = std::make_unique<CPathMesh>(file);
    m_opener.Close(file);
    return mesh;
  }
  std::unique_ptr<CPathMesh> Read(const SBpaMesh& mesh) { return Read(WriteBpa(mesh)); }

  CTempDir m_dir;
  CScopedWorkingDir m_cwd{m_dir.Path()};
  CFileOpener m_opener{"QW_BigFile\\"};
};
