// Item sparkle.
#include "dialog/CItemSparkle.h"

#include <cmath>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"

namespace {
// Animates a pool of star sprites that flare up one at a time around a centre point. Create()
// sizes the pool and looks up the texture, and must come before Start(), which does nothing while
// there is no usable sprite. Update() then ages the running sprites and starts idle ones, and
// Render() draws what Update() left in each sprite.
constexpr float kItemSparklePi = 3.14159265f;

// -1..1 from the game's generator.
float RandomSigned() { return (static_cast<float>(Plat_Rand()) / static_cast<float>(QW_RAND_MAX) - 0.5f) * 2.0f; }
}  // namespace

void CItemSparkle::Create(int count) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "item_star");
  CTexture* texture = res ? res->m_pTexture : nullptr;
  m_sprites.assign(static_cast<size_t>(count > 0 ? count : 0), SSprite{});
  for (SSprite& sprite : m_sprites) {
    sprite.texture = texture;
    sprite.usable = texture != nullptr;
  }
  m_bUsable = texture != nullptr && !m_sprites.empty();
}

void CItemSparkle::SetCentre(float x, float y, float scale) {
  m_fCentreX = x / scale;
  m_fCentreY = y / scale;
}

void CItemSparkle::SetRadius(float r, float scale) { m_fRadius = r / scale; }

void CItemSparkle::Start() {
  if (m_bUsable)
    m_bRunning = true;
}

void CItemSparkle::Update(float dt) {
  if (!m_bRunning)
    return;
  for (SSprite& s : m_sprites) {
    if (!s.running)
      continue;
    s.rotation += s.spin * dt;
    s.time += dt;
    if (s.time >= s.duration) {
      s.time = s.duration;
      s.running = false;
    }
    // Half a sine wave over the sprite's life: 0 at both ends, 1 in the middle. At 0.4 s of 0.8 s
    // b is 1, so alpha is 128, the scale 1.0 and the size 34.
    const float b = std::sin(s.time / s.duration * kItemSparklePi);
    s.alpha = static_cast<int>(b * 128.0f);
    s.scale = s.startScale + b * (s.endScale - s.startScale);
    const float size = s.size * s.scale;
    s.rect.m_fAnchorX = 0.5f;
    s.rect.m_fAnchorY = 0.0f;
    s.rect.m_fOffsetX = (s.x - size / 2) * UNIT_SCALE;
    s.rect.m_fOffsetY = (s.y - size / 2) * UNIT_SCALE;
    s.rect.m_fWidth = s.rect.m_fHeight = size * UNIT_SCALE;
  }
  if (m_bSpawned) {
    m_fSpawnDelay -= dt;
    if (m_fSpawnDelay <= 0)
      m_bSpawned = false;
  }
  // One sprite at most starts per call, because setting m_bSpawned makes the rest of the loop
  // skip. The next one waits until SPAWN_DELAY has run down, so idle sprites light up in turn
  // rather than together.
  for (SSprite& s : m_sprites) {
    if (s.running || m_bSpawned)
      continue;
    s.x = m_fCentreX + m_fRadius * ((static_cast<float>(Plat_Rand()) / QW_RAND_MAX - 0.5f) * 2.0f);
    s.y = m_fCentreY + m_fRadius * ((static_cast<float>(Plat_Rand()) / QW_RAND_MAX - 0.5f) * 2.0f);
    s.spin = kItemSparklePi / 2 * RandomSigned();
    s.time = 0;
    s.alpha = 0;
    s.scale = 0.5f;
    s.running = true;
    m_bSpawned = true;
    m_fSpawnDelay = SPAWN_DELAY;
  }
}

void CItemSparkle::Render() const {
  if (!m_bRunning)
    return;
  SetBlendAlpha();
  SetZBufferState(false, false);
  for (const SSprite& s : m_sprites)
    if (s.running && s.usable)
      DrawScreenRectRotated(s.texture, s.rect, s.rotation, 128, 128, 128, s.alpha, 0, 0, 1, 1, false);
}
