// The rabbits' meadow: CLostRabbitsGround, the scene layer with the layered
// terrain, sky, clouds, birds, creatures, the level's objects, the two ponds and
// the rabbit house's fence decoration and grate, which also answers where the
// level's dummies are; and CWaterMask, one pond: a water surface that shows only
// where its mask mesh wrote the frame's alpha. The level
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

#include "effects/CSkyGradient.h"
#include "game/CMiniGame.h"
#include "scene/frustum.h"
#include "world/creaturepath.h"

class CBirdManager;
class CCloudRing;
class CLayeredTerrain;
class CLevelLoaderSector;
class CLightPair;
class CQWCamera;
class CScene;
class CWaterSurface;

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
  // Alpha and stencil cleared, the mask into the alpha, the water through it.
  void Render();
  void Unload();

  bool IsLoaded() const { return m_bLoaded; }
  CWaterSurface* GetWater() const { return m_pWater.get(); }

 private:
  bool m_bLoaded = false;
  std::unique_ptr<CWaterSurface> m_pWater;
  std::unique_ptr<CScene> m_pMask;
  CQWCamera* m_pCamera = nullptr;
  CFrameTime* m_pFrameTime = nullptr;
  std::string m_strFolder;
  std::string m_strFile;
};

class CLostRabbitsGround : public CMiniGame {
 public:
  static constexpr const char* LEVEL_FILE = "LostRabbits\\Config\\LostRabbits.blv";
  static constexpr const char* LIGHTS_FILE = "LostRabbits\\Config\\shader_light.xml";

  CLostRabbitsGround();
  ~CLostRabbitsGround() override;

  // Neither is owned; set before Load.
  void SetCamera(CQWCamera* camera, CLightPair* lights) {
    m_pCamera = camera;
    m_pLights = lights;
  }
  void SetFrameTime(float dt) { m_fFrameTime = dt; }
  // Loaded when the clouds, the level, the birds, both ponds, fence and grate are there.
  bool Load() override;
  void Unload() override;
  bool Activate() override;
  void Deactivate() override {}
  void Update() override;
  // The scene below Luna and the rabbits.
  void Render() override;
  void RenderFence();
  void RenderGrate();
  // Does nothing: the meadow has no action button.
  void InitActionButton() {}

  // The first level dummy whose property `name` has `value`: its position, or the
  // origin (its rotation, or the identity) when there is none or a string is null.
  QVec3 FindDummyPosition(const char* name, const char* value) const;
  QMatrix FindDummyMatrix(const char* name, const char* value) const;

  CWaterMask& GetUpperWater() { return m_UpperWater; }
  CWaterMask& GetLowerWater() { return m_LowerWater; }
  CLevelLoaderSector* GetLevel() const { return m_pLevel.get(); }

 private:
  std::unique_ptr<CLayeredTerrain> m_pTerrain;
  float m_fFrameTime = 0;
  CLightPair* m_pLights = nullptr;
  CQWCamera* m_pCamera = nullptr;
  CSkyGradient m_Sky;
  std::unique_ptr<CCloudRing> m_pClouds;
  std::unique_ptr<CBirdManager> m_pBirds;
  std::unique_ptr<CLevelLoaderSector> m_pLevel;
  CFrustum m_Frustum;
  CCreatureList m_Creatures;
  CWaterMask m_LowerWater;
  CWaterMask m_UpperWater;
  std::unique_ptr<CScene> m_pFence;
  std::unique_ptr<CScene> m_pGrate;
};
