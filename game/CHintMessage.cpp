// Key-hint markup, the message font and the hint line.
#include "game/CHintMessage.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CTextureManager.h"
#include "game/CGameData.h"
#include "game/CMyFont.h"
#include "game/GameServices.h"

namespace {
// Turns key tags in a text into two-byte codes, binds the matching pictures to fonts, and draws a
// prompt that fades in and times out. This table feeds both sides: ConvertKeyHints writes a row's
// code into the text and AddKeyGlyphsToFont binds the picture under the same code, so one row
// keeps them in step. CHintMessage converts its text once in Show, counts down in Update and draws
// through CMessageFont. Draw does nothing until CreateFont has been called.
const SKeyHint kKeyHints[KEY_HINT_COUNT] = {
    {"[Enter]", 7, 0xFF, "General\\Textures\\Enter.bmp"},
    {"[Esc]", 5, 0xFE, "General\\Textures\\Esc.bmp"},
    {"[Up]", 4, 0xFD, "General\\Textures\\Up.bmp"},
    {"[Left]", 6, 0xFC, "General\\Textures\\Left.bmp"},
    {"[Right]", 7, 0xFB, "General\\Textures\\Right.bmp"},
    {"[Down]", 6, 0xFA, "General\\Textures\\Down.bmp"},
    {"[Delete]", 8, 0xF9, "General\\Textures\\Delete.bmp"},
    {"[Space]", 7, 0xF8, "General\\Textures\\Space.bmp"},
    {"[Ctrl]", 6, 0xF7, "General\\Textures\\Ctrl.bmp"},
    {"[Q]", 3, 0xF6, "General\\Textures\\q.bmp"},
    {"[A]", 3, 0xF5, "General\\Textures\\A.bmp"},
    {"[E]", 3, 0xF4, "General\\Textures\\E.bmp"},
    {"[D]", 3, 0xF3, "General\\Textures\\D.bmp"},
    {"[Mouse]", 7, 0xF2, "General\\Textures\\Mouse_1.bmp"},
    {"[MouseLeft]", 11, 0xF1, "General\\Textures\\Mouse_2.bmp"},
    {"[MouseRight]", 12, 0xF0, "General\\Textures\\Mouse_3.bmp"},
};

// The replacement has an explicit count because the two-byte key codes carry no terminator.
struct SReplacement {
  const char* tag;
  size_t length;
  const char* bytes;
  size_t count;
};

// Copies with replacements, stopping before a piece that would not fit with the terminator.
size_t Replace(char* destination, size_t capacity, const char* source, const SReplacement* table, int rows) {
  // With no room even for the terminator, the destination is left untouched.
  if (capacity == 0)
    return 0;
  size_t out = 0;
  while (*source) {
    const char* piece = source;
    size_t pieceLength = 1;
    size_t advance = 1;
    for (int i = 0; i < rows; ++i) {
      // The closing bracket is part of each tag, so "[Mouse]" does not match the start of
      // "[MouseLeft]". strncmp stops at the end of the source, so a tag cut short there is copied
      // as plain characters.
      if (std::strncmp(source, table[i].tag, table[i].length) == 0) {
        piece = table[i].bytes;
        pieceLength = table[i].count;
        advance = table[i].length;
        break;
      }
    }
    // With capacity 4 and 2 bytes written, a pair is refused (2 + 2 >= 4) while a single character
    // still fits. Copying ends at the first piece refused, even if a later one would fit.
    if (out + pieceLength >= capacity)
      break;
    std::memcpy(destination + out, piece, pieceLength);
    out += pieceLength;
    source += advance;
  }
  destination[out] = 0;
  return out;
}
}  // namespace

const SKeyHint* GetKeyHints() { return kKeyHints; }

size_t ConvertKeyHints(char* destination, size_t capacity, const char* source) {
  static char pairs[KEY_HINT_COUNT][2];
  static SReplacement table[KEY_HINT_COUNT];
  // Built on the first call and kept. The rows point into pairs, which must therefore be static
  // too. "[Enter]" becomes the bytes 04 FF.
  if (!table[0].tag) {
    for (int i = 0; i < KEY_HINT_COUNT; ++i) {
      pairs[i][0] = 4;
      pairs[i][1] = static_cast<char>(kKeyHints[i].code);
      table[i] = {kKeyHints[i].tag, static_cast<size_t>(kKeyHints[i].length), pairs[i], 2};
    }
  }
  return Replace(destination, capacity, source, table, KEY_HINT_COUNT);
}

size_t ConvertLineBreaks(char* destination, size_t capacity, const char* source) {
  static const SReplacement table[1] = {{"[br]", 4, "\n", 1}};
  return Replace(destination, capacity, source, table, 1);
}

void AddKeyGlyphsToFont(CFont* font, int flags) {
  // The table's paths already start at the root folder. The prefix stays empty after this call.
  g_pTextureManager->SetPathPrefix("");
  for (const SKeyHint& hint : kKeyHints)
    font->BindImage(hint.code, g_pTextureManager->GetTexture(hint.texture, 3), flags & ~2, 0.5f);
}

