// The ".bmo" reader and the model cache: the same model in every version, the bone
// tree, palettes, vertices and bounds, cache counting, and broken files rejected
// with a fatal error that names the file.
#include "Ostrel_src/CModel.h"

#include <gtest/gtest.h>

#include "MaterialTestSupport.h"
#include "support/HandBytes.h"
#include "Ostrel_src/CShader.h"
#include "Ostrel_src/CShader_DiffuseSkin.h"

namespace {

// Two roots: "Hips" with children "LegL" (leaf) and "Spine" (child "Head"), then
// "Prop". One mesh over bones 0 and 3 with two triangles.
SBmoModel SampleModel() {
  SBmoModel m;
  // Bones are listed depth first, each parent before its children, and the last argument is the
  // child count. The tree follows from these counts alone: Hips takes LegL and Spine, Spine takes
  // Head, and Prop is left over as the second root.
  m.bones = {BmoBone("Hips", 0, 0, 40, 2), BmoBone("LegL", -5, 0, 30), BmoBone("Spine", 0, 0, 50, 1),
             BmoBone("Head", 0, 0, 70), BmoBone("Prop", 10, 0, 0)};
  // Collision spheres exist only in version 2.02 files, so the older versions must read this bone
  // back without them.
  m.bones[3].spheres = {{0, 0, 70, 8}, {0, 2, 74, 4}};
  SBmoMesh mesh;
  mesh.material = "Skin";
  // Palette entries are indices into the model's bone list. Using 0 and 3 keeps the place in the
  // palette apart from the bone index, since entry 1 means bone 3.
  mesh.palette = {0, 3};
  mesh.vertexFormat = 7;
  for (int i = 0; i < 6; ++i) {
    SBmoVertex v;
    v.x = float(i);
    // y runs from -1 down to -6 and never reaches zero, so a bounding box whose maximum started at
    // 0 would fail the bounds check.
    v.y = -float(i) - 1;
    v.z = 10.0f * i;
    v.nx = 0;
    v.ny = 1;
    v.nz = 0;
    v.u = 0.5f;
    v.v = 0.25f;
    // The first byte differs for each vertex, which lets a test tell which vertex a packed colour
    // came from.
    v.bytes[0] = uint8_t(i);
    v.bytes[1] = 1;
    v.bytes[2] = 2;
    v.bytes[3] = 200;
    mesh.vertices.push_back(v);
  }
  m.meshes = {mesh};
  return m;
}

// The parameter is the file version that the sample model is written in.
class CModelRead : public CMaterialWorld, public testing::WithParamInterface<uint16_t> {};

TEST_P(CModelRead, EveryVersionYieldsTheSameModel) {
  // The material has to be in place before the model is constructed, because loading a mesh looks
  // up its material by name.
  Mat("Materials\\Skin.mat", MatDiffuse("DiffuseSkin", 255, 0, 0));
  Bmo("Models\\Man.bmo", SampleModel(), GetParam());
  CModel model("Models\\Man.bmo");

  ASSERT_EQ(model.GetBoneCount(), 5);
  const char* names[] = {"Hips", "LegL", "Spine", "Head", "Prop"};
  // Spine follows the leaf LegL in the file but hangs from Hips, and Prop has no parent because
  // Hips' two children are used up by then. A reader that took the bone before as the parent would
  // fail here.
  CBone* parents[] = {nullptr, model.GetBone(0), model.GetBone(0), model.GetBone(2), nullptr};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(model.GetBone(i)->m_name, names[i]);
    EXPECT_EQ(model.GetBone(i)->m_pParent, parents[i]) << names[i];
  }
  EXPECT_EQ(model.GetBone(1)->m_vPivot, QVec3(-5, 0, 30));
  bool spheres = GetParam() == BMO_VERSION_202;
  ASSERT_EQ(model.GetBone(3)->m_spheres.size(), spheres ? 2u : 0u);
  if (spheres) {
    EXPECT_EQ(model.GetBone(3)->m_spheres[1].m_vCentre, QVec3(0, 2, 74));
    EXPECT_EQ(model.GetBone(3)->m_spheres[1].m_fRadius, 4);
  }

