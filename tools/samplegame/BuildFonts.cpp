// The sample game's fonts: every ".fnt" name the game opens, rendered at build time
// from the DejaVu TrueType fonts with FreeType. The Russian variants ("_RU", and
// "Arial_ru") hold Windows-1251 glyphs; all others Windows-1252.
#include <cstdio>
#include <filesystem>

#include "tools/fontgen/TrueTypeFont.h"
#include "tools/formats/ByteWriter.h"
#include "tools/samplegame/SampleGame.h"

namespace {

const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/";

struct SFontEntry {
  const char* name;  // under the data folder
  const char* ttf;
  int pixelSize;
  ECodePage page;
  uint16_t version;
};

// Versions vary on purpose, so the game reads each record layout.
const SFontEntry kFonts[] = {
    {"Fonts\\hel.fnt", "DejaVuSans.ttf", 32, ECodePage::Windows1252, 258},
    // The hi-score tables' font: narrow, as their rows of dots and five digits need.
    {"Fonts\\hel2.fnt", "DejaVuSansCondensed-Bold.ttf", 32, ECodePage::Windows1252, 258},
    {"Fonts\\Hel_Italic.fnt", "DejaVuSans-Oblique.ttf", 32, ECodePage::Windows1252, 257},
    {"Fonts\\Arial.fnt", "DejaVuSans.ttf", 28, ECodePage::Windows1252, 258},
    {"Fonts\\MyriadPro.fnt", "DejaVuSansCondensed.ttf", 32, ECodePage::Windows1252, 258},
    {"Fonts\\console.fnt", "DejaVuSansMono.ttf", 14, ECodePage::Windows1252, 256},
    {"Fonts\\hel_RU.fnt", "DejaVuSans.ttf", 32, ECodePage::Windows1251, 258},
    {"Fonts\\hel2_RU.fnt", "DejaVuSansCondensed-Bold.ttf", 32, ECodePage::Windows1251, 258},
    {"Fonts\\Hel_Italic_RU.fnt", "DejaVuSans-Oblique.ttf", 32, ECodePage::Windows1251, 257},
    {"Fonts\\Arial_ru.fnt", "DejaVuSans.ttf", 28, ECodePage::Windows1251, 258},
    {"Fonts\\MyriadPro_RU.fnt", "DejaVuSansCondensed.ttf", 32, ECodePage::Windows1251, 258},
};

}  // namespace

bool BuildFonts(const SSampleGame& game) {
  for (const SFontEntry& e : kFonts) {
    STrueTypeFontRequest request;
    request.fontPath = std::string(kDejaVu) + e.ttf;
    request.pixelSize = e.pixelSize;
    request.codePage = e.page;
    request.version = e.version;
    SFntFile font;
    std::string error;
    if (!RenderTrueTypeFont(request, &font, &error)) {
      std::fprintf(stderr, "samplegame: %s: %s\n", e.name, error.c_str());
      return false;
    }
    if (!WriteGameFile(game.Data(), e.name, WriteFnt(font))) {
      std::fprintf(stderr, "samplegame: cannot write %s\n", e.name);
      return false;
    }
  }
  return true;
}
