// The rabbits' meadow: CLostRabbitsGround, the meadow (CMeadowGround) with the two
// ponds, the level's water falls drawn with its scenery, and the rabbit house's
// fence decoration and grate; and CWaterMask, one pond: a water surface that shows
// only where its mask mesh wrote the frame's alpha. The level
// "LostRabbits\Config\LostRabbits.blv" marks:
//
//   "RabbitHouse" "0"         the house centre; "1".."3" the safety points inside
//   "RabbitPos" "0".."7"      each rabbit's cage place
//   "RabbitStartPos" "0".."7" where a rabbit starts when no random place fits
//   "LunaPos" "0"             Luna's start
//   "WaterPos" "0", "1"       the upper pond (5 below its surface) and the lower one
//
// Main thread only.
#pragma once
#include <memory>
#include <string>

#include "minigames/common/CMeadowGround.h"
#include "platform/d3d/PlatD3DTypes.h"
#include "platform/d3d/PlatMath.h"

class CQWCamera;
class CScene;
class CSceneMesh;
class CWaterSurface;

// The pixels of the viewport that the parts in front of the eye of the boxes of the
// mesh's chunks can cover seen through viewProj (a pixel of margin round them, not
// clipped to the viewport; empty when all lie behind the eye); false when the mesh
// has no chunks.
bool GetMaskScreenBounds(const CSceneMesh& mesh, const QMatrix& viewProj, const PLAT_VIEWPORT& viewport,
                         PLAT_RECT* bounds);

class CWaterMask {
 public:
  CWaterMask() = default;
  ~CWaterMask();
  CWaterMask(const CWaterMask&) = delete;
  CWaterMask& operator=(const CWaterMask&) = delete;

  void SetFolder(const char* folder) {
    if (folder)
      m_strFolder = folder;
  }
  void SetFile(const char* file) {
    if (file)
      m_strFile = file;
  }
  void SetLevel(float level);
  void SetFlag(bool flag);
  void SetWaveSpeed(float speed);
  void SetFactor(float factor);
  // The water and the mask scene "<folder><file>"; false at once without a camera,
  // frame time or frustum.
  bool Load(CQWCamera* camera, CFrameTime* frameTime, CFrustum* frustum);
  void Update(float dt);
  // Alpha and stencil cleared, the mask into the alpha, the water through it; all
  // three kept to the mask's part of the screen when it has bounds.
  void Render();
  void Unload();

  bool IsLoaded() const { return m_bLoaded; }
  CWaterSurface* GetWater() const { return m_pWater.get(); }
  CSceneMesh* GetMaskMesh() const;

 private:
  bool m_bLoaded = false;
  std::unique_ptr<CWaterSurface> m_pWater;
  std::unique_ptr<CScene> m_pMask;
  CQWCamera* m_pCamera = nullptr;
  CFrameTime* m_pFrameTime = nullptr;
  std::string m_strFolder;
  std::string m_strFile;
};

class CLostRabbitsGround : public CMeadowGround {
 public:
  static constexpr const char* LEVEL_FILE = "LostRabbits\\Config\\LostRabbits.blv";
  static constexpr const char* LIGHTS_FILE = "LostRabbits\\Config\\shader_light.xml";

  CLostRabbitsGround();
  ~CLostRabbitsGround() override;

  // Loaded when the meadow, both ponds, fence and grate are there.
  bool Activate() override;
  void Update() override;
  void RenderFence();
  void RenderGrate();

  CWaterMask& GetUpperWater() { return m_UpperWater; }
  CWaterMask& GetLowerWater() { return m_LowerWater; }

 private:
  bool LoadExtras() override;
  void UnloadExtras() override;
  void UpdateExtras() override;
  // The ponds between the layer's objects and the level's scenery.
  void RenderObjects(const SView& view) override;

  CWaterMask m_LowerWater;
  CWaterMask m_UpperWater;
  std::unique_ptr<CScene> m_pFence;
  std::unique_ptr<CScene> m_pGrate;
};