  ASSERT_EQ(model.GetMeshCount(), 1);
  CModelMesh* mesh = model.GetMesh(0);
  // Comparing pointers shows that the mesh uses the material manager's own entry and not a second
  // copy.
  EXPECT_EQ(mesh->m_pShader, m_materials.Find("Materials\\Skin"));
  ASSERT_EQ(mesh->GetPaletteSize(), 2);
  EXPECT_EQ(mesh->m_palette[0], model.GetBone(0));
  EXPECT_EQ(mesh->m_palette[1], model.GetBone(3));
  EXPECT_EQ(mesh->m_iVertexFormat, 7);
  // The shader counts vertices while the mesh data counts triangles: 6 vertices make 6 / 3 = 2.
  EXPECT_EQ(mesh->m_pShader->GetCount(mesh->m_pData), 6);
  EXPECT_EQ(mesh->m_pData->m_iCount, 2);  // triangles
  // Vertex 4 was built as x = 4, y = -4 - 1 = -5, z = 10 * 4 = 40 and bytes 4, 1, 2, 200, which
  // end up packed in the colour.
  const SShaderVertexDiffuse* v = mesh->m_pShader->GetDiffuseVertex(mesh->m_pData, 4);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->x, 4);
  EXPECT_EQ(v->y, -5);
  EXPECT_EQ(v->z, 40);
  EXPECT_EQ(v->ny, 1);
  EXPECT_EQ(v->colour, ShaderPackBytes(4, 1, 2, 200));

  // The box encloses the mesh vertices only. Head's pivot at z 70 and its spheres lie outside it,
  // yet the maximum z stays at 50, the last vertex.
  EXPECT_EQ(model.m_vBoxMin, QVec3(0, -6, 0));
  EXPECT_EQ(model.m_vBoxMax, QVec3(5, -1, 50));  // all y negative: negative maximum
}

INSTANTIATE_TEST_SUITE_P(Versions, CModelRead, testing::Values(0x0100, BMO_VERSION_200, BMO_VERSION_201,
                                                                BMO_VERSION_202));

// A model laid out byte by byte, for each version: bone A (one sphere in 2.02) with
// its child B, and one mesh of one vertex on a textured skinned material.
std::string HandLaidBmo(uint16_t version) {
  // Before 2.01 the bone, root and child counts take two bytes instead of one, and palette indices
  // and the vertex count take four instead of two. The mesh count, palette size and vertex format
  // keep their width in every version.
  const bool wide = version < 0x0201, spheres = version == 0x0202;
  std::string f;
  f += Bytes({'B', 'M', 'O', ' '});                                           // magic
  // The low byte comes first, so 0x0201 is stored as 01 02.
  f += Bytes({uint8_t(version & 0xFF), uint8_t(version >> 8)});               // version, u16
  f += Bytes({'M', 0});                                                       // model name, ignored
  f += wide ? Bytes({0x02, 0x00}) : Bytes({0x02});                            // bone count 2
  f += wide ? Bytes({0x01, 0x00}) : Bytes({0x01});                            // root count 1
  f += Bytes({'A', 0});                                                       // bone A: name
  // Floats are little-endian IEEE singles: 00 00 80 3F is 0x3F800000, which is 1.0.
  f += Bytes({0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40});  // pivot 1, 2, 3
  // The spheres sit between the pivot and the child count, so a reader that missed them would take
  // the sphere count for the child count.
  if (spheres) {
    f += Bytes({0x01});                                                       // sphere count 1
    f += Bytes({0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40});  // centre 0.5, 1, 2
    f += Bytes({0x00, 0x00, 0x80, 0x40});                                     // radius 4
  }
  // The children follow straight after their parent's child count, which is what makes the layout
  // recursive.
  f += wide ? Bytes({0x01, 0x00}) : Bytes({0x01});                            // child count 1
  f += Bytes({'B', 0});                                                       // bone B: name
  f += Bytes({0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xBF});  // pivot 4, 0, -1
  if (spheres)
    f += Bytes({0x00});                                                       // sphere count 0
  f += wide ? Bytes({0x00, 0x00}) : Bytes({0x00});                            // child count 0
  f += Bytes({0x01, 0x00});                                                   // mesh count 1, u16
  f += Bytes({'S', 'k', 'i', 'n', 0});                                        // material name
  f += Bytes({0x02});                                                         // palette size 2
  // The palette lists the bones in reverse, so a reader that ignored the indices and took the
  // bones in order would be caught.
  f += wide ? Bytes({0x01, 0x00, 0x00, 0x00}) : Bytes({0x01, 0x00});          // palette: bone 1, bone 0
  f += Bytes({0x07});                                                         // vertex format 7
  f += wide ? Bytes({0x01, 0x00, 0x00, 0x00}) : Bytes({0x01, 0x00});          // vertex count 1
  f += Bytes({0x00, 0x00, 0x80, 0xBF, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x20, 0x41});  // position -1, 2, 10
  f += Bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00});  // normal 0, 1, 0
  f += Bytes({0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x3E});              // texture u 0.5, v 0.25
  f += Bytes({0x0A, 0x14, 0x1E, 0x28});                                       // vertex bytes 10, 20, 30, 40
  // Versions before 2.01 hold four more bytes after the vertex than the later ones do; no expected
  // value draws on them.
  if (wide)
    f += Bytes({0xFF, 0xFF, 0xFF, 0xFF});                                     // four bytes, ignored
  return f;
}

