// CLostRabbitsLuna: Luna on the rabbits' meadow, the world's dressed Luna walking
// under the player's "World" keys on her own walk mesh, with a blob shadow and a
// follow camera that orbits her with the mouse and that a second walk mesh keeps
// out of the scenery. The mode's camera is set from the follow camera every frame.
// Her position is what frightens the rabbits. Main thread only.
#pragma once
#include "game/CControllerMap.h"
#include "platform/d3d/PlatMath.h"
#include "scene/freeflightcamera.h"
#include "world/CCompositeGirl.h"

class CBlobShadow;
class CBone;
class CLightPair;
class CPathMesh;
class CTexture;

class CLostRabbitsLuna {
 public:
  static constexpr const char* RES_LIST = "LostRabbits\\Config\\res_luna.xml";
  static constexpr const char* PATH_FILE = "LostRabbits\\Models\\Path\\lost-rabbits-luna-path.bpa";
  static constexpr const char* CAMERA_PATH_FILE = "LostRabbits\\Models\\Path\\lost-rabbits-camera-path.bpa";
  static constexpr const char* SHADOW_BONE = "__BONE__Bip01 Spine1";

  CLostRabbitsLuna();
  ~CLostRabbitsLuna();
  CLostRabbitsLuna(const CLostRabbitsLuna&) = delete;
  CLostRabbitsLuna& operator=(const CLostRabbitsLuna&) = delete;

  // Her list, the girl, the pad controller, both walk meshes, the shadow; false
  // when the list, a mesh, the shadow texture or bone is missing.
  bool Load();
  void Unload();
  // The follow camera takes over the mode camera; control on. Nothing when either
  // is null.
  void Activate(CFreeFlightCamera* camera, CLightPair* lights);
  void SetPosition(const QVec3& position);
  void SetMatrix(const QMatrix& rotation);
  // Off: every outfit part idles and the keys are not read.
  void SetControl(bool control);
  bool HasControl() const { return m_bControl; }
  const QVec3& GetPosition() const { return m_vPosition; }
  CPathMesh* GetPathMesh() const { return m_pPathMesh; }
  CPathMesh* GetCameraMesh() const { return m_pCameraMesh; }
  void Update(float dt);
  // Only the energy gauge: she neither moves nor animates.
  void UpdateIdle(float dt);
  void Render();
  void RenderGauge();
  // A debug hook for the walk mesh; draws nothing.
  void RenderPath();

  bool IsLoaded() const { return m_bLoaded; }
  CCompositeGirl& GetGirl() { return m_Girl; }
  CHelicopterCamera& GetFollowCamera() { return m_FollowCamera; }
  CBlobShadow* GetShadow() const { return m_pShadow; }

 private:
  void UpdateCamera();

  bool m_bLoaded = false;
  bool m_bListLoaded = false;
  QVec3 m_vPosition{0, 0, 0};
  CCompositeGirl m_Girl;
  CControllerMap m_Controllers;
  CPathMesh* m_pPathMesh = nullptr;
  CPathMesh* m_pCameraMesh = nullptr;
  CFreeFlightCamera* m_pModeCamera = nullptr;
  CHelicopterCamera m_FollowCamera{200, 100, QVec3(0, 0, -60)};
  float m_fSmoothedDelta = 0;
  bool m_bControl = false;
  CBlobShadow* m_pShadow = nullptr;
  CTexture* m_pShadowTexture = nullptr;
  CBone* m_pShadowBone = nullptr;
};
