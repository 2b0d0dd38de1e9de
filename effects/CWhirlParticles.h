// CWhirlParticles: a swarm of textured sprites ("whirling_particle") circling the
// local z axis around a centre, each on its own radius, height and speed. A burst
// (Start) lasts a set duration on the engine clock, during which the swarm fades in
// and out and its radius swells from the start radius to the end radius and back,
// along a sine or a piecewise-linear envelope. The combat potion effect and the
// dressing game use it. The transform matrix belongs to the caller. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d/PlatMath.h"

class CTexture;

// One sprite of the swarm.
struct CWhirlParticle {
  CWhirlParticle();
  void SetAngularSpeed(float speed);

  QVec3 basePosition{0, 0, 0};
  QVec3 position{0, 0, 0};
  QMatrix rotation;
  float angle = 0;
  float angularSpeed = 0;
  float radius = 0;
  float radiusScale = 1;
  float sizeFactor = 1;
  float width = 0, height = 0;
  uint8_t red = 128, green = 128, blue = 128;
  uint8_t alpha = 0;
  uint8_t targetAlpha = 128;
  float phase = 0;
  CTexture* texture = nullptr;
  const QMatrix* transform = nullptr;
};

class CWhirlParticles {
 public:
  // `count` sprites at random angles.
  explicit CWhirlParticles(int count);
  ~CWhirlParticles();
  CWhirlParticles(const CWhirlParticles&) = delete;
  CWhirlParticles& operator=(const CWhirlParticles&) = delete;

  void SetTransform(const QMatrix* matrix);
  // Every sprite's base at the centre, spread in height at random.
  void SetCentre(const QVec3& centre);
  // Every sprite's radius drawn anew around the start radius.
  void SetRadius(float start, float end);
  void SetHeightSpread(float spread);
  void SetRadiusSpread(float spread);
  // Every sprite's speed drawn anew: speed ± spread / 2, either direction, kept in 0..2 pi.
  void SetAngularSpeed(float speed);
  void SetAngularSpeedSpread(float spread);
  void SetSpriteSize(float width, float height);
  void SetSpriteScale(float factor);
  void SetAlpha(uint8_t alpha);
  // Sine envelope, or linear: fade in over `fadeIn`, full for `hold`, fade out.
  void SetAlphaEnvelope(bool sine, float hold, float fadeIn);
  // Sine envelope, or linear: swell, hold at the end radius for `hold`, shrink.
  void SetRadiusEnvelope(bool sine, float hold);
  void SetMaxAlpha(float factor) { m_fAlphaFactor = factor; }
  void SetDuration(float seconds) { m_fDuration = seconds; }

  // Starts a burst now, the radii drawn anew.
  void Start();
  // Once a frame; the swarm switches itself off when the duration has passed.
  void Update();
  void Render();

  bool IsActive() const { return m_bActive; }
  int GetAlpha() const { return m_byAlpha; }
  float GetRadiusScale() const { return m_fRadiusScale; }
  int GetCount() const { return static_cast<int>(m_Sprites.size()); }
  const CWhirlParticle& GetSprite(int i) const { return m_Sprites[static_cast<size_t>(i)]; }

  // The envelopes at t (0..1 of the duration), before the alpha factor.
  float AlphaEnvelope(float t) const;
  float RadiusEnvelope(float t) const;

 private:
  void SpreadHeights();
  void SpreadRadii();
  void SpreadSpeeds();

  QVec3 m_vCentre{0, 0, 0};
  float m_fStartRadius = 0;
  float m_fEndRadius = 0;
  float m_fRadiusScale = 1;
  float m_fHeightSpread = 0;
  float m_fRadiusSpread = 0;
  float m_fAngularSpeed = 0;
  float m_fAngularSpeedSpread = 0;
  float m_fDuration = 0;
  float m_fStartTime = 0;
  bool m_bActive = false;
  std::vector<CWhirlParticle> m_Sprites;
  const QMatrix* m_pTransform = nullptr;
  bool m_bAlphaSine = true;
  float m_fAlphaHold = 0;
  float m_fAlphaFadeIn = 0;
  bool m_bRadiusSine = true;
  float m_fRadiusHold = 0;
  float m_fAlphaFactor = 1;
  uint8_t m_byAlpha = 0;
};
