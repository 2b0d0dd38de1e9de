// Reading ".bsc" scene files: a file laid out byte by byte, every version from one
// description (chunks, batches, vertices through the frame, normals, boxes, grid,
// loading-screen steps), broken files, and the ground queries on the height grid.
#include "Ostrel/CScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Ostrel_src/CLoadScreen.h"
#include "Ostrel_src/CShader.h"
#include "Ostrel_src/Ostrel.h"
#include "SceneTestSupport.h"

namespace {

// A loading screen that is never started: it only counts the steps.
class CCountingScreen : public CLoadScreen {
 public:
  void Draw() override {}
};

// Installs a counting screen as the running loading screen for a scope.
struct SCountedLoad {
  CCountingScreen screen;
  SCountedLoad() {
    screen.m_iTotalSteps = 1000;
    g_pLoadScreen = &screen;
  }
  ~SCountedLoad() { g_pLoadScreen = nullptr; }
};

// Little-endian pieces of a hand-laid file.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b)
    s.push_back(static_cast<char>(v));
  return s;
}

TEST_F(CSceneWorld, ReadsAFileLaidOutByteByByte) {
  std::string f;
  f += Bytes({'B', 'S', 'C', ' '});                         // magic
  f += Bytes({0x05, 0x01});                                 // version 261
  f += Bytes({0x01, 0x00, 0x00, 0x00});                     // flags: bit 0, normals
  f += Bytes({0x34, 0x12});                                 // header value (ignored)
  f += Bytes({0x01, 0, 0, 0, 0x02, 0, 0, 0});               // two 32-bit values (ignored)
  f += Bytes({0x01, 0x00});                                 // section 1: one record
  f += Bytes({0x07, 0x00, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F});  // u16, three floats
  f += Bytes({0x00, 0x00});                                 // section 2: none
  f += Bytes({0x01, 0x00, 0x09, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});  // section 3: one record (u16, u32)
  f += Bytes({0x00, 0x00});                                 // section 4: none
  f += Bytes({0x01, 0x00, 'L', 0x00});                      // section 5: one record named "L"
  f += std::string(28, '\0');                               //   seven floats
  f += Bytes({0x01, 0x00});                                 // one chunk
  f += Bytes({0x03, 0x00, 0x04, 0x00});                     //   its two values, 3 and 4
  f += Bytes({0x01, 0x00});                                 //   one batch
  f += Bytes({'G', 'r', 'a', 's', 's', 0x00});              //   material "Grass"
  f += Bytes({0x03, 0x00, 0x00, 0x00});                     //   3 vertices (32-bit from 261)
  f += Bytes({0, 0, 0x20, 0x41, 0, 0, 0xA0, 0x41, 0, 0, 0xF0, 0x41});  // position 10, 20, 30
  f += Bytes({0, 0, 0x00, 0x3F, 0, 0, 0x00, 0x3F, 0, 0, 0x00, 0x40});  // scale 0.5, 0.5, 2
  // Vertex 0: position (0, 0, 0), normal (0, 0, 1), uv (0, 0), bytes 10, 20, 30, 40.
  f += Bytes({0, 0, 0, 0, 0, 0});
  f += Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F});
  f += Bytes({0, 0, 0, 0, 0, 0, 0, 0});
  f += Bytes({10, 20, 30, 40});
  // Vertex 1: position (32768, 0, 16), normal (1, 0, 0), uv (1, 0), bytes 255, 0, 0, 255.
  f += Bytes({0x00, 0x80, 0x00, 0x00, 0x10, 0x00});
  f += Bytes({0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0});
  f += Bytes({0, 0, 0x80, 0x3F, 0, 0, 0, 0});
  f += Bytes({255, 0, 0, 255});
  // Vertex 2: position (0, 2, 0), normal (0, 1, 0), uv (0, 1), bytes 0, 255, 0, 255.
  f += Bytes({0x00, 0x00, 0x02, 0x00, 0x00, 0x00});
  f += Bytes({0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0});
  f += Bytes({0, 0, 0, 0, 0, 0, 0x80, 0x3F});
  f += Bytes({0, 255, 0, 255});
  // Grid: one layer, 2 columns, 2 rows, origin (0, 0), cells 1 x 1.
  f += Bytes({0x01, 0x02, 0x00, 0x02, 0x00});
  f += Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F});
  f += Bytes({0, 0, 0xA0, 0x40, 0, 0, 0xFA, 0xC4});  // column 0: rows 5, -2000
  f += Bytes({0, 0, 0x80, 0x3F, 0, 0, 0x00, 0x40});  // column 1: rows 1, 2
  Data("Hand.bsc", f);

  SCountedLoad load;
  CScene scene("Hand.bsc");
  CSceneMesh* mesh = scene.m_pMesh;
  ASSERT_EQ(mesh->GetChunkCount(), 1);
  const CSceneChunk& chunk = mesh->m_Chunks[0];
  EXPECT_EQ(chunk.m_afValues[0], 3.0f);
  EXPECT_EQ(chunk.m_afValues[1], 4.0f);
  // Decoded box x -2048..0, y -2048..-2047.875, z -2048..-2047 mapped through the frame.
  EXPECT_FLOAT_EQ(chunk.m_fMinX, 10);
  EXPECT_FLOAT_EQ(chunk.m_fMaxX, 16394);
  EXPECT_FLOAT_EQ(chunk.m_fMinY, 20);
  EXPECT_FLOAT_EQ(chunk.m_fMaxY, 21);
  EXPECT_FLOAT_EQ(chunk.m_fMinZ, 30);
  EXPECT_FLOAT_EQ(chunk.m_fMaxZ, 62);
  EXPECT_EQ(mesh->m_vPosition, QVec3(10, 20, 30));
  EXPECT_EQ(mesh->m_vScale, QVec3(8, 8, 32));

  ASSERT_EQ(chunk.GetBatchCount(), 1);
  const CSceneBatch& batch = chunk.m_Batches[0];
  EXPECT_EQ(batch.m_pShader, m_materials.Find("Materials\\Grass"));
  EXPECT_EQ(batch.m_pShader->GetCount(batch.m_pData), 3);
  struct SExpected {
    float x, y, z, nx, ny, nz, u, v;
    uint32_t colour;
  };
  // The textured material keeps the first three bytes as its colour and flips v.
  const SExpected expected[3] = {{-2048, -2048, -2048, 0, 0, 1, 0, 1, 0xFF0A141Eu},
                                 {0, -2048, -2047, 1, 0, 0, 1, 1, 0xFFFF0000u},
                                 {-2048, -2047.875f, -2048, 0, 1, 0, 0, 0, 0xFF00FF00u}};
  for (int i = 0; i < 3; ++i) {
    const SShaderVertexTextured* v = batch.m_pShader->GetTexturedVertex(batch.m_pData, i);
    ASSERT_NE(v, nullptr);
    const SExpected& e = expected[i];
    EXPECT_EQ(v->x, e.x) << i;
    EXPECT_EQ(v->y, e.y) << i;
    EXPECT_EQ(v->z, e.z) << i;
    EXPECT_EQ(v->nx, e.nx) << i;
    EXPECT_EQ(v->ny, e.ny) << i;
    EXPECT_EQ(v->nz, e.nz) << i;
    EXPECT_EQ(v->u, e.u) << i;
    EXPECT_EQ(v->v, e.v) << i;
    EXPECT_EQ(v->colour, e.colour) << i;
  }

  ASSERT_TRUE(mesh->HasGrid());
  EXPECT_EQ(mesh->m_iGridLayers, 1);
  EXPECT_EQ(mesh->m_iGridColumns, 2);
  EXPECT_EQ(mesh->m_iGridRows, 2);
  EXPECT_EQ(mesh->m_afGridOrigin[0], 0.0f);
  EXPECT_EQ(mesh->m_afGridOrigin[1], 0.0f);
  EXPECT_EQ(mesh->m_afGridCell[0], 1.0f);
  EXPECT_EQ(mesh->m_afGridCell[1], 1.0f);
  EXPECT_EQ(mesh->GetSample(0, 0, 0), 5.0f);
  EXPECT_EQ(mesh->GetSample(0, 1, 0), -2000.0f);
  EXPECT_EQ(mesh->GetSample(1, 0, 0), 1.0f);
  EXPECT_EQ(mesh->GetSample(1, 1, 0), 2.0f);
  EXPECT_EQ(mesh->m_fLowestHeight, 1.0f);  // -2000 is below -1000: not counted
  // 6 header and section steps, 2 per batch, one per grid column.
  EXPECT_EQ(load.screen.m_iStepsDone, 6 + 2 + 2);
}

