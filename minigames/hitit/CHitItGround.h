// CHitItGround: Hit It's meadow, a scene layer with the sky, twenty clouds, the
// layered terrain, the level's objects, birds and ambient creatures. It also
// answers where the level's marker dummies are: the level "HitIt\Config\HitIt.blv"
// marks
//
//   the robot's start, its aim point and its marker point   "RobotPos" = "0", "1", "2"
//   Luna's place and facing                                  "LunaPos" = "0"
//
// The mode hands in its camera and lights before Load and the frame delta each
// frame. Main thread only.
#pragma once
#include <memory>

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

class CHitItGround : public CMiniGame {
 public:
  static constexpr const char* LEVEL_FILE = "HitIt\\Config\\HitIt.blv";
  static constexpr const char* LIGHTS_FILE = "HitIt\\Config\\shader_light.xml";

  CHitItGround();
  ~CHitItGround() override;

  // Neither is owned.
  void SetCamera(CQWCamera* camera, CLightPair* lights) {
    m_pCamera = camera;
    m_pLights = lights;
  }
  void SetFrameTime(float dt) { m_fFrameTime = dt; }
  // Terrain, clouds, the level, birds and creatures; loaded when the clouds, the
  // level and the birds are there (the terrain does not count).
  bool Load() override;
  void Unload() override;
  bool Activate() override;
  void Deactivate() override {}
  void Update() override;
  void Render() override;
  void InitActionButton() {}

  // The first level dummy whose property `name` has `value`: its position, the
  // origin when there is none; its matrix, the identity when there is none.
  QVec3 GetMarkerPosition(const char* name, const char* value) const;
  QMatrix GetMarkerMatrix(const char* name, const char* value) const;

  CLevelLoaderSector* GetLevel() const { return m_pLevel.get(); }
  CLayeredTerrain* GetTerrain() const { return m_pTerrain.get(); }
  CCloudRing* GetClouds() const { return m_pClouds.get(); }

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
};