class CModelHandLaid : public CMaterialWorld, public testing::WithParamInterface<uint16_t> {};

// The bytes are laid out by hand and not by the model writer, so a layout mistake shared by the
// writer and the reader would show up here.
TEST_P(CModelHandLaid, ReadsEveryField) {
  const uint16_t version = GetParam();
  Mat("Materials\\Skin.mat", MatTextured("Texture1Skin", "t.bmp"));
  Data("H.bmo", HandLaidBmo(version));
  CModel model("H.bmo");
  ASSERT_EQ(model.GetBoneCount(), 2);
  CBone* a = model.GetBone(0);
  CBone* b = model.GetBone(1);
  EXPECT_EQ(a->m_name, "A");
  EXPECT_EQ(a->m_pParent, nullptr);
  EXPECT_EQ(a->m_vPivot, QVec3(1, 2, 3));
  EXPECT_EQ(b->m_name, "B");
  EXPECT_EQ(b->m_pParent, a);
  EXPECT_EQ(b->m_vPivot, QVec3(4, 0, -1));
  EXPECT_TRUE(b->m_spheres.empty());
  if (version == 0x0202) {
    ASSERT_EQ(a->m_spheres.size(), 1u);
    EXPECT_EQ(a->m_spheres[0].m_vCentre, QVec3(0.5f, 1, 2));
    EXPECT_EQ(a->m_spheres[0].m_fRadius, 4);
  } else {
    EXPECT_TRUE(a->m_spheres.empty());
  }
  ASSERT_EQ(model.GetMeshCount(), 1);
  CModelMesh* mesh = model.GetMesh(0);
  EXPECT_EQ(mesh->m_pShader, m_materials.Find("Materials\\Skin"));
  ASSERT_EQ(mesh->GetPaletteSize(), 2);
  // The palette was stored as 1, 0, so its first entry is B and its second is A.
  EXPECT_EQ(mesh->m_palette[0], b);
  EXPECT_EQ(mesh->m_palette[1], a);
  EXPECT_EQ(mesh->m_iVertexFormat, 7);
  ASSERT_EQ(mesh->m_pShader->GetCount(mesh->m_pData), 1);
  const SShaderVertexTextured* v = mesh->m_pShader->GetTexturedVertex(mesh->m_pData, 0);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->x, -1);
  EXPECT_EQ(v->y, 2);
  EXPECT_EQ(v->z, 10);
  EXPECT_EQ(v->nx, 0);
  EXPECT_EQ(v->ny, 1);
  EXPECT_EQ(v->nz, 0);
  EXPECT_EQ(v->u, 0.5f);
  // 1 - 0.25 = 0.75, while u passes through unchanged.
  EXPECT_EQ(v->v, 0.75f);  // stored as 1 - v by the material's texture transform
  EXPECT_EQ(v->colour, ShaderPackBytes(10, 20, 30, 40));
  // With a single vertex both corners equal it. A box that started at the origin would give a
  // minimum z of 0 instead of 10.
  EXPECT_EQ(model.m_vBoxMin, QVec3(-1, 2, 10));
  EXPECT_EQ(model.m_vBoxMax, QVec3(-1, 2, 10));
}

