// The glow bar and its light show.
#include "minigames/common/CGlowBar.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/Quad2D.h"
#include "effects/EffectSupport.h"
#include "world/CGauge.h"

namespace {
// Full strength is 128, not 255: 0.5 gives 64 and 1 gives 128. Callers keep f within 0..1.
uint8_t Alpha(float f) { return static_cast<uint8_t>(static_cast<int>(f * 128.0f)); }
}  // namespace

// The light show ----------------------------------------------------------------

void CGlowBarEffect::LoadTextures() {
  m_pWhiteTexture = FindEffectTextureOrNull("white_tex");
  m_pStarTexture = FindEffectTextureOrNull("stars_tex");
  m_pGlowTexture = FindEffectTextureOrNull("bar_glow_tex");
  m_bReady = m_pWhiteTexture && m_pStarTexture;
}

void CGlowBarEffect::SetRects(const CScreenRect& bar, const CScreenRect& glowStart, const CScreenRect& glowEnd) {
  m_BarRect = bar;
  m_GlowRect = glowStart;
  m_GlowStartRect = glowStart;
  m_GlowEndRect = glowEnd;
}

// The phase timer needs no reset here: each timed phase zeroes it on ending, and the idle and hold
// phases do not advance it.
void CGlowBarEffect::Start() {
  m_fPulseTimer = 0;
  m_GlowRect = m_GlowStartRect;
  m_iPhase = PHASE_APPEAR;
  m_bPulsing = true;
}

// Treats the rectangle as eight consecutive floats starting at m_fAnchorX. A change to the field
// order or count in CScreenRect must be matched here.
void CGlowBarEffect::LerpGlowRect(float f) {
  const float* a = &m_GlowStartRect.m_fAnchorX;
  const float* b = &m_GlowEndRect.m_fAnchorX;
  float* out = &m_GlowRect.m_fAnchorX;
  for (int i = 0; i < 8; ++i)
    out[i] = a[i] + f * (b[i] - a[i]);
}

// The pulse runs on its own timer beside the phases, once for each Start.
void CGlowBarEffect::UpdatePulse(float dt) {
  if (!m_bPulsing)
    return;
  m_fPulseTimer += dt;
  if (m_fPulseTimer >= m_fPulseTime) {
    // Clamping makes the last step land exactly on the end rectangle with alpha 0, so no glow is
    // left behind.
    m_fPulseTimer = m_fPulseTime;
    m_bPulsing = false;
  }
  const float f = m_fPulseTimer / m_fPulseTime;
  // The alpha rises and falls as a triangle: 0 at f = 0, 64 at 0.25, 128 at 0.5 and 0 again at 1,
  // while the rectangle grows all the way.
  m_byGlowAlpha = Alpha(1 - 2 * std::fabs(f - 0.5f));
  LerpGlowRect(f);
}

// The offsets are wrapped to stay small. At speeds of 0.1 and -0.1 the layers move opposite ways,
// one texture width in ten seconds; the second goes from 0 to -0.002 and wraps to 0.998. One wrap
// per call is enough as long as a step is shorter than 1.
void CGlowBarEffect::Scroll(float dt) {
  m_fScroll1 += m_fScrollSpeed1 * dt;
  if (m_fScroll1 > 1)
    m_fScroll1 -= 1;
  if (m_fScroll1 < -1)
    m_fScroll1 += 1;
  m_fScroll2 += m_fScrollSpeed2 * dt;
  if (m_fScroll2 > 1)
    m_fScroll2 -= 1;
  if (m_fScroll2 < 0)
    m_fScroll2 += 1;
}

void CGlowBarEffect::Update(float dt) {
  UpdatePulse(dt);
  switch (m_iPhase) {
    case PHASE_APPEAR: {
      m_fPhaseTimer += dt;
      // Taken before the timer is zeroed below, so the step that ends the phase still yields f = 1
      // and the white reaches its full 128. The later phases rely on the same order to end at
      // exactly 0.
      const float f = std::min(m_fPhaseTimer / m_fAppearTime, 1.0f);
      if (m_fPhaseTimer >= m_fAppearTime) {
        m_iPhase = PHASE_SHINE;
        m_fPhaseTimer = 0;
        // The stars do not fade in; they switch on at full strength at the moment the white peaks.
        m_byStarAlpha = 128;
      }
      m_byWhiteAlpha = Alpha(f);
      break;
    }
    case PHASE_SHINE: {
      m_fPhaseTimer += dt;
      const float f = std::min(m_fPhaseTimer / m_fWhiteFadeTime, 1.0f);
      if (m_fPhaseTimer >= m_fWhiteFadeTime) {
        m_iPhase = PHASE_HOLD;
        m_fPhaseTimer = 0;
      }
      m_byWhiteAlpha = Alpha(1 - f);
      Scroll(dt);
      break;
    }
    // Has no time limit: the stars scroll until StartFade is called.
    case PHASE_HOLD:
      Scroll(dt);
      break;
    case PHASE_FADE: {
      m_fPhaseTimer += dt;
      const float f = std::min(m_fPhaseTimer / m_fFadeTime, 1.0f);
      if (m_fPhaseTimer >= m_fFadeTime) {
        m_iPhase = PHASE_IDLE;
        m_fPhaseTimer = 0;
      }
      m_byStarAlpha = Alpha(1 - f);
      Scroll(dt);
      break;
    }
    default:
      break;
  }
}

