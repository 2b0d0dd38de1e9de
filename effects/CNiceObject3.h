// CNiceObject3: billboard trees and bushes. Each sprite turns to face the camera
// and sways gently about the line of sight; all sprites of one object are drawn
// far to near in one triangle-list draw, cut where the texture's alpha is 0.
// A sector builds one from a dummy group ("loader" "NiceObject3"). Main thread only.
#pragma once
#include <vector>

#include "Common/Render/Primitives/PrimitiveVertex.h"
#include "scene/niceobjectbase.h"

class CTexture;

class CNiceObject3 : public CNiceObjectBase {
 public:
  struct SSprite {
    QVec3 position;
    float phase;          // 0 <= phase < 100 pi
    float rotationSpeed;  // sway speed in radians per second
    int width, height;    // full sizes in world units
    QVec4 colour;         // 0..128 scale
  };
  struct SDrawn {
    QVec4 corners[4];
    QVec4 colour;  // alpha = the fade alpha
    float distance;
  };

  // Room for `maxSprites`; fatal "Texture %s not found" without the texture.
  CNiceObject3(int maxSprites, const char* textureName);
  ~CNiceObject3() override;
  CNiceObject3(const CNiceObject3&) = delete;
  CNiceObject3& operator=(const CNiceObject3&) = delete;

  void SetFadeDistances(float visible, float fadeStart) {
    m_fVisibleDistance = visible;
    m_fFadeStart = fadeStart;
  }
  void SetViewConeCos(float c) { m_fViewConeCos = c; }
  // Ignored when full. Swaying sprites start at a random whole phase 0..312.
  void AddSprite(float x, float y, float z, int width, int height, float rotationSpeed, float r, float g, float b,
                 float a);
  // The largest distance from the position to a sprite plus its diagonal.
  void ComputeRadius();

  void Update(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection, float dt) override;
  void Draw() override;
  void SortSprites() override;
  void GetBoundingSphere(QVec3* centre, float* radius) override;

  // The shared sway table: entry i = sin(b) cos(b) pi / 8 with b = i pi / 5000.
  static float SwayAngle(int index);
  static bool HasSwayTable();
  // The sway angle of a phase (the table at (phase / 100) reduced into [0, pi)).
  static float SwayOfPhase(float phase);

  int GetSpriteCount() const { return static_cast<int>(m_Sprites.size()); }
  int GetMaxSprites() const { return m_iMaxSprites; }
  SSprite& GetSprite(int i) { return m_Sprites[static_cast<size_t>(i)]; }
  int GetDrawnCount() const { return m_iDrawn; }
  const SDrawn& GetDrawn(int i) const { return m_Drawn[static_cast<size_t>(i)]; }
  float GetFadeAlpha() const { return m_fFadeAlpha; }
  float GetRadius() const { return m_fRadius; }
  float GetVisibleDistance() const { return m_fVisibleDistance; }
  float GetFadeStart() const { return m_fFadeStart; }
  CTexture* GetTexture() const { return m_pTexture; }

 private:
  int m_iMaxSprites;
  CTexture* m_pTexture;
  float m_fVisibleDistance = 0, m_fFadeStart = 0;
  float m_fFadeAlpha = 128;
  QMatrix m_mViewProjection;
  float m_fRadius = 0;
  std::vector<SSprite> m_Sprites;
  std::vector<SDrawn> m_Drawn;
  int m_iDrawn = 0;
  std::vector<CPrimitiveVertex> m_Vertices;

  static std::vector<float>* s_pSwayTable;
  static int s_iInstances;
};
