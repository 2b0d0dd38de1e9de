// The dust puffs at Luna's feet.
#include "effects/CDustPuffs.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Common/Render/Primitives/PrimitiveStates.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "resources/qwresource.h"

namespace {
const char kDustPuffsFile[] = ".\\effects\\CDustPuffs";
constexpr float kDustPuffsHalfPi = 1.5707964f;
// Slots 0, 1 and 3 share one texture, so index 2 is the only choice that changes the look.
constexpr const char* kSlotNames[4] = {"pyl", "pyl", "pyl3", "pyl"};
}  // namespace

// All four slots must resolve, or the constructor ends in a fatal error. Slot 0 is current until
// SelectTexture picks another; an index outside 0 to 3 leaves the choice as it was.
CDustPuffs::CDustPuffs() {
  for (int i = 0; i < 4; ++i) {
    m_apSlots[i] = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, kSlotNames[i]);
    if (!m_apSlots[i])
      OSTREL_FATAL_AT(kDustPuffsFile, 40, "Failed to load texture %s", kSlotNames[i]);
  }
  m_pCurrent = m_apSlots[0];
}

CDustPuffs::~CDustPuffs() = default;

void CDustPuffs::SelectTexture(int index) {
  if (index >= 0 && index < 4)
    m_pCurrent = m_apSlots[index];
}

// At the limit a new puff is silently dropped and the old ones stay. The texture is fixed here, so
// a later SelectTexture affects new puffs only. The corners all start at one point and get their
// size in the first Advance.
void CDustPuffs::Spawn(const QVec3& position) {
  if (GetCount() >= kMaxPuffs)
    return;
  SPuff puff;
  puff.position = position;
  static const float kUV[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    SVertex& v = puff.corners[i];
    v = SVertex{position.x, position.y, position.z, 1, 108, 75, 29, 128, kUV[i][0], kUV[i][1]};
  }
  puff.texture = m_pCurrent ? m_pCurrent->m_pTexture : nullptr;
  m_Puffs.push_back(puff);
}

void CDustPuffs::Advance(SPuff& puff, float dt, const QVec3& eye) {
  puff.time += dt;
  // The angle runs from 0 to a quarter turn over the puff's life. At the start alpha is 64, the
  // half size 5.9055 and the rise 0; halfway they are 45, about 8.5 and 8.35; at the end 0, about
  // 14.76 and 11.811.
  const float a = puff.time / puff.duration * kDustPuffsHalfPi;
  const float c = std::cos(a);
  // The clamp matters when a step carries the puff past its duration: the cosine turns negative,
  // and alpha must stay 0 instead of wrapping.
  const uint8_t alpha = static_cast<uint8_t>(static_cast<int>(std::clamp(64 * c, 0.0f, 127.0f)));
  const float s = (1 - c) * 17.7165f / 2 + 5.9055f;
  const float rise = 11.811f * std::sin(a);
  const QVec3 q(puff.position.x, puff.position.y, puff.position.z + rise);
  // Height is left out of the direction, so the quad turns about the vertical axis and stays
  // upright however steeply the eye looks down.
  QVec3 d(puff.position.x - eye.x, puff.position.y - eye.y, 0);
  Vec3Normalize(&d, &d);
  const QVec3 r(-d.y * s, d.x * s, 0);
  const QVec3 u(0, 0, s);
  const QVec3 corners[4] = {q + u - r, q + u + r, q - u - r, q - u + r};
  for (int i = 0; i < 4; ++i) {
    SVertex& v = puff.corners[i];
    v.x = corners[i].x;
    v.y = corners[i].y;
    v.z = corners[i].z;
    v.w = 1;
    v.a = alpha;
  }
}

void CDustPuffs::Update(float dt, const QVec3& eye) {
  // Expired puffs go before the advance, so one that ends during this call stays in the list,
  // fully transparent, until the next.
  m_Puffs.remove_if([](const SPuff& p) { return p.time >= p.duration; });
  for (SPuff& p : m_Puffs)
    Advance(p, dt, eye);
}

void CDustPuffs::ToggleFrame(const QMatrix& viewProjection) {
  if (m_Puffs.empty())
    return;
  g_pSpritesShader->Select();
  SetTransformMatrix(&viewProjection);
  SetBlendAlpha();
  SetZFunc(5);  // GREATEREQUAL
  SetZBufferState(true, false);
  // Consecutive puffs of one texture go into one list.
  auto it = m_Puffs.begin();
  // Spawn order is kept, so textures A A B A make three draws. The inner loop takes at least the
  // puff that set the texture, which guarantees progress.
  while (it != m_Puffs.end()) {
    CTexture* texture = it->texture;
    g_Triangle3D.Begin(texture, false);
    for (; it != m_Puffs.end() && it->texture == texture; ++it) {
      static const int kOrder[6] = {0, 1, 2, 2, 1, 3};
      for (int k : kOrder) {
        const SVertex& v = it->corners[k];
        g_Triangle3D.AddVertex(v.u, v.v, v.x, v.y, v.z, v.r, v.g, v.b, v.a);
      }
    }
    g_Triangle3D.DrawList();
  }
  // Turns depth writes back on for whatever is drawn next.
  SetZBufferState(true, true);
}

// Walks the list from the front, so the cost grows with i, which must be below the puff count.
const CDustPuffs::SPuff& CDustPuffs::GetPuff(int i) const { return *std::next(m_Puffs.begin(), i); }

CTexture* CDustPuffs::GetSlotTexture(int i) const { return m_apSlots[i] ? m_apSlots[i]->m_pTexture : nullptr; }

CTexture* CDustPuffs::GetCurrentTexture() const { return m_pCurrent ? m_pCurrent->m_pTexture : nullptr; }
