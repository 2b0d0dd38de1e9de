// The toy train of the kitten game: a locomotive ("train") and a van ("van") carried
// round the figure-eight by the animated path "dummy_train" on its bones "Box01" and
// "Box02". The path track is the track: its phase says on which loop the train is
// and how long it is until the van passes the rail centre. The train asks the rail
// centre to turn when it nears it on a loop whose signal is red, stops and resumes,
// runs dry of energy once the energy rules are on, smokes when damaged, and is
// recharged by circling the mouse. Main thread only.
#pragma once
#include "game/CFrameTime.h"
#include "minigames/common/CKeyCrank.h"
#include "platform/d3d/PlatMath.h"
#include "scene/mouseinput.h"
#include "world/gesture.h"

class CAnimatedObj;
class CAnimator;
class CBone;
class CKittenLevel;
class CLightPair;
class CQWCamera;
class CSmokeFx;
class CSoundRes;

class CKittenTrain {
 public:
  enum EState { STATE_START, STATE_STARTING, STATE_RUNNING, STATE_STOPPING, STATE_STOPPED };
  enum ESide { SIDE_LEFT = 0, SIDE_RIGHT = 1, SIDE_CENTRE = 2 };
  static constexpr float PATH_SPEED = 0.2f;
  // Lap seconds at which the van crosses the rail centre.
  static constexpr float FIRST_CROSSING = 8.666667f;
  static constexpr float SECOND_CROSSING = 16.833334f;
  static constexpr float LAP_OFFSET = 0.7f;
  static constexpr float FULL = 0.999f;

  // Models "train", "van", "dummy_train", Anims "train" and "dummy_train", Textures
  // "smoke" and "smoke_black", Sounds "EnergyOut", "EnergyGain", "EnergyFull" from
  // the resources. The level is not owned.
  explicit CKittenTrain(CKittenLevel* level);
  ~CKittenTrain();
  CKittenTrain(const CKittenTrain&) = delete;
  CKittenTrain& operator=(const CKittenTrain&) = delete;

  void Reset();
  void Update(const CFrameTime& time);
  void Render(CQWCamera* camera, CLightPair* lights);

  // Slows down linearly over `seconds`, then stands with both tracks frozen.
  void Stop(float seconds);
  // Runs again, unless the energy rules are on and the energy is not full.
  void Resume(float unused = 0);
  // Stops over the drain time while the energy drains to 0; from now on the energy
  // rules apply.
  void RunDry();
  void Damage();
  void Repaired();
  void SetRechargeEnabled(bool on) { m_bRechargeEnabled = on; }
  void SetRunDryBlocked(bool on) { m_bRunDryBlocked = on; }

  int GetState() const { return m_iState; }
  bool IsStopped() const { return m_iState == STATE_STOPPED; }
  bool IsDamaged() const { return m_bDamaged; }
  int GetSide() const { return m_iSide; }
  int GetPreviousSide() const { return m_iPrevSide; }
  float GetEnergy() const { return m_fEnergy; }
  bool IsEnergyFree() const { return m_bEnergyFree; }
  bool IsDraining() const { return m_bDraining; }
  // Seconds until the van next crosses the rail centre.
  float GetTimeToCentre() const;
  // Seconds into the lap, counted from 0.7 s after its start, 0 .. lap time.
  float GetLapPosition() const;
  // Seconds into the lap (0 before the path runs).
  float GetLapTime() const;
  float GetLapLength() const { return m_fLapTime; }
  // The path track's phase 0..1 (0 before it runs).
  float GetPathPhase() const;
  float GetPathSpeed() const;
  float GetWheelSpeed() const;
  QVec3 GetVanPosition() const;
  QMatrix GetVanMatrix() const;
  CAnimatedObj* GetCar() const { return m_pCar; }
  CAnimatedObj* GetVan() const { return m_pVan; }
  CAnimatedObj* GetPath() const { return m_pPath; }
  CSmokeFx* GetChimneySmoke() const { return m_pSmoke; }
  CSmokeFx* GetDamageSmoke(int i) const { return m_apDamageSmoke[i]; }
  CMouseSpin& GetMouseSpin() { return m_MouseSpin; }

  // Both cars onto their bones of the posed path model.
  void PlaceCars();

 private:
  void TrackSide();
  void RandomRunDry();
  void Recharge();
  void PlaceCar(CBone* bone, CAnimatedObj* car) const;

  int m_iState = STATE_START;
  CAnimatedObj* m_pPath = nullptr;  // owned
  CAnimator* m_pPathAnim = nullptr;
  float m_fLapTime = 0;
  CAnimator* m_pWheelAnim = nullptr;
  CAnimatedObj* m_pCar = nullptr;  // owned
  CAnimatedObj* m_pVan = nullptr;  // owned
  float m_fTime = 0, m_fDelta = 0;
  float m_fPathSpeed = 1;
  CBone* m_pBoneCar = nullptr;
  CBone* m_pBoneVan = nullptr;
  CKittenLevel* m_pLevel;
  CSmokeFx* m_pSmoke = nullptr;  // owned
  int m_iSide = SIDE_RIGHT;
  int m_iPrevSide = SIDE_RIGHT;
  bool m_bDamaged = false;
  bool m_bRanDryLast = true;
  QVec3 m_vTrainSmokeOffset{-6, 5, 5};
  CSmokeFx* m_apDamageSmoke[2] = {};  // owned
  CKeyCrank m_Crank;
  CMouseSpin m_MouseSpin;
  bool m_bRunDryBlocked = false;
  CCircleGesture m_Gesture{12};
  float m_fEnergy = 1;
  bool m_bDraining = false;
  float m_fDrainTime = 1.0f;
  float m_fDrainElapsed = 0;
  bool m_bEnergyFree = true;
  bool m_bApproachHandled = false;
  float m_fStopElapsed = 0, m_fStopTime = 0;
  bool m_bRechargeEnabled = true;
  CSoundRes* m_pSndEnergyOut = nullptr;
  CSoundRes* m_pSndEnergyGain = nullptr;
  CSoundRes* m_pSndEnergyFull = nullptr;
};
