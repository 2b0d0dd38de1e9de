// The animated render object under Luna's world figures: lit from where the
// viewer stands, and walking on a walk mesh it does not own. Main thread only.
#pragma once

#include "scene/animatedobj.h"

class CPathMesh;

class CBaseWorldChar : public CCameraLitAnimatedObj {
 public:
  // The CAnimatedObj constructor; no walk mesh.
  CBaseWorldChar(const char* name, const char* modelName, bool fromResources)
      : CCameraLitAnimatedObj(name, modelName, fromResources) {}
  ~CBaseWorldChar() override = default;

  // The walk mesh (may be null); not owned.
  virtual void SetPathMesh(CPathMesh* mesh) { m_pPathMesh = mesh; }
  CPathMesh* GetPathMesh() const { return m_pPathMesh; }

 protected:
  CPathMesh* m_pPathMesh = nullptr;
};
