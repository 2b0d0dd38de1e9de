// The item sparkle: ten "item_star" sprites that light up one after another at
// random points around a grid cell, each swelling and fading over 0.8 s while it
// turns. Luna's grid shows it in combat on an item she has just received; it goes
// on until its owner is destroyed. Without the texture it is inert. Main thread.
#pragma once
#include <cstddef>
#include <vector>

#include "Common/Render/Primitives/ScreenRect.h"

class CTexture;

class CItemSparkle {
 public:
  // One CScreenRect offset unit is 300 sparkle units.
  static constexpr float UNIT_SCALE = 1.0f / 300.0f;
  static constexpr float SPAWN_DELAY = 0.1f;

  struct SSprite {
    CTexture* texture = nullptr;
    bool usable = false;
    bool running = false;
    float rotation = 0, spin = 0;
    int alpha = 0;
    float time = 0, duration = 0.8f;
    float startScale = 0.5f, endScale = 1.0f, scale = 0.5f;
    float x = 0, y = 0, size = 34.0f;
    CScreenRect rect;
  };

  CItemSparkle() = default;
  // Makes the sprites and finds "item_star".
  void Create(int count);
  // Centre and radius in CScreenRect offset units (scale is the unit scale).
  void SetCentre(float x, float y, float scale = UNIT_SCALE);
  void SetRadius(float r, float scale = UNIT_SCALE);
  void Start();
  void Update(float dt);
  void Render() const;

  bool IsRunning() const { return m_bRunning; }
  bool IsUsable() const { return m_bUsable; }
  int GetSpriteCount() const { return static_cast<int>(m_sprites.size()); }
  const SSprite& GetSprite(int i) const { return m_sprites[static_cast<size_t>(i)]; }
  float GetCentreX() const { return m_fCentreX; }
  float GetCentreY() const { return m_fCentreY; }
  float GetRadius() const { return m_fRadius; }

 private:
  bool m_bRunning = false;
  bool m_bUsable = false;
  std::vector<SSprite> m_sprites;
  float m_fCentreX = 0, m_fCentreY = 0;
  float m_fRadius = 100.0f;
  float m_fSpawnDelay = 0;
  bool m_bSpawned = false;
};