void DrawScreenBand(float y, float height, int r, int g, int b, int a) {
  SetBlendAlpha();
  // With the alpha test off, the nearly transparent pixels at the band's edges are not discarded.
  SetAlphaTest(false, 0);
  SetZBufferState(true, false);
  SetZFunc(1);  // ALWAYS
  g_Triangle2D.BeginColored();
  const float top = y - height * 0.5f, bottom = y + height * 0.5f;
  // A strip of three vertex pairs, left then right, with alpha 0, a and 0 from top to bottom. The
  // band is 512 wide, centred on x = 2048, where DrawCentredText also puts its text.
  g_Triangle2D.AddColoredVertex(1792.0f, top, 1.0f, r, g, b, 0);
  g_Triangle2D.AddColoredVertex(2304.0f, top, 1.0f, r, g, b, 0);
  g_Triangle2D.AddColoredVertex(1792.0f, y, 1.0f, r, g, b, a);
  g_Triangle2D.AddColoredVertex(2304.0f, y, 1.0f, r, g, b, a);
  g_Triangle2D.AddColoredVertex(1792.0f, bottom, 1.0f, r, g, b, 0);
  g_Triangle2D.AddColoredVertex(2304.0f, bottom, 1.0f, r, g, b, 0);
  g_Triangle2D.DrawStrip();
}

void ColorFromVec3(const float color[3], unsigned char out[4]) {
  for (int i = 0; i < 3; ++i) {
    // Clamped before the conversion, as a float outside the target's range has no defined result.
    // Fractions are cut off: 127.9 gives 127.
    float c = color[i] < 0.0f ? 0.0f : (color[i] > 255.0f ? 255.0f : color[i]);
    out[i] = static_cast<unsigned char>(static_cast<int>(c));
  }
  out[3] = 127;
}

const char* GetLocalizedFontPath(const char* name) {
  if (CGameData::GetInstance()->GetLanguageIndex() != 5)
    return name;
  // The result lives in one shared buffer and is overwritten by the next call, so a caller that
  // keeps it must copy it. "Fonts\hel.fnt" becomes "Fonts\hel_RU.fnt".
  static char path[512];
  const char* dot = std::strrchr(name, '.');
  if (!dot) {
    std::snprintf(path, sizeof path, "%s%s", name, "_RU");
    return path;
  }
  std::string base(name, static_cast<size_t>(dot - name));
  std::snprintf(path, sizeof path, "%s%s%s%s", base.c_str(), "_RU", ".", dot + 1);
  return path;
}

CMessageFont::CMessageFont() : m_pFont(std::make_unique<CMyFont>("Fonts\\hel.fnt")) {
  AddKeyGlyphsToFont(m_pFont.get(), 7);
}

CMessageFont::~CMessageFont() = default;

void CMessageFont::DrawLine(const char* text, int alpha, float y, float size) {
  // At the full alpha of 128 the band gets 38 and the text 64.
  DrawScreenBand(y, 4.0f * size, 32, 20, 85, static_cast<int>(0.3f * static_cast<float>(alpha)));
  DrawCentredText(text, static_cast<int>(0.5f * static_cast<float>(alpha)), y, size);
}

void CMessageFont::DrawCentredText(const char* text, int alpha, float y, float size) {
  CMyFont* font = m_pFont.get();
  font->ResetBatch();
  font->SetSize(size);
  font->SetWidthMultiplier((4.0f / 3.0f / GetAspectRatio()) * (4.0f / 3.0f));
  font->m_iAlignH = 1;
  font->m_iAlignV = 1;
  font->m_fPenX = 2048.0f;
  font->m_fPenY = y;
  // SetColor takes the 0..128 scale: 128 gives full white.
  const int a = alpha > 127 ? 128 : alpha;
  font->SetColor(128, 128, 128, a);
  // The text goes in as an argument, so a percent sign in it is printed as it stands.
  font->Printf("%s", text);
  font->Render(false);
}

CHintMessage* CHintMessage::GetInstance() {
  static CHintMessage instance;
  return &instance;
}

CHintMessage::~CHintMessage() = default;

void CHintMessage::Show(const char* text, bool autoHide) {
  // Restarting the time also restarts the fade-in, even when the same text is shown again.
  m_fTimeLeft = m_fDisplayTime;
  ConvertKeyHints(m_szText, sizeof m_szText, text ? text : "");
  m_bAutoHide = autoHide;
}

// Both fields are needed: IsVisible stays true for a message without auto-hide, however little
// time is left.
void CHintMessage::Hide() {
  m_bAutoHide = true;
  m_fTimeLeft = -1.0f;
}

void CHintMessage::Update(float dt) { m_fTimeLeft -= dt; }

int CHintMessage::GetAlpha() const {
  // A quarter of a second after Show gives 64. A message that outlives its display time has a
  // larger elapsed time and stays at 128.
  const float elapsed = m_fDisplayTime - m_fTimeLeft;
  if (elapsed < 0.5f)
    return static_cast<int>(elapsed * 2.0f * 128.0f);
  return 128;
}

void CHintMessage::Draw() {
  if (!IsVisible() || !m_pFont)
    return;
  m_pFont->DrawLine(m_szText, GetAlpha(), 2124.8f, 12.0f);
}

bool CHintMessage::CreateFont() {
  if (!m_pFont) {
    m_pFont = std::make_unique<CMessageFont>();
    m_bFontCreated = true;
  }
  return m_bFontCreated;
}

void CHintMessage::ReleaseFont() {
  if (m_bFontCreated) {
    m_pFont.reset();
    // This ends an auto-hiding message. One shown without auto-hide remains visible and is drawn
    // again once CreateFont has run.
    m_fTimeLeft = 0.0f;
    m_bFontCreated = false;
  }
}
