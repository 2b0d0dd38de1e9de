// Fade values and the full-screen colour overlay.
#include "game/CFader.h"

#include <cmath>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "game/FullScreenRect.h"

namespace {
// Turns a countdown of remaining time and a direction into either a 0..1 value or an overlay
// alpha. In the value faders Update counts down and then calls the virtual UpdateValue, so a
// subclass changes the curve by reshaping LinearValue and the timing by overriding Update. The
// screen overlay shares none of that code: its owner starts a fade, then calls Step and Draw
// itself and asks IsDone.
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
}  // namespace

CFader::CFader(float duration) {
  if (duration > 0.0f)
    m_fFadeInTime = m_fFadeOutTime = duration;
}

CFader::~CFader() = default;

float CFader::LinearValue() const {
  if (m_iDirection == -1)
    return m_fRemaining / m_fFadeOutTime;
  const float part = m_fRemaining / m_fFadeInTime;
  return 1.0f - part;
}

void CFader::UpdateValue() { m_fValue = LinearValue(); }

void CFader::Update(float dt) {
  m_fRemaining -= dt;
  // The negated comparison also catches a NaN remainder, which a plain "<= 0" would let through.
  if (!(m_fRemaining > 0.0f))
    m_fRemaining = 0.0f;
  UpdateValue();
}

int CFader::GetState() const {
  if (m_fRemaining > 0.0f)
    return m_iDirection == 1 ? STATE_FADING_IN : STATE_FADING_OUT;
  return m_iDirection == 1 ? STATE_SHOWN : STATE_HIDDEN;
}

int CFader::FadeIn() { return m_iDirection == -1 ? Reverse() : 0; }

int CFader::FadeOut() { return m_iDirection == 1 ? Reverse() : 0; }

int CFader::Reverse() {
  const int before = m_iDirection;
  const float running = before == 1 ? m_fFadeInTime : m_fFadeOutTime;
  const float opposite = before == 1 ? m_fFadeOutTime : m_fFadeInTime;
  // With 2 s in, 1 s out and 0.5 s left of a rise, the value is 0.75. The ratio 0.5 scales the
  // remainder to 0.25, so 0.75 s remain and the fall starts at 0.75 / 1.
  const float ratio = opposite / running;
  const float scaled = ratio * m_fRemaining;
  m_fRemaining = opposite - scaled;
  m_iDirection = before == 1 ? -1 : 1;
  return before;
}

// Only direction and remainder change here; GetValue keeps the old value until the next Update.
void CFader::ShowNow() {
  m_iDirection = 1;
  m_fRemaining = 0.0f;
}

void CFader::HideNow() {
  m_iDirection = -1;
  m_fRemaining = 0.0f;
}

void CFader::Finish() { m_fRemaining = 0.0f; }

void CFader::SetFadeInTime(float t) {
  if (t > 0.0f) {
    // An old remainder measured against a new, shorter time could push the linear value outside
    // 0..1.
    m_fFadeInTime = t;
    m_fRemaining = 0.0f;
  }
}

void CFader::SetFadeOutTime(float t) {
  if (t > 0.0f) {
    m_fFadeOutTime = t;
    m_fRemaining = 0.0f;
  }
}

void CFader::SetFadeTime(float t) {
  if (t > 0.0f) {
    m_fFadeInTime = m_fFadeOutTime = t;
    m_fRemaining = 0.0f;
  }
}

void CHalfSinFader::UpdateValue() {
  const float angle = kHalfPi * LinearValue();
  m_fValue = std::sin(angle);
}

void CFullSinFader::UpdateValue() {
  const float angle = kPi * LinearValue() - kHalfPi;
  const float raised = std::sin(angle) + 1.0f;
  m_fValue = raised * 0.5f;
}

void CPeriodicFader::Update(float dt) {
  // The turn has to come before the value is computed, because the time step is subtracted last.
  if (!(m_fRemaining - dt > 0.0f))
    Reverse();
  UpdateValue();
  m_fRemaining -= dt;
}

CScreenFader::CScreenFader() = default;

void CScreenFader::Step(float step) { m_fRemaining -= step; }

void CScreenFader::StartFadeIn() {
  m_iDirection = 1;
  m_fRemaining = m_fDuration;
}

void CScreenFader::StartFadeOut() {
  m_iDirection = -1;
  m_fRemaining = m_fDuration;
}

void CScreenFader::SetColor(uint8_t r, uint8_t g, uint8_t b) {
  m_Color.r = r;
  m_Color.g = g;
  m_Color.b = b;
}

void CScreenFader::ResetColor() { m_Color = m_DefaultColor; }

bool CScreenFader::IsDone() const { return m_fRemaining <= -0.1f; }

int CScreenFader::GetState() const {
  if (m_fRemaining > 0.0f)
    return m_iDirection > 0 ? STATE_UNCOVERING : STATE_COVERING;
  return m_iDirection > 0 ? STATE_SHOWN : STATE_COVERED;
}

uint8_t CScreenFader::GetAlpha() const {
  // Step lets the remainder go negative for IsDone, so it is clamped here to hold the end picture.
  // With 0.75 of 1.5 left, both directions give 64.
  const float left = m_fRemaining < 0.0f ? 0.0f : m_fRemaining;
  const float q = left / m_fDuration;
  const float alpha = m_iDirection > 0 ? q * 128.0f : (1.0f - q) * 128.0f;
  return static_cast<uint8_t>(static_cast<int>(alpha) & 0xFF);
}

void CScreenFader::Draw() {
  const uint8_t alpha = GetAlpha();
  if (alpha == 0)
    return;
  SetBlendAlpha();
  g_Sprite2D.BeginColored();
  AddFullScreenRect(g_Sprite2D, 1.0f, m_Color.r, m_Color.g, m_Color.b, alpha);
  g_Sprite2D.Draw();
}
