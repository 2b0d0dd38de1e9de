// The ".bmo" model reader and the model cache.
#include "Ostrel_src/CModel.h"

#include <cstring>
#include <utility>

#include "Ostrel_src/CShader.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel_Error.h"

// Turns a ".bmo" file into bones and meshes in one forward pass, and shares the result through a
// cache keyed by path. The constructor reads the header, the bone tree, the mesh headers and then
// the vertices, each part relying on the counts and the version read before it. Vertices are not
// kept in the model but handed to each mesh's shader, which owns their layout. Counts and indices
// are checked before they are used, and a bad one ends in a fatal error, so no half-read model
// reaches the cache.
CModelManager* g_pModelManager = nullptr;

namespace {

const char kModelFile[] = ".\\Ostrel_src\\CModel";

// Typed reads of the model file. A file that ends early is fatal "End of file
// passed!" from the reader, after a console line naming the file; counts that do
// not fit and bad indices are reported here, naming the file too.
class CModelReader {
 public:
  // Both pointers are borrowed: the caller closes the file and keeps the path alive.
  CModelReader(CBufferedFile* file, const char* path) : m_pFile(file), m_path(path) {}

  [[noreturn]] void Malformed(const char* what) {
    OSTREL_FATAL_AT(kModelFile, __LINE__, "\"%s\" malformed: %s", m_path, what);
  }
  int64_t Remaining() { return int64_t(m_pFile->GetSize()) - m_pFile->GetPosition(); }
  uint8_t Byte() { return m_pFile->ReadByte(); }
  uint16_t Word() { return m_pFile->ReadWord(); }
  uint32_t Dword() { return m_pFile->ReadDword(); }
  float Float() { return m_pFile->ReadFloat(); }
  // A u16 in files before 2.01, a byte from 2.01 on.
  int Count(bool wide) { return wide ? Word() : Byte(); }
  std::string String() { return m_pFile->ReadString(); }

