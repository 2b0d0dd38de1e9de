// CNiceObjectGrass: upright grass sprites rooted on the ground, turned only about
// the vertical axis, whose tops swing sideways, each taking its picture from a cell
// of a sprite sheet. All sprites of one object are drawn far to near in one
// triangle-list draw, cut where the texture's alpha is 32 or less. A sector builds
// one from a dummy group ("loader" "NiceObjectGrass"). Main thread only.
#pragma once
#include <vector>

#include "Common/Render/Primitives/PrimitiveVertex.h"
#include "effects/DecorationSupport.h"
#include "scene/niceobjectbase.h"

class CTexture;

class CNiceObjectGrass : public CNiceObjectBase {
 public:
  static constexpr int SINE_ENTRIES = 628;

  struct SSprite {
    QVec4 colour;    // 0..128 scale
    QVec3 position;  // the root (bottom centre)
    float swing;     // sideways amplitude in level metres
    int swingStep;   // index into the sine table, 0..627
    float width, height;
    int cell;  // already reduced modulo the cell count
  };
  struct SDrawn {
    QVec4 corners[4];
    QVec4 colour;
    float distance;
    int cell;
  };

  // Room for `maxSprites`; fatal "Texture %s not found" without the texture.
  CNiceObjectGrass(int maxSprites, const char* textureName);
  ~CNiceObjectGrass() override;
  CNiceObjectGrass(const CNiceObjectGrass&) = delete;
  CNiceObjectGrass& operator=(const CNiceObjectGrass&) = delete;

  void SetFadeDistances(float visible, float fadeStart) {
    m_fVisibleDistance = visible;
    m_fFadeStart = fadeStart;
  }
  // Row-major cells; set before sprites are added.
  void SetSpriteSheet(int columns, int rows) { m_Cells = RowMajorSheet(columns, rows); }
  // Ignored when full; the swing step starts at a random 0..626.
  void AddSprite(float x, float y, float z, int width, int height, int spriteNumber, float swing, float r, float g,
                 float b, float a);
  void ComputeRadius();

  void Update(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection, float dt) override;
  void Draw() override;
  void SortSprites() override;
  void GetBoundingSphere(QVec3* centre, float* radius) override;

  // The shared table: entry i = sin(i / 100).
  static float Sine(int index);
  static bool HasSineTable();

  int GetSpriteCount() const { return static_cast<int>(m_Sprites.size()); }
  SSprite& GetSprite(int i) { return m_Sprites[static_cast<size_t>(i)]; }
  int GetCellCount() const { return static_cast<int>(m_Cells.size()); }
  const SSheetCell& GetCell(int i) const { return m_Cells[static_cast<size_t>(i)]; }
  int GetDrawnCount() const { return m_iDrawn; }
  const SDrawn& GetDrawn(int i) const { return m_Drawn[static_cast<size_t>(i)]; }
  float GetFadeAlpha() const { return m_fFadeAlpha; }
  float GetRadius() const { return m_fRadius; }
  float GetVisibleDistance() const { return m_fVisibleDistance; }
  float GetFadeStart() const { return m_fFadeStart; }

 private:
  int m_iMaxSprites;
  CTexture* m_pTexture;
  float m_fVisibleDistance = 0, m_fFadeStart = 0;
  float m_fFadeAlpha = 128;
  QMatrix m_mViewProjection;
  float m_fRadius = 0;
  std::vector<SSheetCell> m_Cells;
  std::vector<SSprite> m_Sprites;
  std::vector<SDrawn> m_Drawn;
  int m_iDrawn = 0;
  std::vector<CPrimitiveVertex> m_Vertices;

  static std::vector<float>* s_pSineTable;
  static int s_iInstances;
};
