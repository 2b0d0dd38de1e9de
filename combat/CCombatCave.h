// CCombatCave: one of the battle's two arenas, a scene layer the combat mode
// loads, updates and draws: the arena scene (".bsc", drawn at a twentieth of its
// file size), the level's objects and decorations, a sky gradient, a ring of
// clouds and birds. The sky arena and the small arena differ only in their files:
//
//   Combat\InWorld\Models\SkyArena\SkyArena.bsc (+ Textures\, Materials\)
//   Combat\InWorld\Config\objects.blv
//   Combat\InWorld\Models\Small_Arena\Small_Arena.bsc (+ Textures\, Materials\)
//   Combat\InWorld\Config\small_arena_objects.blv
//
// Both read the baked light from "Combat\InWorld\Config\shader_light.xml". The
// clouds need the texture "cloud" and the birds "birds" in the Texture group.
// Render queues the objects, decorations and birds on the smart renderer; the
// combat mode draws the queue. Main thread only.
#pragma once
#include <memory>

#include "effects/CSkyGradient.h"
#include "game/CMiniGame.h"
#include "scene/frustum.h"

class CBirdManager;
class CCloudRing;
class CLevelLoaderSector;
class CLightPair;
class CQWCamera;
class CScene;

class CCombatCave : public CMiniGame {
 public:
  static constexpr const char* LIGHTS_FILE = "Combat\\InWorld\\Config\\shader_light.xml";
  static constexpr float SCENE_SCALE = 1.0f / 20;
  static constexpr int CLOUD_COUNT = 20;

  // The sky arena, not loaded; sky colours (84, 105, 168) above and (159, 172, 207)
  // at the horizon.
  CCombatCave();
  ~CCombatCave() override;

  // False: the sky arena; true: the small arena. Chosen before Load.
  void SetSmallArena(bool small) { m_bSmallArena = small; }
  bool IsSmallArena() const { return m_bSmallArena; }
  // Neither is owned; both must outlive the arena's use.
  void SetLights(CLightPair* lights) { m_pLights = lights; }
  void SetCamera(CQWCamera* camera) { m_pCamera = camera; }

  // The baked light, then the scene under the arena's texture and material folders
  // (both folders restored afterwards); a missing scene file leaves the arena
  // unloaded and returns false. Then the level's objects onto the lists, the
  // clouds and the birds. The result is whether the level loaded.
  bool Load() override;
  // Everything Load made, freed; not loaded.
  void Unload() override;
  // The camera's view-projection and the light pair to the objects, the lights
  // applied, the level's bird paths to the birds. True.
  bool Activate() override;
  void Deactivate() override {}
  // Keeps the frame time and moves the birds. Nothing without the scene.
  void Update() override;
  // Sky, clouds, scene, then the objects, decorations and birds queued. Nothing
  // without the scene.
  void Render() override;

  CScene* GetScene() const { return m_pScene.get(); }
  CLevelLoaderSector* GetLevel() const { return m_pLevel.get(); }
  CBirdManager* GetBirds() const { return m_pBirds.get(); }
  CCloudRing* GetClouds() const { return m_pClouds.get(); }
  const CSkyGradient& GetSky() const { return m_Sky; }
  float GetUpdateTime() const { return m_fUpdateTime; }

 private:
  bool m_bSmallArena = false;
  std::unique_ptr<CScene> m_pScene;
  CLightPair* m_pLights = nullptr;
  CQWCamera* m_pCamera = nullptr;
  CFrustum m_Frustum;
  float m_fUpdateTime = 0;
  std::unique_ptr<CLevelLoaderSector> m_pLevel;
  std::unique_ptr<CBirdManager> m_pBirds;
  std::unique_ptr<CCloudRing> m_pClouds;
  CSkyGradient m_Sky;
};
