// The credits page of the main menu and its scroller.
#include "game/CSubMenuCredits.h"

#include <cstring>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CGameSounds.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CMyFont.h"
#include "resources/xml.h"

namespace {
// Rolls a list of text lines up the screen and closes the page when the roll has passed or Escape
// is pressed. The scroller reads its lines once, on construction, and keeps a single position from
// which Render derives the place of each line. Render also notices that the last line has gone and
// sets a flag, which the next Update reports and clears. The page turns that report into its back
// result and restarts the roll, so it has to be both updated and rendered to end by itself.
bool EscapePressed() { return g_KeysMenu.Escape && g_KeysMenu.Escape->IsPressed(); }

// A missing attribute gives the colour (7, 4, 35). DrawLine takes just the first three bytes and
// computes the alpha itself.
void ReadColor(const CXMLTag* line, const char* name, unsigned char out[4]) {
  const QVec3 fallback(7, 4, 35);
  QVec3 value;
  line->GetVec3(&value, name, fallback);
  const float rgb[3] = {value.x, value.y, value.z};
  ColorFromVec3(rgb, out);
}
}  // namespace

CCreditsScroller::CCreditsScroller() : m_pFont(std::make_unique<CMyFont>("Fonts\\Arial.fnt")) {
  m_pFont->m_iAlignH = 1;
  m_pFont->m_iAlignV = 1;
  m_pFont->SetColor(128, 128, 128, 128);
  CXMLDocument document;
  const CXMLTag* root =
      document.LoadFile("MainMenu\\Config\\Credits.xml", true) ? document.GetTag("Credits") : nullptr;
  if (root)
    for (auto* node = root->GetChildren().GetNext(nullptr); node; node = node->next) {
      const CXMLTag* tag = node->item;
      SLine line;
      line.fontSize = tag->GetFloat("FontSize", 14.0f);
      // Without a "TopOffset" the default is twice the font size, so the halved value equals the
      // font size: 14 for size 14.
      line.halfTopOffset = tag->GetFloat("TopOffset", 2.0f * line.fontSize) * 0.5f;
      line.text.assign(tag->GetString("Text", "Unknown"), 0, TEXT_LENGTH);
      ReadColor(tag, "Color", line.color);
      ReadColor(tag, "StrokeColor", line.strokeColor);
      // The stroke colour always gets a value, so the presence of the element decides whether an
      // outline is drawn.
      line.outline = tag->GetChild("StrokeColor") != nullptr;
      line.alphaFactor = tag->GetFloat("Alpha", 1.0f);
      m_Lines.push_back(line);
    }
  Restart();
}

CCreditsScroller::~CCreditsScroller() = default;

void CCreditsScroller::Restart() {
  m_fPosition = START_POSITION;
  m_bFinished = false;
}

bool CCreditsScroller::Update(float delta) {
  // The roll needs (2144 - 1920) / 20 = 11.2 seconds to cross the span, plus the time for the
  // summed line offsets.
  m_fPosition -= 20.0f * delta;
  if (!m_bFinished && !EscapePressed())
    return false;
  // Cleared as it is reported, so one finished roll closes the page once.
  m_bFinished = false;
  return true;
}

// For example, y = 1936 gives 16 / 32 * 128 = 64 and y = 2136 gives 8 / 32 * 128 = 32. Both ends
// of the span give 0.
int CCreditsScroller::FadeAt(float y) {
  if (y < 1920.0f || y > 2144.0f)
    return 0;
  if (y < 1952.0f)
    return static_cast<int>((y - 1920.0f) / 32.0f * 128.0f);
  if (y > 2112.0f)
    return static_cast<int>((2144.0f - y) / 32.0f * 128.0f);
  return 128;
}

// Returns the line's own y, from which the next line is placed. At the start position a first line
// with offset 14 sits at 2158 and is hidden; a second later it is at 2138 with strength 24.
float CCreditsScroller::DrawLine(const SLine& line, float y) {
  y += line.halfTopOffset;
  const int alpha = static_cast<int>(static_cast<float>(FadeAt(y)) * line.alphaFactor);
  // A hidden line still returns its advanced y, otherwise the lines after it would move up.
  if (alpha == 0)
    return y;
  CMyFont* font = m_pFont.get();
  font->SetSize(line.fontSize);
  font->ResetBatch();
  const float h = line.fontSize * 0.05f;
  if (line.outline) {
    font->SetColor(line.strokeColor[0], line.strokeColor[1], line.strokeColor[2], alpha);
    const float offsets[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    for (const auto& d : offsets) {
      font->m_fPenX = 2048.0f + h * d[0];
      font->m_fPenY = y + h * d[1];
      font->Printf("%s", line.text.c_str());
    }
  }
  font->SetColor(line.color[0], line.color[1], line.color[2], alpha);
  font->m_fPenX = 2048.0f;
  font->m_fPenY = y;
  font->Printf("%s", line.text.c_str());
  font->Render(false);
  return y;
}

void CCreditsScroller::Render() {
  // An opaque horizontal gradient, darker at both edges than down the middle. It
  // lies at depth 0 under the menu's background drawn at depth 1, so the depth
  // test passes everything while the roll draws.
  SetBlendAlpha();
  SetZBufferState(true, false);
  SetZFunc(1);
  g_Triangle2D.BeginColored();
  const float xs[3] = {1792.0f, 2048.0f, 2304.0f};
  for (int i = 0; i < 3; ++i) {
    const bool centre = i == 1;
    const int r = centre ? 109 : 45, g = centre ? 81 : 9, b = centre ? 116 : 68;
    // Each column adds a top and a bottom vertex, the order a triangle strip needs to fill the
    // area between columns.
    g_Triangle2D.AddColoredVertex(xs[i], 1920.0f, 0.0f, r, g, b, 128);
    g_Triangle2D.AddColoredVertex(xs[i], 2176.0f, 0.0f, r, g, b, 128);
  }
  g_Triangle2D.DrawStrip();
  float y = m_fPosition;
  for (const SLine& line : m_Lines)
    y = DrawLine(line, y);
  // Here y is the last line's position, above which FadeAt gives 0. With no lines it is the start
  // of the roll, so an empty list also finishes.
  if (y < 1920.0f)
    m_bFinished = true;
}

CSubMenuCredits::CSubMenuCredits(CMenuSound* sounds, const CXMLTag* element)
    : CBetterSubMenu(element, sounds), m_pScroller(std::make_unique<CCreditsScroller>()) {}

CSubMenuCredits::~CSubMenuCredits() = default;

int CSubMenuCredits::Update(const CFrameTime* frame) {
  // A null frame moves the roll by nothing.
  const bool finished = m_pScroller->Update(frame ? frame->dt : 0.0f);
  if (!finished && !EscapePressed())
    return -1;
  const int result = OnBack();
  if (m_pSounds)
    m_pSounds->PlayBack();
  // Puts the roll back to its start and clears the finished flag, so the next visit doesn't close
  // at once.
  ResetSelection();
  return result;
}

void CSubMenuCredits::Render(CMyFont* font) {
  // The base page is drawn first and gets the caller's font; the scroller draws with its own.
  CSubMenu::Render(font);
  m_pScroller->Render();
}

void CSubMenuCredits::ResetSelection() { m_pScroller->Restart(); }
