// The strong strike: the growing red ball, the long ray burst, the segmented bolt
// and its drawing.
#include "combat/CStrongKamehameStrikeFx.h"

#include <algorithm>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"

// Runs the strong strike as a chain of phases, each update routine first setting the phase
// fraction m_fT that the animation and drawing read. The charge follows the launch and landing
// points and, when it is over, lays out the bolt's vertices once. Flight and impact then only move
// the tip along them through SetBoltProgress, and DrawBolt draws whatever lies behind the tip. The
// charge burst is started in the charge but goes on being updated and drawn in the flight. Hit and
// miss share the code, differing in segment count, end point and the length of the last phase.
CStrongKamehameStrikeFx::CStrongKamehameStrikeFx(const QMatrix* viewProjection)
    : CKamehameStrikeFx(viewProjection) {
  m_pEnergyBall = FindStrikeTexture("strong_kamehame_red_ball");
  m_pEnergyGlow = FindStrikeTexture("strong_kamehame_glow");
  m_pEnergyRay = FindStrikeTexture("strong_kamehame_red_ray");

  // Seven long rays evenly around x at a fixed reach, all born together.
  m_ChargeBurst.Init(m_pEnergyRay, viewProjection, 7, 5, 15, true);
  // These settings must follow Init, which resets them. The spin is an angle per update, not per
  // second.
  m_ChargeBurst.SetSpin(0.025f, 0, 0);
  // Without outward growth the rays stand at full reach from their birth and only widen.
  m_ChargeBurst.SetGrowOutward(false);
  m_ChargeBurst.SetAnimateDistance(false);
  m_ChargeBurst.SetBurst(true);
  m_ChargeBurst.SetAxis(true, CRayBurst::AXIS_X);
  m_ChargeBurst.SetRandomAxisAngle(false);
  // Halves the drawn alpha: at the middle of the run a ray's 128 times a fade of 1 comes out as
  // 64.
  m_ChargeBurst.SetAlphaScale(0.5f);
  InitSmallStrikeImpactsAndTrails(viewProjection);

  m_fBallSizeStart = 0;
  m_fBallSizeEnd = 20;
  m_fBeamWidth = m_fBeamWidthFlightStart = 7;
  m_fBeamWidthEnd = 0;
  m_avVertices[0] = m_vFlightStart;
  m_avVertices[MAX_SEGMENTS] = m_vFlightEnd;
}

void CStrongKamehameStrikeFx::Start(bool direction) {
  if (m_bActive)
    return;
  ResetForStart(direction);
  m_iCurrentSegment = 0;
}

// The animation runs before the end test, so the vertices are laid out from this frame's launch
// and landing points.
void CStrongKamehameStrikeFx::UpdateCharge() {
  SetPhaseProgress(Elapsed(), m_fChargeTime);
  AnimateCharge();
  if (Elapsed() < m_fChargeTime)
    return;
  m_fBallSize = m_fBallSizeEnd;
  m_fBeamWidth = m_fBeamWidthFlightStart;
  m_avVertices[0] = m_vFlightStart;
  m_iPhase = PHASE_FLIGHT;
  // A miss's bolt reaches as far beyond the landing point as the launch point lies before it.
  QVec3 end = m_vFlightEnd;
  if (IsMiss()) {
    m_iSegmentCount = MAX_SEGMENTS;
    end = m_vFlightEnd + (m_vFlightEnd - m_vFlightStart);
  } else {
    m_iSegmentCount = HIT_SEGMENTS;
  }
  // One segment as a fraction of the bolt. With launch and landing 70 apart, a hit has 7 pieces of
  // 10; a miss spreads 15 pieces over 140, about 9.3 each.
  m_fSegmentStep = 1.0f / static_cast<float>(m_iSegmentCount);
  m_avVertices[m_iSegmentCount] = end;
  // The inner vertices stay fixed from here on. When the defender moves, only a hit's last vertex
  // follows, so the last segment takes up the change.
  for (int i = 1; i < m_iSegmentCount; ++i)
    m_avVertices[i] = m_vFlightStart + (end - m_vFlightStart) * (static_cast<float>(i) * m_fSegmentStep);
}

// A miss covers the first half of its doubled bolt here, so its tip passes the landing point just
// as the flight ends.
void CStrongKamehameStrikeFx::UpdateFlight() {
  SetPhaseProgress(Elapsed() - m_fChargeTime, m_fFlightTime);
  SetBoltProgress(IsMiss() ? m_fT / 2 : m_fT);
  AnimateFlight();
  m_fMuzzleScale = 1;
  if (Elapsed() - m_fChargeTime >= m_fFlightTime)
    EnterImpact();
}

