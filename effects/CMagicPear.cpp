/*
 * Sends glowing motes up from a base point along a swirling path that bulges low down and closes
 * at the top, giving a pear outline. Each pear keeps its live motes packed at the front of a fixed
 * pool, and each mote's place, size and brightness are computed from its age and random phase. An
 * update ages the motes, rebuilds quads, removes the expired and may emit one. The manager owns
 * the pears, creates them from dummy pairs or at a given position, and draws each from its own
 * vertex buffer.
 */
#include "effects/CMagicPear.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/PrimitiveStates.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "effects/EffectSupport.h"
#include "platform/d3d/PlatDrawState.h"
#include "platform/d3d/VertexFormat.h"
#include "platform/win/PlatRand.h"
#include "scene/MathHelpers.h"
#include "scene/property.h"

namespace {
const char kMagicPearFile[] = ".\\effects\\CMagicPear";
constexpr float kMagicPearPi = 3.1415927f;

float Random01MagicPear() { return static_cast<float>(Plat_Rand()) / QW_RAND_MAX; }

// A byte limited to 127 and doubled.
uint32_t ChannelMagicPear(uint8_t c) { return static_cast<uint32_t>(std::min<int>(c, 127) * 2); }
}  // namespace

// The pool holds the longest life divided by the shortest gap, about the most motes that can be
// live together: 6 s and 0.1 s give 60. The two rises add up to the height, and six vertices per
// mote leave room for two triangles each.
CMagicPear::CMagicPear(const QVec3& base, float radius, float height, float size, float emitInterval, float lifeMax)
    : m_vBase(base),
      m_fRadius(radius),
      m_fHeight(height),
      m_fEmitMin(emitInterval),
      m_fEmitMax(3 * emitInterval),
      m_fLifeMin(0.33f * lifeMax),
      m_fLifeMax(lifeMax) {
  const float ratio = lifeMax / emitInterval;
  // A ratio that is no positive number (an interval of 0 or below) gives no record.
  const int capacity = ratio >= 1 && ratio < 1e7f ? static_cast<int>(ratio) : 0;
  m_template.radius = radius;
  m_template.size = size;
  m_template.rise1 = 0.29f * height;
  m_template.rise2 = 0.71f * height;
  m_motes.assign(static_cast<size_t>(capacity), m_template);
  m_vertexBuffer.resize(static_cast<size_t>(capacity) * 6);
}

void CMagicPear::Emit(float dt) {
  m_fEmitTimer -= dt;
  if (m_fEmitTimer > 0)
    return;
  // The timer stays at or below 0 when the pool is full, so the next call tries again.
  if (m_iLive >= static_cast<int>(m_motes.size()))
    return;
  m_fEmitTimer = m_fEmitMin + Random01MagicPear() * (m_fEmitMax - m_fEmitMin);
  SMote& m = m_motes[static_cast<size_t>(m_iLive)];
  m = m_template;  // no quad until the next update
  m.position = m_vBase;
  m.life = m.remaining = m_fLifeMin + Random01MagicPear() * (m_fLifeMax - m_fLifeMin);
  // Picks which way round the mote circles. The phase below sets its starting angle and also
  // offsets its size and brightness pulses, so motes do not flicker in step.
  m.turn = static_cast<uint8_t>(Plat_Rand() & 1);
  m.phase = static_cast<float>(Plat_Rand()) * 6.2831855f / QW_RAND_MAX;
  ++m_iLive;
}

