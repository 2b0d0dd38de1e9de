// The whirling sprite swarm.
#include "effects/CWhirlParticles.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/OstrelTimer.h"
#include "effects/EffectSupport.h"
#include "platform/win/PlatRand.h"

namespace {

constexpr float kWhirlParticlesPi = 3.14159265f;
constexpr float kWhirlParticlesTwoPi = 6.2831855f;

// The cast comes before the division so that the fraction survives; dividing whole numbers would
// lose it.
float Random01WhirlParticles() { return static_cast<float>(Plat_Rand()) / QW_RAND_MAX; }

// A 0..128 value cut to its integer part and kept in the byte's range.
uint8_t AlphaByte(float value) { return static_cast<uint8_t>(std::clamp(static_cast<int>(value), 0, 255)); }

}  // namespace

// Uses the lookup that returns null, not the fatal one, so a missing texture does not stop a swarm
// from being built.
CWhirlParticle::CWhirlParticle() : texture(FindEffectTextureOrNull("whirling_particle")) { MatrixIdentity(&rotation); }

// Adds or takes off whole turns until the value lies in 0..2 pi, both ends allowed. A speed of
// -0.5 is stored as about 5.78.
void CWhirlParticle::SetAngularSpeed(float speed) {
  while (speed < 0)
    speed += kWhirlParticlesTwoPi;
  while (speed > kWhirlParticlesTwoPi)
    speed -= kWhirlParticlesTwoPi;
  angularSpeed = speed;
}

// A negative count is raised to 0 before the cast to size_t, which would otherwise turn it into an
// enormous size.
CWhirlParticles::CWhirlParticles(int count) : m_Sprites(static_cast<size_t>(std::max(count, 0))) {
  for (CWhirlParticle& s : m_Sprites)
    s.angle = kWhirlParticlesTwoPi * Random01WhirlParticles();
}

CWhirlParticles::~CWhirlParticles() = default;

void CWhirlParticles::SetTransform(const QMatrix* matrix) {
  m_pTransform = matrix;
  for (CWhirlParticle& s : m_Sprites)
    s.transform = matrix;
}

// Each base is rebuilt from the centre, so repeated calls do not add up. With a centre z of 10 and
// a spread of 4, the heights fall between 8 and 12.
void CWhirlParticles::SpreadHeights() {
  for (CWhirlParticle& s : m_Sprites) {
    s.basePosition = m_vCentre;
    s.basePosition.z += m_fHeightSpread * (Random01WhirlParticles() - 0.5f);
  }
}

// Only the start radius enters here; the end radius acts later, through the factor from
// RadiusEnvelope. The sprites' scale goes back to 1 because the new radii are unscaled.
void CWhirlParticles::SpreadRadii() {
  for (CWhirlParticle& s : m_Sprites) {
    s.radius = m_fStartRadius + m_fRadiusSpread * (Random01WhirlParticles() - 0.5f);
    s.radiusScale = 1;
  }
}

void CWhirlParticles::SpreadSpeeds() {
  for (CWhirlParticle& s : m_Sprites) {
    const float speed = m_fAngularSpeed + m_fAngularSpeedSpread * (Random01WhirlParticles() - 0.5f);
    // A coin toss picks the sign, and the sprite's setter then wraps a negative result: 0.5 tossed
    // to -0.5 ends up as about 5.78.
    s.SetAngularSpeed(Plat_Rand() % 2 == 0 ? speed : -speed);
  }
}

void CWhirlParticles::SetCentre(const QVec3& centre) {
  m_vCentre = centre;
  SpreadHeights();
}

void CWhirlParticles::SetRadius(float start, float end) {
  m_fStartRadius = start;
  m_fEndRadius = end;
  SpreadRadii();
}

void CWhirlParticles::SetHeightSpread(float spread) {
  m_fHeightSpread = spread;
  SpreadHeights();
}

void CWhirlParticles::SetRadiusSpread(float spread) {
  m_fRadiusSpread = spread;
  SpreadRadii();
}

void CWhirlParticles::SetAngularSpeed(float speed) {
  m_fAngularSpeed = speed;
  SpreadSpeeds();
}

void CWhirlParticles::SetAngularSpeedSpread(float spread) {
  m_fAngularSpeedSpread = spread;
  SpreadSpeeds();
}

void CWhirlParticles::SetSpriteSize(float width, float height) {
  for (CWhirlParticle& s : m_Sprites) {
    s.width = width;
    s.height = height;
  }
}

void CWhirlParticles::SetSpriteScale(float factor) {
  for (CWhirlParticle& s : m_Sprites)
    s.sizeFactor = factor;
}

// Sets the target only. The alpha that Render uses takes this value at the next Update of an
// active swarm.
void CWhirlParticles::SetAlpha(uint8_t alpha) {
  m_byAlpha = alpha;
  for (CWhirlParticle& s : m_Sprites)
    s.targetAlpha = alpha;
}

void CWhirlParticles::SetAlphaEnvelope(bool sine, float hold, float fadeIn) {
  m_bAlphaSine = sine;
  m_fAlphaHold = hold;
  m_fAlphaFadeIn = fadeIn;
}

void CWhirlParticles::SetRadiusEnvelope(bool sine, float hold) {
  m_bRadiusSine = sine;
  m_fRadiusHold = hold;
}

