/*
 * Keeps a fixed set of particles in a box that follows the camera and draws them all in one call.
 * CSpaceFx::Update derives the two billboard axes from the view and hands them to each particle,
 * which drifts, wraps into the box and builds its four corners in world space. CSpaceFx::Render
 * then turns those corners into six vertices per particle, so an Update has to come before the
 * Render that shows its result. CStarParticle replaces the drift and the animation, and CStarField
 * draws its background layers before the shared particle pass.
 */
#include "effects/CSpaceFx.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/PrimitiveStates.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "effects/EffectSupport.h"
#include "platform/d3d/PlatDrawState.h"
#include "platform/d3d/VertexFormat.h"
#include "platform/win/PlatRand.h"
#include "scene/MathHelpers.h"

namespace {
const char kSpaceFxFile[] = ".\\effects\\CSpaceFx";
constexpr float kTwoPi = 6.2831855f;

float Random01() { return static_cast<float>(Plat_Rand()) / 32767; }

// A phase moved on and brought back into 0..1.
float Wrap01(float phase) { return (phase > 1 || phase < 0) ? WrapFloat(phase, 0, 1) : phase; }

void SetCornerAlpha(SSpaceCorner pair[2], uint8_t alpha) {
  pair[0].r = pair[0].g = pair[0].b = 127;
  pair[1].r = pair[1].g = pair[1].b = 127;
  pair[0].a = pair[1].a = alpha;
}

// A colour byte on the 0..127 scale, limited to 127 and doubled.
uint32_t Doubled(uint8_t c) { return static_cast<uint32_t>(std::min<int>(c, 127) * 2); }
}  // namespace

// Particles ------------------------------------------------------------------------

void CSpaceParticle::Place(const QVec3& position, const float phases[4]) {
  m_vOffset = position;
  for (int i = 0; i < 4; ++i)
    m_aPhases[i] = phases[i];
}

// The pulse phase also sets the speed, which climbs from 0 to 5 times the direction and drops back
// when the phase wraps.
QVec3 CSpaceParticle::GetDisplacement(float dt, const QVec3&, const QVec3&, const QVec3&) {
  return m_vDirection * (dt * 5 * m_aPhases[0]);
}

// The rates are cycles per unit of dt: the pulse repeats after 2, the x, y and z wobbles after
// about 33, 20 and 100. The wobble is recomputed from the phases, not accumulated, so it stays
// within m_fAmplitude on each axis.
void CSpaceParticle::Animate(float dt) {
  static const float kRates[4] = {0.5f, 0.03f, 0.05f, 0.01f};
  for (int i = 0; i < 4; ++i)
    m_aPhases[i] = Wrap01(m_aPhases[i] + dt * kRates[i]);
  m_vWobble = QVec3(TableSin(kTwoPi * m_aPhases[1]), TableSin(kTwoPi * m_aPhases[2]), TableSin(kTwoPi * m_aPhases[3])) *
              m_fAmplitude;
}

// The pulse moves half between 0.7 and 1.0, so the quad's side runs from 1.4 to 2.0.
void CSpaceParticle::BuildQuad(const QVec3& centre, const QVec3& right, const QVec3& up, float boxSize) {
  const float s = TableSin(kTwoPi * m_aPhases[0]);
  const float half = (1.4f + 0.3f * (s + 1)) * 0.5f;
  const QVec3 p = GetPosition();
  m_aCorners[0].position = QVec4(p + (up - right) * half, 1);
  m_aCorners[1].position = QVec4(p + (right - up) * half, 1);
  m_aFurther[0] = QVec4(p - (right + up) * half, 1);
  m_aFurther[1] = QVec4(p + (right + up) * half, 1);
  const QVec3 d = p - centre;
  const float d2 = Vec3LengthSq(&d);
  const float limit = boxSize * boxSize / 2;
  // For a box of 400 the limit is 80000: alpha is 25 at the centre, 12 at distance 200 and 0 from
  // about 283 on. The test also keeps a negative value out of the byte.
  const uint8_t alpha = d2 < limit ? static_cast<uint8_t>((1 - d2 / limit) * 0.2f * 127) : 0;
  SetCornerAlpha(m_aCorners, alpha);
}