// One scene description written in every version.
struct SVersionCase {
  uint16_t version;
  uint32_t flags;
  bool normals, grid, frame;
};

class SceneVersions : public CSceneWorld, public testing::WithParamInterface<SVersionCase> {
 protected:
  static SBscScene Describe() {
    SBscScene s;
    s.flags = GetParam().flags;
    s.sectionRecords[0] = 2;
    s.sectionRecords[1] = 1;
    s.sectionRecords[2] = 3;
    s.sectionRecords[3] = 1;
    s.sectionRecords[4] = 2;
    SBscChunk a, b, empty;
    a.batches = {BscQuad("Grass", -100, -100, 0, 0, 0), BscQuad("Rock", 0, 0, 100, 80, 50)};
    SBscBatch tri;
    tri.material = "Grass";
    tri.vertices = {BscVertex(-50, 10, -10), BscVertex(-40, 20, -5), BscVertex(-45, 30, 0)};
    b.batches = {tri};
    s.chunks = {a, b, empty};
    for (SBscChunk& c : s.chunks)
      for (SBscBatch& batch : c.batches)
        for (SBscVertex& v : batch.vertices) {
          v.nx = 0;
          v.ny = 0.6f;
          v.nz = 0.8f;
        }
    BscFrameFor(s, -100, -100, -10, 100, 100, 50);
    s.grid.layers = 2;
    s.grid.columns = 3;
    s.grid.rows = 4;
    s.grid.samples.resize(2 * 3 * 4);
    for (int l = 0; l < 2; ++l)
      for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 4; ++y)
          s.grid.At(l, x, y) = float(100 * l + 10 * x + y);
    return s;
  }
};

