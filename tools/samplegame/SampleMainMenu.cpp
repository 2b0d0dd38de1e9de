// The sample game's main menu: its two resource lists, the menu file of every
// language, the backgrounds, the turning square, the header, the item atlases
// with their labels, the pointer, the question box with its buttons, and the
// loading pictures with their title cards and "loading" captions.
//
//   MainMenu\Config\res_m.xml, res.xml     the lists ("Cursor" and "Exit_Box" in the first)
//   General\Config\res_pause.xml           the question and message boxes every mode shows
//   MainMenu\Config\menuitems<sfx>.xml     the pages by position, then "Misc"
//   MainMenu\Textures\*.bmp                the pictures the lists name
//   Textures\<picture>.bmp                 loading pictures (_w, language variants)
//   Textures\LoadingNames\*_hint<sfx>.bmp  title cards; Textures\loading<sfx>.bmp captions
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/fontgen/TrueTypeFont.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/MenuFileWriter.h"
#include "tools/formats/ResListWriter.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleGamePictures.h"
#include "tools/samplegame/SampleMenuGalleries.h"
#include "tools/samplegame/SampleMenuPages.h"

namespace {

const char* const kSuffixes[6] = {"", "_FR", "_ES", "_IT", "_DE", "_RU"};

struct SLabelFont {
  SMonoGlyphs glyphs;
  bool ok = false;
};

const SLabelFont& LabelFont() {
  static SLabelFont font = [] {
    SLabelFont f;
    std::string error;
    f.ok = RenderMonoGlyphs("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 12, 32, 95, &f.glyphs, &error);
    return f;
  }();
  return font;
}

// Stamps text at (x, y) with each font pixel as a scale x scale block.
void Stamp(SArgbImage& image, const std::string& text, int x, int y, int scale, uint32_t colour) {
  const SLabelFont& font = LabelFont();
  if (!font.ok)
    return;
  const SMonoGlyphs& g = font.glyphs;
  for (char c : text) {
    const int index = static_cast<unsigned char>(c) - g.first;
    if (index >= 0 && index < g.count)
      for (int row = 0; row < g.cellHeight; ++row) {
        const uint8_t bits = g.rows[static_cast<size_t>(index * g.cellHeight + row)];
        for (int col = 0; col < g.cellWidth; ++col)
          if (bits & (0x80 >> col))
            for (int dy = 0; dy < scale; ++dy)
              for (int dx = 0; dx < scale; ++dx) {
                const int px = x + col * scale + dx, py = y + row * scale + dy;
                if (px >= 0 && py >= 0 && px < static_cast<int>(image.width) && py < static_cast<int>(image.height))
                  image.pixels[static_cast<size_t>(py) * image.width + px] = colour;
              }
      }
    x += g.cellWidth * scale;
  }
}

int TextWidth(const std::string& text, int scale) {
  return LabelFont().ok ? static_cast<int>(text.size()) * LabelFont().glyphs.cellWidth * scale : 0;
}

// Stamps text from (x, y) so that it ends before column `right`: at the largest
// scale up to `scale` that keeps it on one line, else at scale 1 with each part
// between underscores on a line of its own.
void StampWithin(SArgbImage& image, const std::string& text, int x, int y, int right, int scale, uint32_t colour) {
  for (int s = scale; s >= 1; --s)
    if (x + TextWidth(text, s) <= right) {
      Stamp(image, text, x, y, s, colour);
      return;
    }
  const int step = LabelFont().ok ? LabelFont().glyphs.cellHeight + 2 : 0;
  size_t start = 0;
  for (int line = 0; start <= text.size(); ++line) {
    const size_t end = std::min(text.find('_', start), text.size());
    Stamp(image, text.substr(start, end - start), x, y + line * step, 1, colour);
    start = end + 1;
  }
}

SArgbImage Filled(unsigned w, unsigned h, uint32_t colour) {
  return SArgbImage{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, colour)};
}

// A vertical gradient between two colours.
SArgbImage Gradient(unsigned w, unsigned h, uint32_t top, uint32_t bottom) {
  SArgbImage image = Filled(w, h, 0);
  for (unsigned y = 0; y < h; ++y) {
    const unsigned t = y * 255 / (h - 1);
    uint32_t c = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const unsigned a = (top >> shift) & 0xFF, b = (bottom >> shift) & 0xFF;
      c |= ((a * (255 - t) + b * t) / 255) << shift;
    }
    for (unsigned x = 0; x < w; ++x)
      image.pixels[y * w + x] = c;
  }
  return image;
}

