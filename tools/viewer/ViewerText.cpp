// The "text" mode: a line of text through CMyFont, centred on the 2D screen.
#include "tools/viewer/ViewerText.h"

#include <cstdio>

#include "game/CMyFont.h"

namespace {

// Draws one line of text in a chosen font at the middle of the 2D screen: OpenViewerText splits
// the argument into font and text, and CTextScene sets the style and prints it afresh on each
// Draw.
class CTextScene : public CViewerScene {
 public:
  CTextScene(const std::string& font, std::string text) : m_Font(font.c_str()), m_strText(std::move(text)) {}

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = QVec3(0, 0, 0);
    *radius = 1;
  }

  void Draw(const QMatrix&, uint32_t) override {
    m_Font.ResetBatch();
    m_Font.SetSize(24);
    m_Font.SetColor(128, 128, 128, 128);
    m_Font.m_iAlignH = 1;
    m_Font.m_iAlignV = 1;
    m_Font.m_fPenX = 2048;
    m_Font.m_fPenY = 2048;
    // The text goes through "%s" so that a percent sign in it is not taken as a format.
    m_Font.Printf("%s", m_strText.c_str());
    m_Font.Render(false);
  }

 private:
  CMyFont m_Font;
  std::string m_strText;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerText(const std::string& argument) {
  // Only the first blank splits: "a.fnt Hello world" gives the text "Hello world".
  const size_t blank = argument.find(' ');
  if (blank == std::string::npos || blank == 0) {
    std::fprintf(stderr, "text: expected \"FONT TEXT\", got \"%s\"\n", argument.c_str());
    return nullptr;
  }
  return std::make_unique<CTextScene>(argument.substr(0, blank), argument.substr(blank + 1));
}
