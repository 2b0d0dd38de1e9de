// Item tooltip: wrap, panel and fade.
#include "dialog/CItemTooltip.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "game/CMyFont.h"
#include "resources/qwresource.h"

namespace {

// Builds and draws a fading panel with a caption and a wrapped description. The CItemTooltip
// constructor derives the sizes from the cell, wraps the text with the font and then hands the
// line count to a CItemTooltipFrame, which fixes its outline once. Afterwards only the time
// changes: Update() advances it, GetFade() turns it into 0..1, and Render() draws the frame first
// and then the texts with the same alpha.
constexpr float kDepth = 1.0f;

int Half(int c) { return c / 2; }

void Mix(const int a[3], const int b[3], float t, int out[3]) {
  for (int i = 0; i < 3; ++i)
    out[i] = static_cast<int>(static_cast<float>(a[i]) + (static_cast<float>(b[i] - a[i])) * t);
}

// A quad of four 2D points with a colour per corner (engine scale).
void AddQuad(const float p[4][2], const int c[4][3], int alpha) {
  // Two triangles that share the diagonal from point 0 to point 2, so the caller must give the
  // points in order around the quad.
  for (int i : {0, 1, 2, 0, 2, 3})
    g_Triangle2D.AddColoredVertex(p[i][0], p[i][1], kDepth, Half(c[i][0]), Half(c[i][1]), Half(c[i][2]), alpha);
}

}  // namespace

// Fills lines greedily, measuring each word once together with its trailing space. With words of
// 40, a first limit of 60 and a limit of 100, the first line takes one word (80 > 60), the second
// two (120 > 100), and so on in pairs. A null text counts as empty.
std::vector<std::string> WrapTooltipText(const char* text, float firstLimit, float limit,
                                         const std::function<float(const std::string&)>& measure) {
  std::vector<std::string> lines;
  std::string line;
  float width = 0.0f;
  float lineLimit = firstLimit;
  bool any = false;
  const char* p = text ? text : "";
  while (*p) {
    while (*p == ' ')
      ++p;
    if (!*p)
      break;
    const char* end = p;
    while (*end && *end != ' ')
      ++end;
    std::string word(p, end);
    word += ' ';
    p = end;
    const float wordWidth = measure(word);
    if (any && width + wordWidth > lineLimit) {
      lines.push_back(line);
      line.clear();
      width = 0.0f;
      lineLimit = limit;
    } else if (!any && wordWidth > lineLimit) {
      lines.emplace_back();  // the first word does not fit beside the caption
      lineLimit = limit;
    }
    // A word wider than the limit is not split: it still lands here and fills a line of its own.
    line += word;
    width += wordWidth;
    any = true;
  }
  if (any)
    lines.push_back(line);
  return lines;
}

// ---- frame ----

const CItemTooltipFrame::SScheme CItemTooltipFrame::kLuna = {{142, 195, 245}, {75, 166, 246}, {9, 3, 69}};
const CItemTooltipFrame::SScheme CItemTooltipFrame::kTrader = {{176, 126, 57}, {169, 83, 0}, {176, 126, 57}};

CItemTooltipFrame::CItemTooltipFrame(float anchorX, float anchorY, float w, float w0, float h, int lines, int side)
    : m_fAnchorX(anchorX), m_fAnchorY(anchorY), m_fW(w), m_fW0(w0), m_fH(h), m_fSign(side == 1 ? -1.0f : 1.0f) {
  const float n = static_cast<float>(lines);
  // The body grows with the text but keeps a minimum of 1.25 h. Two lines (2 x 0.594 h - h is
  // 0.188 h, below h / 2) still give 1.25 h, three lines give 1.782 h.
  m_fE = n * 0.594f * h - h < h / 2 ? h + h / 4 : n * 0.594f * h;
  const float edge = h / 8;
  const float pts[POINT_COUNT][2] = {
      {w0, -h / 2},     {w - w0, -h / 2},    {w, -h / 2},          {w, h / 2},
      {w - w0, h / 2},  {w0, h / 2},         {0, h},               {w, h},
      {w, m_fE + h},    {0, m_fE + h},       {edge, h + edge},     {w - edge, h + edge},
      {w - edge, m_fE + h - edge},           {edge, m_fE + h - edge}};
  // Mirroring negates x alone, so for side 1 the outline runs the other way round and point 6
  // becomes the body's top right corner.
  for (int i = 0; i < POINT_COUNT; ++i) {
    m_aPoints[i][0] = pts[i][0] * m_fSign;
    m_aPoints[i][1] = pts[i][1];
  }
  CTexRes* corner = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "kampas");
  m_pCorner = corner ? corner->m_pTexture : nullptr;
}

