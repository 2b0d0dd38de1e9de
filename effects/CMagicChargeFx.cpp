// The spell-charge effect: orbiting motes, the flash over the target and the burst.
#include "effects/CMagicChargeFx.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "effects/EffectSupport.h"
#include "platform/win/PlatRand.h"
#include "scene/MathHelpers.h"

namespace {
constexpr const char* kMagicChargeFxFile = "CMagicChargeFx";
constexpr float kMagicChargePi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// Triangle-strip order: two ends of one edge, then the same two ends of the opposite edge.
// BuildFlash and the rings in UpdateBurst place their corners in this order, so both tables must
// change together.
constexpr float kQuadUv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

float Random01MagicCharge() { return static_cast<float>(Plat_Rand()) / 32767; }

// The caller passes its own line number, so the fatal message points at the load that failed
// rather than at this helper.
CTexture* LoadTexture(const char* name, int line) {
  CTexture* texture = FindEffectTextureOrNull(name);
  if (!texture)
    OSTREL_FATAL_AT(kMagicChargeFxFile, line, "Failed to load texture %s", name);
  return texture;
}

QVec3 Normalised(const QVec3& v) {
  QVec3 out;
  Vec3Normalize(&out, &v);
  return out;
}

QVec3 Cross(const QVec3& a, const QVec3& b) {
  QVec3 out;
  Vec3Cross(&out, &a, &b);
  return out;
}

void SetPosition(CMagicChargeFx::SVertex& v, const QVec3& p) {
  v.position[0] = p.x;
  v.position[1] = p.y;
  v.position[2] = p.z;
  v.position[3] = 1;
}

void InitQuad(CMagicChargeFx::SVertex corners[4], uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  for (int i = 0; i < 4; ++i) {
    CMagicChargeFx::SVertex& v = corners[i];
    v.position[0] = v.position[1] = v.position[2] = 0;
    v.position[3] = 1;
    v.r = r;
    v.g = g;
    v.b = b;
    v.a = a;
    v.u = kQuadUv[i][0];
    v.v = kQuadUv[i][1];
  }
}

void SetQuadAlpha(CMagicChargeFx::SVertex corners[4], uint8_t a) {
  for (int i = 0; i < 4; ++i)
    corners[i].a = a;
}

// Fades in over the first half of h and out over the second.
uint8_t PulseAlpha(uint8_t alpha, float h) {
  // Peaks at exactly alpha when h is 0.5, so the result fits a byte for h within 0 to 1: alpha 128
  // gives 64 at h = 0.25, 128 at 0.5 and 0 at 1.
  return static_cast<uint8_t>(h < 0.5f ? 2 * alpha * h : 2 * alpha * (1 - h));
}

// Clip-space point to the 2D virtual screen; false when behind the eye or off it.
bool ToScreen(const float position[4], const QMatrix& m, float out[3]) {
  const QVec4 in(position[0], position[1], position[2], 1);
  QVec4 c;
  Vec4Transform(&c, &in, &m);
  // Tested before the divisions below, since a point at or behind the eye has no usable
  // projection.
  if (c.w <= 0)
    return false;
  // The virtual screen is centred on 2048, 2048, and y is flipped to grow downward. A projected x
  // of 1 lands at 2304. The final test therefore accepts x within 8 and y within 16 times the clip
  // range, so motes a little outside the view still pass.
  out[0] = c.x / c.w * 256 + 2048;
  out[1] = 2048 - c.y / c.w * 128;
  out[2] = c.z / c.w;
  return std::fabs(out[0] - 2048) < 2048 && std::fabs(out[1] - 2048) < 2048;
}
}  // namespace

