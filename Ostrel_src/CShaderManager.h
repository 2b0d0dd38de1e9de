// CShaderManager: the material cache. Turns a material name into the shared shader
// object described by "<folder><name>.mat", counting references, and falls back to
// the folder's "Default" material when a material is missing or its type unknown.
// It also runs the per-frame batch through which scenes draw their vertex buffers
// grouped by material. One manager (g_pShaderManager) lives from start-up to
// shutdown. Main thread only.
#pragma once
#include <string>

#include "Ostrel_src/CNameHash.h"

class CShader;
struct CShaderVertexData;

class CShaderManager {
 public:
  // Stores the folder; the folder-in-key flag starts clear. The table is sized for 20.
  explicit CShaderManager(const char* folder);
  // Deletes every material, whatever its count.
  ~CShaderManager();
  CShaderManager(const CShaderManager&) = delete;
  CShaderManager& operator=(const CShaderManager&) = delete;

  // The material's shader with one more reference. A missing material or an unknown
  // shader type gives the folder's "Default" material; a missing or unusable
  // Default material is fatal, as is a file whose first word is not "MAT".
  CShader* GetShader(const char* name);
  // One reference less; the shader is deleted at zero. Fatal for a shader the
  // table does not hold.
  void ReleaseShader(CShader* shader);

  // The per-frame batch: BeginBatch empties every queue; QueueBuffer pushes a record
  // at the head of its material's queue; FlushBatch draws every non-empty queue in
  // material-creation order (Begin, each record from the head, End).
  void BeginBatch();
  void QueueBuffer(CShader* shader, CShaderVertexData* data);
  void FlushBatch();

  // The folder prefixed to later requests ("Materials\\" at start); callers set it
  // before loading a model or scene and reset it afterwards.
  void SetFolder(const char* folder) { m_folder = folder ? folder : ""; }
  const std::string& GetFolder() const { return m_folder; }
  void SetFolderInKey(bool on) { m_bFolderInKey = on; }
  bool IsFolderInKey() const { return m_bFolderInKey; }
  int GetCount() { return m_shaders.GetCount(); }
  CShader* Find(const char* key) { return m_shaders.FindValue(key); }

 private:
  CShader* Load(const std::string& key, const std::string& fileName);
  // The folder's Default material for one that failed (`failure` says which and why).
  CShader* Fallback(const std::string& failure);

  std::string m_folder;
  bool m_bFolderInKey = false;
  CNameHash<CShader> m_shaders;
};

extern CShaderManager* g_pShaderManager;
