// The passengers of the rowing race. Luna sits in the stern of her boat in the
// outfit she wears, breathes, leans, looks round, fixes her hair, moves to the
// right side to dip her hand in the water and back, applauds whenever her boat
// picks a lily and for good when the player wins; claps in her clips sound. Ailo
// sits in the rival boat, turns his head now and then and curses, more often
// while his boat rows straight. Both are lit from the camera. Main thread only.
#pragma once
#include "Ostrel_src/CModelInstance.h"
#include "minigames/boat/CWakeEmitter.h"
#include "scene/animatedobj.h"

class CAnimRes;
class CSmartRenderer;
class CSoundRes;
class CWakeArcs;
struct CFrameTime;

// One of Luna's seven seated parts, read from its model file, holding every clip
// of her table as a paused track.
class CBoatGirl : public CCameraLitAnimatedObj {
 public:
  CBoatGirl(const char* modelFile, CAnimRes* const* anims, int count);
  ~CBoatGirl() override;
};

class CCompositeBoatGirl {
 public:
  static constexpr int PARTS = 7;
  enum {
    BREATHE, LEAN_FORWARD, TURN_LEFT, TURN_RIGHT1, TURN_RIGHT2, TURN_RIGHT3, LOOK_AT_WATER, APPLAUSE, FIX_HAIR, WOW,
    APPLAUSE2, START_APPLAUSE, CYCLE_APPLAUSE, MOVE_RIGHT, LOOK_AT_WATER_RIGHT, TOUCH_WATER, UNTOUCH_WATER, SIT_RIGHT,
    MOVE_LEFT, ANIM_COUNT
  };
  static const char* const ANIM_NAMES[ANIM_COUNT];

  // Plays "clap" for every event of kind 1 in the clips of the part it serves.
  class CApplauseEventHandler : public CAnimationEventHandler {
   public:
    CApplauseEventHandler();
    void OnAnimationEvent(CAnimationTrack* track, int id) override;

   private:
    CSoundRes* m_pSndClap = nullptr;
  };

  CCompositeBoatGirl();
  ~CCompositeBoatGirl();
  CCompositeBoatGirl(const CCompositeBoatGirl&) = delete;
  CCompositeBoatGirl& operator=(const CCompositeBoatGirl&) = delete;

  // The parts of the dressing state's outfit, their cloth textures, the clips and
  // the clap handler. Without the cloth models file or its "Clothes" nothing is
  // made and the girl stays unloaded (and does nothing).
  void Load();
  void Unload();
  // A frame of her idle life; `lilies` is her boat's count so far.
  void StepState(CFrameTime* frame, int lilies);
  // Switches all parts to the queued clip when the current one ends or at once.
  void UpdateAnimation(CFrameTime* frame);
  // The player won: start applause once, then cycle applause for good.
  void StartApplause();
  void Reset();
  // Her hand's wakes while it is in the water; otherwise the point only follows.
  void UpdateHandWake(CWakeArcs& arcs, float dt);

  void SetPosition(const QVec3& position);
  void SetRotation(const QMatrix& rotation);
  void SetViewProjection(const QMatrix* viewProjection, CLightPair* lights);
  void SubmitParts(CSmartRenderer* renderer);

  bool IsLoaded() const { return m_bLoaded; }
  CBoatGirl* GetPart(int i) const { return m_pParts[i]; }
  CAnimRes* GetAnim(int index) const { return m_pAnims[index]; }
  CAnimRes* GetCurrent() const { return m_pCurrentAnim; }
  CAnimRes* GetQueued() const { return m_pNextAnim; }
  float GetIdleTimer() const { return m_fIdleTimer; }
  bool IsSittingRight() const { return m_pfnState == &CCompositeBoatGirl::StateSitRight; }
  bool IsApplauding() const { return m_pfnState == &CCompositeBoatGirl::StateApplaud; }
  bool IsHandInWater() const;
  const CWakeEmitter& GetHandWake() const { return m_HandWake; }

 private:
  bool LoadParts();
  void Queue(int index) { m_pNextAnim = m_pAnims[index]; }
  bool Is(CAnimRes* anim, int index) const { return anim && anim == m_pAnims[index]; }
  void StateSitLeft(CFrameTime* frame, int lilies);
  void StateSitRight(CFrameTime* frame, int lilies);
  void StateApplaud(CFrameTime* frame, int lilies);
  void AnchorHand();

  CBoatGirl* m_pParts[PARTS] = {};  // owned
  bool m_bLoaded = false;
  CAnimRes* m_pAnims[ANIM_COUNT] = {};
  int m_iTurnRepeats = 0;
  float m_fIdleTimer = 0;
  int m_iLiliesSeen = 0;
  CAnimRes* m_pNextAnim = nullptr;
  CAnimRes* m_pCurrentAnim = nullptr;
  bool m_bSwitchNow = false;
  CWakeEmitter m_HandWake;
  CApplauseEventHandler* m_pApplause = nullptr;  // owned
  void (CCompositeBoatGirl::*m_pfnState)(CFrameTime*, int) = &CCompositeBoatGirl::StateSitLeft;
};

// Ailo in the rival boat.
class CBoatAilo : public CCameraLitAnimatedObj {
 public:
  CBoatAilo();
  ~CBoatAilo() override;
  // A frame; `moving` while his boat rows straight.
  void Update(float dt, bool moving);

  bool IsCursing() const { return m_pfnState == &CBoatAilo::StateCurse; }
  int GetCurse() const { return m_iCurse; }
  float GetTurnTimer() const { return m_fTurnTimer; }
  float GetMoveCurseTimer() const { return m_fMoveCurseTimer; }
  float GetIdleCurseTimer() const { return m_fIdleCurseTimer; }
  CAnimator* GetCurseClip(int i) const { return m_pCurseAnims[i]; }
  CAnimator* GetTurnClip(int i) const { return m_pTurnAnims[i]; }
  CAnimator* GetIdleClip() const { return m_pIdleAnim; }

 private:
  void StateWatch(float dt, bool moving);
  void StateCurse(float dt, bool moving);
  void Restart(CAnimator* clip);

  CAnimator* m_pIdleAnim = nullptr;
  CAnimator* m_pTurnAnims[2] = {};
  CAnimator* m_pCurseAnims[2] = {};
  float m_fTurnInterval = 5.0f;
  float m_fMoveCurseInterval = 7.0f;
  float m_fIdleCurseInterval = 20.0f;
  float m_fTurnTimer = 5.0f;
  float m_fMoveCurseTimer = 7.0f;
  float m_fIdleCurseTimer = 20.0f;
  int m_iCurse = 0;
  void (CBoatAilo::*m_pfnState)(float, bool) = &CBoatAilo::StateWatch;
};
