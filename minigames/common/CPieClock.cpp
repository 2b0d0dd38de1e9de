// The pie countdown clock and its number display.
#include "minigames/common/CPieClock.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/PrimitiveStates.h"
#include "Common/Render/Primitives/PrimitiveVertex.h"
#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/Ostrel.h"
#include "effects/EffectSupport.h"
#include "game/CUVGrid.h"
#include "platform/d3d/PlatDrawState.h"

namespace {

// Per-digit nudges of the atlas window, in 1/256 of the texture.
const int kDigitNudge[10][2] = {{-2, -3}, {-4, -3}, {2, -3}, {-2, -1}, {0, -1},
                                {2, -1},  {-2, 1},  {0, 1},  {2, 1},   {-2, 3}};

// A channel on the 0..128 scale as the device byte: clamped to 127 and doubled.
uint32_t DeviceByte(int c) { return static_cast<uint32_t>(std::clamp(c, 0, 127) * 2); }

}  // namespace

// The number display ----------------------------------------------------------

bool CPieClock::CDigits::Load() {
  m_bLoaded = false;
  m_pTexture = FindEffectTextureOrNull("gui-num");
  m_bLoaded = m_pTexture != nullptr;
  return m_bLoaded;
}

void CPieClock::CDigits::SetPosition(float x, float y, float callerUnit) {
  // Converts through the common offset unit: x = 10 in units of 1/128 becomes 20 in units of
  // 1/256.
  m_fCenterX = x * callerUnit / m_fUnit;
  m_fCenterY = y * callerUnit / m_fUnit;
}

void CPieClock::CDigits::GetDigitRect(float x, float y, float s, CScreenRect* rect, bool leftEdge) const {
  CScreenRect r;
  r.m_fAnchorX = leftEdge ? 0.0f : 1.0f;
  // For the right-edge form, x = 657 puts the cell's centre on the edge and smaller values move it
  // left. With x = 600 and s = 35 the cell starts 74.5 units left of the edge.
  r.m_fOffsetX = ((leftEdge ? x : x - 657) - s / 2) * m_fUnit;
  r.m_fOffsetY = (y - s / 2) * m_fUnit;
  r.m_fWidth = s * m_fUnit;
  r.m_fHeight = s * m_fUnit;
  *rect = r;
}

void CPieClock::CDigits::GetDigitPairRects(float x, float y, float s, CScreenRect* tens, CScreenRect* units,
                                           int tensDigit, int unitsDigit, bool leftEdge) const {
  // The centres end up s / 2 + 2g apart, so the square cells overlap. At s = 35 that is 26.25
  // units, or 21.875 when either digit is a one.
  const float g = (tensDigit == 1 || unitsDigit == 1) ? s / 16 : s / 8;
  // Cell centres from the left edges x - 0.75 s - g and x - 0.25 s + g.
  GetDigitRect(x - 0.25f * s - g, y, s, tens, leftEdge);
  GetDigitRect(x + 0.25f * s + g, y, s, units, leftEdge);
}

void CPieClock::CDigits::GetDigitWindow(int digit, float window[4]) {
  const CUVGrid grid(3, 4);
  const uint32_t cell = static_cast<uint32_t>(digit);
  // The digit indexes the nudge table unchecked, so it must be 0..9; DrawDigit tests that before
  // calling. For digit 5 the window moves 2/256 right and 1/256 up.
  window[0] = grid.GetCellU(cell) + static_cast<float>(kDigitNudge[digit][0]) / 256;
  window[1] = grid.GetCellV(cell) + static_cast<float>(kDigitNudge[digit][1]) / 256;
  window[2] = grid.GetCellWidth();
  window[3] = grid.GetCellHeight();
}

void CPieClock::CDigits::DrawDigit(CTexture* texture, const CScreenRect& rect, int digit, int alpha) {
  if (!texture || digit < 0 || digit > 9)
    return;
  float w[4];
  GetDigitWindow(digit, w);
  // The flag is global drawing state, cleared for this one rectangle. It is left true afterwards,
  // whatever it was before.
  SetQuad2DFlag(false);
  DrawScreenRect(texture, rect, 128, 128, 128, alpha, w[0], w[1], w[2], w[3], true, true);
  SetQuad2DFlag(true);
}

void CPieClock::CDigits::Render() {
  const float s = m_fSize;
  // Negative numbers also come this way and draw nothing, because DrawDigit refuses them.
  if (m_iNumber < 10) {
    CScreenRect cell;
    GetDigitRect(m_fCenterX, m_fCenterY, s, &cell, true);
    DrawDigit(m_pTexture, cell, m_iNumber, 128);
    return;
  }
  const int tens = m_iNumber / 10, units = m_iNumber % 10;
  CScreenRect tensRect, unitsRect;
  GetDigitPairRects(m_fCenterX, m_fCenterY, s, &tensRect, &unitsRect, tens, units, true);
  DrawDigit(m_pTexture, tensRect, tens, 128);
  DrawDigit(m_pTexture, unitsRect, units, 128);
}