CMagicChargeFx::CMagicChargeFx()
    : m_pMoteTexture(LoadTexture("magic2", __LINE__)),
      m_pFlashTexture(LoadTexture("balts_blyns", __LINE__)),
      m_pRayTexture(LoadTexture("ray", __LINE__)),
      m_pCircleTexture(LoadTexture("circle", __LINE__)) {
  // Created in the body because m_pSprites is declared before m_pMoteTexture: in the initialiser
  // list it would read the texture pointer before it was set.
  m_pSprites = std::make_unique<CGPSprite>(m_pMoteTexture, 200);
  for (SMote& mote : m_aMotes) {
    // Drawn once per record and kept through later launches, unlike the orbit values that Launch
    // draws afresh.
    mote.bobAmplitude = Random01MagicCharge() * 8;
    InitQuad(mote.corners, 0, 0, 0, 0);
    // A mote's four corners are two pairs, not one quad: 0 and 1 are opposite corners of the faint
    // halo, 2 and 3 of the bright core inside it.
    for (int i = 0; i < 2; ++i) {
      mote.corners[i].g = 108;
      mote.corners[i].b = 128;
      mote.corners[i].a = mote.haloAlpha;
      mote.corners[i + 2].r = mote.corners[i + 2].g = mote.corners[i + 2].b = 128;
      mote.corners[i + 2].a = mote.coreAlpha;
    }
  }
  InitQuad(m_aFlash, 0, 108, 128, m_byFlashAlpha);
  for (SRing& ring : m_aRings)
    InitQuad(ring.corners, 128, 128, 128, 128);
  for (SRay& ray : m_aRays)
    InitQuad(ray.corners, 128, 128, 128, 128);
}

CMagicChargeFx::~CMagicChargeFx() = default;

// The target must be stored before PrepareBurst, which copies it as the burst position. Setting
// the count to 0 is enough to retire the old motes, because the loops that step and draw them stop
// at m_uFlying.
void CMagicChargeFx::SetTarget(const QVec3& target) {
  m_vTarget = target;
  m_uFlying = 0;
  PrepareBurst();
  m_bFlashShown = true;
}

// The count only grows here; SetTarget is what returns it to 0. With 12 motes flying, a progress
// of 0.31 gives 15.5, cut to 15, and launches records 12, 13 and 14. A result above 50 is ignored,
// not clamped.
void CMagicChargeFx::SetProgress(float progress) {
  const int n = static_cast<int>(progress * kMotes);
  if (n <= static_cast<int>(m_uFlying) || n > kMotes)
    return;
  for (int i = static_cast<int>(m_uFlying); i < n; ++i)
    Launch(m_aMotes[i]);
  m_uFlying = static_cast<unsigned>(n);
}

// Loads the timers for the later phases too, because Discharge changes nothing in a mote but its
// state. With a burst delay of 0.33 s the shrink lasts 0.165 s and the flight and the fade 0.495 s
// each. The full alpha undoes what an earlier fade left at 0.
void CMagicChargeFx::Launch(SMote& mote) {
  const float t = m_fBurstDelay * 0.5f;
  mote.orbitAngle = Random01MagicCharge() * kTwoPi;
  mote.orbitRadius = Random01MagicCharge() * 40;
  mote.orbitSpeed = 2.0f;
  mote.phaseTimer = mote.shrinkTime = t;
  mote.flyTime = mote.fadeTime = 3 * t;
  for (float& phase : mote.bob)
    phase = Random01MagicCharge();
  SetMoteAlpha(mote, 1);
  mote.state = MOTE_ORBIT;
}

// Reaches only motes already launched. One launched afterwards starts at 2 radians a second until
// this is called again.
void CMagicChargeFx::SetOrbitSpeed(float speed) {
  for (unsigned i = 0; i < m_uFlying; ++i)
    m_aMotes[i].orbitSpeed = std::max(speed, 0.5f);
}

void CMagicChargeFx::SetParticleSize(float size) {
  for (SMote& mote : m_aMotes)
    mote.size = size;
}

