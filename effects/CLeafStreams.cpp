/*
 * Moves and draws leaves that drift along straight paths between fixed points. Each CLeafStream
 * sizes its leaf records and vertex buffer once and keeps the live leaves packed at the front,
 * with m_iLive marking where the free records begin. CLeafStreams owns the streams; its update
 * first moves the leaves and drops faded ones, then lets the spawn timer start a new leaf. Drawing
 * copies the corners left by the last update into the vertex buffer, so a new leaf shows nothing
 * until it has been updated once.
 */
#include "effects/CLeafStreams.h"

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
#include "scene/leveldata.h"

namespace {
const char kLeafStreamsFile[] = ".\\effects\\CLeafStreams";
constexpr float kLeafStreamsPi = 3.1415927f;
constexpr float kLeafStreamsTwoPi = 6.2831855f;

float Random01LeafStreams() { return static_cast<float>(Plat_Rand()) / QW_RAND_MAX; }
// Doubles the 0..128 scale for a colour byte. The cap at 127 turns 128 into 254; without it 256
// would spill into the neighbouring channel.
uint32_t Channel(uint8_t c) { return static_cast<uint32_t>(std::min<int>(c, 127) * 2); }
uint8_t ClampByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); }
}  // namespace

CLeafStream::CLeafStream(const QVec3& start, const QVec3& end, const QVec4& colour, const char* textureName,
                         float frequency, float sizeX, float sizeY)
    : m_pTexture(FindEffectTexture(textureName, kLeafStreamsFile, __LINE__)),
      m_vStart(start),
      m_vEnd(end),
      m_fSpawnInterval(1 / frequency),
      m_fSpawnTimer(1 / frequency),
      m_aColour{ClampByte(colour.x), ClampByte(colour.y), ClampByte(colour.z), ClampByte(colour.w)},
      m_fSizeX(sizeX),
      m_fSizeY(sizeY) {
  const QVec3 line = end - start;
  m_fLength = Vec3Length(&line);
  // A frequency of 0 gives no records here and an infinite spawn interval above, so such a stream
  // stays empty.
  const float capacity = Capacity(start, end, frequency);
  const int n = capacity >= 1 ? static_cast<int>(capacity) : 0;
  m_leaves.resize(static_cast<size_t>(n));
  // Six vertices per leaf, two triangles, so Draw can fill the buffer without growing it.
  m_vertexBuffer.resize(static_cast<size_t>(n) * 6);
}

float CLeafStream::Capacity(const QVec3& start, const QVec3& end, float frequency) {
  const QVec3 line = end - start;
  // Half a leaf per second over a flight of 10 s gives 0.5 * 10 * 2 = 10. The doubling leaves room
  // beyond one flight time, which leaves that are still fading use.
  return frequency * (Vec3Length(&line) / kSpeed) * 2;
}

// The caller must make sure that m_iLive is below the number of records, as SpawnStep does; there
// is no check here.
void CLeafStream::StartLeaf(float life) {
  SLeaf& leaf = m_leaves[static_cast<size_t>(m_iLive)];
  // The record may still hold a dropped leaf, so it goes back to the defaults first.
  leaf = SLeaf();
  leaf.start = m_vStart;
  leaf.end = m_vEnd;
  leaf.position = m_vStart;
  // Between a quarter and three quarters of pi per second, then turned either way with even odds.
  leaf.speedX = (Random01LeafStreams() + 0.5f) * kLeafStreamsPi / 2;
  if (2.0f * static_cast<float>(Plat_Rand()) / QW_RAND_MAX - 1 < 0)
    leaf.speedX = -leaf.speedX;
  leaf.life = leaf.remaining = life;
  leaf.sizeX = m_fSizeX;
  leaf.sizeY = m_fSizeY;
  leaf.phase = Random01LeafStreams() * kLeafStreamsTwoPi;
  leaf.state = FLYING;
  MatrixIdentity(&leaf.rotation);
  for (SVertex& v : leaf.vertices) {
    v.r = m_aColour[0];
    v.g = m_aColour[1];
    v.b = m_aColour[2];
    v.a = 128;
    v.position[3] = 1;
  }
  // A whole number of half turns over the flight, at least one, so the leaf lands flat.
  const float n = std::trunc(life * leaf.speedX / kLeafStreamsPi);
  // With a life of 10 s and 2 radians per second, 20 / pi is cut to 6 half turns and the speed
  // becomes 0.6 * pi, about 1.88. The sign survives the cut, but a leaf with less than one half
  // turn gets one in the positive direction.
  leaf.speedX = std::fabs(n) < 1 ? kLeafStreamsPi / life : n * kLeafStreamsPi / life;
  ++m_iLive;
}

