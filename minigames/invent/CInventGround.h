// The invention machine's room: a scene layer of four scene files (the room, the
// two glass cylinders the cube grids float in, the light reflections on them, and
// the machine's other glass parts) drawn in three passes at fixed places of the
// mode's drawing order so that the cubes appear inside the glass. It keeps no
// objects of its own. Main thread only.
#pragma once
#include "game/CMiniGame.h"

class CQWCamera;
class CScene;

class CInventGround : public CMiniGame {
 public:
  static constexpr const char* TERRAIN = "Invent\\Models\\Terrain\\Invention_Terrain.bsc";
  static constexpr const char* GLASSES = "Invent\\Models\\Terrain\\Cylinder_Glasses.bsc";
  static constexpr const char* HIGHLIGHTS = "Invent\\Models\\Terrain\\Cylinder_Blikai.bsc";
  static constexpr const char* OTHER_GLASSES = "Invent\\Models\\Terrain\\Other_glasses.bsc";

  CInventGround() = default;
  ~CInventGround() override;

  void SetCamera(CQWCamera* camera) { m_pCamera = camera; }
  void SetFrameDelta(float delta) { m_fFrameDelta = delta; }
  // The four scenes, with the texture and material folders pointed at the room's
  // (the folders named before come back afterwards). True: a broken scene file
  // stops the program while it loads.
  bool Load() override;
  void Unload() override;
  bool Activate() override { return true; }
  void Deactivate() override {}
  void Update() override {}
  // The room with clockwise faces culled, then the other glass parts blended.
  void Render() override;
  // The cylinders' depth alone, then the cylinders at constant factor 40 without
  // writing depth.
  void RenderGlass();
  // The reflections added on top.
  void RenderHighlights();
  void InitActionButton() override {}

 private:
  CScene* m_pTerrain = nullptr;
  CScene* m_pGlasses = nullptr;
  CScene* m_pHighlights = nullptr;
  CScene* m_pOtherGlasses = nullptr;
  CQWCamera* m_pCamera = nullptr;
  float m_fFrameDelta = 0;
};
