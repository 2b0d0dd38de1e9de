// The switch-off overlay, the pulsing red tint and the colour flash.
#include "effects/CScreenOverlays.h"

#include <cmath>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "effects/EffectSupport.h"
#include "game/FullScreenRect.h"
#include "scene/MathHelpers.h"
#include "scene/qwcamera.h"

namespace {
// Computes and draws three independent full-screen effects. The switch-off is a state machine:
// m_pPhase points at the method of the current step, Update runs it, and the first three steps
// move the pointer on when their time is up. Elapsed times become picture fractions in the current
// camera, which Render reads back to size the bars. The tint advances and draws in one call, while
// the flash works out its alpha in Update and draws it in Render.
const char kScreenOverlaysFile[] = ".\\effects\\CScreenOverlays";
constexpr float kScreenOverlaysPi = 3.1415927f;
}  // namespace

// ---- CBrokenTV ----

CBrokenTV::CBrokenTV() : m_pDotTexture(FindEffectTexture("white_circle", kScreenOverlaysFile, __LINE__)) {}

// Deactivating resets too, which opens the picture in the current camera again.
void CBrokenTV::SetActive(bool active) {
  m_bActive = active;
  Reset();
}

void CBrokenTV::Reset() {
  m_fHorizontalTime = 0;
  m_fVerticalTime = 0;
  m_fDotTime = 0;
  m_fDotValue = 0;
  if (CQWCamera* camera = CQWCamera::GetCurrent()) {
    camera->m_fPictureHorizontal = 1;
    camera->m_fPictureVertical = 1;
  }
  m_pPhase = &CBrokenTV::CollapseVertical;
}

CBrokenTV::EPhase CBrokenTV::GetPhase() const {
  if (m_pPhase == &CBrokenTV::CollapseHorizontal)
    return COLLAPSE_HORIZONTAL;
  if (m_pPhase == &CBrokenTV::GrowDot)
    return GROW_DOT;
  if (m_pPhase == &CBrokenTV::ShrinkDot)
    return SHRINK_DOT;
  return COLLAPSE_VERTICAL;
}

void CBrokenTV::Update(float dt) {
  // The phases keep their result in the camera: without one the frame is skipped.
  if (!m_bActive || !CQWCamera::GetCurrent())
    return;
  (this->*m_pPhase)(dt);
}

void CBrokenTV::ApplyScreenScale() {
  CQWCamera* camera = CQWCamera::GetCurrent();
  if (!camera)
    return;
  camera->m_fPictureVertical = 1 - FloatClamp(m_fVerticalTime, 0, m_fVerticalDuration) / m_fVerticalDuration;
  camera->m_fPictureHorizontal =
      1 - FloatClamp(m_fHorizontalTime, 0, m_fHorizontalDuration) / m_fHorizontalDuration;
}

void CBrokenTV::CollapseVertical(float dt) {
  m_fVerticalTime += dt;
  const float end = (1 - m_fLineFraction) * m_fVerticalDuration;
  if (m_fVerticalTime >= end) {
    m_fVerticalTime = end;
    m_pPhase = &CBrokenTV::CollapseHorizontal;
  }
  ApplyScreenScale();
}

void CBrokenTV::CollapseHorizontal(float dt) {
  m_fHorizontalTime += dt;
  const float end = (1 - m_fLineFraction) * m_fHorizontalDuration;
  if (m_fHorizontalTime >= end) {
    m_fHorizontalTime = end;
    m_pPhase = &CBrokenTV::GrowDot;
    m_fDotTime = 0;
    m_fDotDuration = 0.1f;
  }
  ApplyScreenScale();
}

void CBrokenTV::GrowDot(float dt) {
  // Both times run on from 0.196, so the remaining 2% closes within the next 0.004 s, and the
  // clamp in ApplyScreenScale then holds the fractions at 0.
  m_fHorizontalTime += dt;
  m_fVerticalTime += dt;
  m_fDotTime += dt;
  ApplyScreenScale();
  m_fDotValue = FloatClamp(m_fDotTime, 0, m_fDotDuration) / m_fDotDuration;
  if (m_fDotTime >= m_fDotDuration) {
    m_fDotTime = 0;
    m_pPhase = &CBrokenTV::ShrinkDot;
    m_fDotDuration = 0.1f;
  }
}

// The last phase has no successor: the dot value stays at 0 and the bars stay closed until Reset.
void CBrokenTV::ShrinkDot(float dt) {
  m_fDotTime += dt;
  m_fDotValue = 1 - FloatClamp(m_fDotTime, 0, m_fDotDuration) / m_fDotDuration;
}

