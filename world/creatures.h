// The seven kinds of ambient creature. Bumblebees, dragonflies, ladybugs, the dog
// and snails follow a loop of level dummies; flowers and the lion stay where the
// level put them and are lit from the camera. Each kind has a factory registered
// under its level object's name ("bumblebee", "dragonfly", "boz_korovka", "gumidog",
// "ulitka", "cvetok1", "lion"). Speeds are world units per second. Animations come
// from "World\Models\<kind>\" and must be in the level's Anim resources.
// Main thread only.
#pragma once
#include "Ostrel_src/CGameSounds.h"
#include "world/creaturepath.h"

class CAnimator;
class CSoundRes;

// Audible radius of the creatures' positional sounds (7 m).
constexpr float CREATURE_SOUND_RADIUS = 275.59f;

// Track operations the kinds share.
class CCreatureAnims {
 public:
  explicit CCreatureAnims(CModelInstance* model) : m_pModel(model) {}
  // Resumes the track, restarts it at time 0 and fades it (rate per second, weight).
  void Start(CAnimator* anim, float rate = 1, float weight = 1);
  void Resume(CAnimator* anim);
  void Pause(CAnimator* anim);
  void Fade(CAnimator* anim, float rate, float weight);
  bool Finished(CAnimator* anim) const;

 private:
  CModelInstance* m_pModel;
};

class CCreatureBee : public CPathedCreature {
 public:
  CCreatureBee(CAnimatedObj* object, const CGroupList& groups);
  void Update(float dt, const QVec3& listener) override;
  // The speed of this update (the dragonfly's changes with its place on the loop).
  virtual float GetSpeed() const { return m_fSpeed; }
  const CPositionalSound& GetSound() const { return m_Sound; }

 protected:
  CCreatureBee(CAnimatedObj* object, const CGroupList& groups, const char* kind, const char* anim,
               const char* sound);

  CAnimator* m_pIdle;
  float m_fSpeed = 80;
  CPositionalSound m_Sound;
};

class CCreatureDragonfly : public CCreatureBee {
 public:
  CCreatureDragonfly(CAnimatedObj* object, const CGroupList& groups);
  // With d the distance to the nearer end of the current segment: 5 x base from 40
  // units on, else base x (0.1 + 4.9 d^2 / 1600).
  float GetSpeed() const override;
};

class CCreatureBug : public CPathedCreature {
 public:
  enum { STATE_WALKING, STATE_TAKING_OFF, STATE_FLYING, STATE_LANDING };
  static constexpr float WALK_SPEED = 7;
  static constexpr float FLY_SPEED = 120;

  CCreatureBug(CAnimatedObj* object, const CGroupList& groups);
  void Update(float dt, const QVec3& listener) override;

  int GetState() const { return m_iState; }
  float GetCurrentSpeed() const { return m_fCurrentSpeed; }

 private:
  CCreatureAnims m_Anims;
  CAnimator* m_pWalk;
  CAnimator* m_pStartFly;
  CAnimator* m_pFly;
  CAnimator* m_pEndFly;
  float m_fCurrentSpeed = WALK_SPEED;
  int m_iState = STATE_WALKING;
  CPositionalSound m_Sound;
};

class CCreatureDog : public CPathedCreature {
 public:
  enum {
    STATE_RUNNING,
    STATE_STOPPING,
    STATE_STANDING_IDLE,
    STATE_SITTING_DOWN,
    STATE_SITTING_IDLE,
    STATE_LYING_DOWN,
    STATE_LYING_IDLE,
    STATE_GETTING_UP,
    STATE_STANDING_UP
  };
  enum {
    ANIM_RUN1,
    ANIM_RUN2,
    ANIM_STOP,
    ANIM_LOOKAROUND,
    ANIM_DIG,
    ANIM_STRETCH,
    ANIM_SIT,
    ANIM_LOOKAROUNDSITTING,
    ANIM_LAY,
    ANIM_LOOKAROUNDLAYING,
    ANIM_WASH,
    ANIM_LAY2SIT,
    ANIM_SIT2STAND,
    ANIM_COUNT
  };
  static constexpr float SPEED = 60;
  static const char* const ANIM_FILES[ANIM_COUNT];

  CCreatureDog(CAnimatedObj* object, const CGroupList& groups);
  void Update(float dt, const QVec3& listener) override;

  int GetState() const { return m_iState; }
  int GetPendingChoice() const { return m_iChoice; }
  int GetRunCount() const { return m_iRunCount; }
  // The run animation, or the idle of the standing, sitting or lying pause.
  int GetRunAnim() const { return m_iRun; }
  int GetIdleAnim() const { return m_iIdle; }
  CAnimator* GetAnim(int i) const { return m_apAnims[i]; }

 private:
  // Keep running (choice 0, one more run) with probability 3 / (runs + 3), else
  // one of the three pauses and the run count back to 0.
  void MakeChoice();
  void Move(float fractionPerSecond, float dt);
  void StartAnim(int anim);
  void BackToRunning(int finished);

  CCreatureAnims m_Anims;
  CAnimator* m_apAnims[ANIM_COUNT];
  int m_iRun = ANIM_RUN1;
  int m_iIdle = -1;
  int m_iChoice = 0;
  int m_iRunCount = 0;
  float m_fLastSegmentEnd;
  int m_iState = STATE_RUNNING;
};

class CCreatureSnail : public CPathedCreature {
 public:
  enum { STATE_CRAWLING, STATE_PAUSING };
  enum { ANIM_WALK, ANIM_LOOKLEFT, ANIM_LOOKRIGHT, ANIM_RAISEHEAD, ANIM_SHAKEHEAD, ANIM_COUNT };
  static constexpr float SPEED = 10;

  CCreatureSnail(CAnimatedObj* object, const CGroupList& groups);
  void Update(float dt, const QVec3& listener) override;

  int GetState() const { return m_iState; }
  // The idle played last (ANIM_SHAKEHEAD before the first pause).
  int GetLastIdle() const { return m_iLast; }
  CAnimator* GetAnim(int i) const { return m_apAnims[i]; }

 private:
  CCreatureAnims m_Anims;
  CAnimator* m_apAnims[ANIM_COUNT];
  int m_aiPool[3] = {ANIM_LOOKLEFT, ANIM_LOOKRIGHT, ANIM_RAISEHEAD};
  int m_iLast = ANIM_SHAKEHEAD;
  float m_fLastSegmentEnd;
  int m_iState = STATE_CRAWLING;
};

class CCreatureFlower : public CCameraLitCreature {
 public:
  enum { STATE_OPENING, STATE_OPEN, STATE_CLOSING, STATE_CLOSED };
  static constexpr float CLOSE_RADIUS_SQ = 10000;

  explicit CCreatureFlower(CAnimatedObj* object);
  void Update(float dt, const QVec3& listener) override;

  int GetState() const { return m_iState; }
  CAnimator* GetIdle() const { return m_pIdle; }

 private:
  CCreatureAnims m_Anims;
  CAnimator* m_pIdle;
  CAnimator* m_pOpen;
  CAnimator* m_pClose;
  CAnimator* m_pIdleClosed;
  CSoundRes* m_pCloseSound;
  int m_iState = STATE_OPENING;
};

class CCreatureLion : public CCameraLitCreature {
 public:
  explicit CCreatureLion(CAnimatedObj* object);
  void Update(float dt, const QVec3& listener) override;

  float GetRoarTimer() const { return m_fRoarTimer; }
  CAnimator* GetRoar() const { return m_pRoar; }

 private:
  void NewTimer();

  CAnimator* m_pRoar;
  float m_fRoarTimer = 0;
};