// Computes everything from a, the age running from 0 to 1, so nothing builds up between updates.
// It needs a positive life and a mote that has not expired.
void CMagicPear::BuildQuad(SMote* m, const QVec3& towardBase) {
  const float a = 1 - m->remaining / m->life;
  const float s = m->turn ? 1.0f : -1.0f;
  // This makes the outline: about 1.6 times the radius at birth, 2 times near a = 0.22, then
  // narrowing to 0 at the end of the life.
  const float rho = m->radius * (1 + TableSin(1.5f * kMagicPearPi * (0.857f * a + 0.143f)));
  // The cubic term makes the turning speed up with age: about 3 radians by half the life but about
  // 23, over three and a half turns, by its end.
  const float g = m->phase + s * (22.62f * a * a * a + 0.37f * a + 0.3f);
  // The climb speeds up as well. For a height of 140 the mote is at about 45 at half its life and
  // at 140 at the end.
  const QVec3 offset(rho * TableSin(g + kMagicPearPi / 2), rho * TableSin(g), m->rise1 * a + m->rise2 * a * a);
  const QVec3 p = m->position + offset;
  const QVec3 r(-towardBase.y, towardBase.x, 0);
  // Half the edge, pulsing between 0 and half of size about 13 times in a life.
  const float h = (TableSin(10 * m->phase + 83 * a) + 1) * m->size / 4;
  const QVec3 u(0, 0, h);
  // The corners run around the quad, and FillVertices depends on this order for its triangles and
  // texture coordinates.
  const QVec3 corners[4] = {p - r * h + u, p + r * h + u, p + r * h - u, p - r * h - u};

  const float c = TableSin(10 * m->phase + 37 * a);
  // Negative values wrap to bytes above 127, which draw at full brightness.
  const auto grey = static_cast<uint8_t>(static_cast<int>(127 * c) & 0xFF);
  // Constant until a = 0.536, then half a cosine wave down to 0, passing 81 at a = 0.768. As
  // ChannelMagicPear limits values to 127, the drawn alpha begins to fall only once this drops
  // below that.
  const auto alpha = a < 0.536f
                         ? static_cast<uint8_t>(163)
                         : static_cast<uint8_t>(
                               static_cast<int>(163 * (0.5f + 0.5f * TableSin((a - 0.536f) / 0.464f * kMagicPearPi + kMagicPearPi / 2))));
  for (int i = 0; i < 4; ++i) {
    SVertex& v = m->vertices[i];
    v.position[0] = corners[i].x;
    v.position[1] = corners[i].y;
    v.position[2] = corners[i].z;
    v.position[3] = 1;
    v.r = v.g = v.b = grey;
    v.a = alpha;
  }
}

void CMagicPear::Update(float dt, const QVec3& eye) {
  // One direction, from the eye to the base, serves all motes of the pear, so their quads are
  // parallel.
  QVec3 d = m_vBase - eye;
  Vec3Normalize(d);
  for (int i = 0; i < m_iLive; ++i) {
    SMote& m = m_motes[static_cast<size_t>(i)];
    m.remaining -= dt;
    // An expired mote would have an age above 1, outside the range of the curves, so it keeps its
    // last quad until it is removed.
    if (m.remaining > 0)
      BuildQuad(&m, d);
  }
  for (int i = 0; i < m_iLive; ++i)
    if (m_motes[static_cast<size_t>(i)].remaining <= 0) {
      if (i != m_iLive - 1)
        m_motes[static_cast<size_t>(i)] = m_motes[static_cast<size_t>(m_iLive - 1)];
      --m_iLive;
    }
  // An inactive or distant pear only stops emitting; its live motes finish their climb.
  const QVec3 toEye = eye - m_vBase;
  if (IsActive() && Vec3LengthSq(&toEye) < kEmitDistanceSq)
    Emit(dt);
}

// Expands each quad into two triangles and returns the number of vertices written. The buffer
// cannot overflow, since it has six places for each record in the pool.
int CMagicPear::FillVertices() {
  static const int kOrder[6] = {0, 1, 2, 3, 0, 2};
  // Listed per output vertex, so it already follows kOrder; change one and the other must follow.
  static const float kUv[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 1}};
  int n = 0;
  for (int i = 0; i < m_iLive; ++i) {
    const SMote& m = m_motes[static_cast<size_t>(i)];
    for (int k = 0; k < 6; ++k) {
      const SVertex& v = m.vertices[kOrder[k]];
      const uint32_t colour = ChannelMagicPear(v.a) << 24 | ChannelMagicPear(v.r) << 16 | ChannelMagicPear(v.g) << 8 | ChannelMagicPear(v.b);
      m_vertexBuffer[static_cast<size_t>(n++)] =
          CPrimitiveVertex(kUv[k][0], kUv[k][1], v.position[0], v.position[1], v.position[2], colour);
    }
  }
  return n;
}

