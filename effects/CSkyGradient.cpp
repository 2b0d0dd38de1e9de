/*
 * Turns the camera's view direction into a strip of coloured rows and draws it as the sky. Render
 * asks BuildRows for the rows, BuildRows places the band from HorizonY, and Mix supplies the
 * colour where a screen edge cuts the band. No rows are kept between frames, so SetColors takes
 * effect at the next Render.
 */
#include "effects/CSkyGradient.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/TriangleBatches.h"

namespace {

constexpr float kTop = 1920, kBottom = 2176, kLeft = 1792, kRight = 2304;

// a x f + b x (1 - f), each part rounded to the nearest integer on its own.
CSkyGradient::SColor Mix(const CSkyGradient::SColor& a, const CSkyGradient::SColor& b, float f) {
  // Both parts can round up together: 255 and 255 at f 0.5 give 128 + 128 = 256, which without the
  // clamp would become 0 in the byte.
  auto part = [f](int x, int y) {
    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(x * f) + std::lround(y * (1 - f))), 0, 255));
  };
  return {part(a.r, b.r), part(a.g, b.g), part(a.b, b.b), part(a.a, b.a)};
}

}  // namespace

void CSkyGradient::SetColors(const SColor& top, const SColor& horizon) {
  m_Top = top;
  m_Horizon = horizon;
}

float CSkyGradient::HorizonY(const QVec3& view) {
  const float length = std::sqrt(view.x * view.x + view.y * view.y + view.z * view.z);
  const float flat = std::sqrt(view.x * view.x + view.y * view.y);
  float cosine = 0;  // straight up or down: a quarter turn
  if (length > 0 && flat > 0)
    cosine = (view.x * view.x + view.y * view.y) / (length * flat);
  // Rounding can push the cosine just past 1, where acos returns NaN.
  float a = std::acos(std::min(cosine, 1.0f));
  if (view.z < 0)
    a = -a;
  return a / 1.5707964f * 512 + 2048;
}

// A level view gives yh 2048 and yt 1963.52, so four rows: 1920 and 1963.52 in the top colour,
// 2048 and 2176 in the horizon colour.
int CSkyGradient::BuildRows(const QVec3& view, SRow rows[kMaxRows]) const {
  const float yh = HorizonY(view);
  const float yt = yh - kBand;
  int n = 0;
  if (yt > kTop) {
    rows[n++] = {kTop, m_Top};
    rows[n++] = {std::min(yt, kBottom), m_Top};
  }
  if (yh > kTop && yt < kBottom) {
    if (yt <= kTop)
      rows[n++] = {kTop, Mix(m_Horizon, m_Top, (kTop - yt) / kBand)};
    if (yh >= kBottom) {
      rows[n++] = {kBottom, Mix(m_Top, m_Horizon, (yh - kBottom) / kBand)};
      return n;
    }
  } else if (yh >= kBottom) {
    // The band lies wholly below the screen, so the two top-coloured rows already fill it.
    return n;
  }
  rows[n++] = {std::max(yh, kTop), m_Horizon};
  rows[n++] = {kBottom, m_Horizon};
  return n;
}

void CSkyGradient::Render(const QVec3& view) const {
  SRow rows[kMaxRows];
  const int n = BuildRows(view, rows);
  g_Triangle2D.BeginColored();
  for (int i = 0; i < n; ++i) {
    const SColor& c = rows[i].color;
    // The 2D batch works on the 0..128 scale; alpha is always full.
    g_Triangle2D.AddColoredVertex(kLeft, rows[i].y, 0, c.r >> 1, c.g >> 1, c.b >> 1, 255 >> 1);
    g_Triangle2D.AddColoredVertex(kRight, rows[i].y, 0, c.r >> 1, c.g >> 1, c.b >> 1, 255 >> 1);
  }
  g_Triangle2D.DrawStrip();
}