// The world positions are overwritten by the projected ones, so a pair may be projected only once
// after each BuildQuad.
bool CSpaceParticle::ProjectCorners(const QMatrix& matrix, SSpaceCorner pair[2]) {
  if (pair[0].a == 0) {
    m_bVisible = false;
    return false;
  }
  for (int i = 0; i < 2; ++i) {
    QVec4 out;
    Vec4Transform(&out, &pair[i].position, &matrix);
    if (out.w != 0)
      out = out / out.w;
    pair[i].position = out;
  }
  m_bVisible = true;
  return true;
}

bool CSpaceParticle::Project(const QMatrix& matrix) { return ProjectCorners(matrix, m_aCorners); }

void CSpaceParticle::DrawSprite(CGPSprite* sprites) {
  if (!m_bVisible)
    return;
  const float a[3] = {m_aCorners[0].position.x, m_aCorners[0].position.y, m_aCorners[0].position.z};
  const float b[3] = {m_aCorners[1].position.x, m_aCorners[1].position.y, m_aCorners[1].position.z};
  sprites->Rect4fv(a, b, m_aCorners[0].r, m_aCorners[0].g, m_aCorners[0].b, m_aCorners[0].a);
}

void CSpaceParticle::Update(float dt, const QVec3& centre, const QVec3& right, const QVec3& up, const QVec3& view,
                            float boxSize) {
  // The drift applies to particles behind the camera too; only their animation and quad are
  // skipped.
  m_vOffset += GetDisplacement(dt, centre, right, up);
  QVec3 position = GetPosition();
  const QVec3 ahead = position - centre;
  const bool seen = Vec3Dot(&view, &ahead) > 0;
  if (seen)
    Animate(dt);
  // Animate may have changed the wobble, so the position is taken again before the wrap.
  position = GetPosition();
  const float halves[3] = {boxSize / 2, boxSize / 2, boxSize / 4};
  float* axes[3] = {&position.x, &position.y, &position.z};
  const float middles[3] = {centre.x, centre.y, centre.z};
  // Each axis wraps on its own: with the centre at x 1000 and a box of 400 the range is 800 to
  // 1200, and a particle at 1210 reappears at 810.
  for (int i = 0; i < 3; ++i) {
    const float low = middles[i] - halves[i], high = middles[i] + halves[i];
    if (*axes[i] < low || *axes[i] > high)
      *axes[i] = WrapFloat(*axes[i], low, high);
  }
  // The wrap worked on offset plus wobble, so the wobble is taken out again; otherwise GetPosition
  // would add it twice.
  m_vOffset = position - m_vWobble;
  if (seen)
    BuildQuad(centre, right, up, boxSize);
  else
    m_aCorners[0].a = m_aCorners[1].a = 0;
}

void CStarParticle::BuildQuad(const QVec3& centre, const QVec3& right, const QVec3& up, float boxSize) {
  CSpaceParticle::BuildQuad(centre, right, up, boxSize);
  m_aSecond[0] = m_aCorners[0];
  m_aSecond[1] = m_aCorners[1];
}

// The stars' own direction plays no part here. For a view along +x, right is (0, 1, 0), up is (0,
// 0, -1) and their cross product is (-1, 0, 0), against the view.
QVec3 CStarParticle::GetDisplacement(float dt, const QVec3&, const QVec3& right, const QVec3& up) {
  QVec3 across;
  Vec3Cross(right, across, up);
  return across * (m_fSpeed * dt);
}

// The base phases are left alone, so a star keeps the size its pulse phase got in Place, and the
// zero wobble keeps its path straight.
void CStarParticle::Animate(float dt) {
  m_fRising = Wrap01(m_fRising + dt);
  m_fFalling = Wrap01(m_fFalling - dt);
  m_vWobble = QVec3(0, 0, 0);
}

bool CStarParticle::Project(const QMatrix& matrix) {
  // Both pairs are projected before the results are combined, so the second is not skipped when
  // the first is hidden.
  const bool first = ProjectCorners(matrix, m_aCorners);
  const bool second = ProjectCorners(matrix, m_aSecond);
  m_bVisible = first && second;
  return m_bVisible;
}

