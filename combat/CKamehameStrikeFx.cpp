// The strike effect's timing, geometry, phase machine and drawing helpers, and the
// mega strike's emitters.
#include "combat/CKamehameStrikeFx.h"

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/OstrelTimer.h"
#include "resources/qwresource.h"

// Runs a beam strike through charge, flight and impact, moving and drawing an energy ball, a
// two-layer beam and several ray-burst emitters. Update picks the handler for the current phase;
// the handler turns the time since Start into a progress value, places the ball and emitters from
// it, then tests for the phase end. Draw reads that stored state and changes no phase, so Update
// has to come first in a frame. The phase steps are virtual, letting another strike replace single
// steps and keep the clock. The mega strike adds its own emitter setup.
CTexture* FindStrikeTexture(const char* name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

// The matrix is kept by pointer and read at draw time, so it must outlive the effect. The textures
// are looked up here because derived constructors pass them on to their emitters; m_pEnergyRay
// stays null until a derived class sets it.
CKamehameStrikeFx::CKamehameStrikeFx(const QMatrix* viewProjection) : m_pViewProjection(viewProjection) {
  m_pEnergyBall = FindStrikeTexture("kamehame_energy_ball");
  m_pEnergyGlow = FindStrikeTexture("kamehame_energy_glow");
  m_pCircle = FindStrikeTexture("kamehame_circle");
  m_pRay = FindStrikeTexture("kamehame_ray");
  m_pWave = FindStrikeTexture("kamehame_wave");
  m_pCloud = FindStrikeTexture("kamehame_cloud");
  m_pBlank = FindStrikeTexture("kamehame_blank");
}

// Phase ends are sums counted from the start time, so a change during a strike moves every later
// boundary. Times of 1, 0.5 and 0.5 seconds give a total of 2.
void CKamehameStrikeFx::SetChargeTime(float seconds) {
  m_fChargeTime = seconds;
  m_fTotalTime = m_fChargeTime + m_fFlightTime + m_fImpactTime;
}

void CKamehameStrikeFx::SetFlightTime(float seconds) {
  m_fFlightTime = seconds;
  m_fTotalTime = m_fChargeTime + m_fFlightTime + m_fImpactTime;
}

void CKamehameStrikeFx::SetImpactTime(float seconds) {
  m_fImpactTime = seconds;
  m_fTotalTime = m_fChargeTime + m_fFlightTime + m_fImpactTime;
}

// Moves the ball and the charge burst along, so that a draw before the first update doesn't show
// them at an old place.
void CKamehameStrikeFx::SetFlightStart(float x, float y, float z) {
  m_vBall = m_vFlightStart = QVec3(x, y, z);
  m_ChargeBurst.SetPosition(m_vFlightStart);
}

void CKamehameStrikeFx::SetFlightEnd(float x, float y, float z) { m_vFlightEnd = QVec3(x, y, z); }

// The raise is applied at the time of the call with the direction of the latest Start, so the
// point has to be set again after the direction changes.
void CKamehameStrikeFx::SetTargetPoint(const QVec3& point) {
  m_vTarget = m_bDirection ? point + QVec3(0, 20, 0) : point;
}

float CKamehameStrikeFx::Elapsed() const { return Ostrel_GetTime() - m_fStartTime; }

// The fade is 2 - 2t: 2 at the start of a phase, 1 at its middle and 0 at its end. It therefore
// exceeds 1 through the first half.
void CKamehameStrikeFx::SetPhaseProgress(float elapsed, float span) {
  m_fT = SpanFraction(elapsed, span);
  m_fFade = 1 - 2 * (m_fT - 0.5f);
}

QVec3 CKamehameStrikeFx::LaunchPoint() const { return m_vSource + QVec3(0, 8 * DirectionSign(), -3); }

// Together with the raise in SetTargetPoint, a defender's point at y = 0 lands at 20 - 8 = 12 when
// the pet attacks, and at 8 when the enemy does.
QVec3 CKamehameStrikeFx::LandingPoint() const { return m_vTarget + QVec3(0, -8 * DirectionSign(), -3); }

void CKamehameStrikeFx::ResetForStart(bool direction) {
  m_fT = 0;
  m_fStartTime = Ostrel_GetTime();
  m_fSpin = 0;
  m_fBallSize = m_fBallSizeStart;
  m_bDirection = direction;
  m_bActive = true;
  m_iPhase = PHASE_CHARGE;
}

// The active test keeps a second call from resetting the clock and phase of a strike under way.
// The trails and impact bursts wait for their own phases.
void CKamehameStrikeFx::Start(bool direction) {
  if (m_bActive)
    return;
  ResetForStart(direction);
  m_ChargeBurst.Start(m_fChargeTime, 0, 50);
}

// A handler that changes m_iPhase takes effect at the next call, since the switch runs once. The
// active flag is ended by the total time, separately from the phase machine.
void CKamehameStrikeFx::Update() {
  if (!m_bActive)
    return;
  switch (m_iPhase) {
    case PHASE_CHARGE: UpdateCharge(); break;
    case PHASE_FLIGHT: UpdateFlight(); break;
    case PHASE_IMPACT: UpdateImpact(); break;
    default: break;
  }
  const float now = Ostrel_GetTime();
  if (now - m_fStartTime >= m_fTotalTime) {
    m_bActive = false;
    m_fStartTime = now;
  }
}

void CKamehameStrikeFx::UpdateCharge() {
  SetPhaseProgress(Elapsed(), m_fChargeTime);
  AnimateCharge();
  if (Elapsed() < m_fChargeTime)
    return;
  // The last progress value may fall on either side of the boundary by a frame, so the size is set
  // to its exact end value for the flight.
  m_fBallSize = m_fBallSizeEnd;
  m_iPhase = PHASE_FLIGHT;
  // Trail 1 sweeps to one side, the others to the other.
  const float side = m_bDirection ? -1.0f : 1.0f;
  m_aTrails[0].SetAngleRange(true, side * m_fSpreadMin, side * m_fSpreadMax);
  for (int i = 1; i < TRAIL_COUNT; ++i)
    m_aTrails[i].SetAngleRange(true, -side * m_fSpreadMin, -side * m_fSpreadMax);
  m_ChargeBurst.Stop();
  const float reach[TRAIL_COUNT] = {60, 30, 20, 10};
  // The trails live through both remaining phases, hence the summed duration. They are placed by
  // the next update, in AnimateFlight.
  for (int i = 0; i < TRAIL_COUNT; ++i)
    m_aTrails[i].Start(m_fFlightTime + m_fImpactTime, 0, reach[i]);
  m_fBeamWidth = m_fBeamWidthFlightStart;
}

void CKamehameStrikeFx::EnterImpact() {
  m_iPhase = PHASE_IMPACT;
  // A miss leaves the impact bursts unstarted, and UpdateImpact and DrawPhases make the same test.
  // The hit kind must therefore be set before the flight ends and stay unchanged until the strike
  // is over.
  if (IsMiss())
    return;
  const float side = m_bDirection ? 1.0f : -1.0f;
  for (CRayBurst& burst : m_aImpacts) {
    burst.SetAngleRange(true, side * m_fSpreadMin, side * m_fSpreadMax);
    burst.Start(m_fImpactTime, 0, 60);
  }
}

void CKamehameStrikeFx::UpdateFlight() {
  SetPhaseProgress(Elapsed() - m_fChargeTime, m_fFlightTime);
  AnimateFlight();
  if (Elapsed() - m_fChargeTime >= m_fFlightTime)
    EnterImpact();
}

void CKamehameStrikeFx::UpdateImpact() {
  // A miss's beam keeps the speed of the flight, so it runs for one more flight time.
  const float span = IsMiss() ? m_fFlightTime : m_fImpactTime;
  SetPhaseProgress(Elapsed() - m_fChargeTime - m_fFlightTime, span);
  // Narrows the beam linearly: from 10 to 0, it is 5 wide at half progress.
  m_fBeamWidth = m_fBeamWidthFlightStart - m_fT * (m_fBeamWidthFlightStart - m_fBeamWidthEnd);
  if (IsMiss())
    AnimateMiss();
  else
    AnimateImpact();
  if (Elapsed() - m_fChargeTime - m_fFlightTime < span)
    return;
  m_iPhase = PHASE_IDLE;
  if (!IsMiss())
    for (CRayBurst& burst : m_aImpacts)
      burst.Stop();
  for (CRayBurst& trail : m_aTrails)
    trail.Stop();
}

// Spin grows per update, not per second, so its speed follows the frame rate. Size follows the
// clock: from 0 to 20, a quarter of the charge gives 5.
void CKamehameStrikeFx::AnimateCharge() {
  m_fSpin += m_fSpinStep;
  m_fBallSize = m_fBallSizeStart + (m_fBallSizeEnd - m_fBallSizeStart) * m_fT;
  m_vBall = LaunchPoint();
  m_ChargeBurst.SetPosition(m_vBall);
  m_ChargeBurst.Update();
}

// Progress is read before the trail's own update, so the drift uses the value of the previous
// frame. A progress of 0.5 moves the last two trails by 7.5 and 15.
void CKamehameStrikeFx::PlaceTrails() {
  const float sign = DirectionSign();
  m_aTrails[0].SetPosition(m_vFlightStart);
  m_aTrails[0].Update();
  m_aTrails[1].SetPosition(m_vFlightStart);
  m_aTrails[1].Update();
  m_aTrails[2].SetPosition(m_vFlightStart + QVec3(0, sign * m_aTrails[2].GetProgress() * 15, 0));
  m_aTrails[2].Update();
  m_aTrails[3].SetPosition(m_vFlightStart + QVec3(0, sign * m_aTrails[3].GetProgress() * 30, 0));
  m_aTrails[3].Update();
}

void CKamehameStrikeFx::PlaceImpactBursts() {
  m_aImpacts[0].SetPosition(m_vFlightEnd);
  m_aImpacts[0].Update();
  m_aImpacts[1].SetPosition(m_vFlightEnd + QVec3(0, -15 * DirectionSign(), 0));
  m_aImpacts[1].Update();
}

// Both end points are taken anew from the fighters' current points, so the beam follows them if
// they move. They must be set before the ball, which lies between them, halfway at t = 0.5.
void CKamehameStrikeFx::AnimateFlight() {
  m_fSpin += m_fSpinStep;
  m_vFlightStart = LaunchPoint();
  m_vFlightEnd = LandingPoint();
  m_vBall = m_vFlightStart + (m_vFlightEnd - m_vFlightStart) * m_fT;
  PlaceTrails();
}

void CKamehameStrikeFx::AnimateImpact() {
  // Defended hits stop at the landing point; the others stretch on to twice the distance.
  const bool defended = m_iHitKind == HIT_DEFENDED || m_iHitKind == HIT_CRITICAL_DEFENDED;
  // At t = 0.5 an undefended hit has the ball, and with it the beam's end, at 1.5 times the
  // distance. The impact bursts still stay at the landing point.
  const float s = defended ? 1.0f : 1.0f + m_fT;
  m_vFlightStart = LaunchPoint();
  m_vFlightEnd = LandingPoint();
  m_vBall = m_vFlightStart + (m_vFlightEnd - m_vFlightStart) * s;
  PlaceImpactBursts();
  PlaceTrails();
}

void CKamehameStrikeFx::AnimateMiss() {
  m_vFlightStart = LaunchPoint();
  m_vFlightEnd = LandingPoint();
  m_vBall = m_vFlightStart + (m_vFlightEnd - m_vFlightStart) * (1.0f + m_fT);
  PlaceTrails();
}

// Half progress gives 32 in the charge and again in the impact, so the darkening rises and falls
// along matching ramps.
int CKamehameStrikeFx::GetTintAlpha() const {
  switch (m_iPhase) {
    case PHASE_CHARGE: return static_cast<int>(64 * m_fT);
    case PHASE_FLIGHT: return 64;
    case PHASE_IMPACT: return static_cast<int>(64 * (1 - m_fT));
    default: return 0;
  }
}

// A negative result tells the caller to skip the sprite. At t = 0.5 the ramp gives 32 * 0.17 /
// 0.33, cut to 16.
int CKamehameStrikeFx::GetChargeGlowAlpha() const {
  if (m_fT > 0.33f && m_fT < 0.67f)
    return static_cast<int>(32 * (m_fT - 0.33f) / 0.33f);
  if (m_fT > 0.67f)
    return 32;
  return -1;
}

// Gives 192 at a quarter of the phase, 128 at half and 0 at the end. At exactly t = 0 the product
// is 256, whose low 8 bits are 0.
int CKamehameStrikeFx::FadeAlpha() const { return static_cast<uint8_t>(static_cast<int>(128 * m_fFade)); }

void CKamehameStrikeFx::Draw() { DrawPhases(42, 92, 128); }

// The wide coloured beam goes first so that the narrower one covers its middle and leaves a
// glowing rim. A width of 10 gives 15 and 10.
void CKamehameStrikeFx::DrawBeams(int outerR, int outerG, int outerB) {
  DrawBeam(m_pRay, 1.5f * m_fBeamWidth, m_vFlightStart, m_vBall, true, outerR, outerG, outerB, 128);
  DrawBeam(m_pRay, m_fBeamWidth, m_vFlightStart, m_vBall, false, 128, 128, 128, 128);
}

// The tint comes first in each phase, since it would otherwise darken the strike too. The phase
// drawing is virtual, so a derived strike can reuse this order with its own sprites.
void CKamehameStrikeFx::DrawPhases(int outerR, int outerG, int outerB) {
  if (!m_bActive)
    return;
  switch (m_iPhase) {
    case PHASE_CHARGE:
      DrawScreenTint(0, 0, 0, GetTintAlpha());
      DrawCharge();
      break;
    case PHASE_FLIGHT:
      DrawScreenTint(0, 0, 0, GetTintAlpha());
      DrawBeams(outerR, outerG, outerB);
      DrawFlight();
      break;
    case PHASE_IMPACT:
      DrawScreenTint(0, 0, 0, GetTintAlpha());
      DrawBeams(outerR, outerG, outerB);
      if (IsMiss())
        DrawMiss();
      else
        DrawImpact();
      break;
    default: break;
  }
}

void CKamehameStrikeFx::DrawTrails() {
  for (CRayBurst& trail : m_aTrails)
    trail.Draw();
}

void CKamehameStrikeFx::DrawClouds() {
  // The large cloud is fainter: at half the phase it has alpha 38 against 128 for the small one.
  DrawSprite(m_pCloud, 120, 0, m_vFlightEnd, static_cast<uint8_t>(static_cast<int>(0.3f * 128 * m_fFade)), false);
  DrawSprite(m_pCloud, 60, 0, m_vFlightEnd, FadeAlpha(), false);
}

// The sprites share one centre and plane, so the call order decides what lies on top. The two ball
// layers turn against each other by using opposite angles.
void CKamehameStrikeFx::DrawCharge() {
  m_ChargeBurst.Draw();
  const int glow = GetChargeGlowAlpha();
  if (glow >= 0)
    DrawSprite(m_pEnergyGlow, 3.75f * m_fBallSize, 0, m_vBall, glow, true);
  DrawSprite(m_pCircle, 4 * m_fBallSize, 0, m_vBall, FadeAlpha(), false);
  DrawSprite(m_pCircle, 6 * m_fBallSize, m_fSpin, m_vBall, FadeAlpha(), false);
  DrawSprite(m_pEnergyGlow, 2.5f * m_fBallSize, 0, m_vBall, 64, false);
  DrawSprite(m_pEnergyGlow, 1.5f * m_fBallSize, 0, m_vBall, 128, false);
  DrawSprite(m_pEnergyBall, m_fBallSize, m_fSpin, m_vBall, 64, false);
  DrawSprite(m_pEnergyBall, 0.8f * m_fBallSize, -m_fSpin, m_vBall, 64, false);
}

void CKamehameStrikeFx::DrawFlight() {
  DrawTrails();
  DrawSprite(m_pEnergyGlow, 2.5f * m_fBallSize, 0, m_vBall, 64, false);
  DrawSprite(m_pEnergyGlow, 1.5f * m_fBallSize, 0, m_vBall, 128, false);
  DrawSprite(m_pEnergyBall, m_fBallSize, m_fSpin, m_vBall, 64, false);
  DrawSprite(m_pEnergyBall, 0.8f * m_fBallSize, -m_fSpin, m_vBall, 64, false);
}

void CKamehameStrikeFx::DrawImpact() {
  if (!IsMiss()) {
    DrawClouds();
    for (CRayBurst& burst : m_aImpacts)
      burst.Draw();
  }
  DrawTrails();
}

void CKamehameStrikeFx::DrawMiss() { DrawTrails(); }

// The corners are turned about the origin before the centre is added, so the sprite spins in
// place. With a null matrix the transform already set stays in use.
void CKamehameStrikeFx::DrawSprite(CTexture* texture, float size, float angle, const QVec3& centre, int alpha,
                                   bool additive, int r, int g, int b) {
  if (!texture)
    return;
  if (m_pViewProjection)
    SetTransformMatrix(m_pViewProjection);
  const float h = size / 2;
  QMatrix turn;
  MatrixRotationX(&turn, angle);
  const QVec3 local[4] = {{0, -h, -h}, {0, h, -h}, {0, h, h}, {0, -h, h}};
  float corners[4][4];
  for (int i = 0; i < 4; ++i) {
    QVec3 p;
    Vec3TransformCoord(&p, &local[i], &turn);
    p += centre;
    corners[i][0] = p.x, corners[i][1] = p.y, corners[i][2] = p.z, corners[i][3] = 1;
  }
  if (additive)
    SetBlendAdditive();
  else
    SetBlendAlpha();
  SetZBufferState(false, true);
  g_Triangle3D.Begin(texture, false);
  g_Triangle3D.AddQuad(corners[0], corners[1], corners[2], corners[3], r, g, b, alpha);
  g_Triangle3D.DrawList();
}

void CKamehameStrikeFx::DrawBeam(CTexture* texture, float width, const QVec3& from, const QVec3& to, bool additive,
                                 int r, int g, int b, int a) {
  if (!texture)
    return;
  if (m_pViewProjection)
    SetTransformMatrix(m_pViewProjection);
  // The width is laid along z whatever the beam's direction, so a beam running along z would
  // collapse to a line. A width of 10 reaches 5 to either side.
  const QVec3 half(0, 0, width / 2);
  const QVec3 c0 = from - half, c1 = to - half, c2 = to + half, c3 = from + half;
  if (additive)
    SetBlendAdditive();
  else
    SetBlendAlpha();
  SetZBufferState(false, true);
  g_Triangle3D.Begin(texture, false);
  // The corners go round the edge in order, as a fan needs; swapping two would fold the quad. The
  // texture's u runs along the beam and v across it.
  g_Triangle3D.AddVertex(0, 0, c0.x, c0.y, c0.z, r, g, b, a);
  g_Triangle3D.AddVertex(1, 0, c1.x, c1.y, c1.z, r, g, b, a);
  g_Triangle3D.AddVertex(1, 1, c2.x, c2.y, c2.z, r, g, b, a);
  g_Triangle3D.AddVertex(0, 1, c3.x, c3.y, c3.z, r, g, b, a);
  g_Triangle3D.DrawFan();
}

void CKamehameStrikeFx::DrawScreenTint(int r, int g, int b, int a) {
  if (!m_pBlank)
    return;
  CScreenRect whole;
  whole.m_fSizeAnchorX = 1;
  whole.m_fSizeAnchorY = 1;
  DrawScreenRect(m_pBlank, whole, r, g, b, a, 0, 0, 1, 1, true, true);
}

// The ray counts add up to 80 + 50 + 3 * 80 + 2 * 80 = 530. The angle ranges here suit a pet
// attack; the end of the charge and EnterImpact set them again for the actual direction.
CMegaKamehameStrikeFx::CMegaKamehameStrikeFx(const QMatrix* viewProjection) : CKamehameStrikeFx(viewProjection) {
  m_pEnergyRay = FindStrikeTexture("kamehame_energy_ray");
  m_ChargeBurst.Init(m_pEnergyRay, viewProjection, 80, 5, 5, false);
  m_ChargeBurst.SetSpin(0.03f, 0.03f, 0.03f);
  m_aTrails[0].Init(m_pWave, viewProjection, 50, 50, 50, false);
  m_aTrails[0].SetAngleRange(true, -1.0f, -2.0f);
  m_aTrails[0].SetAlphaScale(0.4f);
  for (int i = 1; i < TRAIL_COUNT; ++i) {
    m_aTrails[i].Init(m_pWave, viewProjection, 80, 30, 30, false);
    m_aTrails[i].SetAngleRange(true, 1.0f, 2.0f);
  }
  for (CRayBurst& burst : m_aImpacts) {
    burst.Init(m_pWave, viewProjection, 80, 40, 40, false);
    burst.SetAngleRange(true, 1.0f, 2.0f);
    burst.SetAlphaScale(0.8f);
  }
}

void CMegaKamehameStrikeFx::Draw() { CKamehameStrikeFx::Draw(); }

// Takes m_pEnergyBall as it is at the call, so a derived constructor must choose its own ball
// texture first.
void CKamehameStrikeFx::InitSmallStrikeImpactsAndTrails(const QMatrix* viewProjection) {
  for (CRayBurst& burst : m_aImpacts) {
    burst.Init(m_pWave, viewProjection, 100, 40, 40, false);
    burst.SetAngleRange(true, 1.0f, 2.0f);
    burst.SetAlphaScale(0.8f);
    burst.SetTexture(m_pEnergyBall);
  }
  // The trails exist as every strike has them, but this one never starts them.
  m_aTrails[0].Init(m_pWave, viewProjection, 50, 50, 50, false);
  for (int i = 1; i < TRAIL_COUNT; ++i)
    m_aTrails[i].Init(m_pWave, viewProjection, 100, 30, 30, false);
}
