// CRiver: the river crossing of world sector 6, run inside the world mode. Luna
// crosses on stepping stones in three stone groups ("group0" and "group1" one
// crossing in two stretches, "group2" a second crossing of one stretch); the river
// animates its own figure of her (the river girl) by queued commands, fades the
// screen out after a fall or a sink and puts her back at the stretch's spawn point.
// Nothing is counted: the world learns the end through IsFinished.
//
// It is a mode-shaped scene layer, not a registered mode: the world constructs it
// with own resources off, gives it its camera and sector 6's walk mesh, loads it
// with the world, and calls PlaceGirl, SetupLights, Activate, Update, UpdateGirl,
// SubmitObjects, SubmitGirl, Render, IsFinished, GetNearestCancelPoint and
// Deactivate (see the world's river activity). Main thread only.
#pragma once
#include <memory>

#include "effects/CRingWaves.h"
#include "game/CFader.h"
#include "game/CMiniGame.h"
#include "platform/d3d/PlatMath.h"
#include "scene/lightpair.h"

class CEditorLevelLoader;
class CFollowCamera;
class CPathMesh;
class CQWCamera;
class CRiverGirlCommands;
class CSmartRenderer;
class CStereoRes;
class CStoneGroup;

class CRiver : public CMiniGame {
 public:
  static constexpr int kGroups = 3;
  enum EState { STATE_INACTIVE, STATE_PLAYING, STATE_RESPAWN, STATE_FINISHING };

  // All members empty, state playing, fade duration 2.5 s. Only the configuration
  // with `ownResources` off (the world's) is built.
  explicit CRiver(bool ownResources);
  ~CRiver() override;

  // "River\Config\res.xml" (its result is Load's), the river's level, the stone
  // groups with their stones and jets, the girl (hidden),
  // the follow camera, the splash rings, the droplets and "upala". State inactive.
  bool Load() override;
  void Unload() override;
  // Starts the group whose nearer end is nearest to the girl, with the walk to it.
  bool Activate() override;
  void Deactivate() override;
  // Runs the current state with the engine's frame time.
  void Update() override;
  // Runs the current state with the frame time of the world it is part of; with
  // `keys` off the stones' arrow keys are not read.
  void Update(float dt, bool keys);
  // Camera, the groups' arrows and jets, the splash rings, the screen fader.
  void Render() override;

  virtual void UpdatePlaying();
  virtual void UpdateRespawn();
  virtual void UpdateCommon();
  virtual void UpdateInactive();
  // Fatal "Action button inicialization not implemented"; nothing calls it.
  void InitActionButton() override;

  // Not owned; both before Load.
  void SetCamera(CQWCamera* camera) { m_pCamera = camera; }
  void SetPathMesh(CPathMesh* mesh) { m_pPathMesh = mesh; }
  void PlaceGirl(const QVec3& position, const QMatrix& orientation);
  // The state is finishing and the girl's queue has run out.
  bool IsFinished() const;
  // Of the three groups' cancel points nearer to the point, the nearest.
  void GetNearestCancelPoint(QVec3* out, const QVec3& point) const;
  void UpdateGirl(const CFrameTime& time);
  // The river's visible objects with the camera matrix and a view angle of pi/2.
  void SubmitObjects();
  void SubmitGirl(CSmartRenderer* renderer);
  // View-projection and lights for the render list's objects and the girl.
  void SetupLights();

  EState GetState() const;
  bool IsActive() const { return m_bActive; }
  CStoneGroup* GetGroup(int i) const { return m_apGroups[i].get(); }
  // The first group whose active flag is set, or null.
  CStoneGroup* GetActiveGroup() const;
  CRiverGirlCommands* GetGirl() const { return m_pGirl.get(); }
  // The river's level (its dummy lists hold the river-game triggers); null before Load.
  CEditorLevelLoader* GetLevel() const { return m_pLevel.get(); }
  const CScreenFader& GetFader() const { return m_Fader; }
  float GetFadeDuration() const { return m_fFadeDuration; }
  bool AreWavesOn() const { return m_bWavesOn; }
  bool IsSplashFired() const { return m_bSplashFired; }
  const QVec3& GetSplashPosition() const { return m_vSplashPosition; }
  const CSplashEmitter& GetDroplets() const { return m_Droplets; }
  const CRingWaves& GetWaves() const { return m_Waves; }
  CFollowCamera* GetFollowCamera() const { return m_pFollow.get(); }
  const CLightPair& GetLights() const { return m_Lights; }
  // How many times "upala" was asked to play (also without the sound).
  int GetSplashSoundCount() const { return m_iSplashSounds; }
  float GetGameTime() const { return m_fGameTime; }

 protected:
  // The figure the river drives; a test puts a stand-in here.
  virtual std::unique_ptr<CRiverGirlCommands> CreateGirl();

 private:
  using StateFn = void (CRiver::*)();
  void RunCrossing();
  void AfterStretch(CStoneGroup* group, int index);
  void Failed(CStoneGroup* group, int result);
  void JumpToExit(const QVec3& exitEnd);
  void NormalView(bool behindAtCamera);
  QVec3 CameraPosition() const;

  float m_fGameTime = 0;
  float m_fFrameTime = 0;
  bool m_bListLoaded = false;
  bool m_bOwnResources;
  bool m_bActive = false;
  CQWCamera* m_pCamera = nullptr;   // not owned
  CPathMesh* m_pPathMesh = nullptr;  // not owned
  std::unique_ptr<CEditorLevelLoader> m_pLevel;
  std::unique_ptr<CRiverGirlCommands> m_pGirl;
  std::unique_ptr<CFollowCamera> m_pFollow;
  QMatrix m_mFollow;
  CLightPair m_Lights;
  std::unique_ptr<CStoneGroup> m_apGroups[kGroups];
  CScreenFader m_Fader;
  float m_fFadeDuration = 2.5f;
  CRingWaves m_Waves;
  bool m_bWavesOn = false;
  float m_fSplashTimer = 0;
  bool m_bSplashFired = true;
  QVec3 m_vSplashPosition{0, 0, 0};
  CSplashEmitter m_Droplets;
  float m_fSinkDuration = 6;
  float m_fSinkRemaining = 0;
  float m_fSinkDelay = 0;
  bool m_bSinkStarted = true;
  float m_fStoneViewTimer = 0;
  bool m_bStoneViewDone = true;
  bool m_bFinishDone = false;
  CStereoRes* m_pUpala = nullptr;
  int m_iSplashSounds = 0;
  StateFn m_pState;
};
