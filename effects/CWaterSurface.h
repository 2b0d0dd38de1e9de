// CWaterSurface: an endless water plane at a fixed height, a grid of 8 x 8 vertices
// 5600 units across that travels with the camera, textured with "water" in three
// passes whose texture coordinates scroll in three directions 120 degrees apart,
// through "WaterFS.vsh". The grid is shared by every surface and built by the
// first draw; so is the water clock, which every draw moves on by its surface's
// frame time. The owner calls Update once per frame, then Render. Main thread only.
#pragma once
#include <cstdint>

#include "Common/Render/Primitives/PrimitiveVertex.h"
#include "platform/d3d/PlatMath.h"

class CQWCamera;
class CTexture;
struct CFrameTime;

class CWaterSurface {
 public:
  static constexpr int kSide = 8;
  static constexpr int kVertices = kSide * kSide;
  static constexpr int kIndices = 294;
  static constexpr float kDefaultLevel = -136.43f;

  // Fatal "Texture water not found" without the texture. The colours are those the
  // last updated surface had.
  CWaterSurface();

  void SetLevel(float level) { m_fLevel = level; }
  void SetWaveSpeed(float speed) { m_fWaveSpeed = speed; }
  void SetColor0(float r, float g, float b) { SetColor(0, r, g, b); }
  void SetColor1(float r, float g, float b) { SetColor(1, r, g, b); }
  void SetColor2(float r, float g, float b) { SetColor(2, r, g, b); }
  void SetFlag(bool flag) { m_bFlag = flag; }
  void SetFactor(float factor) { m_fFactor = factor; }
  void SetVector(float x, float y, float z) { m_vVector = QVec3(x, y, z); }

  // Keeps the frame time for the next draw, hands this surface's colours to
  // surfaces made later and moves the wave offsets on.
  void Update(const CFrameTime* frameTime, CQWCamera* camera);
  // Three passes under the camera's view-projection; `destAlpha` blends by the
  // destination alpha instead of the constant blend factor.
  void Render(CQWCamera* camera, int unused, bool destAlpha);

  float GetLevel() const { return m_fLevel; }
  float GetBlendStrength() const { return m_fBlendStrength; }
  float GetWaveSpeed() const { return m_fWaveSpeed; }
  const float* GetColor(int i) const { return m_aColors[i]; }
  const QVec2& GetWaveOffset(int i) const { return m_aWaveOffsets[i]; }
  float GetScroll() const { return m_fScroll; }
  // The blend-factor level of a draw without destination alpha (0..128).
  int GetBlendLevel() const { return static_cast<int>(m_fBlendStrength / 100 * 128); }

  // The shared grid (built by the first Render) and the shared clock.
  static const CPrimitiveVertex* GetGridVertices();
  static const uint32_t* GetGridIndices();
  static bool IsGridBuilt();
  static float GetClock();
  static void SetClock(float seconds);
  // The colours that surfaces made from now on start with (tests set them back).
  static void SetInheritedColors(const float colors[3][3]);

 private:
  void SetColor(int i, float r, float g, float b);
  static void BuildGrid();

  CTexture* m_pTexture;
  float m_fLevel = kDefaultLevel;
  float m_fBlendStrength = 30.0f;
  float m_fWaveSpeed = 30.0f;
  QVec2 m_aWaveOffsets[3] = {{0.3324f, 0.4634f}, {0.9523f, 0.9235f}, {0.5935f, 0.375f}};
  float m_fScroll = 0;
  float m_fScrollRate = 15.0f;
  float m_aColors[3][3];
  bool m_bFlag = true;
  float m_fFactor = 1.3f;
  QVec3 m_vVector{5104, 1271, 0};
  float m_fFrameDt = 0;
};
