// The quick strike: growth, the late seven-ray burst, the muzzle fireball and the
// beam that ends at the landing point.
#include "combat/CQuickKamehameStrikeFx.h"

#include <algorithm>

namespace {

// The orange of the rays, the glow and the outer beam.
constexpr int kOrangeR = 255, kOrangeG = 182, kOrangeB = 0;

}  // namespace

// The base constructor has already loaded its default textures; those replaced here must be set
// before the emitters are initialised, as both the charge burst and the shared small-strike setup
// take them over.
CQuickKamehameStrikeFx::CQuickKamehameStrikeFx(const QMatrix* viewProjection) : CKamehameStrikeFx(viewProjection) {
  m_pEnergyRay = FindStrikeTexture("kamehame_energy_ray");
  m_pEnergyBall = FindStrikeTexture("quick_kamehame_fireball");
  m_pEnergyGlow = FindStrikeTexture("quick_kamehame_glow");
  m_pCircle = FindStrikeTexture("quick_kamehame_yellow_rays");
  m_fBallSizeStart = 0;
  m_fBallSizeEnd = 10;
  m_fBeamWidth = m_fBeamWidthFlightStart = 5;
  m_fBeamWidthEnd = 0;

  // Seven rays evenly around x at a fixed reach, all born together.
  m_ChargeBurst.Init(m_pEnergyRay, viewProjection, 7, 5, 5, false);
  m_ChargeBurst.SetSpin(0.05f, 0, 0);
  m_ChargeBurst.SetGrowOutward(false);
  m_ChargeBurst.SetAnimateDistance(false);
  m_ChargeBurst.SetBurst(true);
  m_ChargeBurst.SetAxis(true, CRayBurst::AXIS_X);
  m_ChargeBurst.SetRandomAxisAngle(false);
  m_ChargeBurst.SetAlphaScale(0.5f);
  m_ChargeBurst.SetColour(kOrangeR, kOrangeG, kOrangeB);
  InitSmallStrikeImpactsAndTrails(viewProjection);
}

// Unlike the base, this leaves the charge burst unstarted; AnimateCharge starts it once the ball
// has grown.
void CQuickKamehameStrikeFx::Start(bool direction) {
  if (m_bActive)
    return;
  ResetForStart(direction);
  m_fGrowthProgress = 0;
}

// Replaces the base step so that the trails are not started at the boundary; the rest of the
// transition is the same.
void CQuickKamehameStrikeFx::UpdateCharge() {
  SetPhaseProgress(Elapsed(), m_fChargeTime);
  AnimateCharge();
  if (Elapsed() < m_fChargeTime)
    return;
  m_fBallSize = m_fBallSizeEnd;
  m_iPhase = PHASE_FLIGHT;
  m_ChargeBurst.Stop();
  m_fBeamWidth = m_fBeamWidthFlightStart;
}

void CQuickKamehameStrikeFx::UpdateFlight() {
  SetPhaseProgress(Elapsed() - m_fChargeTime, m_fFlightTime);
  AnimateFlight();
  // Restores the full muzzle size, which the impact of an earlier strike has shrunk.
  m_fMuzzleScale = 1;
  if (Elapsed() - m_fChargeTime >= m_fFlightTime)
    EnterImpact();
}

void CQuickKamehameStrikeFx::UpdateImpact() {
  const float span = IsMiss() ? m_fFlightTime : m_fImpactTime;
  SetPhaseProgress(Elapsed() - m_fChargeTime - m_fFlightTime, span);
  m_fBeamWidth = m_fBeamWidthFlightStart - m_fT * (m_fBeamWidthFlightStart - m_fBeamWidthEnd);
  // The muzzle fireball shrinks in step with the beam, so both run out together at the end of the
  // phase.
  m_fMuzzleScale = 1 - m_fT;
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
}