 private:
  CBufferedFile* m_pFile;
  const char* m_path;
};

// Builds the bits from the lowest byte up, so the result does not depend on the machine's byte
// order or on p's alignment. Bytes 00 00 80 3F give 0x3F800000, which is 1.0.
float LittleFloat(const uint8_t* p) {
  uint32_t bits = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

}  // namespace

CModel::CModel() = default;

CModel::CModel(const char* path) : m_name(path) {
  CBufferedFile* file = g_pFileOpener->Open(path);
  // Separates a file that was found but could not be opened from one that does not exist, so that
  // each gets its own message.
  if (!file && !g_pFileOpener->OpenFoundNothing())
    OSTREL_FATAL_AT(kModelFile, __LINE__, "Model file \"%s\" %s", path, g_pFileOpener->GetOpenFailure().c_str());
  if (!file)
    OSTREL_FATAL_AT(kModelFile, 22, "Failed to load model from \"%s\"!", path);
  CModelReader in(file, path);

  // Zeroed first, so a file shorter than four bytes fails the magic test and is reported as not a
  // BMO file.
  char magic[4] = {};
  if (in.Remaining() >= 4)
    file->Read(magic, 4, true);
  if (std::memcmp(magic, "BMO ", 4) != 0)
    OSTREL_FATAL_AT(kModelFile, 26, "CModel::CModel - \"%s\" not a BMO file!", path);
  uint16_t version = in.Word();
  if (version > BMO_VERSION_202)
    OSTREL_FATAL_AT(kModelFile, 29, "Unsupported version %d.%02d", version >> 8, version & 0xFF);
  bool wide = version < BMO_VERSION_201;  // 2.00 and older
  bool spheres = version == BMO_VERSION_202;
  in.String();  // the model's own name; its name here is its path

  // Bone tree, depth-first pre-order, with an explicit stack of (siblings left, parent).
  int boneCount = in.Count(wide);
  int rootCount = in.Count(wide);
  if (boneCount > 0 && rootCount == 0)
    in.Malformed("bones but no root bone");
  // Sized once, before any address is taken: parent pointers and mesh palettes point into this
  // vector, and a later resize would leave them dangling.
  m_bones.resize(boneCount);
  std::vector<std::pair<int, CBone*>> stack;
  if (rootCount > 0)
    stack.emplace_back(rootCount, nullptr);
  int read = 0;
  while (!stack.empty()) {
    // Tested before the index is used, so a tree with too many bones cannot write past the vector.
    if (read == boneCount)
      in.Malformed("more bones than announced");
    CBone& bone = m_bones[read++];
    bone.m_pParent = stack.back().second;
    bone.m_name = in.String();
    bone.m_vPivot.x = in.Float();
    bone.m_vPivot.y = in.Float();
    bone.m_vPivot.z = in.Float();
    if (spheres) {
      bone.m_spheres.resize(in.Byte());
      for (CBoneSphere& s : bone.m_spheres) {
        s.m_vCentre.x = in.Float();
        s.m_vCentre.y = in.Float();
        s.m_vCentre.z = in.Float();
        s.m_fRadius = in.Float();
      }
    }
    // A bone with children opens a new level and is not yet counted as done in its own level. That
    // happens when its last descendant has been read.
    int children = in.Count(wide);
    if (children > 0) {
      if (int(stack.size()) >= BMO_MAX_TREE_DEPTH)
        in.Malformed("bone tree too deep");
      stack.emplace_back(children, &bone);
      continue;
    }
    --stack.back().first;
    // Closes each level that has run out and counts its parent as done one level up. For one root
    // with two leaves the stack goes from (1) to (1, 2), then (1, 1); the second leaf empties both
    // levels and ends the loop.
    while (stack.back().first == 0) {
      stack.pop_back();
      if (stack.empty())
        break;
      --stack.back().first;
    }
  }
  if (read != boneCount)
    in.Malformed("fewer bones than announced");

  // Mesh headers, then the vertices of every mesh in header order.
  int meshCount = in.Word();
  m_meshes.resize(meshCount);
  // Both layouts share their first 36 bytes. The last 4 bytes of the 40-byte record are read but
  // not used.
  const int vertexBytes = wide ? 40 : 36;
  int64_t vertexTotal = 0;
  for (CModelMesh& mesh : m_meshes) {
    std::string material = in.String();
    const int paletteSize = in.Byte();
    if (paletteSize > boneCount)
      in.Malformed("palette larger than the bones");
    mesh.m_palette.resize(paletteSize);
    for (CBone*& entry : mesh.m_palette) {
      int index = in.Count(wide);
      if (index >= boneCount)
        in.Malformed("palette bone index past the bones");
      entry = &m_bones[index];
    }
    mesh.m_iVertexFormat = in.Byte();
    uint32_t count = wide ? in.Dword() : in.Word();
    // Every announced vertex must be in the file before room is made for it.
    vertexTotal += count;
    // The sum runs over all headers so far, because the vertices of all meshes follow the last
    // header. At 36 bytes, meshes of 100 and 50 vertices require 3600 and then 5400 bytes.
    file->Require(vertexTotal * vertexBytes);
    mesh.m_pShader = g_pShaderManager->GetShader(material.c_str());
    mesh.m_pData = mesh.m_pShader->DataInit(static_cast<int>(count), mesh.m_iVertexFormat);
  }
  uint8_t v[40];
  for (CModelMesh& mesh : m_meshes) {
    CShader* shader = mesh.m_pShader;
    int count = shader->GetCount(mesh.m_pData);
    file->Require(int64_t(count) * vertexBytes);
    for (int i = 0; i < count; ++i) {
      file->Read(v, vertexBytes, true);
      float x = LittleFloat(v), y = LittleFloat(v + 4), z = LittleFloat(v + 8);
      // The argument order differs from the file order: the four bytes at offset 32 are passed
      // before the two floats at 24 and 28.
      shader->AddVertex(mesh.m_pData, x, y, z, LittleFloat(v + 12), LittleFloat(v + 16), LittleFloat(v + 20), v[32],
                        v[33], v[34], v[35], LittleFloat(v + 24), LittleFloat(v + 28));
      // The box starts inverted, so the first vertex has to set both minimum and maximum; hence
      // separate tests without else. A model without vertices keeps the inverted box.
      if (x < m_vBoxMin.x) m_vBoxMin.x = x;
      if (y < m_vBoxMin.y) m_vBoxMin.y = y;
      if (z < m_vBoxMin.z) m_vBoxMin.z = z;
      if (x > m_vBoxMax.x) m_vBoxMax.x = x;
      if (y > m_vBoxMax.y) m_vBoxMax.y = y;
      if (z > m_vBoxMax.z) m_vBoxMax.z = z;
    }
    // Called only once all the mesh's vertices have been added.
    shader->CreateBuffer(mesh.m_pData);
  }
  g_pFileOpener->Close(file);
}

// The data is freed through the shader, so this must come before the shader is released.
CModel::~CModel() {
  for (CModelMesh& mesh : m_meshes) {
    if (!mesh.m_pShader)
      continue;
    if (mesh.m_pData)
      mesh.m_pShader->FreeData(mesh.m_pData);
    g_pShaderManager->ReleaseShader(mesh.m_pShader);
  }
}

CBone* CModel::FindBone(const char* name) {
  if (!name)
    return nullptr;
  for (CBone& bone : m_bones)
    if (bone.m_name == name)
      return &bone;
  return nullptr;
}

// The cache takes over the models passed in: its destructor deletes them too. GetModel finds one
// only if its name equals the full path, folder and ".bmo" included.
CModelManager::CModelManager(const char* folder, int count, CModel** models) : m_folder(folder ? folder : "") {
  for (int i = 0; i < count; ++i)
    m_models.Add(models[i]->GetName(), models[i]);
}

CModelManager::~CModelManager() {
  // Asks for the first entry again on each pass, since removing an entry would break a running
  // iteration.
  while (auto* entry = m_models.GetNext(nullptr)) {
    CModel* model = entry->value;
    m_models.Remove(entry->name.c_str());
    delete model;
  }
}

CModel* CModelManager::GetModel(const char* name) {
  // No separator is added, so the folder must bring its own: "models/" and "cat" give
  // "models/cat.bmo".
  std::string path = m_folder + name + ".bmo";
  if (CModel* model = m_models.FindValue(path.c_str())) {
    ++model->m_iRefCount;
    return model;
  }
  // A new model already starts with a count of 1, which is the caller's reference, so nothing is
  // added here.
  auto* model = new CModel(path.c_str());
  m_models.Add(path.c_str(), model);
  return model;
}

void CModelManager::ReleaseModel(CModel* model) {
  if (--model->m_iRefCount > 0)
    return;
  // Removal comes before the delete because the key passed is the model's own string.
  m_models.Remove(model->GetName());
  delete model;
}
