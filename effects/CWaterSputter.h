// CWaterSputter: flat spray patches (jets) lying on the water, pointing away from a
// centre, each playing a sprite-sheet animation (a cell every 1/7 s) and able to
// fade in and out on request. All jets are one list batch and one draw. A sector
// builds one from a dummy group ("loader" "WaterSputter"); the river builds its own.
// Main thread only.
#pragma once
#include <memory>
#include <vector>

#include "effects/DecorationSupport.h"
#include "scene/niceobjectbase.h"

class CGPTri3D;
class CTexture;

class CWaterSputter : public CNiceObjectBase {
 public:
  struct SJet {
    QVec3 point;
    QVec3 corners[4];
    int frame;
    float width, length;
    float fadeTime;   // seconds for a full fade
    float intensity;  // 0..1
    int fadeDirection;
  };
  struct SDrawn {
    QVec3 corners[4];
    int frame;
    QVec4 colour;
  };

  // Fatal "Texture %s not found" without the texture.
  CWaterSputter(float x, float y, float z, const char* textureName, int maxJets);
  ~CWaterSputter() override;
  CWaterSputter(const CWaterSputter&) = delete;
  CWaterSputter& operator=(const CWaterSputter&) = delete;

  void SetFadeDistances(float visible, float fadeStart) {
    m_fVisibleDistance = visible;
    m_fFadeStart = fadeStart;
  }
  // Column-major cells (cell = column x rows + row).
  void SetSpriteSheet(int columns, int rows) { m_Cells = ColumnMajorSheet(columns, rows); }
  // The new jet's index; -1 (nothing added) once the maximum is reached.
  int AddJet(float x, float y, float z, float width, float length);
  void ComputeRadius();
  // Fade direction +1 or -1; an index not below the jet count is ignored.
  void FadeInJet(int index);
  void FadeOutJet(int index);

  void Update(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection, float dt) override;
  void Draw() override;
  void SortSprites() override {}
  void GetBoundingSphere(QVec3* centre, float* radius) override;

  int GetJetCount() const { return static_cast<int>(m_Jets.size()); }
  SJet& GetJet(int i) { return m_Jets[static_cast<size_t>(i)]; }
  int GetDrawnCount() const { return m_iDrawn; }
  const SDrawn& GetDrawn(int i) const { return m_Drawn[static_cast<size_t>(i)]; }
  int GetCellCount() const { return static_cast<int>(m_Cells.size()); }
  const SSheetCell& GetCell(int i) const { return m_Cells[static_cast<size_t>(i)]; }
  float GetRadius() const { return m_fRadius; }
  float GetFadeAlpha() const { return m_fFadeAlpha; }

 private:
  QVec3 m_vCentre;
  CTexture* m_pTexture;
  int m_iMaxJets;
  std::unique_ptr<CGPTri3D> m_pBatch;
  std::vector<SJet> m_Jets;
  std::vector<SDrawn> m_Drawn;
  int m_iDrawn = 0;
  std::vector<SSheetCell> m_Cells;
  float m_fFrameTimer = 0;
  float m_fRadius = 0;
  float m_fVisibleDistance = 0, m_fFadeStart = 0;
  float m_fFadeAlpha = 128;
  QMatrix m_mViewProjection;
};
