// Text layout: glyph quads, alignment, wrapping, shadow, in-line codes, measuring.
#include <cstring>

#include "Ostrel_src/CFont.h"
#include "Ostrel_src/Ostrel_Error.h"

namespace {

const char kFontLayoutFile[] = ".\\Ostrel_src\\CFont";

constexpr float SCREEN_LEFT = 1792.0f;
constexpr float SCREEN_RIGHT = 2304.0f;
// Line breaks after which the rest of a text is not laid out.
constexpr int MAX_LINE = 256;

// One channel on the 0..128 scale as a byte: 128 and more are full.
uint32_t ChannelByte(int v) {
  // Doubling 128 would give 256, one more than a byte holds, hence the cut to 255. 64 becomes 128.
  if (v >= 128)
    return 255;
  return v <= 0 ? 0 : static_cast<uint32_t>(2 * v);
}

// Black with the shadow alpha scaled by the text alpha byte.
uint32_t ShadowColor(uint8_t shadowAlpha, uint32_t textAlpha) {
  // The clamp matters for shadow alphas above 128: 255 x 255 / 128 = 508 would spill out of the
  // byte. 64 with a text alpha of 128 gives 64.
  uint32_t a = shadowAlpha * textAlpha / 128;
  return (a > 255 ? 255 : a) << 24;
}

// Each of the two bytes is a break of its own, so a CR LF pair moves down two lines.
bool IsNewLine(unsigned char c) { return c == 10 || c == 13; }

}  // namespace

// The vertex array is left uninitialised; only the first m_iVertexCount entries hold quads.
CFontLayout::CFontLayout(const SFontFileData& data)
    : m_iLineHeight(data.iLineHeight),
      m_fPitch(data.fPitch),
      m_iAtlasWidth(data.iAtlasWidth),
      m_iAtlasHeight(data.iAtlasHeight),
      m_pVertices(new SFontVertex[FONT_BATCH_VERTICES]) {
  std::memcpy(m_aGlyphs, data.aGlyphs, sizeof m_aGlyphs);
}

CFontLayout::~CFontLayout() = default;

// Both counters go back together: a stale m_iDrawnUpTo above the new count would make Render skip
// the next text.
void CFontLayout::ResetBatch() {
  m_iVertexCount = 0;
  m_iDrawnUpTo = 0;
}

// The shadow colour follows only while m_bShadow is on, so set the shadow fields before calling
// this.
void CFontLayout::SetColor(int r, int g, int b, int a) {
  uint32_t alpha = ChannelByte(a);
  m_dwColor = (alpha << 24) | (ChannelByte(r) << 16) | (ChannelByte(g) << 8) | ChannelByte(b);
  if (m_bShadow)
    m_dwShadowColor = ShadowColor(m_byShadowAlpha, alpha);
}

// Serves colour code 2. With 0x80FFFFFF current, the components 128, 0, 64 give 0x80FF0080.
void CFontLayout::SetColorKeepAlpha(int r, int g, int b) {
  uint32_t alpha = m_dwColor >> 24;
  m_dwColor = (alpha << 24) | (ChannelByte(r) << 16) | (ChannelByte(g) << 8) | ChannelByte(b);
  if (m_bShadow)
    m_dwShadowColor = ShadowColor(m_byShadowAlpha, alpha);
}

void CFontLayout::SetFixedPitch(bool on, float extra) {
  // Takes back the previous extra first, so that repeated calls do not add up: a pitch of 20
  // becomes 22 with extra 2, then 23 with extra 3, and 20 again when switched off.
  if (m_bFixedPitch) {
    m_fPitch -= m_fFixedPitchExtra;
    m_fFixedPitchExtra = 0.0f;
  }
  if (on) {
    m_fPitch += extra;
    m_fFixedPitchExtra = extra;
  }
  m_bFixedPitch = on;
}

// A value of 4/3 gives 1, which leaves image widths as they are.
void CFontLayout::SetAspect(float value) { m_fImageAspect = value / (4.0f / 3.0f); }

