// CStrongKamehameStrikeFx: the strong attack. A red ball grows over the whole
// charge while seven long red rays flare around it, then a red bolt of straight
// segments grows from the launch point to the defender with the ball riding its
// tip; on a miss the bolt grows on past the defender to twice the distance. The
// launch point stays where the charge left it; the landing point follows the
// defender. Timing, offsets, tint and sprite drawing are the base's.
#pragma once
#include "combat/CKamehameStrikeFx.h"

class CStrongKamehameStrikeFx : public CKamehameStrikeFx {
 public:
  enum { MAX_SEGMENTS = 15, HIT_SEGMENTS = 7 };

  explicit CStrongKamehameStrikeFx(const QMatrix* viewProjection);
  ~CStrongKamehameStrikeFx() override = default;

  void Draw() override;
  void Start(bool direction) override;

  // Moves the tip to the fraction f of the bolt (f of 1 and more: its end).
  void SetBoltProgress(float f);
  // The bolt up to the tip, red outer and white inner beams; `fading` lowers
  // their alpha with the phase.
  void DrawBolt(CTexture* texture, bool fading);

  int GetSegmentCount() const { return m_iSegmentCount; }
  int GetCurrentSegment() const { return m_iCurrentSegment; }
  float GetSegmentFraction() const { return m_fSegmentFraction; }
  const QVec3& GetBoltVertex(int i) const { return m_avVertices[i]; }
  const QVec3& GetTip() const { return m_vTip; }
  float GetMuzzleScale() const { return m_fMuzzleScale; }

 protected:
  void UpdateCharge() override;
  void UpdateFlight() override;
  void UpdateImpact() override;
  void AnimateCharge() override;
  void AnimateFlight() override;
  void AnimateImpact() override;
  void AnimateMiss() override;
  void DrawCharge() override;
  void DrawFlight() override;
  void DrawImpact() override;
  void DrawMiss() override;
  void DrawBeam(CTexture* texture, float width, const QVec3& from, const QVec3& to, bool additive, int r, int g, int b,
                int a) override;

 private:
  // The glow and three red balls at the launch point, their alphas times `alphaFactor`.
  void DrawMuzzle(float alphaFactor, bool fading);

  float m_fGrowthPortion = 0.5f;
  float m_fMuzzleScale = 0;
  int m_iSegmentCount = MAX_SEGMENTS;
  int m_iCurrentSegment = 0;
  float m_fSegmentFraction = 0;
  float m_fSegmentStep = 1.0f / static_cast<float>(MAX_SEGMENTS);
  QVec3 m_avVertices[MAX_SEGMENTS + 1];
  QVec3 m_vTip;
};