// The clock -------------------------------------------------------------------

bool CPieClock::Load(const char* faceTexture, const char* pieTexture) {
  m_bLoaded = true;
  m_pFaceTexture = FindEffectTextureOrNull(faceTexture ? faceTexture : "clock");
  m_pPieTexture = FindEffectTextureOrNull(pieTexture ? pieTexture : "clock_pizza");
  // Called on its own line so that a missing face or pie texture cannot short-circuit the digits'
  // lookup.
  const bool digits = m_Digits.Load();
  // Places the digits even if SetPosition is never called: with the face at (0, 0) they are
  // centred on (65, 71).
  m_Digits.SetPosition(m_fFaceX + 65, m_fFaceY + 71, m_fUnit);
  m_bLoaded = digits && m_pFaceTexture && m_pPieTexture;
  return m_bLoaded;
}

void CPieClock::Unload() {
  m_Digits.Unload();
  m_bLoaded = false;
}

void CPieClock::SetPosition(float x, float y, float callerUnit) {
  m_fFaceX = m_fPieX = x * callerUnit / m_fUnit;
  m_fFaceY = m_fPieY = y * callerUnit / m_fUnit;
  m_Digits.SetPosition(m_fFaceX + 65, m_fFaceY + 71, m_fUnit);
}

void CPieClock::SetScale(float factor) {
  // Scaling starts from the base sizes, so repeated calls do not build up: a factor of 2 gives a
  // face 254 wide however often it is set. The digits keep their own size and offset.
  m_fFaceWidth = m_fBaseFaceWidth * factor;
  m_fFaceHeight = m_fBaseFaceHeight * factor;
  m_fPieWidth = m_fBasePieWidth * factor;
  m_fPieHeight = m_fBasePieHeight * factor;
}

void CPieClock::SetTimeScale(float divisor) {
  if (divisor != 0)
    m_fTimeScale = divisor;
}

void CPieClock::Start(float total) {
  // The elapsed fraction divides by the total.
  if (!(total > 0))
    return;
  m_fTotalTime = m_fTimeLeft = total;
  // A pause is left in force: a clock started while paused waits for Resume. The fraction and tint
  // keep their old values until the first Update that counts.
  m_bRunning = true;
  m_Digits.SetNumber(static_cast<int>(total));
}

void CPieClock::Reset() {
  // Resetting also stops the clock; counting again takes a new Start.
  m_bRunning = false;
  m_fTimeLeft = m_fTotalTime;
  m_fElapsedFraction = 0;
  m_Digits.SetNumber(static_cast<int>(m_fTotalTime));
}

void CPieClock::Update(float dt) {
  if (!m_bRunning || m_bPaused)
    return;
  m_Digits.Update(dt);
  // With a time scale of 2, a frame of 0.5 real seconds takes 0.25 off the clock.
  m_fTimeLeft -= dt / m_fTimeScale;
  if (m_fTimeLeft < 0) {
    m_fTimeLeft = 0;
    m_bRunning = false;
  }
  // The fraction is cut off, so 59.9 seconds left shows 59 and the last second shows 0.
  m_Digits.SetNumber(static_cast<int>(m_fTimeLeft));
  // The division is sound because only Start sets the running flag, and it does so with a total
  // above 0.
  const float f = 1 - m_fTimeLeft / m_fTotalTime;
  m_fElapsedFraction = f;
  // Red rises during the first half and green falls during the second: a fraction of 0.25 gives
  // red 64 and green 128, 0.5 gives 128 for both, and 0.75 gives red 128 and green 64.
  if (f <= 0.5f) {
    m_byColor[0] = static_cast<uint8_t>(static_cast<int>(2 * f * 128));
    m_byColor[1] = 128;
  } else {
    m_byColor[0] = 128;
    m_byColor[1] = static_cast<uint8_t>(static_cast<int>((1 - 2 * (f - 0.5f)) * 128));
  }
  m_byColor[2] = 0;
  m_byColor[3] = 64;
}

CScreenRect CPieClock::MakeRect(float x, float y, float w, float h) const {
  CScreenRect r;
  r.m_fOffsetX = x * m_fUnit;
  r.m_fOffsetY = y * m_fUnit;
  r.m_fWidth = w * m_fUnit;
  r.m_fHeight = h * m_fUnit;
  return r;
}

