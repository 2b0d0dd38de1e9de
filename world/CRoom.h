// CRoom: Luna's room as a scene layer, not a registered mode. It holds the room's
// level objects with their lights and effects, and the house model. Luna's home
// draws Luna, Komi and its interface on top of it; the dressing game uses it as the
// backdrop where Luna changes clothes. The owner supplies the camera and the light
// pair (both before Activate) and calls Load, Activate, Render and Unload.
//
// Files: "LunaHome\Config\room_res.xml" (resources), "LunaHome\Levels\komnata.xml"
// (tag-text level), "LunaHome\Config\shader_light.xml" (baked light) and
// "LunaHome\Terrain\House.bsc" with its "Textures\" and "Materials\" folders.
// Main thread only; Load runs under the owner's loading screen.
#pragma once
#include <memory>

#include "game/CMiniGame.h"
#include "scene/frustum.h"
#include "scene/levelloader.h"

class CDressingLuna;
class CLightPair;
class CQWCamera;
class CScene;

class CRoom : public CMiniGame {
 public:
  static constexpr const char* RESOURCE_LIST = "LunaHome\\Config\\room_res.xml";
  static constexpr const char* LEVEL_FILE = "LunaHome\\Levels\\komnata.xml";
  static constexpr const char* LIGHTS_FILE = "LunaHome\\Config\\shader_light.xml";
  static constexpr const char* SCENE_FILE = "LunaHome\\Terrain\\House.bsc";
  static constexpr const char* SCENE_TEXTURES = "LunaHome\\Terrain\\Textures\\";
  static constexpr const char* SCENE_MATERIALS = "LunaHome\\Terrain\\Materials\\";

  // Empty lists, not loaded, no owner, camera or lights.
  CRoom();
  // Unloads a loaded room.
  ~CRoom() override;

  // None of the three is owned.
  void SetDressingLuna(CDressingLuna* game) { m_pDressingLuna = game; }
  void SetCamera(CQWCamera* camera) { m_pCamera = camera; }
  void SetLights(CLightPair* lights) { m_pLights = lights; }

  // The resource list (false when it has no resources), the level onto the lists,
  // then the baked light and the house scene under the house's folders (the folders
  // named before are given back). Returns whether the level loaded. A list file
  // that cannot be opened and errors inside the scene file are fatal.
  bool Load() override;
  // Only when loaded: the house, the objects, the level and the resource list go.
  void Unload() override;
  // Lights the objects from the level's named lights and gives them the camera's
  // view-projection and the light pair. True.
  bool Activate() override;
  void Deactivate() override {}
  void Update() override {}
  // The level objects in view, the house (clockwise triangles culled), then the
  // level's nice objects, grass and static quads, then the volume lights. Nothing
  // without a camera or when not loaded.
  void Render() override;
  void InitActionButton() override {}

  CScene* GetScene() const { return m_pScene.get(); }
  CLevelLoaderSector& GetLevel() { return m_Level; }
  CDressingLuna* GetDressingLuna() const { return m_pDressingLuna; }

 private:
  CDressingLuna* m_pDressingLuna = nullptr;
  CLevelLoaderSector m_Level;
  CQWCamera* m_pCamera = nullptr;
  CLightPair* m_pLights = nullptr;
  std::unique_ptr<CScene> m_pScene;
  CFrustum m_Frustum;
};
