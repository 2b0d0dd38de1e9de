// CStaticQuadTexture: fixed, world-oriented textured quads (signs, water sheets,
// ground patches) whose picture comes from a sprite-sheet cell and may repeat
// across the quad. Each triangle is clipped against the current camera's frustum
// on the processor and drawn as a small fan. A sector builds one from a dummy group
// ("loader" "StaticQuad"). Main thread only.
#pragma once
#include <vector>

#include "effects/DecorationSupport.h"
#include "scene/niceobjectbase.h"

class CTexture;

class CStaticQuadTexture : public CNiceObjectBase {
 public:
  struct SQuad {
    QVec4 colour;        // 0..128 scale
    QVec3 position;
    QVec3 corners[4];    // world coordinates
    int halfWidth, halfHeight;
    int spriteNumber;    // reduced modulo the cell count
    float repeatU, repeatV;
  };
  struct SDrawn {
    QVec4 corners[4];
    QVec4 colour;
    int spriteNumber;
    float repeatU, repeatV;
  };

  // Room for `maxQuads`; fatal "Texture %s not found" without the texture.
  CStaticQuadTexture(int maxQuads, const char* textureName);

  void SetFadeDistances(float visible, float fadeStart) {
    m_fVisibleDistance = visible;
    m_fFadeStart = fadeStart;
  }
  // Row-major cells like the grass sheet; set before quads are added.
  void SetSpriteSheet(int columns, int rows) { m_Cells = RowMajorSheet(columns, rows); }
  // Ignored when full. The quad stands on (x, y, z) in the orientation's x-z plane,
  // (width div 2) / 2 to each side and (height div 2) high.
  void AddQuad(float x, float y, float z, int width, int height, const QMatrix& orientation, int spriteNumber,
               float r, float g, float b, float a, float repeatU, float repeatV);
  void ComputeRadius();

  void Update(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection, float dt) override;
  // Clips against the current camera and draws with its view-projection.
  void Draw() override;
  // Lowest first corner first (heights less than one unit apart compare equal).
  void SortSprites() override;
  void GetBoundingSphere(QVec3* centre, float* radius) override;

  // The texture corners t0..t3 of a drawn quad.
  void GetTexCoords(const SDrawn& quad, QVec2 out[4]) const;

  int GetQuadCount() const { return static_cast<int>(m_Quads.size()); }
  const SQuad& GetQuad(int i) const { return m_Quads[static_cast<size_t>(i)]; }
  int GetDrawnCount() const { return m_iDrawn; }
  const SDrawn& GetDrawn(int i) const { return m_Drawn[static_cast<size_t>(i)]; }
  float GetFadeAlpha() const { return m_fFadeAlpha; }
  float GetRadius() const { return m_fRadius; }
  int GetCellCount() const { return static_cast<int>(m_Cells.size()); }
  // Fans drawn by the last Draw.
  int GetFanCount() const { return m_iFans; }

 private:
  CTexture* m_pTexture;
  int m_iMaxQuads;
  std::vector<SSheetCell> m_Cells;
  float m_fVisibleDistance = 0, m_fFadeStart = 0;
  float m_fFadeAlpha = 128;
  float m_fRadius = 0;
  std::vector<SQuad> m_Quads;
  std::vector<SDrawn> m_Drawn;
  int m_iDrawn = 0;
  int m_iFans = 0;
};
