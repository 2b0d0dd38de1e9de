// Models: a skinned triangle mesh with a tree of bones, read once from a ".bmo" file
// and shared by every model instance that shows it, and the model cache
// (CModelManager) that keeps one CModel per path with a reference count. Each mesh
// names a material; its shader object receives the mesh's vertices while the file
// is read and draws them later. A model holds no state of any one instance: the
// pose fields of its bones are rewritten by each instance right before it draws.
// Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Ostrel_src/CNameHash.h"
#include "platform/d3d/PlatMath.h"

class CShader;
struct CShaderVertexData;

// A collision sphere in model space of the bone's rest pose.
struct CBoneSphere {
  QVec3 m_vCentre;
  float m_fRadius = 0;
};

// Weight of the track being applied; read by CBone::Blend.
extern float g_fBlendWeight;

class CBone {
 public:
  // Pose accumulators and the pose, written by the instance update.
  float m_fBlendWeightSum = 0;
  bool m_bBlend = true;
  QVec3 m_vPosition;
  QVec3 m_vScale{1, 1, 1};
  QQuat m_qRotation{0, 0, 0, 1};

  std::string m_name;
  CBone* m_pParent = nullptr;  // null for a root; stored only
  std::vector<CBoneSphere> m_spheres;
  QVec3 m_vPivot;      // rest position of the joint in model space
  QMatrix m_mMatrix;   // skinning matrix of the current pose

  // Blends one track's sample at g_fBlendWeight into the pose; absent parts are null.
  void Blend(const QVec3* position, const QVec3* scale, const QQuat* rotation, int blend);
  // matrix := translation(-pivot) x rotation x translation(position).
  void BuildMatrix();
};

struct CModelMesh {
  CShader* m_pShader = nullptr;            // held through the material manager
  CShaderVertexData* m_pData = nullptr;    // from the shader's DataInit
  std::vector<CBone*> m_palette;           // entry i goes to constants c(4i)..c(4i+3)
  uint8_t m_iVertexFormat = 0;             // from the file; no shader class uses it
  int GetPaletteSize() const { return static_cast<int>(m_palette.size()); }
};

class CModel {
 public:
  // Reads the ".bmo" file at `path` (relative to the data folder). A missing file,
  // a wrong magic, a version above 2.02 and a malformed file are fatal errors that
  // name the file. Needs g_pFileOpener and g_pShaderManager.
  explicit CModel(const char* path);
  // Frees the meshes' vertex data and releases their materials.
  virtual ~CModel();
  CModel(const CModel&) = delete;
  CModel& operator=(const CModel&) = delete;

  // The first bone whose name equals `name` exactly (case-sensitive), or null.
  CBone* FindBone(const char* name);

  int GetBoneCount() const { return static_cast<int>(m_bones.size()); }
  CBone* GetBone(int i) { return &m_bones[i]; }
  int GetMeshCount() const { return static_cast<int>(m_meshes.size()); }
  CModelMesh* GetMesh(int i) { return &m_meshes[i]; }
  const char* GetName() const { return m_name.c_str(); }

  int m_iRefCount = 1;
  QVec3 m_vBoxMin{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
  QVec3 m_vBoxMax{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
  // Bones in file order (depth-first pre-order); sized once, so palette pointers stay valid.
  std::vector<CBone> m_bones;
  std::vector<CModelMesh> m_meshes;
  std::string m_name;  // the path the model was read from; its cache key

 protected:
  // A model built in memory: count 1, the empty box of a new model, nothing else.
  CModel();
};

// ".bmo" versions: the high byte is the major and the low byte the minor number.
constexpr uint16_t BMO_VERSION_200 = 0x0200;
constexpr uint16_t BMO_VERSION_201 = 0x0201;
constexpr uint16_t BMO_VERSION_202 = 0x0202;
// Deepest bone tree a model may have.
constexpr int BMO_MAX_TREE_DEPTH = 4096;

class CModelManager {
 public:
  // Stores the folder prefixed to every requested name and registers `count`
  // already loaded models under their names.
  explicit CModelManager(const char* folder, int count = 0, CModel** models = nullptr);
  // Deletes every cached model, whatever its count.
  ~CModelManager();
  CModelManager(const CModelManager&) = delete;
  CModelManager& operator=(const CModelManager&) = delete;

  // The model of "<folder><name>.bmo" with one more reference, read on first use.
  CModel* GetModel(const char* name);
  // One reference less; at zero the model leaves the cache and is deleted.
  void ReleaseModel(CModel* model);

  int GetCount() { return m_models.GetCount(); }
  const std::string& GetFolder() const { return m_folder; }

 private:
  std::string m_folder;
  CNameHash<CModel> m_models;
};

extern CModelManager* g_pModelManager;