void CQuickKamehameStrikeFx::AnimateCharge() {
  // Growth takes up the first part of the charge, and the cap holds the ball at full size
  // afterwards. With a portion of 0.5, t = 0.25 gives half size. The portion must not be zero, as
  // it divides.
  m_fGrowthProgress = std::min(1.0f, m_fT / m_fGrowthPortion);
  m_fSpin += 0.06f;
  m_fBallSize = m_fBallSizeStart + (m_fBallSizeEnd - m_fBallSizeStart) * m_fGrowthProgress;
  m_vBall = LaunchPoint();
  // The active test prevents a restart on every frame after the growth. The duration is what
  // remains of the charge: a portion of 0.5 in a 2-second charge leaves 1 second.
  if (m_fT >= m_fGrowthPortion && !m_ChargeBurst.IsActive())
    m_ChargeBurst.Start((1 - m_fGrowthPortion) * m_fChargeTime, 23, 30);
  m_ChargeBurst.SetPosition(m_vBall);
  m_ChargeBurst.Update();
}

void CQuickKamehameStrikeFx::AnimateImpact() {
  m_vFlightStart = LaunchPoint();
  m_vFlightEnd = LandingPoint();
  // Holding the ball at the landing point stops the beam there for every hit kind that is not a
  // miss. A miss still uses the base's AnimateMiss and runs on.
  m_vBall = m_vFlightEnd;
  PlaceImpactBursts();
}

void CQuickKamehameStrikeFx::Draw() { DrawPhases(kOrangeR, kOrangeG, kOrangeB); }

// Rises and falls in a triangle over the charge: 64 at a quarter, 128 at half, 64 at three
// quarters and 0 at the end.
int CQuickKamehameStrikeFx::GetYellowRaysAlpha() const {
  const float a = m_fT < 0.5f ? m_fT / 0.5f : 1 - (m_fT - 0.5f) / (1 - 0.5f);
  return static_cast<uint8_t>(static_cast<int>(128 * a));
}

void CQuickKamehameStrikeFx::DrawCharge() {
  m_ChargeBurst.Draw();
  const int glow = GetChargeGlowAlpha();
  if (glow >= 0)
    DrawSprite(m_pEnergyGlow, 3.75f * m_fBallSize, 0, m_vBall, glow, true);
  const int rays = GetYellowRaysAlpha();
  DrawSprite(m_pCircle, 2 * m_fBallSize, 0, m_vBall, rays, false);
  DrawSprite(m_pCircle, 2.5f * m_fBallSize, m_fSpin, m_vBall, rays, false);
  DrawSprite(m_pEnergyGlow, 2.5f * m_fBallSize, 0, m_vBall, 32, true, kOrangeR, kOrangeG, kOrangeB);
  DrawSprite(m_pEnergyGlow, 1.5f * m_fBallSize, 0, m_vBall, 64, true);
  DrawSprite(m_pEnergyBall, 1.5f * m_fBallSize, m_fSpin, m_vBall, 64, false);
  DrawSprite(m_pEnergyBall, 1.2f * m_fBallSize, -m_fSpin, m_vBall, 64, false);
}

// Stays at the launch end while the ball flies off. With a ball size of 10 the layers measure 15
// and 12, and 7.5 and 6 at half scale.
void CQuickKamehameStrikeFx::DrawMuzzle() {
  DrawSprite(m_pEnergyBall, 1.5f * m_fBallSize * m_fMuzzleScale, m_fSpin, m_vFlightStart, 128, false);
  DrawSprite(m_pEnergyBall, 1.2f * m_fBallSize * m_fMuzzleScale, -m_fSpin, m_vFlightStart, 64, false);
}

void CQuickKamehameStrikeFx::DrawFlight() {
  DrawMuzzle();
  DrawSprite(m_pEnergyGlow, 2.5f * m_fBallSize, 0, m_vBall, 32, true, kOrangeR, kOrangeG, kOrangeB);
  DrawSprite(m_pEnergyGlow, 1.5f * m_fBallSize, 0, m_vBall, 64, true);
  DrawSprite(m_pEnergyBall, 1.5f * m_fBallSize, m_fSpin, m_vBall, 64, false);
  DrawSprite(m_pEnergyBall, 1.2f * m_fBallSize, -m_fSpin, m_vBall, 64, false);
}

// Needs no miss test, because DrawPhases sends a miss to DrawMiss. The beam is already drawn by
// then, so the muzzle covers its near end.
void CQuickKamehameStrikeFx::DrawImpact() {
  DrawMuzzle();
  DrawClouds();
  for (CRayBurst& burst : m_aImpacts)
    burst.Draw();
}

void CQuickKamehameStrikeFx::DrawMiss() { DrawMuzzle(); }