void CStrongKamehameStrikeFx::UpdateImpact() {
  // A miss's second half takes another flight time, which keeps the tip at the same speed as
  // before.
  const float span = IsMiss() ? m_fFlightTime : m_fImpactTime;
  SetPhaseProgress(Elapsed() - m_fChargeTime - m_fFlightTime, span);
  // Thins the beam evenly: from 7 to 0 it is 3.5 at half time.
  m_fBeamWidth = m_fBeamWidthFlightStart - m_fT * (m_fBeamWidthFlightStart - m_fBeamWidthEnd);
  m_fMuzzleScale = 1 - m_fT;
  if (IsMiss()) {
    SetBoltProgress((1 + m_fT) / 2);
    AnimateMiss();
  } else {
    SetBoltProgress(1);
    AnimateImpact();
  }
  if (Elapsed() - m_fChargeTime - m_fFlightTime < span)
    return;
  m_iPhase = PHASE_IDLE;
  if (!IsMiss())
    for (CRayBurst& burst : m_aImpacts)
      burst.Stop();
}

void CStrongKamehameStrikeFx::SetBoltProgress(float f) {
  // A hit's bolt ends at the defender wherever it goes; a miss's end stays put.
  if (!IsMiss())
    m_avVertices[m_iSegmentCount] = m_vFlightEnd;
  // With 7 segments and f of 0.5, 3.5 gives segment 3; what is left, 0.5 - 3/7, is half a step, so
  // the tip lies midway between vertices 3 and 4.
  if (f < 1) {
    // Rounding of count x f must not step past the last segment.
    m_iCurrentSegment = std::min(static_cast<int>(static_cast<float>(m_iSegmentCount) * f), m_iSegmentCount - 1);
    m_fSegmentFraction = (f - static_cast<float>(m_iCurrentSegment) * m_fSegmentStep) / m_fSegmentStep;
    const QVec3& a = m_avVertices[m_iCurrentSegment];
    const QVec3& b = m_avVertices[m_iCurrentSegment + 1];
    m_vTip = a + (b - a) * m_fSegmentFraction;
  } else {
    // The index stays on the last segment, not one past it, so DrawBolt still draws the final
    // piece up to the end vertex.
    m_iCurrentSegment = m_iSegmentCount - 1;
    m_fSegmentFraction = 1;
    m_vTip = m_avVertices[m_iSegmentCount];
  }
}

void CStrongKamehameStrikeFx::AnimateCharge() {
  m_vFlightStart = LaunchPoint();
  m_vFlightEnd = LandingPoint();
  m_avVertices[0] = m_vFlightStart;
  m_fSpin += 0.06f;
  m_fBallSize = m_fBallSizeStart + (m_fBallSizeEnd - m_fBallSizeStart) * m_fT;
  m_vBall = LaunchPoint();
  // Ignored while running, so the burst starts once and lasts into the flight.
  if (m_fT >= m_fGrowthPortion)
    m_ChargeBurst.Start((1 - m_fGrowthPortion) * m_fChargeTime + m_fFlightTime, 52, 52);
  m_ChargeBurst.SetPosition(m_vBall);
  m_ChargeBurst.Update();
}

// Needs SetBoltProgress to have run first in this update, because the ball is put on the tip.
void CStrongKamehameStrikeFx::AnimateFlight() {
  m_ChargeBurst.SetPosition(m_vFlightStart);
  m_ChargeBurst.Update();
  m_fSpin += 0.06f;
  m_vFlightEnd = LandingPoint();
  m_vBall = m_vTip;
}

void CStrongKamehameStrikeFx::AnimateImpact() {
  m_vFlightEnd = LandingPoint();
  PlaceImpactBursts();
}

void CStrongKamehameStrikeFx::AnimateMiss() { m_vFlightEnd = LandingPoint(); }

// The tint goes first so that it darkens the scene and not the strike.
void CStrongKamehameStrikeFx::Draw() {
  if (!m_bActive)
    return;
  switch (m_iPhase) {
    case PHASE_CHARGE:
      DrawScreenTint(0, 0, 0, GetTintAlpha());
      DrawCharge();
      break;
    case PHASE_FLIGHT:
      DrawScreenTint(0, 0, 0, GetTintAlpha());
      DrawBolt(m_pRay, false);
      DrawFlight();
      break;
    case PHASE_IMPACT:
      DrawScreenTint(0, 0, 0, GetTintAlpha());
      DrawBolt(m_pRay, true);
      if (IsMiss())
        DrawMiss();
      else
        DrawImpact();
      break;
    default: break;
  }
}

