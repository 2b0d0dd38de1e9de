// The turbulences and their manager.
#include "effects/CTurbulence.h"

#include <cmath>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/EngineColor.h"
#include "Common/Render/Primitives/PrimitiveStates.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "effects/EffectSupport.h"
#include "platform/d3d/PlatDrawState.h"
#include "platform/d3d/VertexFormat.h"
#include "platform/win/PlatRand.h"

namespace {
const char kTurbulenceFile[] = ".\\effects\\CTurbulence";
constexpr float kTurbulencePi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

float Random01Turbulence() { return static_cast<float>(Plat_Rand()) / 32767; }
}  // namespace

// Both arrays get their full size here, 399 records and 1197 vertices, so emitting and filling
// just overwrite existing elements.
CTurbulence::CTurbulence(const QVec3& position)
    : m_vPosition(position), m_Particles(kMaxParticles), m_Vertices(kMaxParticles * 3) {}

// Ages, then packs, then emits, so a new particle is not aged in the call that creates it.
// Particles already out go on ageing while the turbulence is switched off or the camera is far
// away.
void CTurbulence::Update(float delta, const QVec3& cameraPosition, const QVec3&) {
  for (unsigned i = 0; i < m_uLiveCount; ++i) {
    CTurbulenceParticle& p = m_Particles[i];
    p.remainingLife -= delta;
    if (p.remainingLife > 0)
      Animate(p);
  }
  // The last live record takes a dead one's place and is not examined again.
  for (unsigned i = 0; i < m_uLiveCount; ++i)
    if (!(m_Particles[i].remainingLife > 0))
      m_Particles[i] = m_Particles[--m_uLiveCount];
  const QVec3 d = cameraPosition - m_vPosition;
  if (m_bActive && Vec3LengthSq(&d) < 1440000.0f)
    Emit(delta);
}

void CTurbulence::Emit(float delta) {
  m_fTimer -= delta;
  if (m_fTimer > 0)
    return;
  // The timer is set anew, not topped up, so a long frame causes no burst afterwards. This happens
  // before the room check, so a full array still waits a whole interval between attempts.
  m_fTimer = m_fIntervalMin + Random01Turbulence() * (m_fIntervalMax - m_fIntervalMin);
  // Every record is live: there is no room for another particle.
  if (m_uLiveCount >= kMaxParticles)
    return;
  // A random 0 gives a quarter turn one way and 1 a quarter turn the other, so the fan covers half
  // a circle about the z axis. The cosine is read from the sine table, shifted by kHalfPi.
  const float angle = (2 * Random01Turbulence() - 1) * -kHalfPi;
  const float c = TableSin(angle + kHalfPi), s = TableSin(angle);
  const QVec3 direction(m_vDirection.x * c - m_vDirection.y * s, m_vDirection.x * s + m_vDirection.y * c,
                        m_vDirection.z);
  CTurbulenceParticle& p = m_Particles[m_uLiveCount];
  p.start = m_vPosition;
  p.velocity = direction * m_fSpeed;
  p.totalLife = p.remainingLife = m_fLifeMin + Random01Turbulence() * (m_fLifeMax - m_fLifeMin);
  // Below 0.8 the intensity is full; from there it falls in a line, to 0.5 at b = 0.9 and 0 at b =
  // 1. Only random values under about 0.13 bring b that high.
  const float b = 1 - TableSin(Random01Turbulence() * kHalfPi);
  p.intensity = b < 0.8f ? 1.0f : (1 - b) * 5;
  ++m_uLiveCount;
}

