// CTeleportGlow: a slowly turning, breathing glow over a game object, five
// horizontal quads of the "teleport" texture stacked two thirds of a unit apart and
// drawn additively. Owners fade it in and out through its fader, call Update every
// frame and Render while drawing; it can fade out with the viewer's distance.
// Main thread only.
#pragma once
#include <cstdint>

#include "game/CFader.h"
#include "platform/d3d/PlatMath.h"

class CTexture;

class CTeleportGlow {
 public:
  static constexpr int kQuads = 5;
  static constexpr int kVertices = kQuads * 4;
  static constexpr float kPeriod = 0.8f;
  static constexpr float kFadeTime = 0.5f;

  struct SVertex {
    float position[4];
    uint8_t r, g, b, a;  // 0..128 scale
    float u, v;
  };

  CTeleportGlow(const QVec3& position, float size, bool fadeByDistance, float maxDistance);
  ~CTeleportGlow();
  CTeleportGlow(const CTeleportGlow&) = delete;
  CTeleportGlow& operator=(const CTeleportGlow&) = delete;

  void Update(float dt);
  // Draws under the transform already set; the matrix is not used.
  void Render(const QMatrix* ignored, const QVec3& eye, bool onTop);
  // Switches the distance fade off for good, then renders with the eye at the origin.
  void RenderUnfaded(const QMatrix* ignored, bool onTop);

  // Scales every vertex's alpha by the distance: full up to 0.9 of the maximum
  // distance, nothing at it and beyond.
  void FadeByDistance(float distance);
  void BuildQuads();

  CFader& GetFader() { return m_Fader; }
  const SVertex& GetVertex(int i) const { return m_aVertices[i]; }
  bool FadesByDistance() const { return m_bFadeByDistance; }
  CTexture* GetTexture() const { return m_pTexture; }

 private:
  QVec3 m_vPosition;
  float m_fSize;
  float m_fMaxDistance;
  bool m_bFadeByDistance;
  CTexture* m_pTexture;
  float m_fPulseTime = 0.0f;
  float m_fPulsePeriod = kPeriod;
  CFader m_Fader{kFadeTime};
  SVertex m_aVertices[kVertices];
};
