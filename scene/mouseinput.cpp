// The cursor source, the smoothed mouse delta and the circular-gesture counter.
#include "scene/mouseinput.h"

#include <cmath>

#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/MainWindowProc.h"

namespace {
// Reads and moves the cursor through one replaceable source and turns its motion into two signals:
// a smoothed offset from an anchor and a running count of turns. The free functions convert
// between screen and client pixels with the source's client origin. CMouseDelta works against its
// anchor in screen pixels, while CMouseSpin reads g_MousePos and recentres in client pixels. Both
// sample the position before putting the cursor back, because the jump would otherwise wipe out
// the movement being measured.
class CSystemCursor : public CCursorSource {
 public:
  bool GetScreenPos(PLAT_POINT* point) override { return Plat_GetCursorPos(point); }
  bool SetScreenPos(int x, int y) override { return Plat_SetCursorPos(x, y); }
  PLAT_POINT GetClientOrigin() override {
    PLAT_POINT origin{0, 0};
    Plat_ClientToScreen(g_Engine.hWnd, &origin);
    return origin;
  }
};

CSystemCursor g_SystemCursor;
CCursorSource* g_pCursorSource = nullptr;
}  // namespace

void SetCursorSource(CCursorSource* source) { g_pCursorSource = source; }
CCursorSource* GetCursorSource() { return g_pCursorSource ? g_pCursorSource : &g_SystemCursor; }

PLAT_POINT GetCursorScreenPos() {
  PLAT_POINT p{0, 0};
  if (!GetCursorSource()->GetScreenPos(&p))
    p = {0, 0};
  return p;
}

PLAT_POINT GetCursorClientPos() {
  PLAT_POINT p = GetCursorScreenPos();
  const PLAT_POINT origin = GetCursorSource()->GetClientOrigin();
  return {p.x - origin.x, p.y - origin.y};
}

void SetCursorScreenPos(int x, int y) { GetCursorSource()->SetScreenPos(x, y); }

void SetCursorClientPos(int x, int y) {
  const PLAT_POINT origin = GetCursorSource()->GetClientOrigin();
  GetCursorSource()->SetScreenPos(x + origin.x, y + origin.y);
}

// ---- CMouseDelta ----------------------------------------------------------------------

CMouseDelta* CMouseDelta::GetInstance() {
  static CMouseDelta instance;
  return &instance;
}

CMouseDelta::CMouseDelta() { Reset(); }

void CMouseDelta::Reset() {
  const PLAT_POINT p = GetCursorScreenPos();
  m_fAnchorX = static_cast<float>(p.x);
  m_fAnchorY = static_cast<float>(p.y);
  m_fX = m_fY = 0;
}

float CMouseDelta::GetRawX() const {
  return (static_cast<float>(GetCursorScreenPos().x) - m_fAnchorX) / static_cast<float>(g_iScreenWidth) * 2.0f;
}

// The negative factor makes upward movement positive: on a 1080 pixel high screen, 540 pixels up
// gives -540 / 1080 * -2 = 1.
float CMouseDelta::GetRawY() const {
  return (static_cast<float>(GetCursorScreenPos().y) - m_fAnchorY) / static_cast<float>(g_iScreenHeight) * -2.0f;
}

void CMouseDelta::Update(float dt) {
  const float rawX = GetRawX(), rawY = GetRawY();
  if (m_bPin && g_bGamePaused != 1)
    SetCursorScreenPos(static_cast<int>(m_fAnchorX), static_cast<int>(m_fAnchorY));
  // The share of the raw movement blended in this frame: rate 1 and dt 0.25 take a quarter.
  // Clamping to 1 makes a long frame land on the raw value instead of overshooting it.
  float f = m_fRate * dt;
  f = f < 0 ? 0 : (f > 1 ? 1 : f);
  m_fX = m_fX * (1 - f) + rawX * f;
  m_fY = m_fY * (1 - f) + rawY * f;
}

// ---- CMouseSpin -----------------------------------------------------------------------

void CMouseSpin::Update() {
  const float mx = static_cast<float>(g_MousePos.x), my = static_cast<float>(g_MousePos.y);
  // A time of -1 means no sample yet, so the first call only seeds the state and adds no turn.
  if (m_fLastTime == -1.0f) {
    m_fLastTime = g_fGameTime;
    m_fLastDirX = -1000000.0f;
    m_fSmoothX = mx;
    m_fSmoothY = my;
    return;
  }
  const float k = (g_fGameTime - m_fLastTime) * 2.0f;
  m_fSmoothX += (mx - m_fSmoothX) * k;
  m_fSmoothY += (my - m_fSmoothY) * k;
  m_fLastTime = g_fGameTime;
  const float dx = mx - m_fSmoothX, dy = my - m_fSmoothY;

  const int cx = g_iScreenWidth / 2, cy = g_iScreenHeight / 2;
  SetCursorClientPos(cx, cy);
  // The smoothed point is shifted by the same jump as the cursor, so recentring does not show up
  // as movement in the next frame.
  m_fSmoothX += static_cast<float>(cx) - mx;
  m_fSmoothY += static_cast<float>(cy) - my;

  const float length = std::sqrt(dx * dx + dy * dy);
  // Movement of 16 pixels or less has no reliable direction; the last direction is kept for a
  // later frame.
  if (!(length > 16.0f))
    return;
  const float ux = dx / length, uy = dy / length;
  // Unit components stay within -1 to 1, so a value below -2 can only be the marker for no earlier
  // direction.
  if (m_fLastDirX >= -2.0f) {
    // The cross product of two unit vectors is the sine of the angle between them. From (1, 0) to
    // (0, 1), right to down on screen, s is 1 and the count drops by a quarter turn. The clamp
    // keeps rounding errors out of the range where asin gives NaN.
    float s = m_fLastDirX * uy - m_fLastDirY * ux;
    s = s > 1 ? 1 : (s < -1 ? -1 : s);
    m_fTurns -= std::asin(s) / 6.2831855f;
  }
  m_fLastDirX = ux;
  m_fLastDirY = uy;
}