void CLeafStream::SpawnStep(float dt) {
  // The call that brings the timer to 0 or below only counts; the leaf starts on the next call.
  if (m_fSpawnTimer > 0) {
    m_fSpawnTimer -= dt;
    return;
  }
  // The timer restarts before the check for room, so a leaf that falls due while the stream is
  // full is skipped, not held back. An interval of 2 s varies from 1.6 to 2.4 s.
  m_fSpawnTimer = m_fSpawnInterval * (1 + 0.2f * (2.0f * static_cast<float>(Plat_Rand()) / QW_RAND_MAX - 1));
  if (m_iLive >= static_cast<int>(m_leaves.size()))
    return;
  const float u = -1 + static_cast<float>(Plat_Rand()) * 2 / QW_RAND_MAX;
  StartLeaf((m_fLength / m_fSpeed) * (1 + 0.2f * u));
}

void CLeafStream::BuildCorners(SLeaf* leaf) {
  const float x = leaf->sizeX / 2, y = leaf->sizeY / 2;
  const QVec3 corners[4] = {{-x, y, 0}, {x, y, 0}, {x, -y, 0}, {-x, -y, 0}};
  for (int i = 0; i < 4; ++i) {
    QVec3 c;
    // Turned about the leaf's own centre first and moved to its position afterwards.
    Vec3TransformCoord(&c, &corners[i], &leaf->rotation);
    c = c + leaf->position;
    SVertex& v = leaf->vertices[i];
    v.position[0] = c.x;
    v.position[1] = c.y;
    v.position[2] = c.z;
    v.position[3] = 1;
  }
}

void CLeafStream::UpdateLeaf(SLeaf* leaf, float dt, float distance) {
  if (distance < 1000) {
    if (leaf->state == FLYING) {
      if (leaf->remaining <= 0) {
        leaf->state = FADING;
        leaf->remaining = leaf->fadeTime;
      } else {
        // The part of the flight already done: 0 at the start, 0.25 with 7.5 s of 10 s left.
        const float a = 1 - leaf->remaining / leaf->life;
        leaf->position = leaf->start + (leaf->end - leaf->start) * a;
        // The circle lies in the x-y plane whatever the direction of the line. Cosine and sine
        // come back to the same value after a full turn, so the leaf is offset by the same 40
        // units at both ends.
        leaf->position.x += kCircleRadius * std::cos(kLeafStreamsTwoPi * a + leaf->phase);
        leaf->position.y += kCircleRadius * std::sin(kLeafStreamsTwoPi * a + leaf->phase);
        QMatrix rx, ry, rz, m;
        MatrixRotationX(&rx, dt * leaf->speedX);
        MatrixRotationY(&ry, -dt * leaf->speedY);
        MatrixRotationZ(&rz, dt * leaf->speedZ);
        // The turn of this step is added to the stored rotation. StartLeaf leaves speedY and
        // speedZ at 0, so such a leaf tumbles about x alone.
        MatrixMultiply(&m, &leaf->rotation, &rx);
        MatrixMultiply(&m, &m, &ry);
        MatrixMultiply(&leaf->rotation, &m, &rz);
        BuildCorners(leaf);
        // Alpha is set afresh on each step because the distance fade below scales it in place;
        // otherwise the fade would pile up from step to step.
        for (SVertex& v : leaf->vertices)
          v.a = 127;
        leaf->remaining -= dt;
      }
    } else if (leaf->remaining > 0) {
      // With 2.5 s of the 5 s left alpha is 64.
      const auto a = static_cast<uint8_t>(static_cast<int>(leaf->remaining / leaf->fadeTime * 128));
      for (SVertex& v : leaf->vertices)
        v.a = a;
      BuildCorners(leaf);
      leaf->remaining -= dt;
    }
  } else {
    // Far from the eye the leaf does not move, but its time runs on.
    leaf->remaining -= dt;
    if (leaf->remaining <= 0 && leaf->state == FLYING) {
      leaf->state = FADING;
      leaf->remaining = leaf->fadeTime;
    }
  }
  // Full alpha up to 900 and none from 1000 on, where the leaves stop moving; 950 halves it.
  const float fade = 1 - std::clamp((distance - 900) / 100, 0.0f, 1.0f);
  for (SVertex& v : leaf->vertices)
    v.a = static_cast<uint8_t>(static_cast<float>(v.a) * fade);
}