// The burst timer equals the shrink time set by Launch, so the burst fires at about the moment the
// spiralling motes reach the centre. It is started even when no mote is flying.
void CMagicChargeFx::Discharge() {
  for (unsigned i = 0; i < m_uFlying; ++i)
    m_aMotes[i].state = MOTE_SHRINK;
  m_fBurstTimer = m_fBurstDelay * 0.5f;
}

// The last offset becomes the direction at its full length, so the outward path begins exactly
// where the mote was. flyTime is overwritten with one second here, and the next Launch restores
// it.
void CMagicChargeFx::Release() {
  for (unsigned i = 0; i < m_uFlying; ++i) {
    SMote& mote = m_aMotes[i];
    mote.state = MOTE_RELEASE;
    mote.phaseTimer = mote.flyTime = 1.0f;
    mote.flyDirection = mote.lastOffset;
  }
}

// Expects c within 0 to 1. Fractions are cut off, so the halo of 20 reaches 0 as soon as c falls
// below 0.05, while the core of 128 would still show 6.
void CMagicChargeFx::SetMoteAlpha(SMote& mote, float c) {
  const auto halo = static_cast<uint8_t>(c * mote.haloAlpha);
  const auto core = static_cast<uint8_t>(c * mote.coreAlpha);
  mote.corners[0].a = mote.corners[1].a = halo;
  mote.corners[2].a = mote.corners[3].a = core;
}

// Advances one mote's state machine and returns its offset from the target. All states share
// phaseTimer, so each change of state must reload it. lastOffset carries the position from one
// state to the next.
QVec3 CMagicChargeFx::StepMote(SMote& mote, float dt) {
  switch (mote.state) {
    case MOTE_ORBIT: {
      mote.orbitAngle += mote.orbitSpeed * dt;
      const QVec3 offset(TableSin(mote.orbitAngle + kMagicChargePi / 2) * mote.orbitRadius,
                         TableSin(mote.orbitAngle) * mote.orbitRadius, 0);
      mote.lastOffset = offset;
      return offset;
    }
    case MOTE_SHRINK: {
      mote.phaseTimer -= dt;
      // The spiral has closed: this step sits at the centre, and the flight gets a random
      // direction. That direction is not normalised, so motes fly different distances.
      if (mote.phaseTimer < 0) {
        mote.state = MOTE_FLY;
        mote.phaseTimer = mote.flyTime;
        mote.flyDirection = QVec3(2 * (2 * Random01MagicCharge() - 1), 2 * (2 * Random01MagicCharge() - 1), 2 * (2 * Random01MagicCharge() - 1));
        return QVec3(0, 0, 0);
      }
      mote.orbitAngle += mote.orbitSpeed * dt;
      const float radius = mote.orbitRadius * mote.phaseTimer / mote.shrinkTime;
      return QVec3(TableSin(mote.orbitAngle + kMagicChargePi / 2) * radius, TableSin(mote.orbitAngle) * radius, 0);
    }
    case MOTE_FLY: {
      mote.phaseTimer -= dt;
      if (mote.phaseTimer < 0) {
        mote.state = MOTE_FADE;
        mote.phaseTimer = mote.fadeTime;
        return mote.lastOffset;
      }
      // b runs from 0 to 1 over the flight. The sine makes the mote leave fast and slow down,
      // while the fourth power holds the drop back until late: for an orbit radius of 40 it is
      // 1.25 at half time and 20 at the end.
      const float b = 1 - mote.phaseTimer / mote.flyTime;
      const float s = std::sin(kMagicChargePi / 2 * b);
      const QVec3 offset =
          mote.flyDirection * (s * mote.orbitRadius) - QVec3(0, 0, mote.orbitRadius * b * b * b * b / 2);
      mote.lastOffset = offset;
      return offset;
    }
    case MOTE_FADE: {
      mote.phaseTimer -= dt;
      // Clamping to 0 keeps c from going negative before it is converted to a byte. The mote then
      // rests in the orbit state with alpha 0, so ProjectMote rejects it until Launch lights it
      // again.
      if (mote.phaseTimer < 0) {
        mote.phaseTimer = 0;
        mote.state = MOTE_ORBIT;
      }
      const float c = mote.phaseTimer / mote.fadeTime;
      SetMoteAlpha(mote, c);
      // The sinking is added to the returned value only. Storing it in lastOffset would add it
      // again at each step.
      return mote.lastOffset - QVec3(0, 0, (1 - c) * mote.orbitRadius / 2);
    }
    case MOTE_RELEASE: {
      mote.phaseTimer -= dt;
      if (mote.phaseTimer < 0) {
        mote.phaseTimer = 0;
        mote.state = MOTE_ORBIT;
      }
      const float c = mote.phaseTimer / mote.flyTime;
      SetMoteAlpha(mote, c);
      const float b = 1 - c;
      const float s = std::sin(kMagicChargePi / 2 * b);
      // The leading 1 keeps the start at the old offset. A mote released 20 from the centre, with
      // orbit radius 20, ends 21 times as far out, at 420, and 10 lower.
      const QVec3 offset =
          mote.flyDirection * (1 + mote.orbitRadius * s) - QVec3(0, 0, mote.orbitRadius * b * b * b * b / 2);
      mote.lastOffset = offset;
      return offset;
    }
  }
  return QVec3(0, 0, 0);
}

