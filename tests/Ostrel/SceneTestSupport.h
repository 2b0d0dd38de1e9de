// Test support for the scene readers: a game folder with the file opener and the
// material manager (materials under "Materials\"), a textured and a plain
// material, and scene files written with the ".bsc" writer. Header only.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CVFS.h"
#include "support/TempDir.h"
#include "tools/formats/BscWriter.h"
#include "tools/formats/MatWriter.h"

class CSceneWorld : public testing::Test {
 protected:
  void SetUp() override {
    g_pFileOpener = &m_opener;
    g_pShaderManager = &m_materials;
    m_materials.SetFolderInKey(true);
    Data("Materials\\Grass.mat", WriteMat(MatTextured("Texture1", "grass.bmp")));
    Data("Materials\\Rock.mat", WriteMat(MatTextured("Texture1", "rock.bmp")));
    Data("Materials\\Default.mat", WriteMat(MatTextured("Texture1", "default.bmp")));
  }
  void TearDown() override {
    g_pShaderManager = nullptr;
    g_pFileOpener = nullptr;
  }
  void Data(const std::string& relative, const std::string& bytes) { m_dir.Write("QW_BigFile/" + relative, bytes); }
  void Scene(const std::string& relative, const SBscScene& scene, uint16_t version) {
    std::string bytes = WriteBsc(scene, version);
    ASSERT_FALSE(bytes.empty());
    Data(relative, bytes);
  }

  CTempDir m_dir;
  CScopedWorkingDir m_cwd{m_dir.Path()};
  CFileOpener m_opener{"QW_BigFile\\"};
  CShaderManager m_materials{"Materials\\"};
};

// A vertex at a world point with a colour in its first three bytes.
inline SBscVertex BscVertex(float x, float y, float z, float u = 0, float v = 0, uint8_t r = 255, uint8_t g = 255,
                            uint8_t b = 255) {
  SBscVertex vertex;
  vertex.x = x;
  vertex.y = y;
  vertex.z = z;
  vertex.u = u;
  vertex.v = v;
  vertex.bytes[0] = r;
  vertex.bytes[1] = g;
  vertex.bytes[2] = b;
  return vertex;
}

// A flat quad at height z from (x0, y0) to (x1, y1) in one batch of the material.
inline SBscBatch BscQuad(const char* material, float x0, float y0, float x1, float y1, float z) {
  SBscBatch batch;
  batch.material = material;
  BscAddQuad(batch, BscVertex(x0, y0, z, 0, 0), BscVertex(x1, y0, z, 1, 0), BscVertex(x1, y1, z, 1, 1),
             BscVertex(x0, y1, z, 0, 1));
  return batch;
}