// Only the length matters to a star: the direction (1, 0, 0) from the constructor's Reset means a
// speed of 1.
void CStarParticle::SetDirection(const QVec3& direction) {
  CSpaceParticle::SetDirection(direction);
  m_fSpeed = Vec3Length(&direction);
}

// The effect ---------------------------------------------------------------------

CSpaceFx::CSpaceFx(CSpaceParticleFactory& factory, int count, const char* textureName)
    : m_pTexture(FindEffectTexture(textureName, kSpaceFxFile, __LINE__)) {
  // A negative count becomes 0, leaving an effect without particles that Render skips.
  const int n = std::max(count, 0);
  m_Particles.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    m_Particles.push_back(factory.Create());
  m_Vertices.resize(static_cast<size_t>(n) * 6);
  CSpaceFx::Reset(QVec3(1, 0, 0));
  // Comes after the particles are made, because the batch size is asked of the first one.
  CSpaceFx::CreateBuffer(n != 0);
}

// The effect owns the particles the factory created, so a factory must return objects made with
// new.
CSpaceFx::~CSpaceFx() {
  delete m_pSprites;
  for (CSpaceParticle* p : m_Particles)
    delete p;
}

void CSpaceFx::CreateBuffer(bool create) {
  if (!create || m_Particles.empty())
    return;
  delete m_pSprites;
  m_pSprites = new CGPSprite(m_pTexture, m_Particles.front()->GetSpriteCount() * GetCount());
}

// The positions surround the origin, not the camera, and z spans twice the height of the box; the
// first Update wraps them into the box around its centre.
void CSpaceFx::Reset(const QVec3& direction) {
  for (CSpaceParticle* p : m_Particles) {
    QVec3 position;
    position.x = Random01() * m_fBoxSize - m_fBoxSize / 2;
    position.y = Random01() * m_fBoxSize - m_fBoxSize / 2;
    position.z = Random01() * m_fBoxSize - m_fBoxSize / 2;
    float phases[4];
    for (float& phase : phases)
      phase = Random01();
    p->Place(position, phases);
    p->SetDirection(direction);
  }
  SetActive(true);
}

void CSpaceFx::Update(float dt, const QVec3& centre, const QVec3& view) {
  if (!m_bActive)
    return;
  const QVec3 z(0, 0, 1);
  QVec3 right;
  Vec3Cross(z, right, view);
  // A vertical view has no axis across it: keep the last one.
  if (Vec3LengthSq(&right) > 1e-12f)
    m_vRight = Vec3Normalize(right);
  // Not normalised: right is of unit length and at right angles to the view, so up takes the
  // view's length. A view that is not a unit vector would distort the quads and change the stars'
  // speed.
  QVec3 up;
  Vec3Cross(m_vRight, up, view);
  for (CSpaceParticle* p : m_Particles)
    p->Update(dt, centre, m_vRight, up, view, m_fBoxSize);
}