void CTurbulence::Animate(CTurbulenceParticle& p) {
  // The age runs from 0 at birth towards 1 at death. e eases it, and s2 and s3 are the sine and
  // cosine of a quarter turn scaled by e.
  const float a = 1 - p.remainingLife / p.totalLife;
  const float e = TableSin(a * kHalfPi);
  const float s2 = TableSin(e * kHalfPi);
  const float s3 = TableSin(e * kHalfPi + kHalfPi);
  // Fades in with s2 squared, then out over the last tenth of the life: at a = 0.95 the factor is
  // 0.5.
  const float c = p.intensity * (a < 0.9f ? s2 * s2 : (1 - a) * 10);
  auto setColor = [](CTurbulenceParticle::SCorner& k, int r, int g, int b, float alpha) {
    k.r = static_cast<uint8_t>(r);
    k.g = static_cast<uint8_t>(g);
    k.b = static_cast<uint8_t>(b);
    k.a = static_cast<uint8_t>(static_cast<int>(alpha));
  };
  setColor(p.tail, 124, 204, 227, c * 15);
  setColor(p.left, 232, 232, 255, c * 255);
  setColor(p.right, 232, 232, 255, c * 255);
  // The velocity acts as the whole distance travelled, not as a rate, since 1 - s3 grows from 0 to
  // 1 over the life. Apart from the velocity's own z, the height climbs from 41.496 below the
  // start point to 10 below it.
  const QVec3 offset = p.velocity * (1 - s3) + QVec3(0, 0, 31.496f * s2 - 41.496f);
  QVec3 d = p.velocity * s3 + QVec3(0, 0, 31.496f * (1 - s2));
  Vec3Normalize(&d, &d);
  const QVec3 pos = p.start + offset;
  // Horizontal and perpendicular to d, so the arrow narrows as its heading steepens.
  const QVec3 q(-d.y, d.x, 0);
  p.tail.position = QVec4(pos - d * 15, 1);
  p.left.position = QVec4(pos + d * 7.5f - q * 5, 1);
  p.right.position = QVec4(pos + d * 7.5f + q * 5, 1);
}

void CTurbulence::FillVertices() {
  for (unsigned i = 0; i < m_uLiveCount; ++i) {
    const CTurbulenceParticle& p = m_Particles[i];
    const uint32_t tail = PackEngineColor(p.tail.r, p.tail.g, p.tail.b, p.tail.a);
    const uint32_t left = PackEngineColor(p.left.r, p.left.g, p.left.b, p.left.a);
    // Live records are packed from 0, so the filled vertices are contiguous and can go out in one
    // draw.
    CPrimitiveVertex* v = &m_Vertices[3 * i];
    v[0] = CPrimitiveVertex(0, 1, p.tail.position.x, p.tail.position.y, p.tail.position.z, tail);
    v[1] = CPrimitiveVertex(1, 1, p.left.position.x, p.left.position.y, p.left.position.z, left);
    // The right corner takes the left corner's colour.
    v[2] = CPrimitiveVertex(0, 0, p.right.position.x, p.right.position.y, p.right.position.z, left);
  }
}

// ---- CTurbulenceManager ----

CTurbulenceManager::CTurbulenceManager() : m_pTexture(FindEffectTexture("turbulence", kTurbulenceFile, __LINE__)) {
  m_Turbulences.reserve(15);
}

CTurbulenceManager::~CTurbulenceManager() = default;

// Entries are not removed singly, so the returned index stays valid until Clear.
int CTurbulenceManager::Add(const QVec3& position) {
  m_Turbulences.push_back(std::make_unique<CTurbulence>(position));
  m_Turbulences.back()->SetActive(true);
  return static_cast<int>(m_Turbulences.size()) - 1;
}

void CTurbulenceManager::SetDirection(int index, const QVec3& direction) {
  if (index >= 0 && static_cast<size_t>(index) < m_Turbulences.size())
    Get(index).SetDirection(direction);
}

// Stops the emission only; the entry stays and its live particles age out in Update.
void CTurbulenceManager::DeactivateAt(int index) {
  if (index >= 0 && static_cast<size_t>(index) < m_Turbulences.size())
    Get(index).SetActive(false);
}

void CTurbulenceManager::Update(float delta, const QVec3& cameraPosition, const QVec3& viewDirection) {
  for (auto& t : m_Turbulences)
    t->Update(delta, cameraPosition, viewDirection);
}

void CTurbulenceManager::Render(const QMatrix& viewProjection) {
  CPlatDevice* device = g_Engine.pDevice;
  SetSpriteDrawStates(m_pTexture, viewProjection, false);
  SetZBufferState(true, false);
  device->SetRenderState(PLAT_RS_ALPHATESTENABLE, 1);
  device->SetRenderState(PLAT_RS_ALPHAREF, 10);
  device->SetRenderState(PLAT_RS_ALPHAFUNC, PLAT_CMP_GREATER);
  SetBlendAlpha();
  for (auto& t : m_Turbulences) {
    if (t->GetLiveCount() == 0)
      continue;
    t->FillVertices();
    device->DrawPrimitiveUP(PLAT_PT_TRIANGLELIST, t->GetLiveCount(), t->GetVertices(), sizeof(CPrimitiveVertex));
  }
  SetStage0Texture(nullptr);
}

// Ends every reference taken through Get; the next Add returns index 0 again.
void CTurbulenceManager::Clear() { m_Turbulences.clear(); }

void CTurbulenceManager::ClearState() {
  for (auto& t : m_Turbulences)
    t->ClearParticles();
}