void CBrokenTV::Render() {
  CQWCamera* camera = CQWCamera::GetCurrent();
  if (!m_bActive || !camera)
    return;
  // Each bar covers half of the closed part, 128 being half the screen height and 256 half the
  // width. A vertical fraction of 0.02 gives 125.44 and leaves 5.12 units open; at 0 the bars meet
  // at 2048.
  const float a = (1 - camera->m_fPictureVertical) * 128;
  const float b = (1 - camera->m_fPictureHorizontal) * 256;
  SetBlendAlpha();
  SetZFunc(1);
  SetZBufferState(true, false);
  g_Sprite2D.BeginColored();
  const float bars[4][2][3] = {
      {{1792, 1920, 1}, {2304, 1920 + a, 1}},
      {{1792, 2176 - a, 1}, {2304, 2176, 1}},
      {{1792, 1920, 1}, {1792 + b, 2176, 1}},
      {{2304 - b, 1920, 1}, {2304, 2176, 1}},
  };
  for (const auto& bar : bars)
    g_Sprite2D.AddColoredRect(bar[0], bar[1], 0, 0, 0, 128);
  g_Sprite2D.Draw();
  const EPhase phase = GetPhase();
  if (phase == GROW_DOT || phase == SHRINK_DOT) {
    const float e = m_fDotValue * 0.20833334f;
    CScreenRect rect;
    rect.m_fAnchorX = 0.5f;
    rect.m_fAnchorY = 0.5f;
    rect.m_fOffsetX = -e / 2;
    rect.m_fOffsetY = -e / 2;
    rect.m_fWidth = e;
    rect.m_fHeight = e;
    DrawScreenRect(m_pDotTexture, rect, 128, 128, 128, 128, 0, 0, 1, 1, true, true);
  }
}

// ---- CPulsingTint ----

void CPulsingTint::Render(float dt) {
  // A quick rise, a slower fall.
  m_fPhase += (m_fPhase <= 1.57f ? 5.0f : 2.5f) * dt;
  if (m_fPhase > 3.14f)
    m_fPhase -= 3.14f;
  // The alpha swings between about 32 and 64; the rise takes about 0.31 s and the fall about 0.63
  // s.
  m_iAlpha = static_cast<int>(32 + 32 * std::sin(m_fPhase));
  SetColorWriteMask(true, false, false, false);
  SetBlendAlpha();
  SetZBufferState(false, false);
  g_Triangle2D.BeginColored();
  g_Triangle2D.AddColoredVertex(1792, 1920, 0, 255, 0, 0, m_iAlpha);
  g_Triangle2D.AddColoredVertex(2304, 1920, 0, 255, 0, 0, m_iAlpha);
  g_Triangle2D.AddColoredVertex(2304, 2176, 0, 255, 0, 0, m_iAlpha);
  g_Triangle2D.AddColoredVertex(1792, 2176, 0, 255, 0, 0, m_iAlpha);
  g_Triangle2D.DrawFan();
  // Without this, later drawing would write the red channel only.
  SetColorWriteMask(true, true, true, true);
}

// ---- CScreenFlash ----

void CScreenFlash::SetColor(uint8_t r, uint8_t g, uint8_t b) {
  m_ucR = r;
  m_ucG = g;
  m_ucB = b;
  // Recomputes the alpha, so that a flash that is not running gets 0 in place of the initial 127.
  Update(0);
}

void CScreenFlash::Update(float dt) {
  m_fRemaining -= dt;
  // m_fRemaining counts down through the half sine: with a duration of 0.3, 0.15 left gives 64 and
  // 0.075 left gives 45. The duration test avoids a division by zero.
  if (m_fRemaining >= 0 && m_fDuration > 0)
    m_ucAlpha = static_cast<uint8_t>(static_cast<int>(64 * std::sin(kScreenOverlaysPi * m_fRemaining / m_fDuration)));
  else
    m_ucAlpha = 0;
}

void CScreenFlash::Render() {
  if (m_ucAlpha == 0)
    return;
  SetBlendAlpha();
  SetZFunc(1);
  SetZBufferState(true, false);
  g_Sprite2D.BeginColored();
  AddFullScreenRect(g_Sprite2D, 1, m_ucR, m_ucG, m_ucB, m_ucAlpha);
  g_Sprite2D.Draw();
}