INSTANTIATE_TEST_SUITE_P(Versions, CModelHandLaid, testing::Values(BMO_VERSION_200, BMO_VERSION_201,
                                                                   BMO_VERSION_202));

// Bone lookup is case sensitive, unlike the model cache, which takes "Man" and "MAN" for the same
// model.
TEST_F(CMaterialWorld, ModelFindsBonesByExactName) {
  Mat("Materials\\Skin.mat", MatDiffuse("DiffuseSkin", 1, 2, 3));
  Bmo("Man.bmo", SampleModel());
  CModel model("Man.bmo");
  EXPECT_EQ(model.FindBone("Spine"), model.GetBone(2));
  EXPECT_EQ(model.FindBone("spine"), nullptr);
  EXPECT_EQ(model.FindBone("Nope"), nullptr);
}

TEST_F(CMaterialWorld, ModelMaterialsComeFromTheCurrentFolderAndAreReleased) {
  Mat("Props\\Materials\\Default.mat", MatDiffuse("Diffuse", 9, 9, 9));
  SBmoModel m = SampleModel();
  // The second mesh is a copy of the first that differs only in its material name, and neither
  // name has a file in the folder.
  m.meshes.push_back(m.meshes[0]);
  m.meshes[1].material = "Missing";
  Bmo("Props\\Box.bmo", m);
  // The folder must be set before the model is built, as the mesh materials are resolved against
  // it during construction.
  m_materials.SetFolder("Props\\Materials\\");
  {
    // "Skin" is missing too: both meshes fall back to the folder's Default.
    CModel model("Props\\Box.bmo");
    CShader* fallback = m_materials.Find("Props\\Materials\\Default");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(model.GetMesh(0)->m_pShader, fallback);
    EXPECT_EQ(model.GetMesh(1)->m_pShader, fallback);
    // Each mesh holds its own reference, so two meshes sharing the fallback make a count of 2.
    EXPECT_EQ(fallback->m_iRefCount, 2);
  }
  // Leaving the scope destroyed the model, which gave back both references; at zero the manager
  // drops the material.
  EXPECT_EQ(m_materials.GetCount(), 0);
}

TEST_F(CMaterialWorld, ModelCacheCountsReferences) {
  Mat("Materials\\Skin.mat", MatDiffuse("DiffuseSkin", 1, 2, 3));
  Bmo("Models\\Man.bmo", SampleModel());
  CModelManager cache("Models\\");
  CModel* a = cache.GetModel("Man");
  // The different case must not lead to a second load: the same pointer comes back and its count
  // rises to 2.
  CModel* b = cache.GetModel("MAN");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->m_iRefCount, 2);
  // The name is the cache's folder, the name as first requested and the extension.
  EXPECT_STREQ(a->GetName(), "Models\\Man.bmo");
  // The count falls from 2 to 1 and the model stays cached. The next release brings it to 0 and
  // removes it, after which neither pointer may be used.
  cache.ReleaseModel(a);
  EXPECT_EQ(cache.GetCount(), 1);
  cache.ReleaseModel(b);
  EXPECT_EQ(cache.GetCount(), 0);

  // A third request reads the file again.
  SBmoModel changed = SampleModel();
  // Renaming a bone in the file makes a fresh read visible, because a model left over in the cache
  // would still say "Hips".
  changed.bones[0].name = "Pelvis";
  Bmo("Models\\Man.bmo", changed);
  CModel* c = cache.GetModel("Man");
  EXPECT_EQ(c->m_iRefCount, 1);
  EXPECT_EQ(c->GetBone(0)->m_name, "Pelvis");
  // The cache's destruction deletes what is left, whatever its count.
  cache.GetModel("Man");
}

// A tree of one chain: every bone the only child of the one before.
SBmoModel Chain(int length) {
  // Every bone but the last announces one child; a length of 3 gives child counts 1, 1, 0.
  SBmoModel m;
  for (int i = 0; i < length; ++i)
    m.bones.push_back(BmoBone("B" + std::to_string(i), 0, 0, 0, i + 1 < length ? 1 : 0));
  return m;
}