void CFontLayout::SetImage(unsigned char code, CTexture* texture, int flags, float scale) {
  m_aImages[code].pTexture = texture;
  m_aImages[code].iFlags = flags;
  m_aImages[code].fScale = scale;
}

float CFontLayout::Advance(int glyph) const {
  return (m_bFixedPitch ? m_fPitch : static_cast<float>(m_aGlyphs[glyph].iAdvance)) * m_fScaleX;
}

void CFontLayout::ImageSize(unsigned char code, float lh, bool withAspect, int fatalLine, float* width,
                            float* height) const {
  const SFontImage& image = m_aImages[code];
  // The caller's fatalLine tells which pass met the unbound code: 145 when measuring, 284 when
  // placing.
  if (!image.pTexture)
    OSTREL_FATAL_AT(kFontLayoutFile, fatalLine, "Undefined bound image 0x%02X\n", code);
  int tw = 0, th = 0;
  GetImageTextureSize(image.pTexture, &tw, &th);
  const float aspect = withAspect ? m_fImageAspect : 1.0f;
  // Fitted to the line, a 64 x 64 texture at lh 16 and aspect 1 is 2 x 16 x 64 x 512 / (64 x 640)
  // = 25.6 wide and 16 high. Otherwise its own size counts: at scale 1 it is 51.2 wide and 32
  // high.
  if (image.iFlags & FONT_IMAGE_LINE_HEIGHT) {
    *height = lh;
    // In fixed pitch an image fills one character cell, so columns stay aligned.
    if (m_bFixedPitch)
      *width = m_fPitch * m_fScaleX;
    else
      *width = th > 0 ? 2.0f * lh * tw * 512.0f / (th * 640.0f) * aspect : 0.0f;
  } else {
    *width = tw * image.fScale * 512.0f / 640.0f * aspect;
    *height = th * image.fScale / 2.0f;
  }
}

int CFontLayout::AddText(const char* text) { return AddText(text, static_cast<int>(std::strlen(text))); }

