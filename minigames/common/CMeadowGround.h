// CMeadowGround: the meadow Hit It, archery and lost rabbits are played on, a
// scene layer with the sky, twenty clouds, the layered terrain from the game's
// "<folder>\Models\Terrain\Layer1..3\", the level's objects, birds and ambient
// creatures. Each game names its folder, level and light files and adds what its
// own meadow has (archery's targets and apple, the rabbits' ponds, fence and
// grate) through the hooks below.
//
// The game hands in its camera and lights before Load and the frame delta each
// frame. Main thread only.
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
class CSmartRenderer;

class CMeadowGround : public CMiniGame {
 public:
  ~CMeadowGround() override;

  // Neither is owned.
  void SetCamera(CQWCamera* camera, CLightPair* lights) {
    m_pCamera = camera;
    m_pLights = lights;
  }
  void SetFrameTime(float dt) { m_fFrameTime = dt; }
  // Terrain, clouds, the level, birds and creatures, then the game's own pieces;
  // loaded when the clouds, the level, the birds and the game's pieces are there
  // (the terrain does not count).
  bool Load() override;
  void Unload() override;
  bool Activate() override;
  void Deactivate() override {}
  void Update() override;
  // Sky, clouds, terrain, the objects (RenderObjects), the level's volume lights.
  void Render() override;
  // Does nothing: a meadow has no action button.
  void InitActionButton() override {}

  // The first level dummy whose property `name` has `value`: its position, or the
  // origin (its rotation, or the identity) when there is none or a string is null.
  QVec3 FindDummyPosition(const char* name, const char* value) const;
  QMatrix FindDummyMatrix(const char* name, const char* value) const;

  CLevelLoaderSector* GetLevel() const { return m_pLevel.get(); }
  CLayeredTerrain* GetTerrain() const { return m_pTerrain.get(); }
  CCloudRing* GetClouds() const { return m_pClouds.get(); }

 protected:
  // The game's folder below the game root ("HitIt") and its level and light files.
  CMeadowGround(const char* folder, const char* levelFile, const char* lightsFile);

  // What the camera sees this frame.
  struct SView {
    QMatrix viewProjection;
    QVec3 eye, target, direction;
  };

  // After the level file is read, before its objects join the layer.
  virtual void PrepareLevel() {}
  // The game's own pieces, after birds and creatures; their success.
  virtual bool LoadExtras() { return true; }
  // First in Unload.
  virtual void UnloadExtras() {}
  // Between the birds and the creatures of a frame (with a camera only).
  virtual void UpdateExtras() {}
  // The objects in two passes: the layer's visible objects, then the level's nice
  // objects, grass and birds.
  virtual void RenderObjects(const SView& view);

  // The layer's visible objects to the smart renderer.
  void SubmitObjects();
  // The level's nice objects, grass and birds to the renderer.
  void SubmitScenery(const SView& view, CSmartRenderer* renderer);
  // What the renderer holds, sorted from the eye, drawn, and the renderer emptied.
  static void DrawQueued(CSmartRenderer* renderer, const QVec3& eye);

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

 private:
  std::string m_strFolder;
  std::string m_strLevelFile;
  std::string m_strLightsFile;
};