TEST_P(SceneVersions, EveryChunkBatchAndVertexIsRead) {
  const SVersionCase& c = GetParam();
  const SBscScene description = Describe();
  Scene("Terrain\\S.bsc", description, c.version);
  SCountedLoad load;
  CScene scene("Terrain\\S.bsc");
  CSceneMesh* mesh = scene.m_pMesh;

  if (c.frame) {
    EXPECT_EQ(mesh->m_vPosition, QVec3(-100, -100, -10));
    EXPECT_FLOAT_EQ(mesh->m_vScale.x, 16 * 200 / 65535.0f);
    EXPECT_FLOAT_EQ(mesh->m_vScale.z, 16 * 60 / 65535.0f);
  } else {
    EXPECT_EQ(mesh->m_vPosition, QVec3(0, 0, 0));
    EXPECT_EQ(mesh->m_vScale, QVec3(1, 1, 1));
  }
  // World units of a stored (decoded) position.
  auto world = [&](float decoded, int axis) {
    const float pos[3] = {mesh->m_vPosition.x, mesh->m_vPosition.y, mesh->m_vPosition.z};
    const float scale[3] = {mesh->m_vScale.x, mesh->m_vScale.y, mesh->m_vScale.z};
    return c.frame ? (decoded + 2048) * scale[axis] + pos[axis] : decoded;
  };

  ASSERT_EQ(mesh->GetChunkCount(), 3);
  int batches = 0;
  for (int ci = 0; ci < 3; ++ci) {
    const CSceneChunk& chunk = mesh->m_Chunks[ci];
    const SBscChunk& written = description.chunks[ci];
    ASSERT_EQ(chunk.GetBatchCount(), int(written.batches.size())) << ci;
    for (int bi = 0; bi < chunk.GetBatchCount(); ++bi, ++batches) {
      const CSceneBatch& batch = chunk.m_Batches[bi];
      const SBscBatch& w = written.batches[bi];
      EXPECT_EQ(batch.m_pShader, m_materials.Find(("Materials\\" + w.material).c_str()));
      ASSERT_EQ(batch.m_pShader->GetCount(batch.m_pData), int(w.vertices.size()));
      for (size_t i = 0; i < w.vertices.size(); ++i) {
        const SShaderVertexTextured* v = batch.m_pShader->GetTexturedVertex(batch.m_pData, int(i));
        ASSERT_NE(v, nullptr);
        EXPECT_NEAR(world(v->x, 0), w.vertices[i].x, 0.01f);
        EXPECT_NEAR(world(v->y, 1), w.vertices[i].y, 0.01f);
        EXPECT_NEAR(world(v->z, 2), w.vertices[i].z, 0.01f);
        EXPECT_EQ(v->ny, c.normals ? 0.6f : 0.0f);
        EXPECT_EQ(v->nz, c.normals ? 0.8f : 1.0f);
        EXPECT_EQ(v->u, w.vertices[i].u);
      }
    }
  }
  // Boxes in world units; a chunk without batches keeps the start values (through the frame).
  const CSceneChunk& a = mesh->m_Chunks[0];
  EXPECT_NEAR(a.m_fMinX, -100, 0.01f);
  EXPECT_NEAR(a.m_fMaxX, 100, 0.01f);
  EXPECT_NEAR(a.m_fMaxY, 80, 0.01f);
  EXPECT_NEAR(a.m_fMaxZ, 50, 0.01f);
  const CSceneChunk& empty = mesh->m_Chunks[2];
  EXPECT_FLOAT_EQ(empty.m_fMinX, world(1e10f, 0));
  EXPECT_FLOAT_EQ(empty.m_fMaxZ, world(-1e10f, 2));

  EXPECT_EQ(mesh->HasGrid(), c.grid);
  if (c.grid) {
    ASSERT_EQ(mesh->m_iGridLayers, 2);
    ASSERT_EQ(mesh->m_iGridColumns, 3);
    ASSERT_EQ(mesh->m_iGridRows, 4);
    for (int l = 0; l < 2; ++l)
      for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 4; ++y)
          EXPECT_EQ(mesh->GetSample(x, y, l), float(100 * l + 10 * x + y));
    EXPECT_EQ(mesh->m_fLowestHeight, 0.0f);
  } else {
    EXPECT_EQ(mesh->m_fLowestHeight, 1e10f);
  }
  EXPECT_EQ(load.screen.m_iStepsDone, 6 + 2 * batches + (c.grid ? 2 * 3 : 0));
  EXPECT_EQ(m_opener.GetOpenCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Versions, SceneVersions,
                         testing::Values(SVersionCase{256, 0, true, false, false},
                                         SVersionCase{257, 0, true, true, false},
                                         SVersionCase{258, 0, true, true, true},
                                         SVersionCase{259, 1, false, true, true},
                                         SVersionCase{260, 0, false, true, true},
                                         SVersionCase{260, 1, true, true, true},
                                         SVersionCase{261, 1, true, true, true}),
                         [](const testing::TestParamInfo<SVersionCase>& info) {
                           return "V" + std::to_string(info.param.version) + "Flags" +
                                  std::to_string(info.param.flags);
                         });

