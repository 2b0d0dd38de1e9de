// Luna's side of the kitten game and the pillows she calls for. Luna stands beside
// the track dressed as the player dressed her; RaiseHand lifts her hand and a second
// press lowers it, the signal for Bobo to let go of the pillow he holds. The pillow
// then falls: when the van will be under it as it arrives and the train has energy,
// the fall is timed to land on the van's stack; otherwise it drops to the ground and
// bursts into feathers. The stack starts with six pillows. Main thread only.
#pragma once
#include <string>

#include "game/CFrameTime.h"
#include "platform/d3d/PlatMath.h"

class CAnimatedObj;
class CAnimator;
class CKittenBobo;
class CKittenSounds;
class CKittenTrain;
class CLightPair;
class CPillowExplosion;
class CQWCamera;
class CSoundRes;

class CKittenPillows {
 public:
  enum EState { RESTOCK, APPEARING, READY, DROPPING, WAITING };
  static constexpr int STACK_SIZE = 15;
  static constexpr int START_COUNT = 6;
  static constexpr float VAN_HEIGHT = 12.0f;
  static constexpr float PILLOW_HEIGHT = 6.5f;

  // Model "pillow", Texture "feather" and Sound "PillowLand" from the resources;
  // neither argument is owned.
  CKittenPillows(CKittenTrain* train, CKittenSounds* sounds);
  ~CKittenPillows();
  CKittenPillows(const CKittenPillows&) = delete;
  CKittenPillows& operator=(const CKittenPillows&) = delete;

  void SetBobo(CKittenBobo* bobo) { m_pBobo = bobo; }
  void Update(const CFrameTime& time);
  void Render(CQWCamera* camera, CLightPair* lights);
  void Reset();
  int GetCount() const { return m_iCount; }
  bool IsFull() const { return m_iCount > 12; }
  bool IsReady() const { return m_iState == READY && m_fTimer < 0; }
  // Luna's signal: Bobo lets go and the fall begins, timed onto the van or not.
  void Throw();
  // How long before the van reaches the rail centre a pillow must be let go to land
  // on the stack: its fall from Bobo's hand onto the top of the stack.
  float GetDropLead() const;
  // How much longer the van needs to reach the centre than a pillow let go now
  // needs to fall: a throw lands when this is within the tolerance either way.
  float GetThrowEarliness() const;
  void SetState(int state);
  int GetState() const { return m_iState; }
  void SetHeldTransform(const QVec3& position, const QMatrix& orientation);
  float GetStackTop() const { return VAN_HEIGHT + PILLOW_HEIGHT * static_cast<float>(m_iCount); }

  // How far a pillow falling from rest has fallen after `t` seconds of fall time.
  static float FallDistance(float t);
  // The fall time down a height (0 for none).
  static float FallTime(float height);

  bool IsHit() const { return m_bHit; }
  float GetFallTime() const { return m_fFallTime; }
  float GetFallElapsed() const { return m_fFallElapsed; }
  float GetTimeScale() const { return m_fTimeScale; }
  float GetTolerance() const { return m_fTolerance; }
  float GetStartZ() const { return m_fStartZ; }
  float GetAppearTimer() const { return m_fTimer; }
  float GetWobble() const { return m_fWobble; }
  void SetCheat(bool on) { m_bCheat = on; }
  // Where the held or falling pillow is drawn, and its alpha 0..128.
  QVec3 GetPillowPosition() const;
  int GetPillowAlpha() const;
  // Where stack pillow i is drawn (x and y of the van).
  QVec3 GetStackPosition(int i) const;
  CPillowExplosion* GetFeathers() const { return m_pFeathers; }
  const uint8_t* GetStackColour(int i) const { return m_abyColours[i]; }

 private:
  void Land();
  void Miss();
  void TakeNextColour();