void CPieClock::Render() {
  // The order of the calls is the layering: the translucent pie goes over the face with depth
  // testing off, and the digits come last.
  if (m_pFaceTexture)
    DrawScreenRectFlipped(m_pFaceTexture, GetFaceRect(), 128, 128, 128, 128, 0, 0, 1, 1, 0);
  if (m_pPieTexture)
    DrawPie(m_pPieTexture, GetPieRect(), m_fElapsedFraction);
  m_Digits.Render();
}

void CPieClock::GetPiePoint(int octant, float f, float left, float top, float width, float height, float out[4]) {
  // Position within the octant, 0 at its start and 1 at its end. The lengths a and b then run from
  // 0 to half the width and half the height, so each octant ends where the next begins. In a
  // square of side 100, t = 0.5 gives a = 50 * tan(22.5 degrees), about 20.7. Width and height
  // must not be 0.
  const float t = 8 * f - static_cast<float>(octant);
  const float a = height / 2 * std::tan(std::atan(width / height) * t);
  const float b = width / 2 * std::tan(std::atan(height / width) * t);
  const float right = left + width, bottom = top + height;
  const float cx = left + width / 2, cy = top + height / 2;
  float x = 0, y = 0;
  switch (octant) {
    case 0: x = cx + a, y = top; break;
    case 1: x = right, y = top + b; break;
    case 2: x = right, y = cy + b; break;
    case 3: x = right - a, y = bottom; break;
    case 4: x = cx - a, y = bottom; break;
    case 5: x = left, y = bottom - b; break;
    case 6: x = left, y = cy - b; break;
    case 7: x = left + a, y = top; break;
    default:
      out[0] = out[1] = out[2] = out[3] = 0;
      return;
  }
  out[0] = x;
  out[1] = y;
  // Texture coordinates follow the place in the rectangle, so the growing sector uncovers a fixed
  // picture instead of stretching it.
  out[2] = (x - left) / width;
  out[3] = (y - top) / height;
}

void CPieClock::DrawPie(CTexture* texture, const CScreenRect& rect, float fraction) const {
  const float L = rect.GetLeft2D(), T = rect.GetTop2D(), W = rect.GetWidth2D(), H = rect.GetHeight2D();
  const float R = L + W, B = T + H, cx = L + W / 2, cy = T + H / 2;
  // The octant boundaries clockwise from the top middle. The first point is repeated at the end so
  // that the eighth octant has an end point too.
  const float border[9][2] = {{cx, T}, {R, T}, {R, cy}, {R, B}, {cx, B}, {L, B}, {L, cy}, {L, T}, {cx, T}};
  auto point = [&](float x, float y, float out[4]) {
    out[0] = x;
    out[1] = y;
    out[2] = (x - L) / W;
    out[3] = (y - T) / H;
  };
  float centre[4];
  point(cx, cy, centre);
  SetBlendAlpha();
  // Whole octants passed. A fraction of 0.3 gives 2: two full triangles, then a partial one in
  // octant 2 at t = 0.4. At 1 the eight full triangles close the pie and the partial one is
  // skipped.
  const int n = static_cast<int>(8 * fraction);
  for (int k = 0; k < n && k < 8; ++k) {
    float p0[4], p1[4];
    point(border[k][0], border[k][1], p0);
    point(border[k + 1][0], border[k + 1][1], p1);
    DrawTriangle(texture, centre, p0, p1);
  }
  if (n < 8) {
    float p0[4], sweep[4];
    point(border[n][0], border[n][1], p0);
    GetPiePoint(n, fraction, L, T, W, H, sweep);
    DrawTriangle(texture, centre, p0, sweep);
  }
}

void CPieClock::DrawTriangle(CTexture* texture, const float a[4], const float b[4], const float c[4]) const {
  // Packed as alpha, red, green, blue from the top byte down. The pie's alpha of 64 becomes 128,
  // and a full 128 becomes 254.
  const uint32_t color = DeviceByte(m_byColor[3]) << 24 | DeviceByte(m_byColor[0]) << 16 |
                         DeviceByte(m_byColor[1]) << 8 | DeviceByte(m_byColor[2]);
  // The points arrive as x, y, u, v, while the vertex takes u, v first.
  const CPrimitiveVertex vertices[3] = {{a[2], a[3], a[0], a[1], 1.0f, color},
                                        {b[2], b[3], b[0], b[1], 1.0f, color},
                                        {c[2], c[3], c[0], c[1], 1.0f, color}};
  SetStage0Texture(texture);
  g_pSpriteView->Begin();
  SetStage0Addressing(true);
  SetAlphaTest(true, 0);
  SetZBufferState(false, false);
  g_Engine.pDevice->DrawPrimitiveUP(PLAT_PT_TRIANGLELIST, 1, vertices, sizeof(CPrimitiveVertex));
  // Unbinds the texture so that later drawing does not pick it up by accident.
  SetStage0Texture(nullptr);
}
