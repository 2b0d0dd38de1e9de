/*
 * Turns layout-unit boxes into screen rectangles and draws two fading widgets with them. Each
 * widget owns a CIndicatorFade and its own time stamp: Update measures the time since the previous
 * Update and hands it to the fade, and Render multiplies the fade's 0..128 alpha by the widget's
 * alpha factor. Show only starts the fade; alpha begins at 0 and moves in Update alone, so a
 * widget that is shown but not updated stays invisible.
 */
#include "minigames/dressing/CWardrobeIndicators.h"

#include <cmath>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/OstrelTimer.h"

namespace {

constexpr float kIndicatorsTwoPi = 6.28318530718f;
// Layout units: 635 are half the screen height; (845, 635) is the screen centre.
constexpr float kUnit = 1.0f / 635.0f;
constexpr float kCentreX = 845.0f, kCentreY = 635.0f;

// fmod keeps the sign of its input, so a negative remainder gets one turn added: -1 becomes 5.283,
// while 7 becomes 0.717.
float WrapTurn(float angle) {
  angle = std::fmod(angle, kIndicatorsTwoPi);
  return angle < 0 ? angle + kIndicatorsTwoPi : angle;
}

// The time since the last call, kept in `last`.
float Since(float* last) {
  const float now = Ostrel_GetTime();
  const float elapsed = now - *last;
  *last = now;
  // A clock that stands still or steps back counts as 0, so a fade is never moved by a negative
  // time.
  return elapsed > 0 ? elapsed : 0.0f;
}

}  // namespace

CScreenRect WardrobeRect(float x, float y, float width, float height) {
  CScreenRect rect;
  rect.m_fAnchorX = rect.m_fAnchorY = 0.5f;
  // Both axes use the same unit, so a box keeps its proportions on any aspect ratio. Example: x =
  // 1480 gives (1480 - 845) / 635 = 1, half a screen height right of the centre.
  rect.m_fOffsetX = (x - kCentreX) * kUnit;
  rect.m_fOffsetY = (y - kCentreY) * kUnit;
  rect.m_fWidth = width * kUnit;
  rect.m_fHeight = height * kUnit;
  return rect;
}

// ---------------------------------------------------------------------------

CIndicatorFade::CIndicatorFade(float fadeTime) : m_fFadeSpeed(fadeTime > 0 ? 128.0f / fadeTime : 128.0f) {}

// Alpha is not reset: a Show during a fade out climbs back from the current value instead of
// jumping to 0.
void CIndicatorFade::Show() {
  m_bShown = true;
  m_bFadingIn = true;
  m_bFadingOut = false;
}

// The shown flag stays set until Advance brings alpha down to 0, so the widget is still drawn
// during the fade out.
void CIndicatorFade::Hide() {
  if (!m_bShown)
    return;
  m_bFadingOut = true;
  m_bFadingIn = false;
}

void CIndicatorFade::Advance(float seconds) {
  if (m_bFadingIn) {
    // A fade time of 0.35 s gives a speed of about 366 per second, so a step of 0.1 s adds about
    // 37.
    m_fAlpha += m_fFadeSpeed * seconds;
    if (m_fAlpha >= 128) {
      m_fAlpha = 128;
      m_bFadingIn = false;
    }
  } else if (m_bFadingOut) {
    m_fAlpha -= m_fFadeSpeed * seconds;
    if (m_fAlpha <= 0) {
      m_fAlpha = 0;
      m_bFadingOut = false;
      m_bShown = false;
    }
  }
}

// ---------------------------------------------------------------------------

CRotatingIndicator::CRotatingIndicator(CTexture* texture, float x, float y, float width, float height,
                                       float fadeTime, float turnTime, float alphaFactor)
    : m_pTexture(texture),
      m_fX(x),
      m_fY(y),
      m_fWidth(width),
      m_fHeight(height),
      m_fAlphaFactor(alphaFactor),
      m_Fade(fadeTime),
      m_fTurnSpeed(turnTime > 0 ? kIndicatorsTwoPi / turnTime : 0.0f),
      m_fLastTime(Ostrel_GetTime()) {}

void CRotatingIndicator::Show(bool reverse) {
  m_bReverse = reverse;
  m_Fade.Show();
}

void CRotatingIndicator::Hide() { m_Fade.Hide(); }

void CRotatingIndicator::Update() {
  // Read once and used for both the turn and the fade: a second Since call would return almost
  // nothing. The angle keeps advancing while the widget is hidden.
  const float elapsed = Since(&m_fLastTime);
  m_fAngle = WrapTurn(m_fAngle + (m_bReverse ? -m_fTurnSpeed : m_fTurnSpeed) * elapsed);
  m_Fade.Advance(elapsed);
}

