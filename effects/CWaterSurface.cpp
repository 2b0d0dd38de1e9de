/*
 * Draws a level water plane as one grid of 8 by 8 vertices that follows the camera, laid down
 * three times with the texture sliding in three directions. Update keeps the frame time and
 * records the colours that later surfaces start with; Render builds the grid on first use, moves
 * the clock and draws. The grid, the clock and the inherited colours are shared by all surfaces,
 * so changing one of them through one surface affects the others.
 */
#include "effects/CWaterSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/PrimitiveStates.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "effects/EffectSupport.h"
#include "game/CFrameTime.h"
#include "platform/d3d/PlatDrawState.h"
#include "platform/d3d/VertexFormat.h"
#include "platform/win/PlatRand.h"
#include "scene/qwcamera.h"

namespace {
const char kWaterSurfaceFile[] = ".\\effects\\CWaterSurface";
constexpr float kWaterSurfaceTwoPi = 6.2831855f;
constexpr float kCell = 800.0f;
// Seven cells of 800 units. With 80 repeats across, one texture tile covers 70 units.
constexpr float kAcross = 5600.0f;
constexpr float kRepeats = 80.0f;  // texture repeats across the grid

CPrimitiveVertex g_aGrid[CWaterSurface::kVertices];
uint32_t g_aIndices[CWaterSurface::kIndices];
bool g_bGridBuilt = false;
float g_fClock = 0;
float g_aLastColors[3][3] = {{13.5f, 34.5f, 88.5f}, {13.5f, 34.5f, 88.5f}, {50.5f, 63.0f, 101.0f}};

uint32_t Argb(int a, int r, int g, int b) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
         static_cast<uint32_t>(b);
}
}  // namespace

CWaterSurface::CWaterSurface() : m_pTexture(FindEffectTexture("water", kWaterSurfaceFile, __LINE__)) {
  std::memcpy(m_aColors, g_aLastColors, sizeof m_aColors);
}

void CWaterSurface::SetColor(int i, float r, float g, float b) {
  m_aColors[i][0] = r;
  m_aColors[i][1] = g;
  m_aColors[i][2] = b;
}

const CPrimitiveVertex* CWaterSurface::GetGridVertices() { return g_aGrid; }
const uint32_t* CWaterSurface::GetGridIndices() { return g_aIndices; }
bool CWaterSurface::IsGridBuilt() { return g_bGridBuilt; }
float CWaterSurface::GetClock() { return g_fClock; }
void CWaterSurface::SetClock(float seconds) { g_fClock = seconds; }
void CWaterSurface::SetInheritedColors(const float colors[3][3]) {
  // The parameter is really a pointer, so the size comes from the destination; the caller must
  // supply three rows of three.
  std::memcpy(g_aLastColors, colors, sizeof g_aLastColors);
}

void CWaterSurface::BuildGrid() {
  for (int i = 0; i < kSide; ++i)
    for (int j = 0; j < kSide; ++j) {
      const float x = (i - 3.5f) * kCell, y = (j - 3.5f) * kCell;
      // Distance from the grid centre in units of 2000. The four innermost vertices, 400 off on
      // both axes, get r = 0.28 and alpha 183. From 1000 units outward the colour stays the same
      // and alpha sinks from 127 to 64 at 2000.
      const float r = std::sqrt(x * x + y * y) / 2000;
      uint32_t color;
      if (r < 0.5f) {
        // Deep blue under the camera, lighter and more transparent outward.
        const float t = 2 * r;
        color = Argb(static_cast<int>(255 - 127 * t), static_cast<int>(2 * (13.5f + 37 * t)),
                     static_cast<int>(2 * (34.5f + 28.5f * t)), static_cast<int>(2 * (88.5f + 12.5f * t)));
      } else {
        const float t = std::clamp(2 * r - 1, 0.0f, 1.0f);
        color = Argb(static_cast<int>(64 + 63 * (1 - t)), 101, 126, 202);
      }
      g_aGrid[kSide * i + j] = CPrimitiveVertex(i / 7.0f, j / 7.0f, x, y, 0, color);
    }
  int n = 0;
  for (int i = 0; i < kSide - 1; ++i)
    for (int j = 0; j < kSide - 1; ++j) {
      const uint32_t k = static_cast<uint32_t>(kSide * i + j);
      // Two triangles of the same winding that share the diagonal from k to k + 9. The steps of 8
      // and 9 rely on kSide being 8.
      const uint32_t cell[6] = {k, k + 1, k + 9, k + 8, k, k + 9};
      for (uint32_t index : cell)
        g_aIndices[n++] = index;
    }
  g_bGridBuilt = true;
}