// Only opposite corners are needed, because Render draws each pair as a screen rectangle. At size
// 4 the halo is 4 wide and the core, a quarter of that, is 1 wide.
void CMagicChargeFx::BuildMoteCorners(SMote& mote, const QVec3& p, const QVec3& right, const QVec3& up) {
  const float g = mote.size / 2;
  const QVec3 d = up * g - right * g;  // towards the top-left
  SetPosition(mote.corners[0], p + d);
  SetPosition(mote.corners[1], p - d);
  SetPosition(mote.corners[2], p + d / 4);
  SetPosition(mote.corners[3], p - d / 4);
}

// Builds the corners that Render draws, so it must run before Render for a change to show. The
// view needs some horizontal part, since the right axis is taken from x and y alone.
void CMagicChargeFx::Update(float dt, const QVec3&, const QVec3& view) {
  const QVec3 right = Normalised(QVec3(-view.y, view.x, 0));
  const QVec3 up = Normalised(Cross(right, view));
  for (unsigned i = 0; i < m_uFlying; ++i) {
    SMote& mote = m_aMotes[i];
    QVec3 p = m_vTarget + StepMote(mote, dt);
    const float steps[3] = {0.2f * dt, 0.3f * dt, dt};
    for (int k = 0; k < 3; ++k) {
      mote.bob[k] += steps[k];
      if (mote.bob[k] > 1)
        mote.bob[k] = WrapFloat(mote.bob[k], 0, 1);
    }
    // The bob, one cycle a second, is added after StepMote so that it never enters lastOffset and
    // cannot pile up.
    p.z += mote.bobAmplitude * TableSin(mote.bob[2] * kTwoPi);
    BuildMoteCorners(mote, p, right, up);
  }
  // True only in the step that takes the timer to zero or past it. The timer then keeps falling
  // below zero, so one Discharge gives one burst. Firing comes before UpdateBurst so that the
  // rings and rays get their first corners in this same update.
  if (m_fBurstTimer > 0 && m_fBurstTimer <= dt) {
    FireBurst(view);
    m_bFlashShown = false;
  }
  m_fBurstTimer -= dt;
  UpdateBurst(dt, right, up);
  if (m_bFlashShown)
    BuildFlash(right, up);
}