// Measures the lines if an alignment needs it, then places the text once, or twice with a shadow,
// appending quads after those already in the batch. Colour codes change the font's own colours, so
// the state at the end of the text pass carries over to the next call.
int CFontLayout::AddText(const char* text, int length) {
  // The text ends at its length or at a zero byte met where a code is expected;
  // colour components of code 2 may be zero bytes.
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* const end = s + (length > 0 ? length : 0);
  const float lh = m_iLineHeight * m_fScaleY;
  m_ImageQuads.clear();

  // Measuring pass: one width per line, for the alignments.
  float widths[MAX_LINE + 1];
  widths[0] = 0.0f;
  int lines = 0;
  if (m_iAlignH != 0 || m_iAlignV != 0) {
    int line = 0;
    for (const unsigned char* p = s; p < end && *p; ++p) {
      unsigned char c = *p;
      if (IsNewLine(c)) {
        // widths holds indices 0..256, so the break comes before 257 is written. The placing
        // passes stop at the same line, which keeps every width they read filled in.
        if (line == MAX_LINE)
          break;
        widths[++line] = 0.0f;
      } else if (c == 2) {
        // r, g, b follow; a text cut short ends here.
        if (end - p < 4)
          break;
        // Steps over the components, which could otherwise pass for codes: a red of 10 would read
        // as a line break.
        p += 3;
      } else if (c == 4) {
        if (end - p < 2)
          break;
        float w, h;
        ImageSize(*++p, lh, false, 145, &w, &h);
        widths[line] += w;
      } else if (c >= FONT_FIRST_CODE) {
        widths[line] += Advance(c - FONT_FIRST_CODE);
      }
    }
    // A last line without width is not counted: "A" with a line break after it is 1 line, and "A",
    // break, "B" is 2.
    lines = line + (widths[line] > 0.0f ? 1 : 0);
  }

  // The pen is the left edge, centre or right edge of each line. With the pen at 2048 and a width
  // of 100, lines start at 2048, 1998 or 1948. Widths are read only for alignments that had them
  // measured.
  auto lineStart = [&](float passX, int line) {
    if (m_iAlignH == 1)
      return passX - widths[line] / 2.0f;
    if (m_iAlignH == 2)
      return passX - widths[line];
    return passX;
  };

  // Turns quarter texels into texture coordinates: 64 units in an atlas 256 wide are 16 texels, or
  // 0.0625.
  const float su = 0.25f / m_iAtlasWidth;
  const float sv = 0.25f / m_iAtlasHeight;
  SFontVertex* const vertices = m_pVertices.get();
  int count = m_iVertexCount;

  // Both passes start from the colours the text starts with, so colour codes met in
  // the shadow pass cannot colour glyphs of the text pass that come before them.
  const uint32_t startColors[4] = {m_dwColor, m_dwShadowColor, m_dwSavedColor, m_dwSavedShadowColor};
  // The shadow pass goes first, so its quads come earlier in the batch and the text is drawn over
  // them.
  const int firstPass = m_bShadow ? 0 : 1;
  for (int pass = firstPass; pass < 2; ++pass) {
    const bool shadowPass = pass == 0;
    m_dwColor = startColors[0];
    m_dwShadowColor = startColors[1];
    m_dwSavedColor = startColors[2];
    m_dwSavedShadowColor = startColors[3];
    const float passX = m_fPenX + (shadowPass ? m_fShadowX : 0.0f);
    float y = m_fPenY + (shadowPass ? m_fShadowY : 0.0f);
    uint32_t color = shadowPass ? m_dwShadowColor : m_dwColor;
    // Moves the block up by half or all of its height: two lines of 16 at pen 2048 start at 2032
    // when centred and at 2016 when bottom-aligned.
    if (m_iAlignV == 1)
      y -= lines * lh / 2.0f;
    else if (m_iAlignV == 2)
      y -= lines * lh;
    int line = 0;
    float x = lineStart(passX, 0);
    float previous = x;

    for (const unsigned char* p = s; p < end && *p; ++p) {
      unsigned char c = *p;
      if (c >= FONT_FIRST_CODE) {
        const SFontGlyph& g = m_aGlyphs[c - FONT_FIRST_CODE];
        const float a = Advance(c - FONT_FIRST_CODE);
        // Breaks before the glyph that would reach the edge, even inside a word, and continues at
        // the screen's left edge rather than at the pen. line stays unchanged because widths are
        // counted by line-break codes only.
        if (m_bWrap && x + a >= SCREEN_RIGHT) {
          y += lh;
          x = SCREEN_LEFT;
        }
        const int glyphWidth = g.iRight - g.iLeft;
        // Fixed pitch centres the glyph in its cell: pitch 20 and glyph width 12 give 4 units on
        // the left, plus the glyph's own offset.
        const float offset =
            (m_bFixedPitch ? (m_fPitch - glyphWidth) / 2.0f + g.iOffsetX : static_cast<float>(g.iOffsetX)) *
            m_fScaleX;
        // Glyphs starting outside the screen add no quad, but x still advances below, so the ones
        // after them keep their places.
        if (x < SCREEN_RIGHT && x + offset >= SCREEN_LEFT) {
          // Room is checked before the quad is written, never after.
          if (count + 6 > FONT_BATCH_VERTICES)
            OSTREL_FATAL_AT(kFontLayoutFile, 335, "Too many chars");
          const float left = x + offset;
          const float right = left + glyphWidth * m_fScaleX;
          const float top = y + g.iOffsetY * m_fScaleY;
          const float bottom = y + (g.iOffsetY + (g.iBottom - g.iTop)) * m_fScaleY;
          const float u0 = g.iLeft * su, v0 = g.iTop * sv;
          const float u1 = g.iRight * su, v1 = g.iBottom * sv;
          SFontVertex* v = vertices + count;
          // Two separate triangles, since the batch is drawn as a plain triangle list: the corners
          // 0 and 3, and 1 and 5, are repeated.
          v[0] = {left, top, 1.0f, color, u0, v0};
          v[1] = {right, bottom, 1.0f, color, u1, v1};
          v[2] = {left, bottom, 1.0f, color, u0, v1};
          v[3] = {left, top, 1.0f, color, u0, v0};
          v[4] = {right, top, 1.0f, color, u1, v0};
          v[5] = {right, bottom, 1.0f, color, u1, v1};
          count += 6;
        }
        previous = x;
        x += a;
      } else if (IsNewLine(c)) {
        if (line == MAX_LINE)
          break;
        y += lh;
        ++line;
        x = lineStart(passX, line);
      } else if (c == 1) {
        // Returns to where the last glyph or image began, so the next one is placed over it.
        x = previous;
      } else if (c == 2) {
        // r, g, b follow; a text cut short ends here.
        if (end - p < 4)
          break;
        // Only one colour is remembered: after two codes 2 in a row, code 3 brings back the first
        // one's colour, not the one before both.
        m_dwSavedColor = m_dwColor;
        m_dwSavedShadowColor = m_dwShadowColor;
        SetColorKeepAlpha(p[1], p[2], p[3]);
        color = shadowPass ? m_dwShadowColor : m_dwColor;
        p += 3;
      } else if (c == 3) {
        m_dwColor = m_dwSavedColor;
        m_dwShadowColor = m_dwSavedShadowColor;
        color = shadowPass ? m_dwShadowColor : m_dwColor;
      } else if (c == 4) {
        if (end - p < 2)
          break;
        const unsigned char code = *++p;
        float w, h;
        ImageSize(code, lh, true, 284, &w, &h);
        if (m_bWrap && x + w >= SCREEN_RIGHT) {
          y += lh;
          x = SCREEN_LEFT;
        }
        // Images cast no shadow, yet the shadow pass still sizes them and advances x, so that the
        // glyphs after an image line up in both passes.
        if (!shadowPass) {
          const SFontImage& image = m_aImages[code];
          // Centres the image on the line, so one taller than the line sticks out equally above
          // and below.
          const float top = y + lh / 2.0f - h / 2.0f;
          const uint32_t tint = (image.iFlags & FONT_IMAGE_TINT) ? m_dwColor : 0xFFFFFFFFu;
          m_ImageQuads.push_back({image.pTexture, x, top, x + w, top + h, tint});
        }
        previous = x;
        x += w;
      }
    }
  }
  m_iVertexCount = count;
  return m_iVertexCount;
}

