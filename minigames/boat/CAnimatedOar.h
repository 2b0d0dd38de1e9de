// The oars and the oarsmen of the rowing race. Each boat carries an oar model and
// an oarsman (Artus in Luna's boat, Oli in the rival's) who play a stroke clip when
// a side of the boat starts a stroke, fade it out when the stroke ends, breathe
// while idle, rest after a while without strokes and now and then turn their heads
// or wink (Artus also moves his legs). All of them are lit from the camera.
//
// Every clip is added once as a track of its own and afterwards only resumed,
// paused and faded; the instance keeps tracks that faded out, paused. Sides: 0 is
// the boat's right stroke, 1 its left one. Main thread only.
#pragma once

#include "scene/animatedobj.h"

class CAnimationTrack;
class CAnimRes;
struct CFrameTime;

class CAnimatedOar : public CCameraLitAnimatedObj {
 public:
  // Clips: strokes (left and right, backward and forward), the three rest clips and breathe.
  enum { LEFT_BACKWARD, RIGHT_BACKWARD, LEFT_FORWARD, RIGHT_FORWARD, START_REST, REST, END_REST, BREATHE,
         ANIM_COUNT };
  static constexpr float START_OFFSET = 0.05f;

  // The model `name` from the model resources, with the instance keeping faded tracks.
  CAnimatedOar(float strokeTime, const char* name);
  ~CAnimatedOar() override;

  // The per-frame rest bookkeeping: a finished start of rest goes on resting, a
  // finished end of rest goes back to breathing.
  void Update(CFrameTime* frame) override;
  // The clips by name from the animation resources; false at the first missing one.
  virtual bool LoadAnimations();
  // Breathe playing; every other clip added paused.
  virtual void AddTracks();
  // Loads the clips and adds their tracks, the stroke and rest clips sped up to last
  // `strokeTime` each. False (and nothing added) when a clip is missing.
  virtual bool Init(float strokeTime);
  // Starts the stroke clip of the side (0 or 1) and direction (+1 backward, -1 forward).
  virtual void PlayStroke(int side, int direction);
  // Fades the side's playing stroke clips out over 0.5 s.
  virtual void EndStroke(int side);

  bool IsResting();
  void StartRest();
  void StopRest();
  bool IsInitialised() const { return m_bInitialised; }

  // The track of a clip of the table (null before Init).
  CAnimationTrack* GetTrack(int index) const { return m_pTracks[index]; }
  // The clip index a stroke of that side and direction plays.
  static int StrokeIndex(int side, int direction);
  // Where every stroke clip starts now, shared by all oars and oarsmen: each
  // backward stroke changes it from 0 to 0.05 s or back.
  static float GetStartOffset() { return s_fStartOffset; }

 protected:
  // Looks the clip up; null when the animation resources do not have it.
  static CAnimRes* FindAnim(const char* name);
  // Adds a track of the clip (fade rate 1, weight 1, the clip's own loop flag
  // unless `loop` forces one) and returns it, paused or playing.
  CAnimationTrack* AddTrack(CAnimRes* anim, bool paused, bool loop = false);
  // Resumed from time 0 at full weight.
  static void Restart(CAnimationTrack* track);
  static bool IsPlaying(const CAnimationTrack* track);
  static bool IsFinished(CAnimationTrack* track);
  // Looks up the eight clips of the table in order: breathe first, then 0..6.
  bool LoadNames(const char* const names[ANIM_COUNT]);

  CAnimRes* m_pAnims[ANIM_COUNT] = {};
  CAnimationTrack* m_pTracks[ANIM_COUNT] = {};
  bool m_bInitialised = false;

 private:
  static inline float s_fStartOffset = 0;
};

// An oarsman: the oar's scheme plus head turns and winks every 3.5 to 6.5 s.
class COarsman : public CAnimatedOar {
 public:
  using CAnimatedOar::CAnimatedOar;
  ~COarsman() override;
  // Each oarsman looks up his own clips.
  bool LoadAnimations() override = 0;
  void Update(CFrameTime* frame) override;
  void AddTracks() override;
  void PlayStroke(int side, int direction) override;