// Calling this during a burst restarts it from the beginning. The zero target makes the first
// Update hand Render an alpha of 0, and passing SetRadius its own stored values serves to redraw
// the radii and reset their scale.
void CWhirlParticles::Start() {
  m_bActive = true;
  m_fStartTime = Ostrel_GetTime();
  SetAlpha(0);
  SetRadius(m_fStartRadius, m_fEndRadius);
}

float CWhirlParticles::AlphaEnvelope(float t) const {
  if (m_bAlphaSine)
    return std::trunc(std::sin(kWhirlParticlesPi * t) * 128);
  const float f = m_fAlphaFadeIn, h = m_fAlphaHold;
  if (t < f)
    return std::trunc(t * 128 / f);
  if (t > f + h)
    return std::trunc((1 - (t - f - h) / (1 - f - h)) * 128);
  return 128;
}

float CWhirlParticles::RadiusEnvelope(float t) const {
  // A start radius of 0 has no relative swell: the swarm keeps its radius.
  if (m_fStartRadius == 0)
    return 1;
  // The swell relative to the start radius: from 10 to 15, k is 0.5 and the peak factor 1.5. As
  // the factor multiplies each sprite's own radius, the random spread grows with it.
  const float k = (m_fEndRadius - m_fStartRadius) / m_fStartRadius;
  if (m_bRadiusSine)
    return 1 + k * std::sin(kWhirlParticlesPi * t);
  // The hold sits in the middle and the rest is split evenly between swelling and shrinking. A
  // hold of 0.5 gives d = 0.25, so with k = 0.5 both t = 0.125 and t = 0.875 yield 1.25.
  const float h = m_fRadiusHold, d = (1 - h) / 2;
  if (t < d)
    return 1 + k * t / d;
  if (t > d + h)
    return 1 + k * (1 - (t - d - h) / d);
  return 1 + k;
}

void CWhirlParticles::Update() {
  if (!m_bActive)
    return;
  const float dt = GetFrameTime();
  for (CWhirlParticle& s : m_Sprites) {
    s.angle += dt * s.angularSpeed * 25;
    // One turn at most is corrected per frame. An angle still outside the range draws the same,
    // since rotation repeats every turn.
    if (s.angle < 0)
      s.angle += kWhirlParticlesTwoPi;
    else if (s.angle > kWhirlParticlesTwoPi)
      s.angle -= kWhirlParticlesTwoPi;
    s.phase += std::fabs(s.angularSpeed);
    if (s.phase > kWhirlParticlesTwoPi)
      s.phase -= kWhirlParticlesTwoPi;
    s.alpha = s.targetAlpha;  // drawn one frame behind the envelope
  }
  const float elapsed = Ostrel_GetTime() - m_fStartTime;
  // The duration must be set to a positive value before the burst. On the last update t can pass
  // 1, where the envelope goes negative; AlphaByte then clamps the alpha to 0.
  const float t = elapsed / m_fDuration;
  m_byAlpha = AlphaByte(std::trunc(m_fAlphaFactor * AlphaEnvelope(t)));
  m_fRadiusScale = RadiusEnvelope(t);
  for (CWhirlParticle& s : m_Sprites) {
    s.targetAlpha = m_byAlpha;
    s.radiusScale = m_fRadiusScale;
  }
  // Tested last, so the closing envelope values still reach the sprites, but a Render after this
  // Update draws nothing.
  if (elapsed >= m_fDuration)
    m_bActive = false;
}

// Each sprite hangs on an arm along local y that is turned about z by its angle. Its quad is built
// in the x-z plane, at right angles to the arm, and turned by the same matrix, so it keeps facing
// along the arm as it circles.
void CWhirlParticles::Render() {
  if (!m_bActive)
    return;
  for (CWhirlParticle& s : m_Sprites) {
    MatrixRotationZ(&s.rotation, s.angle);
    const QVec3 arm(0, s.radius * s.radiusScale, 0);
    QVec3 turned;
    Vec3TransformNormal(&turned, &arm, &s.rotation);
    s.position = s.basePosition + turned;
    // Half extents, because the corners are laid out around the sprite's middle: a width of 4 with
    // a factor of 2 gives w = 4.
    const float w = s.sizeFactor * s.width / 2, h = s.sizeFactor * s.height / 2;
    const QVec3 local[4] = {QVec3(-w, 0, -h), QVec3(w, 0, -h), QVec3(w, 0, h), QVec3(-w, 0, h)};
    float corner[4][3];
    for (int i = 0; i < 4; ++i) {
      QVec3 c;
      Vec3TransformNormal(&c, &local[i], &s.rotation);
      c = c + s.position;
      corner[i][0] = c.x;
      corner[i][1] = c.y;
      corner[i][2] = c.z;
    }
    if (s.transform)
      SetTransformMatrix(s.transform);
    SetBlendAlpha();
    SetZBufferState(true, false);
    // Every sprite is its own batch, opened and drawn inside the loop, so that it goes out under
    // the transform set just above.
    g_Triangle3D.Begin(s.texture, true);
    // P4 takes the texture's (0, 0) corner.
    g_Triangle3D.AddQuadVec3(corner[3], corner[0], corner[1], corner[2], s.red, s.green, s.blue, s.alpha);
    g_Triangle3D.DrawList();
  }
}
