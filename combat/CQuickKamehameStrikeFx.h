// CQuickKamehameStrikeFx: the fast attack. A small fireball swells in the first
// half of the charge and throws out seven orange rays in the second, then shoots
// along an orange-edged beam that always stops at the defender, leaving a fading
// fireball at the launch point. Timing, offsets, tint and helpers are the base's.
#pragma once
#include "combat/CKamehameStrikeFx.h"

class CQuickKamehameStrikeFx : public CKamehameStrikeFx {
 public:
  explicit CQuickKamehameStrikeFx(const QMatrix* viewProjection);
  ~CQuickKamehameStrikeFx() override = default;

  void Draw() override;
  void Start(bool direction) override;

  float GetGrowthProgress() const { return m_fGrowthProgress; }
  float GetMuzzleScale() const { return m_fMuzzleScale; }
  // The yellow-ray sprites' alpha: 0 at the start and end of the charge, 128 at its middle.
  int GetYellowRaysAlpha() const;

 protected:
  void UpdateCharge() override;
  void UpdateFlight() override;
  void UpdateImpact() override;
  void AnimateCharge() override;
  void AnimateImpact() override;
  void DrawCharge() override;
  void DrawFlight() override;
  void DrawImpact() override;
  void DrawMiss() override;

 private:
  // The two fireballs left at the launch point, scaled by the muzzle scale.
  void DrawMuzzle();

  float m_fGrowthPortion = 0.5f;
  float m_fGrowthProgress = 0;
  float m_fMuzzleScale = 0;
};