void CLeafStream::UpdateLeaves(float dt, float distance) {
  for (int i = 0; i < m_iLive; ++i)
    UpdateLeaf(&m_leaves[static_cast<size_t>(i)], dt, distance);
  for (int i = 0; i < m_iLive; ++i) {
    const SLeaf& leaf = m_leaves[static_cast<size_t>(i)];
    if (leaf.state == FADING && leaf.remaining <= 0) {
      // The last live leaf fills the gap, so the order of the leaves is not kept.
      if (i != m_iLive - 1)
        m_leaves[static_cast<size_t>(i)] = m_leaves[static_cast<size_t>(m_iLive - 1)];
      --m_iLive;
    }
  }
}

void CLeafStream::Draw(const QMatrix& viewProjection) {
  static const int kOrder[6] = {0, 1, 2, 3, 0, 2};
  static const float kUv[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 1}};
  for (int i = 0; i < m_iLive; ++i) {
    const SLeaf& leaf = m_leaves[static_cast<size_t>(i)];
    const SVertex& c0 = leaf.vertices[0];
    // Corner 0 speaks for the whole leaf, since colour and alpha are the same at all four corners.
    const uint32_t colour = Channel(c0.a) << 24 | Channel(c0.r) << 16 | Channel(c0.g) << 8 | Channel(c0.b);
    for (int k = 0; k < 6; ++k) {
      const SVertex& v = leaf.vertices[kOrder[k]];
      m_vertexBuffer[static_cast<size_t>(6 * i + k)] =
          CPrimitiveVertex(kUv[k][0], kUv[k][1], v.position[0], v.position[1], v.position[2], colour);
    }
  }
  CPlatDevice* device = g_Engine.pDevice;
  SetSpriteDrawStates(m_pTexture, viewProjection, false);
  SetZBufferState(true, false);
  SetBlendAlpha();
  if (m_iLive > 0)
    device->DrawPrimitiveUP(PLAT_PT_TRIANGLELIST, static_cast<uint32_t>(2 * m_iLive), m_vertexBuffer.data(),
                            sizeof(CPrimitiveVertex));
  SetStage0Texture(nullptr);
}

// ---------------------------------------------------------------- all streams

CLeafStreams::~CLeafStreams() {
  for (CLeafStream* s : m_streams)
    delete s;
}

bool CLeafStreams::AddStream(const QVec3& start, const QVec3& end, const QVec4& colour, const char* textureName,
                             float frequency, float sizeX, float sizeY) {
  // A negative frequency would size the leaves by a negative count.
  if (!(frequency >= 0))
    return false;
  const float capacity = CLeafStream::Capacity(start, end, frequency);
  // The negated comparison also catches a capacity that is not a number, before the constructor
  // sizes its vectors with it.
  if (!(capacity <= kMaxLevelEffectRecords))
    LevelDataFatal(kLeafStreamsFile, __LINE__, "Leaf stream of frequency %g needs %g leaves", static_cast<double>(frequency),
                   static_cast<double>(capacity));
  m_streams.push_back(new CLeafStream(start, end, colour, textureName, frequency, sizeX, sizeY));
  return true;
}

void CLeafStreams::Update(float dt, const QVec3& eye) {
  for (CLeafStream* s : m_streams) {
    const QVec3 toEye = eye - s->GetStart();
    s->UpdateLeaves(dt, Vec3Length(&toEye));
    s->SpawnStep(dt);
  }
}

void CLeafStreams::Render(const QMatrix& viewProjection) {
  for (CLeafStream* s : m_streams)
    s->Draw(viewProjection);
}
