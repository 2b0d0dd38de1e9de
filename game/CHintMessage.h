// Key-hint markup and the hint line. Texts name keys with tags such as "[Enter]";
// ConvertKeyHints turns each tag into the byte 4 followed by the key picture's code,
// which every font that shows such texts has bound (AddKeyGlyphsToFont).
// CHintMessage is the one-line prompt at the bottom of the screen, drawn by
// CMessageFont on a soft translucent band. Main thread only.
#pragma once
#include <cstddef>
#include <memory>

class CFont;
class CMyFont;

struct SKeyHint {
  const char* tag;
  int length;
  unsigned char code;
  const char* texture;
};
constexpr int KEY_HINT_COUNT = 16;
// The tags in matching order.
const SKeyHint* GetKeyHints();

// Copies source into destination (capacity bytes, terminator included), each key
// tag replaced by 0x04 + code. A text that does not fit is cut at a whole character
// or pair. Returns the number of bytes written before the terminator.
size_t ConvertKeyHints(char* destination, size_t capacity, const char* source);
// The same with "[br]" replaced by a newline.
size_t ConvertLineBreaks(char* destination, size_t capacity, const char* source);

// Binds the sixteen key pictures to the font: textures from the current texture
// manager (its folder prefix set to empty first), image flags = flags without bit
// 1, image scale 0.5.
void AddKeyGlyphsToFont(CFont* font, int flags);

// Soft horizontal band across the 2D screen, densest on y and fading to both edges
// over height / 2; colour on the 0..128 scale.
void DrawScreenBand(float y, float height, int r, int g, int b, int a);

// Three components on the 0..255 scale clamped into bytes, alpha 127.
void ColorFromVec3(const float color[3], unsigned char out[4]);

class CMessageFont {
 public:
  // "Fonts\hel.fnt" with the key pictures.
  CMessageFont();
  ~CMessageFont();

  // The band (alpha 0.3 x alpha) and the text centred on it (alpha 0.5 x alpha).
  void DrawLine(const char* text, int alpha, float y, float size);
  void DrawCentredText(const char* text, int alpha, float y, float size);
  CMyFont* GetFont() { return m_pFont.get(); }

 private:
  std::unique_ptr<CMyFont> m_pFont;
};

class CHintMessage {
 public:
  static constexpr size_t TEXT_SIZE = 258;

  static CHintMessage* GetInstance();
  ~CHintMessage();

  // Shows the text for the display time (autoHide) or until Hide / the next Show.
  void Show(const char* text, bool autoHide);
  void Hide();
  void Update(float dt);
  // 0..128: rises over the first half second, then stays.
  int GetAlpha() const;
  void Draw();
  // Creates the message font when there is none; returns whether one exists.
  bool CreateFont();
  void ReleaseFont();

  bool IsVisible() const { return !(m_fTimeLeft <= 0.0f && m_bAutoHide); }
  const char* GetText() const { return m_szText; }
  float GetTimeLeft() const { return m_fTimeLeft; }
  CMessageFont* GetMessageFont() { return m_pFont.get(); }

 private:
  float m_fTimeLeft = 0.0f;
  float m_fDisplayTime = 5.0f;
  bool m_bFontCreated = false;
  bool m_bAutoHide = true;
  char m_szText[TEXT_SIZE] = {};
  std::unique_ptr<CMessageFont> m_pFont;
};

// The font file to open: with the Russian language (index 5) "_RU" goes before
// the last dot of the name; otherwise the name is used as it is.
const char* GetLocalizedFontPath(const char* name);