void CItemTooltipFrame::Render(float fade, const SScheme& scheme) const {
  const int alpha = static_cast<int>(std::clamp(fade, 0.0f, 1.0f) * 128.0f);
  if (alpha <= 0)
    return;
  auto at = [this](int i, float out[2]) {
    out[0] = m_fAnchorX + m_aPoints[i][0];
    out[1] = m_fAnchorY + m_aPoints[i][1];
  };
  float p[POINT_COUNT][2];
  for (int i = 0; i < POINT_COUNT; ++i)
    at(i, p[i]);
  int mix[3];
  const float span = m_fW - m_fW0;
  // Colour at the shade points, taken from where they lie between the inner and outer ends of the
  // band, so that the two quads join in one even gradient. With w 500 and w0 69.3, t is 361.4 /
  // 430.7 = 0.839, and red in kLuna runs from 142 through 85 to 75.
  Mix(scheme.first, scheme.second, span > 0 ? (m_fW - 2 * m_fW0) / span : 1.0f, mix);

  SetBlendAlpha();
  SetAlphaTest(false, 0);
  SetZBufferState(false, false);
  g_Triangle2D.BeginColored();
  // Caption band, shaded from the cell outward.
  const float band1[4][2] = {{p[0][0], p[0][1]}, {p[1][0], p[1][1]}, {p[4][0], p[4][1]}, {p[5][0], p[5][1]}};
  const int bandC1[4][3] = {{scheme.first[0], scheme.first[1], scheme.first[2]},
                            {mix[0], mix[1], mix[2]},
                            {mix[0], mix[1], mix[2]},
                            {scheme.first[0], scheme.first[1], scheme.first[2]}};
  AddQuad(band1, bandC1, alpha);
  const float band2[4][2] = {{p[1][0], p[1][1]}, {p[2][0], p[2][1]}, {p[3][0], p[3][1]}, {p[4][0], p[4][1]}};
  const int bandC2[4][3] = {{mix[0], mix[1], mix[2]},
                            {scheme.second[0], scheme.second[1], scheme.second[2]},
                            {scheme.second[0], scheme.second[1], scheme.second[2]},
                            {mix[0], mix[1], mix[2]}};
  AddQuad(band2, bandC2, alpha);
  // Body: an edge of the second colour around a fill of the third.
  const int edgeC[4][3] = {{scheme.second[0], scheme.second[1], scheme.second[2]},
                           {scheme.second[0], scheme.second[1], scheme.second[2]},
                           {scheme.second[0], scheme.second[1], scheme.second[2]},
                           {scheme.second[0], scheme.second[1], scheme.second[2]}};
  const int fillC[4][3] = {{scheme.third[0], scheme.third[1], scheme.third[2]},
                           {scheme.third[0], scheme.third[1], scheme.third[2]},
                           {scheme.third[0], scheme.third[1], scheme.third[2]},
                           {scheme.third[0], scheme.third[1], scheme.third[2]}};
  for (int side = 0; side < 4; ++side) {
    // a and b are neighbouring outer corners, c and d the inner corners facing them. The % 4
    // closes the ring: side 3 joins 9 to 6 and 13 to 10.
    const int a = 6 + side, b = 6 + (side + 1) % 4, c = 10 + (side + 1) % 4, d = 10 + side;
    const float strip[4][2] = {{p[a][0], p[a][1]}, {p[b][0], p[b][1]}, {p[c][0], p[c][1]}, {p[d][0], p[d][1]}};
    AddQuad(strip, edgeC, alpha);
  }
  const float fill[4][2] = {{p[10][0], p[10][1]}, {p[11][0], p[11][1]}, {p[12][0], p[12][1]}, {p[13][0], p[13][1]}};
  AddQuad(fill, fillC, alpha);
  g_Triangle2D.DrawList();

  if (!m_pCorner)
    return;
  // The corners: one "kampas" quad per outer body corner, turned outward.
  const float size = m_fH / 4;
  for (int i = 0; i < 4; ++i) {
    const float* corner = p[6 + i];
    // x and y are the quad's top left, so it is moved back by its size at right-hand and bottom
    // corners to stay inside the body. Unmirrored, corners 1 and 2 are on the right; mirrored, 0
    // and 3 are.
    const float x = corner[0] - ((i == 1 || i == 2) == (m_fSign > 0) ? size : 0.0f);
    const float y = corner[1] - (i >= 2 ? size : 0.0f);
    DrawQuad2D(m_pCorner, x, y, size, size, Half(scheme.second[0]), Half(scheme.second[1]), Half(scheme.second[2]),
               alpha, 0, 0, 1, 1, true, false);
  }
}