bool Bmp(const SSampleGame& game, const std::string& file, const SArgbImage& image) {
  if (WriteGameFile(game.Data(), file, WriteBmp(image, BMP_RGB24, false)))
    return true;
  std::fprintf(stderr, "samplegame: cannot write %s\n", file.c_str());
  return false;
}

// An atlas of 512 x 128: up to five labelled cells of 100 x 128 side by side.
SArgbImage ItemAtlas(const std::vector<std::string>& labels, uint32_t face) {
  SArgbImage image = Filled(512, 128, 0xFF000000u);
  for (size_t i = 0; i < labels.size(); ++i) {
    const int x0 = static_cast<int>(i) * 102;
    for (int y = 24; y < 104; ++y)
      for (int x = x0 + 2; x < x0 + 100; ++x)
        image.pixels[static_cast<size_t>(y) * 512 + x] = (y < 28 || y > 99 || x < x0 + 6 || x > x0 + 95)
                                                              ? 0xFFFFFFFFu
                                                              : face;
    Stamp(image, labels[i], x0 + 51 - TextWidth(labels[i], 1) / 2, 56, 1, 0xFFFFFFFFu);
  }
  return image;
}

SMenuLayout ItemLayout(int cell) {
  SMenuLayout l;
  l.wd = 100;
  l.ht = 128;
  l.startU = static_cast<float>(cell * 102);
  // The row ends above the back hint at the bottom of the screen.
  l.bindY = "end";
  l.alignY = "end";
  l.offsetY = -80;
  return l;
}

SMenuLayout HeaderLayout() {
  SMenuLayout l;
  l.wd = 512;
  l.ht = 128;
  l.offsetY = 300;
  return l;
}

SMenuPage RowPage(const std::string& id, const std::string& header, const std::string& atlas,
                  const std::vector<std::string>& items) {
  SMenuPage page;
  page.id = id;
  page.texture = header;
  page.header = HeaderLayout();
  for (size_t i = 0; i < items.size(); ++i) {
    SMenuElement item;
    item.id = items[i];
    item.mainTex = item.selTex = atlas;
    item.layout = ItemLayout(static_cast<int>(i));
    page.children.push_back(item);
  }
  return page;
}

SMenuElement Button(const std::string& id, int cell, float offsetX) {
  SMenuElement e;
  e.tag = "Button";
  e.id = id;
  e.mainTex = "Exit_Buttons";
  e.layout.wd = 256;
  e.layout.ht = 64;
  e.layout.startU = static_cast<float>(cell * 256);
  // Large enough that the pulse of the selected answer shows plainly.
  e.layout.u2x = 0.8f;
  e.layout.v2y = 0.8f;
  e.layout.offsetX = offsetX;
  e.layout.bindY = "center";
  e.layout.alignY = "center";
  e.layout.offsetY = 50;
  return e;
}

}  // namespace

SArgbImage SampleChaptersHeader() {
  SArgbImage image = Filled(512, 128, 0xFF3A2050u);
  Stamp(image, kSampleChaptersTitle, 256 - TextWidth(kSampleChaptersTitle, 4) / 2, kSampleChaptersTitleTop, 4,
        0xFFF0E0FFu);
  Stamp(image, kSampleChaptersUnder, 256 - TextWidth(kSampleChaptersUnder, 2) / 2, 84, 2, 0xFFD8C8F0u);
  return image;
}

std::vector<SMenuPage> SampleMenuPages() {
  std::vector<SMenuPage> pages;
  // The main page lists its items so that "game" is last in the file: it stands
  // leftmost and is selected when the menu opens, and "exit" stands rightmost.
  // The game's title is drawn over every page; a row page's own header names the page.
  pages.push_back(RowPage("Main", "Header_Main", "Items_Main", {"exit", "credits", "options", "gallery", "game"}));
  pages.push_back(SampleCreditsPage());
  pages.push_back(RowPage("Game", "Header_Game", "Items_Game", {"characters", "start", "tutorials", "chapters", "load"}));
  pages.push_back(SampleOptionsPage());
  pages.push_back(SampleLoadPage());
  pages.push_back(SampleChaptersPage());
  pages.push_back(RowPage("Difficulty", "Header_Difficulty", "Items_Difficulty", {"hard", "normal", "easy"}));
  pages.push_back(SampleGalleryPage());
  pages.push_back(SampleCharactersPage());
  pages.push_back(SampleTutorialsPage());
  pages.push_back(SampleSavePage());
  SMenuPage misc;
  misc.id = "Misc";
  misc.header = HeaderLayout();
  misc.children.push_back(Button("ButtonYes", 0, -110));
  misc.children.push_back(Button("ButtonNo", 1, 110));
  for (const SMenuElement& button : SampleMessageButtons())
    misc.children.push_back(button);
  misc.children.push_back(SampleTutorialHeader());
  pages.push_back(misc);
  return pages;
}