void CRotatingIndicator::Render() {
  if (!m_Fade.IsShown() || !m_pTexture)
    return;
  SetBlendAdditive();
  DrawScreenRectRotated(m_pTexture, WardrobeRect(m_fX, m_fY, m_fWidth, m_fHeight), m_fAngle, 128, 128, 128,
                        static_cast<int>(m_fAlphaFactor * m_Fade.GetAlpha()), 0, 0, 1, 1, false);
  SetBlendAlpha();
}

// ---------------------------------------------------------------------------

CTextureColorIndicator::CTextureColorIndicator(const SSetup& setup)
    : m_Setup(setup), m_Fade(setup.fadeTime), m_fLastTime(Ostrel_GetTime()) {}

void CTextureColorIndicator::SetAngle(float angle) { m_fAngle = WrapTurn(angle); }

// An index outside 0..7 is ignored. RenderWheel uses only the first three components and takes its
// alpha from the fade.
void CTextureColorIndicator::SetColour(int segment, int r, int g, int b, int a) {
  if (segment < 0 || segment >= SEGMENTS)
    return;
  int* c = m_aiColour[segment];
  c[0] = r, c[1] = g, c[2] = b, c[3] = a;
}

void CTextureColorIndicator::Update() { m_Fade.Advance(Since(&m_fLastTime)); }

// Layout y grows downwards, so subtracting the cosine puts angle 0 above the centre; at a quarter
// turn the arrow is one radius to the left, level with the centre.
void CTextureColorIndicator::GetArrowCentre(float* x, float* y) const {
  *x = m_Setup.arrowCentreX - std::sin(m_fAngle) * m_Setup.arrowRadius;
  *y = m_Setup.arrowCentreY - std::cos(m_fAngle) * m_Setup.arrowRadius;
}

void CTextureColorIndicator::RenderWheel() {
  const CScreenRect rect = WardrobeRect(m_Setup.wheelX, m_Setup.wheelY, m_Setup.wheelWidth, m_Setup.wheelHeight);
  const float left = rect.GetLeft2D(), top = rect.GetTop2D(), width = rect.GetWidth2D(), height = rect.GetHeight2D();
  // The boundary points clockwise on screen from the top middle, as places in the
  // rectangle (which are also their texture coordinates).
  static const float kPlace[SEGMENTS][2] = {{0.5f, 0}, {1, 0},    {1, 0.5f}, {1, 1},
                                            {0.5f, 1}, {0, 1},    {0, 0.5f}, {0, 0}};
  const int alpha = static_cast<int>(m_Setup.alphaFactor * m_Fade.GetAlpha());
  SetZBufferState(false, false);
  SetBlendAlpha();
  g_Triangle2D.Begin(m_Setup.wheel, false);
  auto add = [&](float u, float v, const int* colour) {
    // The batch stores 1 - v: the rectangle's top is the texture's top.
    g_Triangle2D.AddVertex(u, 1 - v, left + width * u, top + height * v, 1.0f, colour[0], colour[1], colour[2], alpha);
  };
  // The middle of the wheel is untinted, so each colour grows from the plain texture at the centre
  // to the full tint at the rim.
  static const int kWhite[4] = {128, 128, 128, 128};
  for (int i = 0; i < SEGMENTS; ++i) {
    // The last triangle wraps round: i = 7 joins the top-left corner to point 0 at the top middle
    // and closes the wheel. Neighbours share a boundary point and its colour, so the tints meet
    // without a step.
    const int j = (i + 1) % SEGMENTS;
    add(0.5f, 0.5f, kWhite);
    add(kPlace[i][0], kPlace[i][1], m_aiColour[i]);
    add(kPlace[j][0], kPlace[j][1], m_aiColour[j]);
  }
  g_Triangle2D.DrawList();
}

void CTextureColorIndicator::Render() {
  if (!m_Fade.IsShown())
    return;
  RenderWheel();
  if (!m_Setup.arrow)
    return;
  float x, y;
  GetArrowCentre(&x, &y);
  SetBlendAlpha();
  // The orbit point is the arrow's centre while WardrobeRect wants the top-left corner, hence the
  // half sizes. One angle both orbits and turns the arrow.
  DrawScreenRectRotated(m_Setup.arrow,
                        WardrobeRect(x - m_Setup.arrowWidth / 2, y - m_Setup.arrowHeight / 2, m_Setup.arrowWidth,
                                     m_Setup.arrowHeight),
                        m_fAngle, 128, 128, 128, static_cast<int>(m_Setup.alphaFactor * m_Fade.GetAlpha()), 0, 0, 1,
                        1, false);
}
