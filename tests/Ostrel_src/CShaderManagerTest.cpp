// The material cache: keys by folder, counting, the Default fallback and its
// fatal ends (including a Default of unknown type), the console line, releasing,
// and the order of the per-frame batch.
#include "Ostrel_src/CShaderManager.h"

#include <gtest/gtest.h>

#include <cstring>

#include "MaterialTestSupport.h"
#include "Ostrel_src/CShader.h"
#include "Ostrel_src/CShader_DiffuseSkin.h"
#include "Ostrel_src/CTextConsole.h"

namespace {

using CShaderManagerTest = CMaterialWorld;

// With the folder in the key, one name in two folders makes two materials, and the differing
// colours show which file was read.
TEST_F(CShaderManagerTest, MaterialsAreSharedPerFolderAndName) {
  Mat("Materials\\Crate.mat", MatDiffuse("Diffuse", 10, 20, 30));
  Mat("Props\\Materials\\Crate.mat", MatDiffuse("Diffuse", 40, 50, 60));
  CShader* a = m_materials.GetShader("Crate");
  // Letter case does not matter in a lookup: this returns the same object, raises its count to 2,
  // and the name keeps the spelling of the first request.
  CShader* b = m_materials.GetShader("CRATE");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->m_iRefCount, 2);
  EXPECT_STREQ(a->GetName(), "Materials\\Crate");
  m_materials.SetFolder("Props\\Materials\\");
  CShader* c = m_materials.GetShader("Crate");
  EXPECT_NE(c, a);
  EXPECT_EQ(dynamic_cast<CShader_DiffuseSkin*>(c)->m_vColour.x, 40 / 255.0f);
  m_materials.SetFolder("");
  EXPECT_EQ(m_materials.GetCount(), 2);
}

TEST_F(CShaderManagerTest, EachRequestWritesItsKeyToTheConsole) {
  Mat("Materials\\Crate.mat", MatDiffuse("Diffuse", 1, 1, 1));
  g_pTextConsole->Clear();
  m_materials.GetShader("Crate");
  m_materials.GetShader("Crate");
  // The text fills 22 of the 24 characters compared; the two blanks prove that nothing follows the
  // key.
  EXPECT_EQ(std::string(g_pTextConsole->GetRow(0), 24), "Shader:Materials\\Crate  ");
  EXPECT_EQ(std::string(g_pTextConsole->GetRow(1), 24), "Shader:Materials\\Crate  ");
  // A request answered from the cache writes its line too, so two requests move the cursor down
  // two rows.
  EXPECT_EQ(g_pTextConsole->GetCursorRow(), 2);
}

TEST_F(CShaderManagerTest, WithoutFolderInKeyTheFolderOnlyLocatesTheFile) {
  m_materials.SetFolderInKey(false);
  Mat("Materials\\Crate.mat", MatDiffuse("Diffuse", 1, 1, 1));
  CShader* a = m_materials.GetShader("Crate");
  EXPECT_STREQ(a->GetName(), "Crate");
  // The test puts no file under this folder, so only a lookup by the bare name can find the
  // material.
  m_materials.SetFolder("Elsewhere\\");
  EXPECT_EQ(m_materials.GetShader("Crate"), a);  // found by name alone
}

TEST_F(CShaderManagerTest, UnknownTypeAndMissingFilesFallBackToDefault) {
  Mat("Materials\\Default.mat", MatDiffuse("Diffuse", 1, 2, 3));
  Mat("Materials\\Foo.mat", MatDiffuse("Foo", 1, 2, 3));
  CShader* def = m_materials.GetShader("Default");
  EXPECT_EQ(m_materials.GetShader("Foo"), def);
  EXPECT_EQ(m_materials.GetShader("Foo"), def);
  EXPECT_EQ(m_materials.GetShader("Missing"), def);
  // One direct request and three fallbacks each hold a reference to Default, so it takes four
  // releases to drop it from the cache.
  EXPECT_EQ(def->m_iRefCount, 4);
  EXPECT_EQ(m_materials.GetCount(), 1);  // the missing ones are not registered
  for (int i = 0; i < 4; ++i)
    m_materials.ReleaseShader(def);
  EXPECT_EQ(m_materials.GetCount(), 0);
}

TEST_F(CShaderManagerTest, MissingDefaultIsFatal) {
  // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run and the
  // manager here stays unchanged.
  EXPECT_EXIT(m_materials.GetShader("Missing"), testing::ExitedWithCode(1), "CShaderManager:76> Default.mat not found!");
  // A name whose last part is Default in any letter case is the default material.
  EXPECT_EXIT(m_materials.GetShader("Sub\\dEFAULT"), testing::ExitedWithCode(1), "Default.mat not found!");
}

TEST_F(CShaderManagerTest, DefaultOfUnknownTypeIsFatalInsteadOfEndless) {
  // Default would be its own fallback here: "Missing" leads to Default, whose type "Foo" would
  // lead to Default again.
  Mat("Materials\\Default.mat", MatDiffuse("Foo", 1, 2, 3));
  EXPECT_EXIT(m_materials.GetShader("Missing"), testing::ExitedWithCode(1),
              "Default.mat: unknown type \"Foo\"");
}

TEST_F(CShaderManagerTest, FirstWordMustBeMatInCapitals) {
  std::string text = WriteMat(MatDiffuse("Diffuse", 1, 2, 3));
  text.replace(0, 3, "mat");
  Data("Materials\\Crate.mat", text);
  // The pattern is a regular expression, and the dot after "Materials" matches the backslash in
  // the path.
  EXPECT_EXIT(m_materials.GetShader("Crate"), testing::ExitedWithCode(1),
              "CShaderManager:85> Materials.Crate.mat not a MAT file");
}

TEST_F(CShaderManagerTest, ReleasingAForeignShaderIsFatal) {
  // Built directly and not through GetShader, so the manager has no entry for it.
  CShader_DiffuseSkin stranger("Stranger", 1, 1, 1, 1);
  EXPECT_EXIT(m_materials.ReleaseShader(&stranger), testing::ExitedWithCode(1), "CShaderManager:139> ");
}

TEST_F(CShaderManagerTest, BatchQueuesNewestFirstAndBeginEmptiesQueues) {
  Mat("Materials\\Crate.mat", MatDiffuse("Diffuse", 1, 1, 1));
  CShader* shader = m_materials.GetShader("Crate");
  CShaderVertexData* r1 = shader->DataInit(3, 0);
  CShaderVertexData* r2 = shader->DataInit(3, 0);
  m_materials.BeginBatch();
  m_materials.QueueBuffer(shader, r1);
  m_materials.QueueBuffer(shader, r2);
  EXPECT_EQ(shader->m_pQueue, r2);
  EXPECT_EQ(r2->m_pNext, r1);
  EXPECT_EQ(r1->m_pNext, nullptr);
  m_materials.FlushBatch();
  EXPECT_EQ(shader->m_pQueue, r2);  // flushing leaves the queue
  m_materials.BeginBatch();
  EXPECT_EQ(shader->m_pQueue, nullptr);
  // The queue is linked through the records themselves (m_pNext), so they are freed only after
  // BeginBatch has let go of them.
  shader->FreeData(r1);
  shader->FreeData(r2);
}

}  // namespace
