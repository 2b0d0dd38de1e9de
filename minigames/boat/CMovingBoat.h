// A rowing boat of the race: the boat model with its oar and oarsman and a seated
// girl, moved by a small rigid-body simulation in the water plane. Each side has
// its own oar stroke, started and held by an input per side (the player's keys or
// the rival's steering), so both boats row with the same strokes and limits. The
// boat picks lilies, feels their swirls and the other boat, slides along the
// shore of the walk mesh, rocks and leaves wakes.
//
// Velocities are in metres per second, positions in world units (inches): a step
// moves the boat by velocity x dt x 39.37. The boat travels towards -D (D the
// second row of its heading). Main thread only.
#pragma once
#include "minigames/boat/CAnimatedOar.h"
#include "minigames/boat/CBoatPassengers.h"
#include "minigames/boat/CWakeEmitter.h"

class CLily;
class CLilyField;
class CMiniMap;
class CPathMesh;
class CSoundRes;
class CWakeArcs;

// One side's stroke: a press starts it, its force follows half a sine wave while
// the key is held (at most T), a release before T - 0.5 s costs a 0.5 s pause, a
// key held through the whole stroke must be released before the next one.
class COarStroke {
 public:
  enum { STEP_NONE = 0, STEP_STARTED = 1, STEP_ENDED = 2 };

  explicit COarStroke(float duration = 1.0f);
  // The six splashes "veslo0".."veslo5", sounding at `position` (not owned).
  void Init(const QVec3* position);
  // One frame with this side's input (only its sign counts); STEP_*.
  int Step(float dt, float input);
  // Stroking or recovering from a short stroke.
  bool IsBusy() const;

  float GetForce() const { return m_fForce; }
  float GetElapsed() const { return m_fElapsed; }
  float GetDuration() const { return m_fDuration; }
  int GetDirection() const { return m_iDirection; }
  bool IsIdle() const { return m_pfnState == &COarStroke::StateIdle; }
  bool IsWaitingForRelease() const { return m_pfnState == &COarStroke::StateWaitRelease; }
  bool IsRecovering() const { return m_pfnState == &COarStroke::StateRecover; }
  int GetNextSound() const { return m_iSound; }

  bool m_bWakeDone = false;

 private:
  int StateIdle(float dt, float input);
  int StateStroke(float dt, float input);
  int StateRecover(float dt, float input);
  int StateWaitRelease(float dt, float input);

  float m_fDuration;
  int m_iDirection = 1;
  float m_fForce = 0;
  float m_fElapsed = 0;
  float m_fRecovery = 0.5f;
  bool m_bWasPressed = false;
  bool m_bKeyChanged = false;
  int m_iSound = 0;
  CSoundRes* m_pSounds[6] = {};
  const QVec3* m_pPosition = nullptr;
  bool m_bSoundDone = false;
  int (COarStroke::*m_pfnState)(float, float) = &COarStroke::StateIdle;
};

// The drag on a velocity: -k v up to the limit b, -k |v| v above it.
QVec3 ComputeDrag(const QVec3& v, float k, float b);

class CMovingBoat : public CAnimatedObj {
 public:
  static constexpr float UNITS_PER_METRE = 39.37f;
  static constexpr float COLLISION_RADIUS = 236.22f;
  static constexpr float MAX_PUSH = 196.85f;

  // The boat model `model` with the oar `oarModel` rowed by `oarsman`; the girl
  // is loaded when asked.
  CMovingBoat(const char* model, const char* oarsman, const char* oarModel, bool withGirl);
  ~CMovingBoat() override;
  CMovingBoat(const CMovingBoat&) = delete;
  CMovingBoat& operator=(const CMovingBoat&) = delete;

  // Also the oar, the oarsman and the girl's parts.
  void SetViewProjection(const QMatrix* viewProjection, CLightPair* lights) override;
  // The player's keys of the key set "Boat" into the strokes.
  virtual void ReadInput(float dt);
  // One step: strokes, animations and physics (no strokes, animations or input
  // while the game is paused).
  virtual void Simulate(CFrameTime* frame, bool withInput);
  // Picks a lily within reach (true) and feels the swirls of the active lilies as
  // they push, up to 19.685 near a lily: nearly four times an oar's 5, so a boat
  // gets in only where the turning swirl leaves it alone.
  virtual bool CollectLilies(CLilyField& field, CMiniMap* minimap);
  // A new race: no lilies, the girl back at her idle.
  virtual void Reset();
  virtual void DrawBoat();
  // The shore or something else was hit: the knock sounds at most every 0.3 s.
  virtual void OnCollision();