void CMagicChargeFx::BuildFlash(const QVec3& right, const QVec3& up) {
  // The first mote stands for all, since Discharge and Release switch every flying mote together.
  // While it shrinks the flash shrinks with it, and in the later states the size is 0.
  const SMote& first = m_aMotes[0];
  float m = 0;
  if (first.state == MOTE_ORBIT)
    m = 1;
  else if (first.state == MOTE_SHRINK)
    m = first.phaseTimer / first.shrinkTime;
  const float l = m_fFlashSize * m;
  const QVec3 r = right * (l / 2), u = up * (l / 4);
  SetPosition(m_aFlash[0], m_vTarget - r + u);
  SetPosition(m_aFlash[1], m_vTarget + r + u);
  SetPosition(m_aFlash[2], m_vTarget - r - u);
  SetPosition(m_aFlash[3], m_vTarget + r - u);
  // Brightness follows the number of motes: 25 of 50 give half of 64, which is 32, and none gives
  // 0.
  SetQuadAlpha(m_aFlash, static_cast<uint8_t>(m_byFlashAlpha * static_cast<float>(m_uFlying) / kMotes));
}

// Copies the target and leaves everything unfired: inactive for rings, a duration of 0 for rays.
// UpdateBurst tests exactly these, which also keeps it from dividing by a zero duration.
void CMagicChargeFx::PrepareBurst() {
  m_vBurstPosition = m_vTarget;
  const uint8_t alphas[kRings] = {60, 128, 128};
  const float starts[kRings] = {5, 5, 5.5f};
  const float ends[kRings] = {100, 50, 70};
  for (int i = 0; i < kRings; ++i) {
    SRing& ring = m_aRings[i];
    ring.alpha = alphas[i];
    ring.startSize = starts[i];
    ring.endSize = ends[i];
    ring.active = false;
    ring.timer = ring.duration = 0;
    SetQuadAlpha(ring.corners, 0);
  }
  for (SRay& ray : m_aRays) {
    ray.alpha = 128;
    ray.startLength = 5;
    ray.endLength = 50 + (2 * Random01MagicCharge() - 1) * 22.5f;
    ray.timer = ray.duration = 0;
    SetQuadAlpha(ray.corners, 0);
  }
}

void CMagicChargeFx::FireBurst(const QVec3& view) {
  for (SRing& ring : m_aRings) {
    ring.active = true;
    ring.timer = ring.duration = m_fBurstDelay;
  }
  for (SRay& ray : m_aRays) {
    ray.timer = ray.duration = m_fBurstDelay;
    // Crossing the view with a random vector gives a random direction square to the view, so the
    // rays fan out facing the camera. They keep these axes for the whole burst, while the rings
    // turn with each update.
    const QVec3 random(2 * Random01MagicCharge() - 1, 2 * Random01MagicCharge() - 1, 2 * Random01MagicCharge() - 1);
    ray.lengthAxis = Normalised(Cross(view, random));
    ray.widthAxis = Cross(view, ray.lengthAxis);
  }
}

void CMagicChargeFx::UpdateBurst(float dt, const QVec3& right, const QVec3& up) {
  const QVec3& p = m_vBurstPosition;
  for (SRing& ring : m_aRings) {
    if (!ring.active)
      continue;
    // Stopping at 0 makes h end at exactly 1, where the pulse alpha is 0. A finished ring stays
    // active but has faded out. Halfway, the first ring is 52.5 wide, between 5 and 100, at its
    // full alpha of 60.
    ring.timer = std::max(ring.timer - dt, 0.0f);
    const float h = 1 - ring.timer / ring.duration;
    const float half = (ring.startSize + h * (ring.endSize - ring.startSize)) / 2;
    const QVec3 r = right * half, u = up * half;
    SetPosition(ring.corners[0], p - r + u);
    SetPosition(ring.corners[1], p + r + u);
    SetPosition(ring.corners[2], p - r - u);
    SetPosition(ring.corners[3], p + r - u);
    SetQuadAlpha(ring.corners, PulseAlpha(ring.alpha, h));
  }
  for (SRay& ray : m_aRays) {
    if (ray.duration <= 0)  // not fired since the last SetTarget: stays unseen
      continue;
    ray.timer = std::max(ray.timer - dt, 0.0f);
    const float h = 1 - ray.timer / ray.duration;
    const float length = ray.startLength + h * (ray.endLength - ray.startLength);
    // This is half the width, so a ray is a tenth as wide as it is long when the view has unit
    // length. It grows outward from the burst position.
    const QVec3 w = ray.widthAxis * (0.05f * length);
    const QVec3 tip = ray.lengthAxis * length;
    SetPosition(ray.corners[0], p - w);
    SetPosition(ray.corners[1], p + w);
    SetPosition(ray.corners[2], p - w + tip);
    SetPosition(ray.corners[3], p + w + tip);
    SetQuadAlpha(ray.corners, PulseAlpha(ray.alpha, h));
  }
}

