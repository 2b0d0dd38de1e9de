// The sample game's start-up: the key bindings, the language screen's flags and
// mouse pointer, the key pictures of the hint line, the phrase files of every
// language and the two opening videos.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/formats/ButtonsIni.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/MpegWriter.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleLabels.h"

namespace {

bool WriteStartScreen(const std::string& root, const std::string& relative, const std::string& bytes) {
  if (WriteGameFile(root, relative, bytes))
    return true;
  std::fprintf(stderr, "samplegame: cannot write %s/%s\n", root.c_str(), relative.c_str());
  return false;
}

// A flag of three bands, 64 x 40.
std::string Flag(uint32_t a, uint32_t b, uint32_t c, bool vertical) {
  SArgbImage image{64, 40, std::vector<uint32_t>(64 * 40)};
  for (unsigned y = 0; y < image.height; ++y)
    for (unsigned x = 0; x < image.width; ++x) {
      unsigned band = vertical ? x * 3 / image.width : y * 3 / image.height;
      image.pixels[y * image.width + x] = band == 0 ? a : (band == 1 ? b : c);
    }
  return WriteBmp(image, BMP_RGB24, false);
}

// An arrow pointer, 32 x 32: white with a dark edge on a clear ground (the
// 32-bit picture keeps its alpha), so only the arrow shows over the screen.
std::string Pointer() {
  SArgbImage image{32, 32, std::vector<uint32_t>(32 * 32, 0x00000000u)};
  for (unsigned y = 0; y < 32; ++y)
    for (unsigned x = 0; x <= y / 2 && x < 32; ++x)
      image.pixels[y * 32 + x] = (x == y / 2 || x == 0 || y == 31) ? 0xFF101010u : 0xFFFFFFFFu;
  return WriteBmp(image, BMP_XRGB32, false);
}

std::string Phrase(const std::string& name, const std::string& text) {
  return "  <Phrase Name=\"" + name + "\" Text=\"" + text + "\" />\r\n";
}

}  // namespace

bool BuildStartScreens(const SSampleGame& game) {
  namespace fs = std::filesystem;
  // From digit 1 on, so that the pause screens show every key of an action.
  if (!WriteStartScreen(game.root, "buttons.ini", WriteButtonsIni(DefaultButtonSections(), 1)))
    return false;
  const struct {
    const char* name;
    uint32_t a, b, c;
    bool vertical;
  } flags[] = {{"UK", 0xFF00247Du, 0xFFFFFFFFu, 0xFFCF142Bu, false},
               {"France", 0xFF0055A4u, 0xFFFFFFFFu, 0xFFEF4135u, true},
               {"Spain", 0xFFAA151Bu, 0xFFF1BF00u, 0xFFAA151Bu, false},
               {"Italy", 0xFF009246u, 0xFFFFFFFFu, 0xFFCE2B37u, true},
               {"Germany", 0xFF000000u, 0xFFDD0000u, 0xFFFFCE00u, false}};
  for (const auto& flag : flags)
    if (!WriteStartScreen(game.Data(), std::string("Textures\\") + flag.name + ".bmp",
               Flag(flag.a, flag.b, flag.c, flag.vertical)))
      return false;
  if (!WriteStartScreen(game.Data(), "General\\Textures\\MousePointer.bmp", Pointer()))
    return false;
  // The key pictures of the hint line's markup, each with its key's caption.
  const char* const keyPictures[16][2] = {{"Enter", "Enter"}, {"Esc", "Esc"},     {"Up", "^"},      {"Left", "<"},
                                          {"Right", ">"},     {"Down", "v"},      {"Delete", "Del"}, {"Space", "Space"},
                                          {"Ctrl", "Ctrl"},   {"q", "Q"},         {"A", "A"},       {"E", "E"},
                                          {"D", "D"},         {"Mouse_1", "Mouse"}, {"Mouse_2", "LMB"}, {"Mouse_3", "RMB"}};
  for (int i = 0; i < 16; ++i) {
    const std::string caption = keyPictures[i][1];
    const SArgbImage cap = SampleKeyCap(caption, caption.size() > 1 ? 64 : 32, 32, i == 0 ? 0xFFE0C060u : 0xFFD0D0D0u);
    if (!WriteStartScreen(game.Data(), std::string("General\\Textures\\") + keyPictures[i][0] + ".bmp", WriteBmp(cap, BMP_RGB24, false)))
      return false;
  }

  // The phrase file the save data's builder wrote gets the start-up phrases, and a
  // copy per language suffix with the language named in its texts.
  std::string phrases;
  {
    std::ifstream in(fs::path(game.Data()) / "Dialogs" / "Phrases" / "phrases.xml", std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    phrases = buffer.str();
  }
  const std::string close = "</Phrases>";
  size_t at = phrases.rfind(close);
  if (at == std::string::npos) {
    phrases = "<Phrases>\r\n";
    at = phrases.size();
    phrases += close + "\r\n";
  }
  const struct {
    const char* suffix;
    const char* language;
  } languages[] = {{"", "English"}, {"_FR", "French"}, {"_ES", "Spanish"},
                   {"_IT", "Italian"}, {"_DE", "German"}, {"_RU", "Russian"}};
  for (const auto& language : languages) {
    std::string own = Phrase("viewnext", "Press [Enter] for the next picture") +
                      Phrase("skip", "Press [Esc] to skip") + Phrase("talk", "Press [Enter] to talk") +
                      Phrase("language", language.language);
    std::string text = phrases;
    text.insert(at, own);
    if (!WriteStartScreen(game.Data(), std::string("Dialogs\\Phrases\\phrases") + language.suffix + ".xml", text))
      return false;
  }

  // The opening videos: a logo and an intro of moving test pictures with a tone.
  std::error_code ec;
  fs::create_directories(fs::path(game.root) / "Videos", ec);
  SMpegClip logo;
  logo.width = 320;
  logo.height = 240;
  logo.frames = 50;
  logo.toneHz = 440.0;
  SMpegClip intro = logo;
  intro.frames = 75;
  intro.toneHz = 660.0;
  std::string error;
  for (const auto& [name, clip] : {std::pair<const char*, const SMpegClip&>{"hx.mpg", logo}, {"intro.mpg", intro}}) {
    if (!WriteMpegClip((fs::path(game.root) / "Videos" / name).string(), clip, &error)) {
      std::fprintf(stderr, "samplegame: cannot write Videos/%s: %s\n", name, error.c_str());
      return false;
    }
  }
  return true;
}
