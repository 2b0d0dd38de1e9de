// The vertex-shader registry: the six shaders the game draws with, assembled from
// "VFS\Shaders\" once at start-up and handed out by file name (any letter case),
// and the one way every drawing path sends its object-to-clip matrix
// (SetTransformMatrix, with user clip plane 0) and bone matrices (SetBoneMatrix).
//
// Register contract with the ".vsh" files: c0..c15 bone palette (four registers
// per entry), c32..c35 object-to-clip, c36..c40 lights, c41 material colour;
// matrices go as stored, not transposed.
#pragma once

#include "Ostrel_src/CNameHash.h"
#include "platform/d3d/PlatMath.h"

class CResource_VertexShader;

class CVertexShader {
 public:
  // Count 1; assembles "VFS\Shaders\<fileName>" through the device-resource registry.
  explicit CVertexShader(const char* fileName);
  ~CVertexShader();
  CVertexShader(const CVertexShader&) = delete;
  CVertexShader& operator=(const CVertexShader&) = delete;

  // Makes this shader current unless it already is (no device call then).
  void Select();

  int m_iRefCount = 1;
  CResource_VertexShader* m_pResource = nullptr;
  char* m_szName = nullptr;
};

class CVertexShaderManager {
 public:
  // Registers the six shaders in order; clears g_pCurrentVertexShader.
  CVertexShaderManager();
  // Deletes every registered shader.
  ~CVertexShaderManager();
  CVertexShaderManager(const CVertexShaderManager&) = delete;
  CVertexShaderManager& operator=(const CVertexShaderManager&) = delete;

  // The registered shader with one more reference; fatal for a name not registered.
  CVertexShader* GetShader(const char* fileName);
  // One reference less; shaders live until the registry is deleted.
  void ReleaseShader(CVertexShader* shader);
  // "DiffuseSkin.vsh", fetched with GetShader on the first call and kept: the shader
  // the per-frame state reset selects. Held here so it goes with the registry.
  CVertexShader* GetResetShader();

 private:
  CNameHash<CVertexShader> m_Shaders;
  CVertexShader* m_pResetShader = nullptr;
};

extern CVertexShaderManager* g_pVertexShaderManager;
extern CVertexShader* g_pSpritesShader;
// The shader last made current; null after the registry is created and after a
// device restore.
extern CVertexShader* g_pCurrentVertexShader;

// Object-to-clip matrix to c32..c35 as stored; clip plane 0 = (0, 0, -1, 1) on.
void SetTransformMatrix(const QMatrix* matrix);
// Bone matrix to c(4 bone)..c(4 bone + 3) as stored.
void SetBoneMatrix(int bone, const QMatrix* matrix);