// Draws the whole segments behind the tip and then the partial one up to it. Fading, the alpha is
// 96 at a quarter of the phase and 0 at its end.
void CStrongKamehameStrikeFx::DrawBolt(CTexture* texture, bool fading) {
  const int alpha = fading ? static_cast<uint8_t>(static_cast<int>(128 * (1 - m_fT))) : 128;
  auto piece = [&](const QVec3& from, const QVec3& to) {
    DrawBeam(texture, 1.5f * m_fBeamWidth, from, to, true, 255, 0, 0, alpha);
    DrawBeam(texture, m_fBeamWidth, from, to, false, 128, 128, 128, alpha);
  };
  for (int i = 0; i < m_iCurrentSegment; ++i)
    piece(m_avVertices[i], m_avVertices[i + 1]);
  piece(m_avVertices[m_iCurrentSegment], m_vTip);
}

// The strip is widened along z alone, whatever the beam's direction, so a beam running along z
// would have no area.
void CStrongKamehameStrikeFx::DrawBeam(CTexture* texture, float width, const QVec3& from, const QVec3& to,
                                       bool additive, int r, int g, int b, int a) {
  if (!texture)
    return;
  if (m_pViewProjection)
    SetTransformMatrix(m_pViewProjection);
  const QVec3 half(0, 0, width / 2);
  const QVec3 c0 = from - half, c1 = to - half, c2 = to + half, c3 = from + half;
  SetBlendAlpha();
  if (additive)
    SetBlendAdditive();
  SetZBufferState(false, false);
  g_Triangle3D.Begin(texture, false);
  g_Triangle3D.AddVertex(0, 0, c0.x, c0.y, c0.z, r, g, b, a);
  g_Triangle3D.AddVertex(1, 0, c1.x, c1.y, c1.z, r, g, b, a);
  g_Triangle3D.AddVertex(1, 1, c2.x, c2.y, c2.z, r, g, b, a);
  g_Triangle3D.AddVertex(0, 1, c3.x, c3.y, c3.z, r, g, b, a);
  g_Triangle3D.DrawFan();
}

// Three copies of one ball, the middle one turning the other way, make the surface seem to churn.
void CStrongKamehameStrikeFx::DrawCharge() {
  m_ChargeBurst.Draw();
  DrawSprite(m_pEnergyGlow, 2.5f * m_fBallSize, 0, m_vBall, 64, true);
  DrawSprite(m_pEnergyBall, m_fBallSize, m_fSpin, m_vBall, 64, false);
  DrawSprite(m_pEnergyBall, 0.8f * m_fBallSize, -m_fSpin, m_vBall, 64, false);
  DrawSprite(m_pEnergyBall, 0.5f * m_fBallSize, 1.1f * m_fSpin, m_vBall, 64, false);
}

// Drawn at the bolt's first vertex because the ball itself has left with the tip. The glow keeps
// its size while the balls shrink: at half of the impact a ball of 20 is drawn at 10 with alpha
// 64.
void CStrongKamehameStrikeFx::DrawMuzzle(float alphaFactor, bool fading) {
  const QVec3& muzzle = m_avVertices[0];
  auto scaled = [&](int alpha) { return fading ? static_cast<int>(static_cast<float>(alpha) * alphaFactor) : alpha; };
  DrawSprite(m_pEnergyGlow, 2.5f * m_fBallSize, 0, muzzle, scaled(64), true);
  DrawSprite(m_pEnergyBall, m_fBallSize * m_fMuzzleScale, m_fSpin, muzzle, scaled(128), false);
  DrawSprite(m_pEnergyBall, 0.8f * m_fBallSize * m_fMuzzleScale, -m_fSpin, muzzle, scaled(64), false);
  DrawSprite(m_pEnergyBall, 0.5f * m_fBallSize * m_fMuzzleScale, 1.1f * m_fSpin, muzzle, scaled(64), false);
}

void CStrongKamehameStrikeFx::DrawFlight() {
  m_ChargeBurst.Draw();
  DrawMuzzle(1, false);
  DrawSprite(m_pEnergyGlow, 2.5f * m_fBallSize, 0, m_vBall, 64, true);
  DrawSprite(m_pEnergyBall, m_fBallSize, m_fSpin, m_vBall, 64, false);
  DrawSprite(m_pEnergyBall, 0.8f * m_fBallSize, -m_fSpin, m_vBall, 64, false);
  DrawSprite(m_pEnergyBall, 0.5f * m_fBallSize, 1.1f * m_fSpin, m_vBall, 64, false);
  DrawSprite(m_pEnergyBall, 0.7f * m_fBallSize, -m_fSpin, m_vBall, 84, true);
}

void CStrongKamehameStrikeFx::DrawImpact() {
  DrawMuzzle(1 - m_fT, true);
  DrawClouds();
  for (CRayBurst& burst : m_aImpacts)
    burst.Draw();
}

void CStrongKamehameStrikeFx::DrawMiss() { DrawMuzzle(1 - m_fT, true); }