// The limit is inclusive: a chain of exactly this many bones loads, and the DeepTree case below
// shows that one more is fatal.
TEST_F(CMaterialWorld, ModelTreeAtTheDepthLimitIsRead) {
  // Version 2.00 has two-byte bone counts, so the length of the chain is not bound by the 255 that
  // a single byte can hold.
  Bmo("Deep.bmo", Chain(BMO_MAX_TREE_DEPTH), BMO_VERSION_200);
  CModel model("Deep.bmo");
  EXPECT_EQ(model.GetBoneCount(), BMO_MAX_TREE_DEPTH);
  EXPECT_EQ(model.GetBone(BMO_MAX_TREE_DEPTH - 1)->m_pParent, model.GetBone(BMO_MAX_TREE_DEPTH - 2));
}

// A model with no bones and no roots is valid, whereas announcing bones with zero roots is fatal,
// as the ZeroRootCount case shows.
TEST_F(CMaterialWorld, ModelWithoutBonesOrMeshesIsEmpty) {
  Bmo("Empty.bmo", SBmoModel{});
  CModel model("Empty.bmo");
  EXPECT_EQ(model.GetBoneCount(), 0);
  EXPECT_EQ(model.GetMeshCount(), 0);
}

struct SBrokenModel {
  const char* label;
  // The whole file content. A case given as a plain literal must not contain a zero byte, since
  // the conversion to std::string would stop there.
  std::string bytes;
  const char* message;  // regular expression on the fatal output
};
// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of the
// struct. It prints the label in place of the raw contents.
void PrintTo(const SBrokenModel& m, std::ostream* os) { *os << m.label; }

// Only the announced numbers change; the five bones and two roots of the sample are still written.
// With 3 announced the tree holds more bones than promised, with 9 it holds fewer.
std::string WithBones(int announcedBones, int announcedRoots) {
  SBmoModel m = SampleModel();
  m.announcedBones = announcedBones;
  m.announcedRoots = announcedRoots;
  return WriteBmo(m, BMO_VERSION_202);
}

// The sample has bones 0 to 4, so 5 is the first index out of range. 40000 goes with version 2.00,
// where an index has four bytes.
std::string WithPalette(int index, uint16_t version) {
  SBmoModel m = SampleModel();
  m.meshes[0].palette = {0, index};
  return WriteBmo(m, version);
}

// All entries name bone 1, which exists, so only the check of the palette size against the five
// bones can reject the file.
std::string WithPaletteSize(int size) {
  SBmoModel m = SampleModel();
  m.meshes[0].palette.assign(size, 1);
  return WriteBmo(m, BMO_VERSION_202);
}

// The six real vertices are still written. Announcing 7 makes the reader run out of data, and
// 2000000000 fits only the four-byte count of the older versions.
std::string WithVertexCount(int announced, uint16_t version) {
  SBmoModel m = SampleModel();
  m.meshes[0].announcedVertices = announced;
  return WriteBmo(m, version);
}

std::string Cut(std::string bytes, size_t keep) { return bytes.substr(0, keep); }

// A regular expression over two lines of output. Each backslash of the path is escaped once for
// C++ and once for the expression. The number after the source name is part of the match, so it
// must be updated along with the reader's message.
const char kEndOfFile[] = "While reading \"B\\.bmo\":\n\\.\\\\Ostrel_src\\\\CVFS:43> End of file passed!";

class CBrokenModel : public CMaterialWorld, public testing::WithParamInterface<SBrokenModel> {};

TEST_P(CBrokenModel, IsFatalNamingTheFile) {
  // The material is supplied so that a missing one cannot be the cause of the fatal error.
  Mat("Materials\\Skin.mat", MatDiffuse("DiffuseSkin", 1, 2, 3));
  Data("B.bmo", GetParam().bytes);
  // The constructor runs in a child process, because a fatal error ends the program. The check
  // needs both exit code 1 and matching text on the error output.
  EXPECT_EXIT(CModel("B.bmo"), testing::ExitedWithCode(1), GetParam().message);
}