// Adds everything up as one line: line breaks have no effect, and bytes belonging to a colour or
// image code count as glyphs when they are 32 or more.
float CFontLayout::GetTextWidth(const char* text) const {
  float width = 0.0f;
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    if (*p >= FONT_FIRST_CODE)
      width += Advance(*p - FONT_FIRST_CODE);
  return width;
}

void CFontLayout::GetTextExtent(const char* text, float* width, float* height) const {
  const float lh = m_iLineHeight * m_fScaleY;
  float widest = 0.0f, total = 0.0f, line = 0.0f;
  // Runs at each line break, so empty lines add their height too.
  auto closeLine = [&] {
    if (line > widest)
      widest = line;
    total += lh;
    line = 0.0f;
  };
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    unsigned char c = *p;
    if (IsNewLine(c)) {
      closeLine();
    } else if (c == 2) {
      // A code cut short by the terminator ends the text.
      if (!p[1] || !p[2] || !p[3])
        break;
      p += 3;
    } else if (c == 4) {
      if (!p[1])
        break;
      const unsigned char code = *++p;
      const SFontImage& image = m_aImages[code];
      if (!image.pTexture)
        OSTREL_FATAL_AT(kFontLayoutFile, __LINE__, "Undefined bound image 0x%02X\n", code);
      int tw = 0, th = 0;
      GetImageTextureSize(image.pTexture, &tw, &th);
      if (!(image.iFlags & FONT_IMAGE_LINE_HEIGHT))
        line += tw * image.fScale;
      else if (m_bFixedPitch)
        line += m_fPitch * m_fScaleX;
      else if (th > 0)
        line += lh * tw / th;
    } else if (c >= FONT_FIRST_CODE) {
      line += Advance(c - FONT_FIRST_CODE);
    }
  }
  // An unfinished last line counts only if it has width, as in AddText; an empty text measures 0
  // by 0.
  if (line > 0.0f)
    closeLine();
  if (width)
    *width = widest;
  if (height)
    *height = total;
}