// ---- tooltip ----

CItemTooltip::CItemTooltip(const char* caption, const char* description, const CScreenRect& cell, int side,
                           bool traderScheme, CMyFont* font)
    : m_iSide(side), m_bTraderScheme(traderScheme), m_caption(caption ? caption : "") {
  const float cellW = cell.GetWidth2D(), cellH = cell.GetHeight2D();
  m_fAnchorX = cell.GetLeft2D() + cellW / 2;
  m_fAnchorY = cell.GetTop2D() + cellH / 2;
  m_fW = 5 * cellW;
  m_fH = 0.8f * cellH;
  m_fW0 = 0.8f * (std::sqrt(3.0f) / 2) * cellW;
  if (font) {
    // The size has to be set before measuring and must equal the one Render() uses, or lines would
    // be wrapped at other widths than they are drawn with. Without a font there are no lines and
    // the frame keeps its smallest body.
    font->SetSize(0.72f * m_fH);
    m_lines = WrapTooltipText(description, m_fW - 2 * m_fW0, m_fW,
                              [font](const std::string& word) { return font->GetTextWidth(word.c_str()); });
  }
  m_pFrame = std::make_unique<CItemTooltipFrame>(m_fAnchorX, m_fAnchorY, m_fW, m_fW0, m_fH,
                                                 static_cast<int>(m_lines.size()), side);
}

CItemTooltip::~CItemTooltip() = default;

void CItemTooltip::Update(float dt) { m_fTime = std::min(m_fTime + dt, DELAY + FADE_TIME); }

float CItemTooltip::GetFade() const {
  if (m_fTime < DELAY)
    return 0.0f;
  return std::min((m_fTime - DELAY) / FADE_TIME, 1.0f);
}

void CItemTooltip::DrawText(CMyFont* font, const char* text, float x, float y) const {
  font->m_fPenX = x;
  font->m_fPenY = y;
  // The text goes in as an argument, so a percent sign in it is printed and not read as a format.
  font->Printf("%s", text);
}

void CItemTooltip::Render(CMyFont* captionFont, CMyFont* descriptionFont) const {
  if (m_fTime < DELAY)
    return;
  const float f = GetFade();
  m_pFrame->Render(f, m_bTraderScheme ? CItemTooltipFrame::kTrader : CItemTooltipFrame::kLuna);
  const int alpha = static_cast<int>(f * 128.0f);
  const float sign = m_iSide == 1 ? -1.0f : 1.0f;
  auto begin = [this, alpha](CMyFont* font) {
    font->ResetBatch();
    font->SetSize(0.72f * m_fH);
    font->m_iAlignH = 1;
    font->m_iAlignV = 1;
    font->SetColor(128, 128, 128, alpha);
  };
  if (captionFont) {
    begin(captionFont);
    DrawText(captionFont, m_caption.c_str(), m_fAnchorX + sign * (m_fW / 2 + m_fW0 / 2), m_fAnchorY);
    // Rendered before the description starts, since both pointers may be the same font and begin()
    // resets its batch.
    captionFont->Render(false);
  }
  if (descriptionFont) {
    // All lines in one batch.
    begin(descriptionFont);
    for (size_t i = 0; i < m_lines.size(); ++i)
      DrawText(descriptionFont, m_lines[i].c_str(), m_fAnchorX + sign * m_fW / 2,
               m_fAnchorY + m_fH + static_cast<float>(i) * 0.85f * 0.72f * m_fH);
    descriptionFont->Render(false);
  }
}