// One failing corner or a zero alpha drops the whole mote. The output may then be only partly
// filled, so it must not be read after a false result.
bool CMagicChargeFx::ProjectMote(const SMote& mote, const QMatrix& m, float out[4][3]) const {
  for (int pair = 0; pair < 2; ++pair) {
    const int first = pair * 2;
    if (mote.corners[first].a == 0)
      return false;
    if (!ToScreen(mote.corners[first].position, m, out[first]) ||
        !ToScreen(mote.corners[first + 1].position, m, out[first + 1]))
      return false;
  }
  return true;
}

void CMagicChargeFx::DrawQuadStrip(CTexture* texture, const SVertex* corners, int count, const QMatrix& m) {
  SetTransformMatrix(&m);
  SetBlendAdditive();
  SetZFunc(5);  // GREATEREQUAL
  SetZBufferState(true, false);
  g_Triangle3D.Begin(texture, false);
  for (int i = 0; i < count; ++i) {
    const SVertex& v = corners[i];
    g_Triangle3D.AddVertex(v.u, v.v, v.position, v.r, v.g, v.b, v.a);
  }
  g_Triangle3D.DrawStrip();
  SetBlendAlpha();
}

// The first pass projects and counts, so the sprite batch is skipped when no mote is on screen.
// The second pass reads screen only where onScreen was set in the first.
void CMagicChargeFx::Render(const QMatrix& viewProjection) {
  float screen[kMotes][4][3];
  m_iDrawn = 0;
  for (unsigned i = 0; i < m_uFlying; ++i) {
    SMote& mote = m_aMotes[i];
    mote.onScreen = ProjectMote(mote, viewProjection, screen[i]);
    m_iDrawn += mote.onScreen ? 1 : 0;
  }
  if (m_iDrawn > 0) {
    SetBlendAdditive();
    SetZFunc(5);
    SetZBufferState(true, false);
    SetTransformMatrix(&viewProjection);
    m_pSprites->Begin();
    for (unsigned i = 0; i < m_uFlying; ++i) {
      const SMote& mote = m_aMotes[i];
      if (!mote.onScreen)
        continue;
      const SVertex& halo = mote.corners[1];
      const SVertex& core = mote.corners[3];
      m_pSprites->Rect4fv(screen[i][0], screen[i][1], halo.r, halo.g, halo.b, halo.a);
      m_pSprites->Rect4fv(screen[i][2], screen[i][3], core.r, core.g, core.b, core.a);
    }
    m_pSprites->End(true);
    SetBlendAlpha();
  }
  if (m_bFlashShown)
    DrawQuadStrip(m_pFlashTexture, m_aFlash, 4, viewProjection);
  // The first ring, the one that grows largest, uses the mote texture as a soft glow; the other
  // two use the circle.
  for (int i = 0; i < kRings; ++i)
    if (m_aRings[i].active)
      DrawQuadStrip(i == 0 ? m_pMoteTexture : m_pCircleTexture, m_aRings[i].corners, 4, viewProjection);
  SVertex rays[kRays * 4];
  for (int i = 0; i < kRays; ++i)
    std::copy(m_aRays[i].corners, m_aRays[i].corners + 4, rays + i * 4);
  DrawQuadStrip(m_pRayTexture, rays, kRays * 4, viewProjection);
}
