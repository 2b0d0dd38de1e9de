// CSpriteSheetQuad: a flip-book on one rectangle in 3D. The texture is a sheet of
// equal cells (columns x rows, read left to right, top to bottom); a run shows the
// cells one after the other at a fixed frame rate, once, then stops. Combat buffs
// and the lab-cleaning game use it for short animated flashes. The texture and the
// camera belong to the caller. Main thread only.
#pragma once
#include <cstdint>

#include "platform/d3d/PlatMath.h"

class CTexture;
class CQWCamera;

class CSpriteSheetQuad {
 public:
  static constexpr float DEFAULT_FRAME_RATE = 30.0f;

  CSpriteSheetQuad() = default;
  ~CSpriteSheetQuad() = default;

  // A frame count below 0 means every cell. 30 frames a second, not playing, at
  // the origin with size 0, alpha 128, in the x-z plane.
  void Init(CTexture* texture, CQWCamera* camera, int columns, int rows, int frameCount);
  // Starts a run when none is going or when `restart` is set. A sheet without
  // frames never plays.
  void Play(bool restart);
  bool IsPlaying() const { return m_bPlaying; }
  void SetPosition(const QVec3& centre) { m_vCentre = centre; }
  const QVec3& GetPosition() const { return m_vCentre; }
  void SetSize(float width, float height) {
    m_fWidth = width;
    m_fHeight = height;
  }
  void SetFrameRate(float fps);
  // 0 the x-y plane, 1 the y-z plane, 2 the x-z plane.
  void SetPlane(int plane) { m_iPlane = plane; }
  // 0..128 (128 opaque); more draws as 128.
  void SetAlpha(uint8_t alpha) { m_byAlpha = alpha; }
  uint8_t GetAlpha() const { return m_byAlpha; }
  float GetFramePosition() const { return m_fFramePosition; }
  int GetFrameCount() const { return m_iFrameCount; }
  int GetCurrentFrame() const { return m_iFrame; }
  float GetCycleDuration() const { return m_fCycle; }
  const QVec3& GetCorner(int i) const { return m_avCorners[i]; }

  void Update(float dt);
  // Additive: the colour added where the destination alpha allows, depth test off;
  // otherwise alpha blended with the depth test on. Depth is never written.
  void Render(bool additive);

 private:
  void BuildCorners();

  CTexture* m_pTexture = nullptr;
  CQWCamera* m_pCamera = nullptr;
  int m_iFrameCount = 0;
  int m_iColumns = 1;
  int m_iRows = 1;
  float m_fFrameRate = DEFAULT_FRAME_RATE;
  float m_fCycle = 0;
  QVec3 m_vCentre{0, 0, 0};
  float m_fTime = 0;
  bool m_bPlaying = false;
  float m_fFramePosition = 0;
  int m_iFrame = 0;
  QVec3 m_avCorners[4];
  float m_fWidth = 0;
  float m_fHeight = 0;
  uint8_t m_byAlpha = 128;
  int m_iPlane = 2;
};