void CGlowBarEffect::DrawWhite() {
  DrawScreenRect(m_pWhiteTexture, m_BarRect, 128, 128, 128, m_byWhiteAlpha, 0, 0, 1, 1, true, true);
}

void CGlowBarEffect::DrawStarLayers() {
  // The blending of the white draw stays in force.
  DrawScreenRect(m_pStarTexture, m_BarRect, 128, 128, 128, m_byStarAlpha, m_fScroll1, 0, 1, 1, false, true);
  DrawScreenRect(m_pStarTexture, m_BarRect, 128, 128, 128, m_byStarAlpha, m_fScroll2, 0, 1, 1, false, true);
}

void CGlowBarEffect::DrawGlow() {
  DrawScreenRect(m_pGlowTexture, m_GlowRect, 128, 128, 128, m_byGlowAlpha, 0, 0, 1, 1, true, true);
}

// The white quad is drawn even when its alpha has dropped to 0, because the star layers take over
// the blending it sets.
void CGlowBarEffect::Draw() {
  if (!m_bReady || m_iPhase == PHASE_IDLE)
    return;
  DrawWhite();
  if (m_iPhase != PHASE_APPEAR)
    DrawStarLayers();
  DrawGlow();
}

// The bar ------------------------------------------------------------------------

CGlowBar::CGlowBar(CTexture* barTexture, CTexture* borderTexture, bool leftAligned)
    : m_pBarTexture(barTexture),
      m_pBorderTexture(borderTexture),
      m_bLeftAligned(leftAligned),
      m_pGauge(new CGauge(borderTexture, barTexture)) {
  m_Glow.LoadTextures();
  // The gauge's own default place is not the bar's: zero until sized and placed.
  m_pGauge->SetRect(BuildRect(), m_bLeftAligned);
}

// The gauge is the one object the bar owns.
CGlowBar::~CGlowBar() { delete m_pGauge; }

CScreenRect CGlowBar::BuildRect() const {
  CScreenRect r;
  r.m_fAnchorY = 0;
  r.m_fOffsetY = m_vPosition.y / 256.0f;
  r.m_fHeight = m_fHeight / 256.0f;
  if (m_bLeftAligned) {
    r.m_fAnchorX = 0;
    r.m_fOffsetX = m_vPosition.x / 256.0f;
    r.m_fWidth = m_fWidth / 256.0f;
  } else {
    // A right-anchored bar has a negative width and so extends leftwards from its position. At x =
    // 700 with width 200 the offset is -20 / 256 = -0.078125 and the width -0.78125.
    r.m_fAnchorX = 1;
    r.m_fOffsetX = (m_vPosition.x - 720.0f) / 256.0f;
    r.m_fWidth = -m_fWidth / 256.0f;
  }
  return r;
}

// Has to run after any change of size or position, since the gauge and the light show keep their
// own copies of the rectangles.
void CGlowBar::Recompute() {
  m_pGauge->SetRect(BuildRect(), m_bLeftAligned);
  CScreenRect inner = m_pGauge->GetInnerRect();
  // The show is laid over the gauge's inner area, shifted as the gauge reports, and not over the
  // whole bar.
  inner.m_fOffsetX += m_pGauge->GetShiftX();
  inner.m_fOffsetY += m_pGauge->GetShiftY();
  // The sign makes the glow grow outwards for mirrored bars too, whose width is negative.
  const float s = inner.m_fWidth < 0 ? -1.0f : 1.0f;
  CScreenRect end = inner;
  // In layout units the glow ends 28 beyond the starting edge, 22 beyond the far edge (50 - 28),
  // 22 above and 30 below (52 - 22).
  end.m_fOffsetX -= 0.109375f * s;
  end.m_fOffsetY -= 0.0859375f;
  end.m_fWidth += 0.1953125f * s;
  end.m_fHeight += 0.203125f;
  m_Glow.SetRects(inner, inner, end);
}

void CGlowBar::SetSize(float width, float height) {
  m_fWidth = width;
  m_fHeight = height;
  Recompute();
}

void CGlowBar::SetPosition(const QVec3& position) {
  m_vPosition = position;
  Recompute();
}

void CGlowBar::Update(float dt, float value) {
  // The tolerance absorbs rounding: 0.9995 counts as full, 0.998 does not.
  const bool full = std::fabs(value - 1.0f) <= 0.001f;
  // Starting only from idle keeps a value that stays full from restarting the show each frame. A
  // bar that refills during the fade waits until the fade has finished.
  if (m_bGlowEnabled && full && m_Glow.GetPhase() == CGlowBarEffect::PHASE_IDLE)
    m_Glow.Start();
  // If the value drops during the flash, the fade waits for the hold phase, so the flash always
  // plays out first.
  if (m_bGlowEnabled && !full && m_Glow.GetPhase() == CGlowBarEffect::PHASE_HOLD)
    m_Glow.StartFade();
  m_pGauge->Update(dt, CGauge::kModeIdle, value);
  m_Glow.Update(dt);
}

void CGlowBar::Draw() {
  if (!m_pBarTexture || !m_pBorderTexture)
    return;
  // The show goes between the gauge's layers and its frame, so the frame stays visible on top of
  // the flash.
  m_pGauge->DrawLayers();
  m_Glow.Draw();
  m_pGauge->DrawFrame();
}
