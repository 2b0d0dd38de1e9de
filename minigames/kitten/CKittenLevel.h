// The static scene of the kitten game and its one moving piece of track: the ground,
// the level objects, seven spinning toy tops, two smokes, and the rail centre, the
// straight piece at the crossing of the figure-eight that turns about the vertical
// axis to join the right loop (normal) or the left loop (rotated). The rail centre
// sets the two signals from its angle and turns by itself when the train asks, or by
// the player's RotateLeft and RotateRight once the mode hands it over.
//
// Files: "Kitten\models\ground\ground.bsc" (with its "Textures\" and "Materials\"
// folders) and "Kitten\level_sector.blv"; Model "rail_center", Texture
// "smoke_black" and Sound "CenterFixed" from the mode's lists. Main thread only.
#pragma once
#include <memory>

#include "game/CFrameTime.h"
#include "game/CMiniGame.h"
#include "scene/frustum.h"
#include "scene/levelloader.h"
#include "world/gesture.h"

class CAnimatedObj;
class CLightPair;
class CMiniGame;
class CQWCamera;
class CScene;
class CSemaphores;
class CSmokeFx;
class CSoundRes;

// The scene layer the level's objects live in: object lists only; the owner
// submits and draws them.
class CKittenObjectLayer : public CMiniGame {
 public:
  bool Load() override { return true; }
  void Unload() override {}
  bool Activate() override { return true; }
  void Deactivate() override {}
  void Update() override {}
  void Render() override {}
};

class CKittenLevel {
 public:
  enum ERailState { CRS_NORMAL, CRS_ROTATED, CRS_ROTATING_TO_NORMAL, CRS_ROTATING_TO_ROTATED };
  static constexpr const char* GROUND_FILE = "Kitten\\models\\ground\\ground.bsc";
  static constexpr const char* GROUND_TEXTURES = "Kitten\\models\\ground\\Textures\\";
  static constexpr const char* GROUND_MATERIALS = "Kitten\\models\\ground\\Materials\\";
  static constexpr const char* LEVEL_FILE = "Kitten\\level_sector.blv";
  static constexpr float PI = 3.14159265f;
  static constexpr float ROTATE_SPEED = 1.5f;
  static constexpr float CENTER_NORMAL = 0.0f;
  static constexpr float CENTER_ROTATED = PI / 2 - 0.1f;
  static constexpr int TOP_COUNT = 7;

  // Loads the ground, the rail centre, the level (fatal "m_cLoader's Load()
  // failed" when it cannot be read; its objects go to `game`), the smokes and the
  // sound. None of the three is owned.
  CKittenLevel(CMiniGame* game, CQWCamera* camera, CSemaphores* semaphores);
  ~CKittenLevel();
  CKittenLevel(const CKittenLevel&) = delete;
  CKittenLevel& operator=(const CKittenLevel&) = delete;

  // At the rotated rest angle, turning by itself, no smoke, no request.
  void Reset();
  void Update(const CFrameTime& time);
  void Render(CQWCamera* camera, CLightPair* lights, const CFrameTime& time);

  // An intensity of 0.01 or more also hands the rail centre to the player.
  void SetSmoke(float intensity);
  void SetTrainInCentre(bool on) { m_bTrainInCentre = on; }
  void SetTrainStopped(bool on) { m_bTrainStopped = on; }
  void SetManual(bool on) { m_bManual = on; }
  void SetInputEnabled(bool on) { m_bInputEnabled = on; }
  void RequestRotate() { m_bRotate = true; }
  // The shown angle as a fraction: 0 normal, 1 rotated.
  float GetRotation() const;
  bool IsLeftGreen() const;
  bool IsRightGreen() const;
  // The first level dummy whose property has that value; (0, 0, 0) when none.
  QVec3 FindSmokePosition(const char* property, const char* value) const;

  int GetRailState() const { return m_eRailState; }
  float GetRailAngle() const { return m_fRailAngle; }
  float GetRailShownAngle() const { return m_fRailShownAngle; }
  bool IsManual() const { return m_bManual; }
  bool IsInputEnabled() const { return m_bInputEnabled; }
  bool IsRotateRequested() const { return m_bRotate; }
  float GetSmoke() const { return m_fCenterSmokeIntensity; }
  CAnimatedObj* GetRailCenter() const { return m_pRailCenter; }
  CAnimatedObj* GetTop(int i) const { return m_apTops[i]; }
  CSmokeFx* GetSmokeFx(int i) const { return m_apSmoke[i]; }
  CLevelLoaderSector& GetLoader() { return m_cLoader; }

 private:
  void HandleInput(float dt);
  void UpdateRailCenter(const CFrameTime& time);
  bool IsNear(float rest) const;

  std::unique_ptr<CScene> m_pGround;
  int m_eRailState = CRS_ROTATED;
  float m_fTime = 0;
  CLevelLoaderSector m_cLoader;
  bool m_bRotate = false;
  CMiniGame* m_pGame;
  CAnimatedObj* m_pRailCenter = nullptr;  // owned
  float m_fRailShownAngle = CENTER_ROTATED;
  float m_fRailAngle = CENTER_ROTATED;
  CAnimatedObj* m_apTops[TOP_COUNT] = {};  // owned by the level loader
  CQWCamera* m_pCamera;
  bool m_bManual = false;
  bool m_bTrainInCentre = false;
  bool m_bTrainStopped = false;
  CCircleGesture m_Gesture{12};
  CSmokeFx* m_apSmoke[2] = {};  // owned
  float m_fCenterSmokeIntensity = 0;
  CSemaphores* m_pSemaphores;
  bool m_bInputEnabled = true;
  CSoundRes* m_pSndCenterFixed = nullptr;
  CFrustum m_Frustum;
};