void CWaterSurface::Update(const CFrameTime* frameTime, CQWCamera*) {
  const float dt = frameTime ? frameTime->dt : 0;
  m_fFrameDt = dt;
  // The surface updated last decides which colours a new one starts with.
  std::memcpy(g_aLastColors, m_aColors, sizeof g_aLastColors);
  static const QVec2 kDrift[3] = {{0.214f, 0.314f}, {0.121f, -0.342f}, {-0.232f, 0.321f}};
  for (int k = 0; k < 3; ++k) {
    const float f = 2 * static_cast<float>(Plat_Rand()) / 32767 + 0.5f;
    m_aWaveOffsets[k] += kDrift[k] * (dt * m_fWaveSpeed * f);
  }
  m_fScroll -= m_fScrollRate / 100 * dt * 0.1f;
}

void CWaterSurface::Render(CQWCamera* camera, int, bool destAlpha) {
  if (!g_bGridBuilt)
    BuildGrid();
  CPlatDevice* device = g_Engine.pDevice;
  SetColorWriteMask(true, true, true, true);
  SetStage0Texture(m_pTexture);
  device->SetSamplerState(0, PLAT_SAMP_MAGFILTER, PLAT_TEXF_LINEAR);
  device->SetSamplerState(0, PLAT_SAMP_MIPFILTER, PLAT_TEXF_LINEAR);
  SetStage0Addressing(true);
  SetBatchStages();
  SetZBufferState(true, false);
  if (destAlpha)
    SetBlendDestAlpha();
  else
    SetBlendFactor(GetBlendLevel());

  CVertexShader* shader = g_pVertexShaderManager->GetShader("WaterFS.vsh");
  shader->Select();
  device->SetFVF(FVF_XYZ | FVF_DIFFUSE | FVF_TEX1);

  const QVec3& eye = camera->GetPosition();
  QMatrix move, transform;
  // Centres the grid on the eye at the water level, so a plane of limited size surrounds the
  // camera wherever it goes. The move has to come before the view-projection in the product.
  MatrixTranslation(&move, eye.x, eye.y, m_fLevel);
  transform = move * camera->GetViewProjection();
  SetTransformMatrix(&transform);

  // Uses the dt kept by the last Update; a dt of zero leaves the water still.
  if (m_fFrameDt > 0)
    g_fClock += m_fFrameDt;
  for (int p = 0; p < 3; ++p) {
    const float a = p * kWaterSurfaceTwoPi / 3;
    // Two rows of texture scale and one of offset. The eye term makes up for the grid moving with
    // the camera: 70 units of travel add one repeat, so the pattern stays put in the world. The
    // clock term slides the passes towards 0, 120 and 240 degrees at 0.4 repeats, or 28 units, per
    // second.
    const float constants[12] = {
        kRepeats, 0, 0, 0,  //
        0, kRepeats, 0, 0,  //
        kRepeats * eye.x / kAcross + kRepeats * std::cos(a) * g_fClock / 200,
        kRepeats * eye.y / kAcross + kRepeats * std::sin(a) * g_fClock / 200, 0, 0};
    device->SetVertexShaderConstantF(16, constants, 3);
    device->DrawIndexedPrimitiveUP(PLAT_PT_TRIANGLELIST, 0, kVertices, kIndices / 3, g_aIndices, PLAT_FMT_INDEX32,
                                   g_aGrid, sizeof(CPrimitiveVertex));
  }
  SetStage0Texture(nullptr);
  g_pVertexShaderManager->ReleaseShader(shader);
}