  // The strokes of a frame: left input to the left stroke (oar side 1), right to
  // the right one (oar side 0).
  void FeedStrokes(float dt, float left, float right);
  void SetPathMesh(CPathMesh* mesh) { m_pPathMesh = mesh; }
  // The rocking phase (0..10 s) this boat shares with the other boats of its race,
  // which owns it; a boat alone rocks on a phase of its own.
  void ShareRockPhase(float* phase) { m_pRockPhase = phase ? phase : &m_fOwnRockPhase; }
  float GetRockPhase() const { return *m_pRockPhase; }
  void AddForce(const QVec3& force, const QVec3& lever);
  // The push this boat gives a boat at `other`: up to 196.85 along the line
  // between them, nothing beyond 236.22.
  QVec3 GetPushFrom(const QVec3& other) const;
  void SpawnWakes(CWakeArcs& arcs, float dt);
  void RestOars();

  // Both the oars and (when asked for) the girl have all they need.
  bool IsLoaded() const { return m_bLoaded; }
  int GetLilies() const { return m_iLilies; }
  float GetCollisionRadius() const { return m_fCollisionRadius; }
  CComboOar& GetComboOar() { return m_ComboOar; }
  CCompositeBoatGirl& GetGirl() { return m_Girl; }
  COarsman* GetOarsman() const { return m_ComboOar.GetOarsman(); }
  COarStroke& GetLeftStroke() { return m_LeftStroke; }
  COarStroke& GetRightStroke() { return m_RightStroke; }
  const QVec3& GetVelocity() const { return m_vVelocity; }
  const QVec3& GetAngularVelocity() const { return m_vAngularVelocity; }
  const QVec3& GetForce() const { return m_vForce; }
  const QVec3& GetTorque() const { return m_vTorque; }
  const QMatrix& GetHeading() const { return m_mHeading; }
  void SetVelocity(const QVec3& v) { m_vVelocity = v; }
  void SetAngularVelocity(const QVec3& w) { m_vAngularVelocity = w; }
  void SetHeading(const QMatrix& heading) { m_mHeading = heading; }
  QVec3 GetBoatPosition() const { return m_pMainModel->m_vPosition; }
  // The boat's right (first row) and facing (second row) axes.
  QVec3 GetRight() const;
  QVec3 GetFacing() const;
  // The turning effect of one oar at the current speed: 1.2 at rest to 0.2 at 5 m/s.
  float GetLeverFactor() const;

  // Steps of the oar forces, the integration and the rocking, apart for tests.
  void ApplyOarForces();
  void Integrate(float dt);
  void Rock(float dt);
  // The drag after the keel: sideways drag doubled, drag along the boat unchanged.
  QVec3 KeelDrag(const QVec3& drag) const;

 protected:
  void SpawnOarWakes(CWakeArcs& arcs);

  CWakeEmitter m_WakeEmitter;
  CPathMesh* m_pPathMesh = nullptr;  // not owned
  float m_fMass = 2.0f;
  float m_fLinearDrag = 0.8f;
  float m_fAngularDrag = 1.6f;
  float m_fForwardStroke = 1.0f;
  float m_fBackwardStroke = 0.45f;
  QVec3 m_vVelocity{0, 0, 0};
  QVec3 m_vAngularVelocity{0, 0, 0};
  QVec3 m_vForce{0, 0, 0};
  QVec3 m_vTorque{0, 0, 0};
  float m_fInvMass = 0.5f;
  QMatrix m_mHeading;
  COarStroke m_LeftStroke;
  COarStroke m_RightStroke;
  CComboOar m_ComboOar;
  CCompositeBoatGirl m_Girl;
  int m_iLilies = 0;
  float m_fCollisionRadius = COLLISION_RADIUS;
  float m_fCollisionTimer = 0;
  float m_fCollisionInterval = 0.3f;
  CSoundRes* m_pSndCollision = nullptr;
  bool m_bLoaded = false;
  float m_fOwnRockPhase = 0;
  float* m_pRockPhase = &m_fOwnRockPhase;
};
