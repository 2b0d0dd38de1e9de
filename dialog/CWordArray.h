// CWordArray: a text cut into words for the chat bar. A word may be a "var:"
// placeholder that shows a script variable's current value, an "act:" placeholder
// replaced by the key pictures of a game action, or carry key pictures itself
// (byte 4 followed by a key code). CMsg2: a message in the lower chat bar that wraps
// its words into lines 11 units apart, indents or centres them and tells whether
// the mouse is over it. Main thread only.
#pragma once
#include <string>
#include <vector>

class CFont;
class CFontLayout;

class CWordArray {
 public:
  // Cuts the text at spaces; every word keeps one trailing space. Fatal "Unknown
  // action %s" for an "act:" word naming an unknown group or action.
  explicit CWordArray(const char* text);
  ~CWordArray();

  int GetCount() const { return static_cast<int>(m_words.size()); }
  const std::string& GetWord(int index) const { return m_words[index].text; }
  bool IsVar(int index) const { return m_words[index].var; }
  // The text a word shows: a "var:" word expanded, any other as it is.
  std::string GetExpanded(int index) const;
  // Width of the shown text at the font's current size; binds the key pictures first.
  float GetWidth(int index, CFontLayout* font) const;
  // Draws the word at the font's pen and moves the pen right by its width. With a
  // hover output: whether the mouse (2D units) is over the word.
  void Draw(int index, CFont* font, bool* hover) const;
  // The shown texts of all words joined (at most 1023 characters), printed at the pen.
  void Print(CFont* font) const;

  // The key-picture file of a virtual-key code under "General\Textures\".
  static std::string GetKeyPictureFile(int code);
  // Binds the picture of every key code after a byte 4 that the font lacks. A
  // picture file that does not exist is left unbound.
  static void BindKeyPictures(CFontLayout* font, const std::string& text);
  // Whether a point lies over a box (left edge and top excluded / included as the
  // chat's hover test wants).
  static bool IsOver(float mouseX, float mouseY, float x, float y, float width, float height) {
    return mouseX - x > 0.0f && mouseX - x < width && mouseY - y >= 0.0f && mouseY - y < height;
  }

 private:
  struct SWord {
    std::string text;
    bool var = false;
  };
  std::vector<SWord> m_words;
};

class CMsg2 {
 public:
  static constexpr float BOTTOM = 2176.0f;
  static constexpr float ROW_HEIGHT = 11.0f;
  static constexpr float FONT_SIZE = 14.0f;

  // Row 0 stands 48 units above the bottom edge; the indent is given in 2D units at
  // the current aspect ratio and kept in layout units.
  CMsg2(const char* text, int row, float indent);
  virtual ~CMsg2();
  // Draws the words (row -1: the row of construction); hover out: the mouse is over
  // any word.
  virtual void Render(CFont* font, int row, bool* hover);

  void SetWrap(bool on) { m_bWrap = on; }
  void SetCentred(bool on) { m_bCentred = on; }
  void SetX(float x) { m_fX = x; }
  void SetColour(int r, int g, int b, int a) {
    m_r = r;
    m_g = g;
    m_b = b;
    m_a = a;
  }
  // Width of all words at size 14.
  float GetWidth(CFontLayout* font);

  // Where each word goes: the layout Render draws (for tests and measuring).
  struct SPlace {
    float x, y;
  };
  std::vector<SPlace> Layout(CFontLayout* font, int row);
  float GetIndent2D() const;
  float GetBaseY() const { return m_fBaseY; }
  const CWordArray& GetWords() const { return m_words; }

 private:
  float m_fX = 1792.0f;
  float m_fBaseY;
  float m_fIndent;  // layout units
  int m_r = 128, m_g = 128, m_b = 128, m_a = 128;
  bool m_bWrap = true;
  bool m_bCentred = false;
  CWordArray m_words;
};