std::string Version203() {
  std::string b = WriteBmo(SampleModel(), BMO_VERSION_202);
  // Byte 4 is the low byte of the version, right after the four magic bytes. Everything else stays
  // a valid 2.02 file, so only the version can be refused.
  b[4] = 0x03;
  return b;
}

// The labels become the test names, so they have to be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(
    Files, CBrokenModel,
    testing::Values(
        SBrokenModel{"NotBmo", "BMX \x02\x02", "CModel:26> CModel::CModel - .*B.bmo.* not a BMO file!"},
        SBrokenModel{"Empty", "", "not a BMO file!"},
        SBrokenModel{"Version203", Version203(), "CModel:29> Unsupported version 2.03"},
        SBrokenModel{"MoreBonesThanAnnounced", WithBones(3, 2), "B.bmo.*more bones than announced"},
        SBrokenModel{"FewerBonesThanAnnounced", WithBones(9, 2), "B.bmo.*fewer bones than announced"},
        SBrokenModel{"ZeroRootCount", WithBones(5, 0), "B.bmo.*no root bone"},
        SBrokenModel{"PaletteIndexPastBones", WithPalette(5, BMO_VERSION_202), "B.bmo.*palette bone index"},
        SBrokenModel{"WidePaletteIndexPastBones", WithPalette(40000, BMO_VERSION_200), "palette bone index"},
        SBrokenModel{"PaletteLargerThanBones", WithPaletteSize(6), "B.bmo. malformed: palette larger than the bones"},
        SBrokenModel{"DeepTree", WriteBmo(Chain(BMO_MAX_TREE_DEPTH + 1), BMO_VERSION_200),
                     "B.bmo.*bone tree too deep"},
        // A file shorter than what it announces ends early: the reader's error, after
        // a line naming the file, before any room is made for the vertices.
        SBrokenModel{"HugeVertexCount", WithVertexCount(2000000000, BMO_VERSION_200), kEndOfFile},
        SBrokenModel{"MoreVerticesThanFile", WithVertexCount(7, BMO_VERSION_202), kEndOfFile},
        SBrokenModel{"CutInTree", Cut(WriteBmo(SampleModel(), BMO_VERSION_202), 20), kEndOfFile},
        SBrokenModel{"CutAfterName", Cut(WriteBmo(SampleModel(), BMO_VERSION_201), 12), kEndOfFile},
        SBrokenModel{"CutInVertices", Cut(WriteBmo(SampleModel(), BMO_VERSION_202),
                                          WriteBmo(SampleModel(), BMO_VERSION_202).size() - 1),
                     kEndOfFile}),
    [](const testing::TestParamInfo<SBrokenModel>& info) { return std::string(info.param.label); });

TEST_F(CMaterialWorld, MissingModelFileIsFatal) {
  EXPECT_EXIT(CModel("Models\\Nowhere.bmo"), testing::ExitedWithCode(1),
              "CModel:22> Failed to load model from \".*Nowhere.bmo\"!");
  // A model that exists but cannot be read says so.
  Data("Models\\Folder.bmo\\inside.txt", "");
  // The file placed below it turns "Folder.bmo" into a folder, so the path exists but has no
  // content to read, and the message must differ from the one for a missing file.
  EXPECT_EXIT(CModel("Models\\Folder.bmo"), testing::ExitedWithCode(1), "Model file \".*Folder.bmo\" is a folder");
}

// A bone name far longer than any fixed buffer is kept whole.
TEST_F(CMaterialWorld, LongNamesAreKeptWhole) {
  SBmoModel m = SampleModel();
  m.bones[1].name = std::string(5000, 'n');
  m.meshes[0].material = std::string(200, 'm');
  // The file has to carry the same 200-character name that the mesh asks for.
  Mat("Materials\\" + m.meshes[0].material + ".mat", MatDiffuse("Diffuse", 1, 1, 1));
  Bmo("Long.bmo", m);
  CModel model("Long.bmo");
  EXPECT_EQ(model.GetBone(1)->m_name.size(), 5000u);
  // Finding the next bone intact shows that the reader consumed the long name exactly and did not
  // lose its place.
  EXPECT_EQ(model.GetBone(2)->m_name, "Spine");
}

}  // namespace