  CAnimatedObj* m_pPillow = nullptr;  // owned
  int m_iState = RESTOCK;
  CKittenTrain* m_pTrain;
  float m_fTimer = -1;
  float m_fWobble = 0;
  bool m_bHit = false;
  bool m_bCheat = false;
  float m_fFallTime = 0;
  float m_fFallElapsed = 0;
  float m_fStartZ = 100;
  float m_fTolerance = 0.2f;
  float m_fTimeScale = 1;
  int m_iCount = START_COUNT;
  float m_afAngles[STACK_SIZE] = {};
  CAnimatedObj* m_apStack[STACK_SIZE] = {};  // owned
  uint8_t m_abyColours[STACK_SIZE][3] = {};
  float m_fRotateCorrection = 1.0f;
  QVec3 m_vHeldPos{0, 5, 120};
  QMatrix m_mHeld;
  float m_fDropOnGroundOffset = 0.3f;
  float m_fRotateTweak = 0.17f;
  CKittenBobo* m_pBobo = nullptr;
  CPillowExplosion* m_pFeathers = nullptr;  // owned
  float m_fTime = 0, m_fDelta = 0;
  CKittenSounds* m_pSounds;
  QVec3 m_vThrownPos{0, 0, 0};
  bool m_bSoundFirst = true;
  CSoundRes* m_pSndLand = nullptr;
};

// One part of Luna's body or clothes, animated with the kitten game's four clips.
class CKittenLuna {
 public:
  enum EAnim { IDLE, RISE_HAND, LOWER_HAND, LOWER_HAND_SLOW, ANIM_COUNT };
  enum EState { HAND_DOWN, HAND_UP, LOWERING, FINISHED };
  static const char* const ANIM_NAMES[ANIM_COUNT];

  // `modelFile` is a model file without ".bmo"; fatal "Can't load luna model %s"
  // when it is missing. Neither pointer is owned; without sounds the part plays
  // nothing (the composite plays the hand's sound once for all parts).
  CKittenLuna(const char* modelFile, CKittenPillows* pillows, CKittenSounds* sounds);
  ~CKittenLuna();
  CKittenLuna(const CKittenLuna&) = delete;
  CKittenLuna& operator=(const CKittenLuna&) = delete;

  // Returns true when this frame's RaiseHand lowered the raised hand.
  bool Update(const CFrameTime& time);
  void Draw(const QMatrix* viewProjection, CLightPair* lights);
  void PlayAnim(int index);
  float GetAnimDuration(int index) const;
  bool IsAnimDone(int index) const;
  void SetEnabled(bool on) { m_bEnabled = on; }
  void SetInputFree(bool on) { m_bInputFree = on; }
  void Finish() { m_iState = m_iState == HAND_UP ? LOWERING : FINISHED; }
  void Reset();

  int GetState() const { return m_iState; }
  // The hand may move again: its last movement is over.
  bool CanMove() const { return m_fTimer < 0; }
  int GetAnim() const { return m_iAnim; }
  CAnimatedObj* GetModel() const { return m_pModel; }

 private:
  int m_iState = HAND_DOWN;
  float m_fTimer = -1;
  float m_fHoldTime = 0;
  CAnimatedObj* m_pModel = nullptr;  // owned
  CKittenPillows* m_pPillows;
  CKittenSounds* m_pSounds;
  CAnimator* m_apAnims[ANIM_COUNT] = {};
  int m_iAnim = IDLE;
  QVec3 m_vPos{20, -200, 0};
  float m_fRot = 3.4f;
  float m_fRiseTime = 0;
  bool m_bEnabled = true;
  bool m_bInputFree = true;
};

// Luna of the kitten game: the seven outfit parts of the dressing state, animated
// alike. Fatal "Could not load girl models" when the cloth file cannot be read.
class CCompositeKittenLuna {
 public:
  static constexpr int PART_COUNT = 7;

  CCompositeKittenLuna(CKittenPillows* pillows, CKittenSounds* sounds);
  ~CCompositeKittenLuna();
  CCompositeKittenLuna(const CCompositeKittenLuna&) = delete;
  CCompositeKittenLuna& operator=(const CCompositeKittenLuna&) = delete;

  // Every part; the hand's sound pair once when the hand came down.
  void Update(const CFrameTime& time);
  void Draw(const QMatrix* viewProjection, CLightPair* lights);
  void SetEnabled(bool on);
  void SetInputFree(bool on);
  void Finish();
  void Reset();
  QVec3 GetPosition() const;
  CKittenLuna* GetPart(int i) const { return m_apParts[i]; }

 private:
  CKittenLuna* m_apParts[PART_COUNT] = {};  // owned
  CKittenSounds* m_pSounds;
};
