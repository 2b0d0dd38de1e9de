// A draw session over scene files written by the test: the file opener on the
// test folder's data folder, a texture manager and a material manager with their
// folder prefixes, a view-projection that maps screen pixels to world units, and
// scenes of full-height strips, each of its own material. Header only.
#pragma once
#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "support/DrawSession.h"
#include "tools/formats/BscWriter.h"

class SceneFilesDrawTest : public DrawSessionTest {
 protected:
  SceneFilesDrawTest(const char* texturePrefix, const char* materialFolder)
      : m_strTextures(texturePrefix), m_strMaterials(materialFolder) {}
  void SetUp() override {
    DrawSessionTest::SetUp();
    m_opener = std::make_unique<CFileOpener>("QW_BigFile\\");
    g_pFileOpener = m_opener.get();
    g_pTextureManager = new CTextureManager(m_strTextures.c_str());
    m_materials = std::make_unique<CShaderManager>(m_strMaterials.c_str());
    m_materials->SetFolderInKey(true);
    g_pShaderManager = m_materials.get();
    // Screen pixels as world units: x 0..800 to the right, y 0..600 upwards.
    MatrixOrthoOffCenterLH(&m_viewProj, 0, 800, 0, 600, -10, 10);
  }
  void TearDown() override {
    m_materials.reset();
    g_pShaderManager = nullptr;
    delete g_pTextureManager;
    g_pTextureManager = nullptr;
    g_pFileOpener = nullptr;
    m_opener.reset();
    DrawSessionTest::TearDown();
  }
  void Data(const std::string& relative, const std::string& bytes) { m_dir.Write("QW_BigFile/" + relative, bytes); }
  // A scene of strips x0..x1 over the whole height, each its own chunk of one material.
  static SBscScene Strips(std::initializer_list<std::pair<std::array<float, 2>, const char*>> strips) {
    SBscScene s;
    for (const auto& [r, material] : strips) {
      SBscChunk chunk;
      SBscBatch quad;
      quad.material = material;
      SBscVertex a, b, c, d;
      a.x = d.x = r[0];
      b.x = c.x = r[1];
      a.y = b.y = 0;
      c.y = d.y = 600;
      BscAddQuad(quad, a, b, c, d);
      chunk.batches = {quad};
      s.chunks.push_back(chunk);
    }
    BscFrameFor(s, 0, 0, -1, 800, 600, 1);
    return s;
  }

  std::string m_strTextures, m_strMaterials;
  std::unique_ptr<CFileOpener> m_opener;
  std::unique_ptr<CShaderManager> m_materials;
  QMatrix m_viewProj;
};
