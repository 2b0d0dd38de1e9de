// CLayeredTerrain: a mini-game's ground drawn from three scene files: the base
// layer, a mask layer that only writes the frame buffer's alpha, and a top layer
// blended over the base through that alpha, so the mask alone decides where the
// top shows. Each layer's folder also holds its "Textures\" and "Materials\".
// Used by Hit It, archery and lost rabbits. Main thread only.
#pragma once
#include <string>

#include "platform/d3d/PlatMath.h"

class CScene;

class CLayeredTerrain {
 public:
  // The matrix is kept; drawing uses the current camera's view-projection.
  explicit CLayeredTerrain(const QMatrix* viewProj) : m_pViewProj(viewProj) {}
  virtual ~CLayeredTerrain();
  CLayeredTerrain(const CLayeredTerrain&) = delete;
  CLayeredTerrain& operator=(const CLayeredTerrain&) = delete;

  // A layer's folder (ending with a path separator) and scene file in it.
  void SetLayer1(const char* folder, const char* file) { Set(1, folder, file); }
  void SetLayer2(const char* folder, const char* file) { Set(2, folder, file); }
  void SetLayer3(const char* folder, const char* file) { Set(3, folder, file); }
  // False, loading nothing, unless every layer is set and a light file name is
  // given (the light file itself is not read). A missing or bad scene is fatal.
  virtual bool Load(const char* lightFile);
  // Deletes the scenes and forgets the layers; harmless twice.
  virtual void Unload();
  // Base, mask into the alpha, top through the alpha, with the current camera.
  virtual void Render(const void* unused1 = nullptr, const void* unused2 = nullptr);

  CScene* GetLayer(int index) const { return index == 1 ? m_pLayer1 : index == 2 ? m_pLayer2 : index == 3 ? m_pLayer3 : nullptr; }

 private:
  void Set(int layer, const char* folder, const char* file);

  CScene* m_pLayer1 = nullptr;
  CScene* m_pLayer2 = nullptr;
  CScene* m_pLayer3 = nullptr;
  std::string m_szFolder1, m_szFile1;
  std::string m_szFolder2, m_szFile2;
  std::string m_szFolder3, m_szFile3;
  const QMatrix* m_pViewProj;
};
