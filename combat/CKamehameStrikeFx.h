// The strike effects of a pet battle: an energy ball gathers at the attacker's
// strike point (charge), flies along a glowing beam to the defender (flight) and
// bursts there or, on a miss, lets the beam run on past it (impact), while the
// screen behind darkens to half and brightens again.
//
// CKamehameStrikeFx holds the timing, geometry, phase machine and drawing helpers
// shared by the three attack kinds; CMegaKamehameStrikeFx is that behaviour with
// its own seven ray-burst emitters. The quick and strong strikes derive from the
// base in their own files. Every duration is measured with Ostrel_GetTime; spin
// advances by a fixed step per update. Textures come from the texture group of
// the resource manager by name; a missing one leaves its sprite, beam or emitter
// undrawn. Nothing is allocated after construction. Main thread only.
#pragma once
#include <cstdint>

#include "combat/CRayBurst.h"
#include "platform/d3d/PlatMath.h"

class CTexture;

// The texture resource of that name in the texture group, or null.
CTexture* FindStrikeTexture(const char* name);

class CKamehameStrikeFx {
 public:
  enum { PHASE_IDLE = 0, PHASE_CHARGE = 1, PHASE_FLIGHT = 2, PHASE_IMPACT = 3 };
  enum { HIT = 0, HIT_DEFENDED = 1, HIT_CRITICAL = 2, HIT_CRITICAL_DEFENDED = 3, HIT_MISS = 4 };
  enum { TRAIL_COUNT = 4, IMPACT_COUNT = 2 };

  CKamehameStrikeFx(const CKamehameStrikeFx&) = delete;
  CKamehameStrikeFx& operator=(const CKamehameStrikeFx&) = delete;

  // The three phases; each keeps the total time current.
  void SetChargeTime(float seconds);
  void SetFlightTime(float seconds);
  void SetImpactTime(float seconds);
  // Places the strike before its first update: the launch point (ball and charge
  // burst there too) and the landing point.
  void SetFlightStart(float x, float y, float z);
  void SetFlightEnd(float x, float y, float z);
  // The attacker's strike point of this frame.
  void SetSourcePoint(const QVec3& point) { m_vSource = point; }
  // The defender's strike point of this frame; raised by 20 when the pet attacks.
  void SetTargetPoint(const QVec3& point);
  // The outcome: HIT .. HIT_MISS.
  void SetHitKind(int kind) { m_iHitKind = kind; }

  virtual ~CKamehameStrikeFx() = default;
  // Advances the running strike by one frame; nothing while inactive.
  virtual void Update();
  // Draws the running strike; nothing while inactive.
  virtual void Draw();
  // Starts a strike; `direction` is true when the pet attacks the enemy. Ignored
  // while active.
  virtual void Start(bool direction);

  bool IsActive() const { return m_bActive; }
  bool IsCharging() const { return m_iPhase == PHASE_CHARGE; }
  bool IsFlying() const { return m_iPhase == PHASE_FLIGHT; }
  bool IsImpacting() const { return m_iPhase == PHASE_IMPACT; }
  int GetPhase() const { return m_iPhase; }
  int GetHitKind() const { return m_iHitKind; }
  float GetPhaseProgress() const { return m_fT; }

  // What a frame shows, for the battle camera and for checks.
  float GetPhaseFade() const { return m_fFade; }
  float GetTotalTime() const { return m_fTotalTime; }
  bool GetDirection() const { return m_bDirection; }
  const QVec3& GetBallPosition() const { return m_vBall; }
  const QVec3& GetFlightStart() const { return m_vFlightStart; }
  const QVec3& GetFlightEnd() const { return m_vFlightEnd; }
  float GetBallSize() const { return m_fBallSize; }
  float GetBeamWidth() const { return m_fBeamWidth; }
  float GetSpinAngle() const { return m_fSpin; }
  const CRayBurst& GetChargeBurst() const { return m_ChargeBurst; }
  const CRayBurst& GetTrail(int i) const { return m_aTrails[i]; }
  const CRayBurst& GetImpactBurst(int i) const { return m_aImpacts[i]; }
  // The screen tint's alpha of this frame: rising to 64 over the charge, 64 in
  // the flight, falling over the impact, 0 when idle.
  int GetTintAlpha() const;
  // The charge glow's alpha (growing from a third of the charge, 32 from two
  // thirds); -1 while it is not drawn.
  int GetChargeGlowAlpha() const;

 protected:
  explicit CKamehameStrikeFx(const QMatrix* viewProjection);

