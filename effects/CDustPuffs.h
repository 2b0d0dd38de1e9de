// CDustPuffs: the short brown dust clouds Luna kicks up in the world, one at her
// feet per footstep and on take-off and landing. A puff rises a little, swells
// and fades within 0.9 s; at most ten live at a time. Each puff is an upright
// square that faces the eye horizontally and keeps the texture that was current
// when it was spawned ("pyl", or "pyl3" on surface 2). Drawn as textured,
// alpha-blended quads with the depth test on and depth writes off. Main thread only.
#pragma once
#include <cstdint>
#include <list>

#include "platform/d3d/PlatMath.h"

class CTexRes;
class CTexture;

class CDustPuffs {
 public:
  static constexpr int kMaxPuffs = 10;
  static constexpr float kDuration = 0.9f;

  struct SVertex {
    float x, y, z, w;
    uint8_t r, g, b, a;  // engine scale 0..128
    float u, v;
  };
  struct SPuff {
    QVec3 position;
    float time = 0;
    float duration = kDuration;
    SVertex corners[4];
    CTexture* texture = nullptr;
  };

  // Looks up "pyl", "pyl", "pyl3", "pyl" in the texture group; fatal
  // "Failed to load texture %s" for a missing one.
  CDustPuffs();
  CDustPuffs(const CDustPuffs&) = delete;
  CDustPuffs& operator=(const CDustPuffs&) = delete;
  ~CDustPuffs();

  // The texture of puffs spawned from now on; an index outside 0..3 is ignored.
  void SelectTexture(int index);
  // Appends a puff at the foot point, nothing while ten exist.
  void Spawn(const QVec3& position);
  // Deletes the puffs whose time has reached their duration, then advances the rest.
  void Update(float dt, const QVec3& eye);
  // Draws the puffs under the view-projection matrix.
  void ToggleFrame(const QMatrix& viewProjection);

  int GetCount() const { return static_cast<int>(m_Puffs.size()); }
  const SPuff& GetPuff(int i) const;
  CTexture* GetSlotTexture(int i) const;
  CTexture* GetCurrentTexture() const;

  // One advance of a puff (exposed for the tests).
  static void Advance(SPuff& puff, float dt, const QVec3& eye);

 private:
  std::list<SPuff> m_Puffs;
  CTexRes* m_apSlots[4] = {};
  CTexRes* m_pCurrent = nullptr;
};