// Adds the menu's footer phrase to every phrase file written so far.
bool AddMenuPhrases(const SSampleGame& game) {
  namespace fs = std::filesystem;
  for (const char* suffix : kSuffixes) {
    const fs::path path = fs::path(game.Data()) / "Dialogs" / "Phrases" / (std::string("phrases") + suffix + ".xml");
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    const size_t at = text.rfind("</Phrases>");
    if (at == std::string::npos)
      continue;
    if (text.find("Name=\"goback\"") == std::string::npos)
      text.insert(at, "  <Phrase Name=\"goback\" Text=\"Press [Esc] to go back\" />\r\n");
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
      return false;
  }
  return true;
}

bool BuildMainMenu(const SSampleGame& game) {
  if (!AddMenuPhrases(game))
    return false;
  const std::string menuFile = WriteMenuFile(SampleMenuPages());
  for (const char* suffix : kSuffixes)
    if (!WriteGameFile(game.Data(), std::string("MainMenu\\Config\\menuitems") + suffix + ".xml", menuFile))
      return false;

  std::vector<SResEntry> first, second;
  auto texture = [](std::vector<SResEntry>& list, const std::string& name) {
    list.push_back({"Texture", name, "MainMenu\\Textures\\" + name + ".bmp", {}});
  };
  texture(first, "Cursor");
  texture(first, "Exit_Box");
  // The question boxes of the pause menus (named after where leaving goes), their
  // Yes and No, and the message boxes: the mini-games, the world and the home show
  // them too, so they are in the pause list the mode manager loads for every mode.
  std::vector<SResEntry> questions;
  for (const char* name : {"Exit-MainMenu", "Exit-Wendamor", "Exit_Buttons"})
    texture(questions, name);
  for (const std::string& name : SampleMessageBoxTextures())
    texture(questions, name);
  const struct {
    const char* name;
    uint32_t top, bottom;
  } backs[] = {{"back", 0xFF2C1A48u, 0xFF6A3C8Cu},   {"back2", 0xFF1A2C48u, 0xFF3C6A8Cu},
               {"back3", 0xFF1A4830u, 0xFF3C8C60u},  {"back4", 0xFF48301Au, 0xFF8C603Cu},
               {"back5", 0xFF301A1Au, 0xFF803C3Cu}};
  for (const auto& back : backs)
    for (const char* wide : {"", "_w"}) {
      const std::string name = std::string(back.name) + wide;
      texture(second, name);
      if (!Bmp(game, "MainMenu\\Textures\\" + name + ".bmp",
               Gradient(*wide ? 128 : 96, 64, back.top, back.bottom)))
        return false;
    }
  for (const char* name : {"back1anm", "Main_Header", "tips", "Items_Main", "Items_Game", "Items_Difficulty"})
    texture(second, name);
  // The row pages' headers: what the page offers.
  const std::pair<const char*, const char*> rowHeaders[] = {
      {"Header_Main", "MAIN MENU"}, {"Header_Game", "PLAY"}, {"Header_Difficulty", "CHOOSE THE DIFFICULTY"}};
  for (const auto& [name, title] : rowHeaders) {
    texture(second, name);
    SArgbImage image = Filled(512, 128, 0xFF3A2050u);
    Stamp(image, title, 256 - TextWidth(title, 3) / 2, 46, 3, 0xFFF0E0FFu);
    if (!Bmp(game, std::string("MainMenu\\Textures\\") + name + ".bmp", image))
      return false;
  }
  for (const std::string& name : SampleMenuPageTextures())
    texture(second, name);
  for (const std::string& name : SampleMenuGalleryTextures())
    texture(second, name);

  // The turning square: a light frame, see-through inside.
  SArgbImage square = Filled(64, 64, 0x00000000u);
  for (unsigned y = 0; y < 64; ++y)
    for (unsigned x = 0; x < 64; ++x)
      if (x < 3 || y < 3 || x > 60 || y > 60)
        square.pixels[y * 64 + x] = 0x80E0D0FFu;
  SArgbImage header = Filled(512, 128, 0xFF3A2050u);
  Stamp(header, "QUILLWIND", 256 - TextWidth("QUILLWIND", 4) / 2, 30, 4, 0xFFF0E0FFu);
  // The chapter page's own header (written with the title's, so that every game
  // folder with a menu has both).
  const SArgbImage chapters = SampleChaptersHeader();
  SArgbImage box = Filled(256, 128, 0xFF201030u);
  Stamp(box, "Leave the game?", 128 - TextWidth("Leave the game?", 2) / 2, 20, 2, 0xFFFFFFFFu);
  // The pause menus' questions, by where leaving goes.
  const std::pair<const char*, const char*> questionBoxes[] = {{"Exit-MainMenu", "Quit to the main menu?"},
                                                               {"Exit-Wendamor", "Leave this game?"}};
  // Under the question, where No goes (the pause menu stays open, it does not play
  // on); under the buttons, the keys: the left arrow picks the left answer (Yes), the
  // right arrow the right one (No). The picked answer is the lit one.
  const char* const howTo[2] = {"No: back to the pause menu", "Left/Right: pick   Enter: answer"};
  for (const auto& [name, question] : questionBoxes) {
    SArgbImage image = Filled(512, 256, 0xFF201030u);
    Stamp(image, question, 256 - TextWidth(question, 3) / 2, 16, 3, 0xFFFFFFFFu);
    Stamp(image, howTo[0], 256 - TextWidth(howTo[0], 2) / 2, 58, 2, 0xFFF0E0A0u);
    Stamp(image, howTo[1], 256 - TextWidth(howTo[1], 2) / 2, 200, 2, 0xFFF0E0A0u);
    if (!Bmp(game, std::string("MainMenu\\Textures\\") + name + ".bmp", image))
      return false;
  }
  SArgbImage buttons = Filled(512, 64, 0xFF000000u);
  Stamp(buttons, "YES", 128 - TextWidth("YES", 4) / 2, 6, 4, 0xFF80FF80u);
  Stamp(buttons, "NO", 384 - TextWidth("NO", 4) / 2, 6, 4, 0xFFFF8080u);
  // Each answer framed in its colour: the lit one shows as a whole lit button.
  for (unsigned y = 0; y < 64; ++y)
    for (unsigned x = 0; x < 512; ++x) {
      const unsigned cx = x % 256;
      if (cx < 4 || cx > 251 || y < 4 || y > 59)
        buttons.pixels[y * 512 + x] = x < 256 ? 0xFF80FF80u : 0xFFFF8080u;
    }
  // The pointer: a white arrow with a dark rim on a clear ground (its alpha is kept).
  SArgbImage cursor = Filled(32, 32, 0x00000000u);
  for (unsigned y = 0; y < 32; ++y)
    for (unsigned x = 0; x <= y / 2; ++x)
      cursor.pixels[y * 32 + x] = (x == 0 || x == y / 2 || y == 31) ? 0xFF202020u : 0xFFFFFFFFu;
  if (!WriteGameFile(game.Data(), "MainMenu\\Textures\\back1anm.bmp", WriteBmp(square, BMP_XRGB32, false)) ||
      !Bmp(game, "MainMenu\\Textures\\Main_Header.bmp", header) ||
      !Bmp(game, "MainMenu\\Textures\\Header_Chapters.bmp", chapters) ||
      !Bmp(game, "MainMenu\\Textures\\tips.bmp", Filled(16, 16, 0xFF404040u)) ||
      !Bmp(game, "MainMenu\\Textures\\Exit_Box.bmp", box) ||
      !Bmp(game, "MainMenu\\Textures\\Exit_Buttons.bmp", buttons) ||
      !WriteGameFile(game.Data(), "MainMenu\\Textures\\Cursor.bmp", WriteBmp(cursor, BMP_XRGB32, false)) ||
      !Bmp(game, "MainMenu\\Textures\\Items_Main.bmp",
           ItemAtlas({"Exit", "Credits", "Options", "Gallery", "Game"}, 0xFF603080u)) ||
      !Bmp(game, "MainMenu\\Textures\\Items_Game.bmp",
           ItemAtlas({"Characters", "New game", "Tutorials", "Chapters", "Load"}, 0xFF305080u)) ||
      !Bmp(game, "MainMenu\\Textures\\Items_Difficulty.bmp", ItemAtlas({"Hard", "Normal", "Easy"}, 0xFF803050u)))
    return false;
  const std::string firstList = WriteResList(first), secondList = WriteResList(second);
  if (firstList.empty() || secondList.empty() ||
      !WriteGameFile(game.Data(), "MainMenu\\Config\\res_m.xml", firstList) ||
      !WriteGameFile(game.Data(), "MainMenu\\Config\\res.xml", secondList) ||
      !WriteGameFile(game.Data(), "General\\Config\\res_pause.xml", WriteResList(questions)))
    return false;

  // Loading pictures: every picture of the modes, the world's nine, each also in
  // 16:9 and (for the main menu and the kitten) per language, the title cards and
  // the captions.
  // Each picture and title card names the place in words, not its file.
  const char* const pictures[][2] = {{"Loadboat", "Rowing race"},
                                     {"SaveTheKitten", "Save the kitten"},
                                     {"Dressing", "Dressing Luna"},
                                     {"main", "Quillwind"},
                                     {"Luna'sHouse", "Luna's house"},
                                     {"Battle", "Battle"},
                                     {"Lab-Clean", "Lab cleaning"},
                                     {"WorldOfArrows_loading", "Archery"},
                                     {"HitMe", "Hit It"},
                                     {"LostRabbits", "Lost rabbits"},
                                     {"Olis_Invention", "Oli's invention"},
                                     {"loaddefault", "Quillwind"},
                                     {"loading1", "The village"},
                                     {"loading2", "The meadows"},
                                     {"loading3", "The hills"},
                                     {"loading4", "The forest"},
                                     {"loading5", "The lake"},
                                     {"loading6", "The river"},
                                     {"loading7", "The old road"},
                                     {"loading8", "The valley"},
                                     {"loading9", "The cliffs"}};
  // The mini-games' pictures show their game; the title card over them names it.
  const char* const games[][2] = {{"Loadboat", "Boat"},          {"SaveTheKitten", "Kitten"},
                                  {"Dressing", "DressingLuna"},  {"Battle", "CombatInWorld"},
                                  {"Lab-Clean", "LabClean"},     {"WorldOfArrows_loading", "ArrowWorld"},
                                  {"HitMe", "HitIt"},            {"LostRabbits", "Rabbits"},
                                  {"Olis_Invention", "Invent"}};
  for (size_t i = 0; i < sizeof pictures / sizeof pictures[0]; ++i) {
    const std::string base = pictures[i][0], title = pictures[i][1];
    const uint32_t shade = 0xFF202020u + static_cast<uint32_t>(i * 0x00080408u);
    SArgbImage picture = Gradient(128, 96, shade, 0xFF101018u);
    for (const auto& g : games)
      if (base == g[0])
        picture = SampleGameScene(g[1], 256, 192);
    // Only the main menu's picture comes without a title card: it names the game
    // itself, inside the screen. The others leave their name to the card.
    if (base == "main")
      StampWithin(picture, title, 4, 36, 124, 1, 0xFFFFFFFFu);
    std::vector<std::string> names = {base, base + "_w"};
    if (base == "main" || base == "SaveTheKitten")
      for (const char* suffix : kSuffixes)
        if (*suffix) {
          names.push_back(base + suffix);
          names.push_back(base + "_w" + suffix);
        }
    for (const std::string& name : names)
      if (!Bmp(game, "Textures\\" + name + ".bmp", picture))
        return false;
    for (const char* suffix : kSuffixes) {
      SArgbImage card = Filled(256, 64, 0xFF000000u);
      // The title card: its name stays inside it.
      StampWithin(card, title, 4, 20, 252, 2, 0xFFFFE0A0u);
      if (!Bmp(game, "Textures\\LoadingNames\\" + base + "_hint" + suffix + ".bmp", card))
        return false;
    }
  }
  for (const char* suffix : kSuffixes) {
    SArgbImage caption = Filled(128, 32, 0xFF000000u);
    Stamp(caption, "Loading...", 4, 8, 1, 0xFFFFFFFFu);
    for (unsigned i = 0; i < caption.pixels.size(); ++i)
      caption.pixels[i] |= 0xFF000000u;
    if (!Bmp(game, std::string("Textures\\loading") + suffix + ".bmp", caption))
      return false;
  }
  return true;
}
