// A game folder in a temporary directory with the file opener and the material
// manager the model and material code needs (folder "Materials\", folder in key,
// as the game main sets them up). Tests write their fixtures with the format writers.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CVFS.h"
#include "support/TempDir.h"
#include "tools/formats/BmoWriter.h"
#include "tools/formats/MatWriter.h"

class CMaterialWorld : public testing::Test {
 protected:
  void SetUp() override {
    g_pFileOpener = &m_opener;
    g_pShaderManager = &m_materials;
    m_materials.SetFolderInKey(true);
  }
  void TearDown() override {
    g_pShaderManager = nullptr;
    g_pFileOpener = nullptr;
  }

  // Writes a file of the data folder.
  void Data(const std::string& relative, const std::string& bytes) { m_dir.Write("QW_BigFile/" + relative, bytes); }
  void Mat(const std::string& relative, const SMatFile& mat) { Data(relative, WriteMat(mat)); }
  void Bmo(const std::string& relative, const SBmoModel& model, uint16_t version = 0x0202) {
    Data(relative, WriteBmo(model, version));
  }

  CTempDir m_dir;
  CScopedWorkingDir m_cwd{m_dir.Path()};
  CFileOpener m_opener{"QW_BigFile\\"};
  CShaderManager m_materials{"Materials\\"};
};