  CAnimationTrack* GetTurnTrack(int i) const { return m_pTurnTracks[i]; }
  CAnimationTrack* GetWinkTrack() const { return m_pWinkTrack; }
  float GetTurnTimer() const { return m_fTurnTimer; }
  float GetWinkTimer() const { return m_fWinkTimer; }

 protected:
  // The turn and wink clips; false when one is missing.
  bool LoadIdleMoves(const char* turnLeft, const char* turnRight, const char* wink);
  // The next wait for a turn or a wink: the interval x (1 + 0.3 r), r uniform in -1..1.
  float DrawIdleWait() const;

  CAnimRes* m_pTurnAnims[2] = {};
  CAnimRes* m_pWinkAnim = nullptr;
  CAnimationTrack* m_pTurnTracks[2] = {};
  CAnimationTrack* m_pWinkTrack = nullptr;
  float m_fIdleInterval = 5.0f;
  float m_fTurnTimer = 5.0f;
  float m_fWinkTimer = 2.5f;
};

// Artus, who also moves his legs now and then, never while resting.
class COarsmanArtus : public COarsman {
 public:
  static constexpr const char* NAME = "artus_oar";
  explicit COarsmanArtus(float strokeTime) : COarsman(strokeTime, NAME) {}
  ~COarsmanArtus() override;
  void Update(CFrameTime* frame) override;
  bool LoadAnimations() override;
  void AddTracks() override;

  // Move legs 1 and 2, unmove legs 1 and 2.
  CAnimationTrack* GetLegTrack(int i) const { return m_pLegTracks[i]; }
  bool AreLegsMoved() const { return m_bLegsMoved; }
  int GetLegVariant() const { return m_iLegVariant; }
  float GetLegTimer() const { return m_fLegTimer; }

 private:
  CAnimRes* m_pLegAnims[4] = {};
  CAnimationTrack* m_pLegTracks[4] = {};
  float m_fLegTimer = 1.0f;
  bool m_bLegsMoved = false;
  int m_iLegVariant = 0;
};

// Oli, whose rest clips are all his breathing.
class COarsmanOli : public COarsman {
 public:
  static constexpr const char* NAME = "oli";
  explicit COarsmanOli(float strokeTime) : COarsman(strokeTime, NAME) {}
  ~COarsmanOli() override;
  bool LoadAnimations() override;
};

// The oar model of a boat with its oarsman: strokes and rests go to both, and ten
// seconds without a stroke send both to rest.
class CComboOar : public CAnimatedOar {
 public:
  static constexpr float REST_DELAY = 10.0f;

  // The oar `oarModel` and the oarsman named `oarsman` ("artus_oar" or "oli", any
  // case; another name is fatal), both initialised for strokes of `strokeTime`.
  CComboOar(float strokeTime, const char* oarsman, const char* oarModel);
  ~CComboOar() override;
  CComboOar(const CComboOar&) = delete;
  CComboOar& operator=(const CComboOar&) = delete;

  void PlayStroke(int side, int direction) override;
  void EndStroke(int side) override;
  void StartRest();
  void Update(CFrameTime* frame) override;
  void SetPosition(const QVec3& position);
  void SetRotation(const QMatrix& rotation);
  void SetViewProjection(const QMatrix* viewProjection, CLightPair* lights) override;

  // Both the oar and the oarsman found all their clips.
  bool IsLoaded() const { return m_bInitialised && m_pOarsman->IsInitialised(); }
  COarsman* GetOarsman() const { return m_pOarsman; }
  float GetIdleTime() const { return m_fIdleTime; }

 private:
  COarsman* m_pOarsman = nullptr;  // owned
  float m_fIdleTime = 0;
  float m_fRestDelay = REST_DELAY;
};