  // Each runs one phase: progress, placement, then the end test on a fresh
  // clock reading. One update passes at most one phase boundary.
  virtual void UpdateCharge();
  virtual void UpdateFlight();
  virtual void UpdateImpact();
  // Put the ball and the emitters where they belong this frame.
  virtual void AnimateCharge();
  virtual void AnimateFlight();
  virtual void AnimateImpact();
  virtual void AnimateMiss();
  // The sprites of a phase.
  virtual void DrawCharge();
  virtual void DrawFlight();
  virtual void DrawImpact();
  virtual void DrawMiss();
  // A textured quad from `from` to `to` whose width lies along z; nothing without a texture.
  virtual void DrawBeam(CTexture* texture, float width, const QVec3& from, const QVec3& to, bool additive, int r,
                        int g, int b, int a);

  // A square of side `size` in the plane x = centre.x, turned by `angle` about x;
  // nothing without a texture.
  void DrawSprite(CTexture* texture, float size, float angle, const QVec3& centre, int alpha, bool additive, int r = 128,
                  int g = 128, int b = 128);
  // The whole screen in one colour through "kamehame_blank", colour only.
  void DrawScreenTint(int r, int g, int b, int a);

  // The reset every Start does before its own emitters.
  void ResetForStart(bool direction);
  // The quick and strong strikes' impact bursts (100 rays in the energy ball's
  // texture) and their trails, which exist as every strike has them but never start.
  void InitSmallStrikeImpactsAndTrails(const QMatrix* viewProjection);
  // Seconds since Start.
  float Elapsed() const;
  // t (at most 1) and the phase fade for `elapsed` seconds of a `span`-second phase.
  void SetPhaseProgress(float elapsed, float span);
  // The attacker's point plus the launch offset; the defender's plus the landing offset.
  QVec3 LaunchPoint() const;
  QVec3 LandingPoint() const;
  // +1 when the pet attacks, -1 when the enemy does.
  float DirectionSign() const { return m_bDirection ? 1.0f : -1.0f; }
  bool IsMiss() const { return m_iHitKind == HIT_MISS; }
  // Trails 1 and 2 at the flight start, 3 and 4 drifting from it; each updated.
  void PlaceTrails();
  // Impact burst 1 at the flight end, burst 2 15 below it (above for the enemy); each updated.
  void PlaceImpactBursts();
  // The end of the flight: impact phase, and for all but a miss the impact bursts started.
  void EnterImpact();
  // Low 8 bits of the integer part of 128 x phase fade.
  int FadeAlpha() const;
  // Both beams of the flight and impact phases, the outer one in the given colour.
  void DrawBeams(int outerR, int outerG, int outerB);
  // The base's per-phase drawing with the given outer beam colour.
  void DrawPhases(int outerR, int outerG, int outerB);
  void DrawTrails();
  // The two clouds at the flight end (sizes 120 and 60).
  void DrawClouds();

  const QMatrix* m_pViewProjection;
  QVec3 m_vBall;
  QVec3 m_vFlightStart;
  QVec3 m_vFlightEnd;
  QVec3 m_vSource;
  QVec3 m_vTarget;
  float m_fBallSize = 0;
  float m_fBallSizeStart = 0;
  float m_fBallSizeEnd = 20;
  float m_fSpin = 0;
  float m_fSpinStep = 0.06f;
  float m_fBeamWidth = 0;
  float m_fBeamWidthEnd = 0;
  float m_fBeamWidthFlightStart = 10;
  float m_fT = 0;
  float m_fFade = 0;
  float m_fStartTime = 0;
  float m_fTotalTime = 0;
  bool m_bActive = false;
  int m_iHitKind = HIT;
  float m_fChargeTime = 0;
  float m_fFlightTime = 0;
  float m_fImpactTime = 0;
  bool m_bDirection = true;
  int m_iPhase = PHASE_IDLE;
  float m_fSpreadMin = 1.0f;
  float m_fSpreadMax = 2.0f;

  CTexture* m_pEnergyBall = nullptr;
  CTexture* m_pEnergyGlow = nullptr;
  CTexture* m_pEnergyRay = nullptr;
  CTexture* m_pCircle = nullptr;
  CTexture* m_pRay = nullptr;
  CTexture* m_pWave = nullptr;
  CTexture* m_pCloud = nullptr;
  CTexture* m_pBlank = nullptr;

  // Initialised by the derived class; destroyed impact 2 first, charge burst last.
  CRayBurst m_ChargeBurst;
  CRayBurst m_aTrails[TRAIL_COUNT];
  CRayBurst m_aImpacts[IMPACT_COUNT];
};

// The mega attack: the base behaviour with 530 rays in seven emitters.
class CMegaKamehameStrikeFx : public CKamehameStrikeFx {
 public:
  explicit CMegaKamehameStrikeFx(const QMatrix* viewProjection);
  ~CMegaKamehameStrikeFx() override = default;
  void Draw() override;
};