TEST_F(CSceneWorld, BatchesOfMoreThan65535VerticesNeedVersion261AndReleaseTheirMaterials) {
  SBscScene s;
  SBscChunk chunk;
  SBscBatch big;
  big.material = "Rock";
  // Every vertex its own: the texture coordinates are kept as written, the
  // highest and lowest x sit far apart in the batch.
  for (int i = 0; i < 70002; ++i)
    big.vertices.push_back(BscVertex(float(i % 1000), 2, 3, float(i), 0.25f));
  chunk.batches = {big};
  s.chunks = {chunk};
  EXPECT_TRUE(WriteBsc(s, 260).empty());
  Scene("Big.bsc", s, 261);
  {
    CScene scene("Big.bsc");
    const CSceneChunk& read = scene.m_pMesh->m_Chunks[0];
    const CSceneBatch& batch = read.m_Batches[0];
    ASSERT_EQ(batch.m_pShader->GetCount(batch.m_pData), 70002);
    int wrong = 0;
    for (int i = 0; i < 70002; ++i) {
      const SShaderVertexTextured* v = batch.m_pShader->GetTexturedVertex(batch.m_pData, i);
      wrong += v->u != float(i) || v->v != 0.75f;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_NEAR(read.m_fMinX, 0, 0.01f);
    EXPECT_NEAR(read.m_fMaxX, 999, 0.05f);
    EXPECT_EQ(m_materials.GetCount(), 1);
  }
  // The scene held the only reference: the material is gone with it.
  EXPECT_EQ(m_materials.GetCount(), 0);
}

TEST_F(CSceneWorld, UnknownMaterialTakesTheDefault) {
  SBscScene s;
  SBscChunk chunk;
  chunk.batches = {BscQuad("NoSuchMaterial", 0, 0, 1, 1, 0)};
  s.chunks = {chunk};
  Scene("M.bsc", s, 261);
  CScene scene("M.bsc");
  EXPECT_EQ(scene.m_pMesh->m_Chunks[0].m_Batches[0].m_pShader->GetName(), std::string("Materials\\Default"));
}

// Broken files stop the program with a message naming the file.
struct SBrokenScene {
  const char* label;
  std::string bytes;
  const char* message;
};

SBscScene SmallScene() {
  SBscScene s;
  s.sectionRecords[4] = 1;
  SBscChunk chunk;
  chunk.batches = {BscQuad("Grass", 0, 0, 10, 10, 0)};
  s.chunks = {chunk};
  s.grid.layers = 1;
  s.grid.columns = 2;
  s.grid.rows = 2;
  s.grid.samples = {1, 2, 3, 4};
  return s;
}

std::string Cut(const SBscScene& s, uint16_t version, int64_t keep) {
  SBscScene cut = s;
  cut.cutTo = keep;
  return WriteBsc(cut, version);
}

std::string Announcing(int64_t vertices, uint16_t version) {
  SBscScene s = SmallScene();
  s.chunks[0].batches[0].announcedVertices = vertices;
  return WriteBsc(s, version);
}

std::string LongName() {
  SBscScene s = SmallScene();
  s.chunks[0].batches[0].material = std::string(300, 'm');
  return WriteBsc(s, 261);
}

class BrokenScene : public CSceneWorld, public testing::WithParamInterface<SBrokenScene> {};

TEST_P(BrokenScene, IsFatalNamingTheFile) {
  Data("B.bsc", GetParam().bytes);
  EXPECT_EXIT(CScene("B.bsc"), testing::ExitedWithCode(1), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenScene,
    testing::Values(
        SBrokenScene{"MagicWithoutSpace", "BSC!\x05\x01", "CScene:36> Wrong scene file format \"B.bsc\"\\."},
        SBrokenScene{"Empty", "", "CScene:36> Wrong scene file format"},
        SBrokenScene{"CutInSections", Cut(SmallScene(), 261, 30), "B.bsc.*ends too early"},
        SBrokenScene{"CutInVertices", Cut(SmallScene(), 258, 120), "B.bsc.*more vertices than the file holds"},
        // Ten bytes short of the vertices (the 37-byte grid gone too): the chunk
        // table still fits, counting the frame that follows it.
        SBrokenScene{"CutInTheLastVertex", Cut(SmallScene(), 261, int64_t(WriteBsc(SmallScene(), 261).size()) - 47),
                     "B.bsc.*ends too early"},
        SBrokenScene{"CutInGrid", Cut(SmallScene(), 261, int64_t(WriteBsc(SmallScene(), 261).size()) - 2),
                     "B.bsc.*more grid samples than the file holds"},
        SBrokenScene{"HugeVertexCount", Announcing(2000000000, 261), "B.bsc.*more vertices than the file holds"},
        SBrokenScene{"MoreVerticesThanFile", Announcing(7, 256), "more vertices than the file holds"},
        SBrokenScene{"NameTooLong", LongName(), "String longer than 255 bytes in file .*B.bsc"}),
    [](const testing::TestParamInfo<SBrokenScene>& info) { return std::string(info.param.label); });

TEST_F(CSceneWorld, MissingFileIsFatal) {
  EXPECT_EXIT(CScene("Terrain\\Nowhere.bsc"), testing::ExitedWithCode(1),
              "CScene:30> Failed init scene with file \"Terrain.Nowhere.bsc\"\\.");
}

// Ground queries ---------------------------------------------------------------------

constexpr float kNoGround = 1000000.0f;

// The plane h = 2 gx + 3 gy + 1 sampled on a 5 x 5 grid at origin (100, 200), cells 10 x 20,
// and a second layer 100 higher.
class GroundGrid : public CSceneWorld {
 protected:
  void SetUp() override {
    CSceneWorld::SetUp();
    m_scene.grid.layers = 2;
    m_scene.grid.columns = 5;
    m_scene.grid.rows = 5;
    m_scene.grid.origin[0] = 100;
    m_scene.grid.origin[1] = 200;
    m_scene.grid.cell[0] = 10;
    m_scene.grid.cell[1] = 20;
    m_scene.grid.samples.resize(2 * 25);
    for (int l = 0; l < 2; ++l)
      for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
          m_scene.grid.At(l, x, y) = Plane(float(x), float(y)) + 100.0f * l;
  }
  static float Plane(float gx, float gy) { return 2 * gx + 3 * gy + 1; }
  std::unique_ptr<CScene> Load() {
    Scene("G.bsc", m_scene, 261);
    return std::make_unique<CScene>("G.bsc");
  }
  // The height at a grid position with the incoming z.
  static float Height(CSceneMesh* mesh, float gx, float gy, float z) {
    QVec3 p(100 + 10 * gx, 200 + 20 * gy, z), n(7, 7, 7);
    mesh->GetHeightAt(&p, &n);
    return p.z;
  }
  SBscScene m_scene;
};

TEST_F(GroundGrid, HeightsInsideOutsideAndBetweenLayers) {
  auto scene = Load();
  CSceneMesh* mesh = scene->m_pMesh;
  struct SCase {
    float gx, gy, z, expected;
  };
  const SCase cases[] = {
      {1.5f, 1.5f, 0, Plane(1.5f, 1.5f)},           // bilinear inside a cell
      {0, 0, 0, Plane(0, 0)},                        // on the first sample
      {3.25f, 0.75f, 0, Plane(3.25f, 0.75f)},
      {1.5f, 1.5f, 95, Plane(1.5f, 1.5f) + 100},    // the layer closest to z wins
      {2, 2, Plane(2, 2) + 50, Plane(2, 2)},         // equally close: the first layer stays
      {-0.1f, 1, 0, kNoGround},                      // left of the grid
      {4, 1, 0, kNoGround},                          // on the last column: outside
      {1, 4, 0, kNoGround},                          // on the last row: outside
  };
  for (const SCase& c : cases)
    EXPECT_NEAR(Height(mesh, c.gx, c.gy, c.z), c.expected, 1e-3f) << c.gx << ", " << c.gy << ", z " << c.z;

  QVec3 inside(115, 230, 0), normal(7, 7, 7);
  mesh->GetHeightAt(&inside, &normal);
  EXPECT_EQ(normal, QVec3(0, 0, 1));
  QVec3 outside(50, 230, 3);
  normal = QVec3(7, 7, 7);
  mesh->GetHeightAt(&outside, &normal);
  EXPECT_EQ(outside, QVec3(50, 230, kNoGround));
  EXPECT_EQ(normal, QVec3(7, 7, 7));  // nothing else changes outside
}

TEST_F(GroundGrid, AHoleCountsOnlyOppositeTheQuarterOfThePoint) {
  // Layer 0 of cell (1, 1) loses its corner (2, 2); layer 1 is all holes there.
  m_scene.grid.At(0, 2, 2) = -950;
  for (int x = 1; x <= 2; ++x)
    for (int y = 1; y <= 2; ++y)
      m_scene.grid.At(1, x, y) = -2000;
  auto scene = Load();
  CSceneMesh* mesh = scene->m_pMesh;
  // Quarter of corner (1, 1): the hole is opposite, three samples give the plane.
  EXPECT_NEAR(Height(mesh, 1.25f, 1.25f, 200), Plane(1.25f, 1.25f), 1e-3f);
  // Quarters that hold the hole or touch it: no ground in that cell.
  EXPECT_EQ(Height(mesh, 1.75f, 1.75f, 0), kNoGround);
  EXPECT_EQ(Height(mesh, 1.75f, 1.25f, 0), kNoGround);
  // A hole above -1000 still makes the lowest height; samples at -2000 do not.
  EXPECT_EQ(mesh->m_fLowestHeight, -950.0f);
}

TEST_F(GroundGrid, PlaceOnGroundWalksBackToUsableGround) {
  auto scene = Load();
  CSceneMesh* mesh = scene->m_pMesh;
  // The target itself has ground near the start's height.
  QVec3 start(105, 210, 5), target(115, 230, 40);
  mesh->PlaceOnGround(&target, &start);
  EXPECT_NEAR(target.z, Plane(1.5f, 1.5f), 1e-3f);
  EXPECT_NEAR(target.x, 115, 1e-3f);
  // Past the grid's edge (x 140): half way back is the first point with ground.
  target = QVec3(165, 210, 5);
  mesh->PlaceOnGround(&target, &start);
  EXPECT_NEAR(target.x, 135, 1e-3f);
  EXPECT_NEAR(target.z, Plane(3.5f, 0.5f), 1e-3f);
  // No ground anywhere on the way: the target goes back to the start.
  QVec3 away(0, 0, 5);
  target = QVec3(-50, 0, 5);
  mesh->PlaceOnGround(&target, &away);
  EXPECT_EQ(target, away);
  // Ground too far above the start is not taken.
  QVec3 low(105, 210, -500);
  target = QVec3(115, 230, 0);
  mesh->PlaceOnGround(&target, &low);
  EXPECT_EQ(target, low);
}

}  // namespace