void CSpaceFx::Render(const QMatrix* viewProjection) {
  if (!m_bActive || m_Particles.empty())
    return;
  for (size_t i = 0; i < m_Particles.size(); ++i) {
    const CSpaceParticle& p = *m_Particles[i];
    const SSpaceCorner& c = p.GetCorner(0);
    // Doubled caps each channel at 127 before doubling, since 128 would become 256 and spill into
    // the channel next to it. An alpha of 25 becomes 50.
    const uint32_t color = Doubled(c.a) << 24 | Doubled(c.r) << 16 | Doubled(c.g) << 8 | Doubled(c.b);
    const QVec4& a = c.position;
    const QVec4& b = p.GetCorner(1).position;
    const QVec4& lower = p.GetFurtherCorner(0);
    const QVec4& upper = p.GetFurtherCorner(1);
    // Two triangles share the diagonal from corner a to corner b. A hidden particle still fills
    // its six vertices, with alpha 0, so the count drawn does not depend on visibility.
    CPrimitiveVertex* v = &m_Vertices[i * 6];
    v[0] = CPrimitiveVertex(0, 0, a.x, a.y, a.z, color);
    v[1] = CPrimitiveVertex(1, 1, b.x, b.y, b.z, color);
    v[2] = CPrimitiveVertex(0, 1, lower.x, lower.y, lower.z, color);
    v[3] = CPrimitiveVertex(1, 0, upper.x, upper.y, upper.z, color);
    v[4] = v[1];
    v[5] = v[0];
  }
  CPlatDevice* device = g_Engine.pDevice;
  SetAlphaFunc(5);
  SetAlphaTest(true, 2);  // the device keeps half: reference 1
  SetZBufferState(true, false);
  SetZFunc(5);
  SetBlendAdditive();
  SetSpriteDrawStates(m_pTexture, *viewProjection, false);
  device->DrawPrimitiveUP(PLAT_PT_TRIANGLELIST, static_cast<uint32_t>(2 * m_Particles.size()), m_Vertices.data(),
                          sizeof(CPrimitiveVertex));
  SetStage0Texture(nullptr);
  SetAlphaTest(false, 0);
}

// Star field ---------------------------------------------------------------------

void CStarField::SLayer::Advance(float dt) { phase = WrapFloat(phase + dt * speed, 0, 1); }

namespace {
CStarParticleFactory g_StarFactory;
}

// The star texture is required, while the background lookup may return null. The layers turn once
// in 10 seconds in opposite directions, and the second is mirrored in u.
CStarField::CStarField()
    : CSpaceFx(g_StarFactory, kStars, "magic2"), m_pBackground(FindEffectTextureOrNull("starfield_bg")) {
  m_aLayers[0].speed = 0.1f;
  m_aLayers[1].speed = -0.1f;
  m_aLayers[1].mirrorU = true;
}

// The base call returns early while the effect is inactive, but the layers go on turning.
void CStarField::Update(float dt, const QVec3& centre, const QVec3& view) {
  CSpaceFx::Update(dt, centre, view);
  for (SLayer& layer : m_aLayers)
    layer.Advance(dt);
}

void CStarField::DrawLayer(const SLayer& layer) {
  // Half the screen's diagonal, about 286. Stretched by 1.4 and 0.7, the circle inside the square
  // becomes an ellipse of about 401 by 200, which holds the screen corner at 256 by 128, so the
  // screen stays covered at every angle.
  const float h = std::sqrt(512.0f * 512.0f + 256.0f * 256.0f) / 2;
  const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
  const float angle = -(layer.phase * kTwoPi);
  const float c = std::cos(angle), s = std::sin(angle);
  SetBlendFactor(kLayerLevel);
  g_Triangle2D.Begin(m_pBackground, false);
  for (int i = 0; i < 4; ++i) {
    const float x = corners[i][0], y = corners[i][1];
    // The turn comes before the stretch; the other way round, the long side would turn away and
    // uncover the screen's edges.
    const float tx = x * c - y * s, ty = x * s + y * c;
    // u runs against x unless the layer mirrors it; v runs with y.
    float u = x < 0 ? 1.0f : 0.0f, v = y < 0 ? 0.0f : 1.0f;
    if (layer.mirrorU)
      u = 1 - u;
    if (layer.mirrorV)
      v = 1 - v;
    g_Triangle2D.AddVertex(u, v, 1.4f * tx + 2048, 0.7f * ty + 2048, 1.0f, 128, 128, 128, 128);
  }
  g_Triangle2D.DrawFan();
}

void CStarField::Render(const QMatrix* viewProjection) {
  if (!m_bActive)
    return;
  SetBlendAlpha();
  SetZFunc(1);
  SetZBufferState(true, false);
  // The whole screen opaque black: a rectangle of alpha 1 that always passes the depth
  // test and writes no depth leaves the pixels a clear of the colour leaves, without
  // shading each one.
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF000000u, 0.0f, 0);
  for (const SLayer& layer : m_aLayers)
    DrawLayer(layer);
  // The stars come last because the clear and the layers would cover them.
  CSpaceFx::Render(viewProjection);
}