// ---------------------------------------------------------------- manager

CMagicPearManager::~CMagicPearManager() {
  m_pTexture = nullptr;
  Clear();
}

// Either dummy of the pair may carry the properties, but both positions shape the pear.
bool CMagicPearManager::AddFromObject(CDummyGroup* group) {
  if (group->size() != 2)
    return false;
  const CSceneDummy* header = nullptr;
  for (const CSceneDummy* d : *group)
    if (PropertyNameEquals(d->properties->GetString("Loader", "Unknown"), "magicpear")) {
      header = d;
      break;
    }
  if (!header)
    return false;
  const float size = header->properties->GetFloat("size", 5);
  const float count = header->properties->GetFloat("count", 20);
  const float maxLife = header->properties->GetFloat("maxlife", 6);
  // A count of 0 or below leaves no record to fill.
  if (!(count > 0))
    return false;
  const CSceneDummy* first = (*group)[0];
  const CSceneDummy* second = (*group)[1];
  const bool firstUpper = first->position.z >= second->position.z;
  const QVec3& upper = firstUpper ? first->position : second->position;
  const QVec3& lower = firstUpper ? second->position : first->position;
  const float dx = upper.x - lower.x, dy = upper.y - lower.y;
  // The axis stands under the upper dummy, at the lower one's height. Dummies at (0, 0, 100) and
  // (30, 40, 0) give a base at the origin, a radius of 35 and a height of 130. The default count
  // of 20 and life of 6 give a shortest gap of 0.15 s.
  auto* pear = new CMagicPear(QVec3(upper.x, upper.y, lower.z), 0.7f * std::sqrt(dx * dx + dy * dy),
                              1.3f * (upper.z - lower.z), size, maxLife / (2 * count), maxLife);
  m_pears.push_back(pear);
  pear->SetActive(true);
  return true;
}

// The returned index is the one DeactivateAt takes; it holds until Clear empties the list.
int CMagicPearManager::AddPear(const QVec3& position) {
  auto* pear = new CMagicPear(position, 17.273f, 140, 5, 0.1f, 6);
  m_pears.push_back(pear);
  pear->SetActive(true);
  return static_cast<int>(m_pears.size()) - 1;
}

// With no pears the texture is not looked up, so a level without them does not need it.
void CMagicPearManager::LoadTexture() {
  m_pTexture = m_pears.empty() ? nullptr : FindEffectTexture("magic2", kMagicPearFile, __LINE__);
}

void CMagicPearManager::DeactivateAt(int index) {
  if (index >= 0 && static_cast<size_t>(index) < m_pears.size())
    m_pears[static_cast<size_t>(index)]->SetActive(false);
}

void CMagicPearManager::Update(float dt, const QVec3& eye) {
  for (CMagicPear* pear : m_pears)
    pear->Update(dt, eye);
}

void CMagicPearManager::Render(const QMatrix& viewProjection, const void*) {
  if (m_pears.empty())
    return;
  // Pears added after the load (the rowing race's) have not looked the texture up.
  if (!m_pTexture)
    LoadTexture();
  CPlatDevice* device = g_Engine.pDevice;
  SetSpriteDrawStates(m_pTexture, viewProjection, false);
  SetZBufferState(true, false);
  SetAlphaTest(true, 10);
  SetBlendAdditive();
  for (CMagicPear* pear : m_pears) {
    if (pear->GetLiveCount() == 0)
      continue;
    pear->FillVertices();
    // Two triangles per live mote match the six vertices FillVertices has just written for each.
    device->DrawPrimitiveUP(PLAT_PT_TRIANGLELIST, static_cast<uint32_t>(2 * pear->GetLiveCount()),
                            pear->GetVertexBuffer(), sizeof(CPrimitiveVertex));
  }
  SetStage0Texture(nullptr);
}

void CMagicPearManager::Clear() {
  for (CMagicPear* pear : m_pears)
    delete pear;
  m_pears.clear();
}
