// Space effects: CSpaceFx fills the space around the camera with faint glowing
// motes that live in a box centred on the camera, wrap around its faces as the
// camera moves, wobble slowly, fade with distance and are drawn as camera-facing
// quads with additive blending. CStarField is a CSpaceFx of stars drifting toward
// the viewer in front of a black screen and two counter-rotating background layers.
// The particles come from a factory, so one effect class serves both kinds.
// Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Common/Render/Primitives/PrimitiveVertex.h"
#include "Common/Debug/VarManager/CActivator.h"
#include "platform/d3d/PlatMath.h"

class CGPSprite;
class CTexture;

// A corner of a particle's quad: position (w 1, or the projected point), colour on
// the 0..127 scale and two further floats.
struct SSpaceCorner {
  QVec4 position;
  uint8_t r = 128, g = 128, b = 128, a = 128;
  float extra[2] = {0, 0};
};

class CSpaceParticle {
 public:
  static constexpr float kAmplitude = 20.0f;

  CSpaceParticle() = default;
  virtual ~CSpaceParticle() = default;
  CSpaceParticle(const CSpaceParticle&) = delete;
  CSpaceParticle& operator=(const CSpaceParticle&) = delete;

  // The corners around the current position, faded by the distance to the centre.
  virtual void BuildQuad(const QVec3& centre, const QVec3& right, const QVec3& up, float boxSize);
  // How far the particle drifts this frame: direction x dt x 5 x size-pulse phase.
  virtual QVec3 GetDisplacement(float dt, const QVec3& centre, const QVec3& right, const QVec3& up);
  // Advances the phases and recomputes the wobble.
  virtual void Animate(float dt);
  // Transforms the pair of corner records by the matrix and divides by w; false
  // (and not visible) when the first one's alpha is 0.
  virtual bool ProjectCorners(const QMatrix& matrix, SSpaceCorner pair[2]);
  virtual bool Project(const QMatrix& matrix);
  // Adds a rectangle between the projected corner records when visible.
  virtual void DrawSprite(CGPSprite* sprites);
  virtual void Reserved(int) {}
  virtual int GetSpriteCount() const { return 2; }
  virtual void SetDirection(const QVec3& direction) { m_vDirection = direction; }

  // One frame: drift, animate when ahead of the camera, wrap into the box around
  // the centre (z by a quarter of the box), then build the quad or hide it.
  void Update(float dt, const QVec3& centre, const QVec3& right, const QVec3& up, const QVec3& view, float boxSize);
  // Offset = position, wobble left as it is, the four phases given.
  void Place(const QVec3& position, const float phases[4]);

  QVec3 GetPosition() const { return m_vOffset + m_vWobble; }
  const QVec3& GetOffset() const { return m_vOffset; }
  const QVec3& GetWobble() const { return m_vWobble; }
  const QVec3& GetDirection() const { return m_vDirection; }
  float GetPhase(int i) const { return m_aPhases[i]; }
  bool IsVisible() const { return m_bVisible; }
  const SSpaceCorner& GetCorner(int i) const { return m_aCorners[i]; }
  const QVec4& GetFurtherCorner(int i) const { return m_aFurther[i]; }

 protected:
  QVec3 m_vOffset;
  QVec3 m_vWobble;
  QVec3 m_vDirection{1, 0, 0};
  float m_aPhases[4] = {0, 0, 0, 0};  // size pulse, x, y, z wobble
  float m_fAmplitude = kAmplitude;
  bool m_bVisible = false;
  SSpaceCorner m_aCorners[2];  // p + (up - right) h and p + (right - up) h
  QVec4 m_aFurther[2];         // p - (right + up) h and p + (right + up) h
};

class CStarParticle : public CSpaceParticle {
 public:
  void BuildQuad(const QVec3& centre, const QVec3& right, const QVec3& up, float boxSize) override;
  // speed x dt x (right x up): toward the viewer.
  QVec3 GetDisplacement(float dt, const QVec3& centre, const QVec3& right, const QVec3& up) override;
  void Animate(float dt) override;
  bool Project(const QMatrix& matrix) override;
  void SetDirection(const QVec3& direction) override;

  float GetSpeed() const { return m_fSpeed; }
  float GetRisingPhase() const { return m_fRising; }
  float GetFallingPhase() const { return m_fFalling; }

 private:
  SSpaceCorner m_aSecond[2];
  float m_fRising = 0, m_fFalling = 0;
  float m_fSpeed = 0;
};

class CSpaceParticleFactory {
 public:
  virtual ~CSpaceParticleFactory() = default;
  virtual CSpaceParticle* Create() { return new CSpaceParticle; }
};

class CStarParticleFactory : public CSpaceParticleFactory {
 public:
  CSpaceParticle* Create() override { return new CStarParticle; }
};

class CSpaceFx : public CActivator {
 public:
  static constexpr float kBoxSize = 400.0f;

  // `count` particles from the factory (which stays the caller's), scattered by
  // Reset((1, 0, 0)); fatal "Texture %s not found" without the texture. Active.
  CSpaceFx(CSpaceParticleFactory& factory, int count, const char* textureName);
  ~CSpaceFx() override;

  // With true, the sprite batch for the texture (sprites per particle x count).
  virtual void CreateBuffer(bool create);
  // Nothing while inactive. `view` is the camera's view direction.
  virtual void Update(float dt, const QVec3& centre, const QVec3& view);
  // Nothing while inactive or without particles.
  virtual void Render(const QMatrix* viewProjection);
  // Scatters the particles through a box around the origin with new phases, gives
  // them the direction and activates the effect.
  virtual void Reset(const QVec3& direction);

  int GetCount() const { return static_cast<int>(m_Particles.size()); }
  CSpaceParticle& GetParticle(int i) { return *m_Particles[static_cast<size_t>(i)]; }
  const std::vector<CPrimitiveVertex>& GetVertices() const { return m_Vertices; }
  const QVec3& GetRight() const { return m_vRight; }
  float GetBoxSize() const { return m_fBoxSize; }

 protected:
  std::vector<CSpaceParticle*> m_Particles;
  float m_fBoxSize = kBoxSize;
  std::vector<CPrimitiveVertex> m_Vertices;
  CGPSprite* m_pSprites = nullptr;
  CTexture* m_pTexture;
  // The billboard axis across the view; kept from the last frame while the view is
  // vertical and has none.
  QVec3 m_vRight{1, 0, 0};
};

class CStarField : public CSpaceFx {
 public:
  struct SLayer {
    float phase = 0;   // 0..1
    float speed = 0;   // turns per second
    bool mirrorV = false;
    bool mirrorU = false;
    void Advance(float dt);
  };
  static constexpr int kStars = 1200;
  static constexpr int kLayerLevel = 60;

  // 1200 stars of "magic2", the layers of "starfield_bg".
  CStarField();

  void Update(float dt, const QVec3& centre, const QVec3& view) override;
  // Black screen, both layers, then the stars; only while active.
  void Render(const QMatrix* viewProjection) override;
  // One layer: a square turned by its phase, stretched over the 2D screen.
  void DrawLayer(const SLayer& layer);

  const SLayer& GetLayer(int i) const { return m_aLayers[i]; }

 private:
  CTexture* m_pBackground;
  SLayer m_aLayers[2];
};
