// The sample menu's galleries, credits, chapter and tutorial lists, and the
// tutorial slide shows.
//
//   MainMenu\Textures\Chapter_*, Tutorial_*, TutorialName_*   list entries
//   MainMenu\Textures\Portrait_*, CharacterItems              the thirteen characters
//   MainMenu\Textures\BonusPic?, BonusPic?1, BonusPic?2       the five bonus pictures
//   MainMenu\Textures\arrow1/2, Locked, Cloudy_Borders, ...   shared page pictures
//   MainMenu\Config\characters<sfx>.xml, bonus.xml, Credits.xml
//   SlideShow\<folder>\00.bmp, 01.bmp; SlideShow\titles<sfx>.xml
#include "tools/samplegame/SampleMenuGalleries.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/samplegame/SampleGamePictures.h"
#include "tools/samplegame/SampleLabels.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/MenuPageFiles.h"
#include "tools/formats/SaveFileWriter.h"

namespace {

const char* const kSuffixes[6] = {"", "_FR", "_ES", "_IT", "_DE", "_RU"};
// Chapter IDs; "Meditation" is in the file and dropped by the page.
const char* const kChapters[] = {"ArrowWorld", "HitIt", "Labyrinth", "Rabbits", "Kitten",
                                 "LabClean",   "Invent", "Dressing1", "Meditation", "Boat"};
const char* const kTutorials[] = {"Meditation", "River",  "CombatInWorld", "HitIt",  "Kitten", "Rabbits",
                                  "Invent",     "DressingLuna", "ArrowWorld", "LabClean", "Boat"};
const char* const kShowFolders[] = {"LAB.PSS",  "INVENT.PSS", "RABBITS.PSS", "BOAT.PSS",   "KITTEN.PSS",
                                    "HITIT.PSS", "DRESS.PSS", "COMBAT.PSS",  "ARROWS.PSS", "RIVER.PSS",
                                    "SPLASH.PSS", "BOAT.PSS_RU", "KITTEN.PSS_RU"};
const char* const kCharacters[13] = {"Luna", "Komi",  "Oli",  "Mati", "Oriana", "Tia",  "Bram",
                                     "Fenna", "Ysolt", "Corin", "Hedda", "Pim", "Wren"};
const char* const kBonus[5] = {"BonusPicA", "BonusPicB", "BonusPicC", "BonusPicD", "BonusPicE"};

SArgbImage Filled(unsigned w, unsigned h, uint32_t colour) {
  return SArgbImage{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, colour)};
}

// Text centred on (cx, cy), each font pixel a scale x scale block.
void Label(SArgbImage& image, const std::string& text, int cx, int cy, int scale, uint32_t colour) {
  PaintSampleLabel(image, text, cx, cy, scale, colour);
}

// A picture with a diagonal two-colour pattern and a caption.
SArgbImage Picture(unsigned w, unsigned h, uint32_t a, uint32_t b, const std::string& caption, int scale) {
  SArgbImage image = Filled(w, h, a);
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x)
      if (((x + y) / 16) % 2)
        image.pixels[static_cast<size_t>(y) * w + x] = b;
  Label(image, caption, static_cast<int>(w / 2), static_cast<int>(h / 2), scale, 0xFFFFFFFFu);
  return image;
}

// The name a player knows a chapter or tutorial by.
std::string PlayerName(const std::string& id) {
  static const std::pair<const char*, const char*> kNames[] = {
      {"Dressing1", "Dressing"}, {"Labyrinth", "Labyrinth"}, {"CombatInArena", "Battle"}};
  for (const auto& n : kNames)
    if (id == n.first)
      return n.second;
  for (const SSampleTutorial& t : SampleTutorials())
    if (t.mode == id)
      return t.name;
  return id;
}

uint32_t Tint(size_t i) {
  static const uint32_t kTints[6] = {0xFF6A3C8Cu, 0xFF3C6A8Cu, 0xFF3C8C60u, 0xFF8C603Cu, 0xFF803C3Cu, 0xFF70708Cu};
  return kTints[i % 6];
}

bool Bmp(const SSampleGame& game, const std::string& file, const SArgbImage& image, EBmpKind kind = BMP_RGB24) {
  if (WriteGameFile(game.Data(), file, WriteBmp(image, kind, false)))
    return true;
  std::fprintf(stderr, "samplegame: cannot write %s\n", file.c_str());
  return false;
}

bool MenuBmp(const SSampleGame& game, const std::string& name, const SArgbImage& image, EBmpKind kind = BMP_RGB24) {
  return Bmp(game, "MainMenu\\Textures\\" + name + ".bmp", image, kind);
}

SMenuLayout Layout(float wd, float ht, const std::string& bindX, const std::string& alignX, float offsetX,
                   const std::string& bindY, const std::string& alignY, float offsetY) {
  SMenuLayout l;
  l.wd = wd;
  l.ht = ht;
  l.bindX = bindX;
  l.alignX = alignX;
  l.offsetX = offsetX;
  l.bindY = bindY;
  l.alignY = alignY;
  l.offsetY = offsetY;
  return l;
}

SMenuPage Page(const std::string& id, const std::string& header) {
  SMenuPage page;
  page.id = id;
  page.texture = header;
  page.header = Layout(512, 128, "center", "center", 0, "start", "start", 0);
  return page;
}

std::string Phrase(const std::string& name, const std::string& text) {
  return "  <Phrase Name=\"" + name + "\" Text=\"" + text + "\" />\r\n";
}

// The pages' phrases: three description lines per character (the first character
// has nine, of which the page shows seven) and a hint per bonus picture.
std::string PagePhrases() {
  std::string text;
  for (int i = 0; i < 13; ++i)
    for (int line = 0; line < (i == 0 ? 9 : 3); ++line)
      text += Phrase("char_" + std::to_string(i) + "_" + std::to_string(line),
                     std::string(kCharacters[i]) + ", line " + std::to_string(line + 1) + " of the description");
  for (int i = 0; i < 5; ++i)
    text += Phrase("bonus_hint_" + std::to_string(i),
                   "Finish chapter " + std::to_string(i + 1) + " to earn this picture");
  return text;
}

bool AddPhrases(const SSampleGame& game) {
  namespace fs = std::filesystem;
  const std::string added = PagePhrases();
  for (const char* suffix : kSuffixes) {
    const fs::path path = fs::path(game.Data()) / "Dialogs" / "Phrases" / (std::string("phrases") + suffix + ".xml");
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    const size_t at = text.rfind("</Phrases>");
    if (at == std::string::npos || text.find("Name=\"char_0_0\"") != std::string::npos)
      continue;
    // The slide show's prompts, where a later rewrite of the file lost them.
    std::string prompts;
    if (text.find("Name=\"viewnext\"") == std::string::npos)
      prompts += Phrase("viewnext", "Press [Enter] for the next picture");
    if (text.find("Name=\"skip\"") == std::string::npos)
      prompts += Phrase("skip", "Press [Esc] to skip");
    text.insert(at, added + prompts);
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
      return false;
  }
  return true;
}

bool WritePictures(const SSampleGame& game) {
  // Arrows: a light triangle pointing left on a transparent square (mirrored by the pages).
  SArgbImage arrow = Filled(32, 32, 0x00000000u), lit = arrow;
  for (unsigned y = 0; y < 32; ++y)
    for (unsigned x = 0; x < 32; ++x)
      if (x >= 4 && x <= 28 && static_cast<int>(x) - 4 >= std::abs(static_cast<int>(y) - 16) * 3 / 2) {
        arrow.pixels[y * 32 + x] = 0xC0D0C0F0u;
        lit.pixels[y * 32 + x] = 0xFFFFF0A0u;
      }
  SArgbImage borders = Filled(256, 256, 0x00000000u);
  for (unsigned y = 0; y < 256; ++y)
    for (unsigned x = 0; x < 256; ++x) {
      const unsigned edge = std::min(std::min(x, 255 - x), std::min(y, 255 - y));
      if (edge < 24)
        borders.pixels[y * 256 + x] = (static_cast<uint32_t>(255 - edge * 10) << 24) | 0xF0F0FFu;
    }
  SArgbImage locked = Picture(128, 128, 0xFF303038u, 0xFF282830u, "LOCKED", 2);
  SArgbImage box = Filled(256, 256, 0xE0201030u);
  // The view button's picture fills the 256 x 64 window its layout takes from the
  // 512 x 128 reference picture; the rest stays empty.
  SArgbImage view = Filled(512, 128, 0x00000000u);
  for (unsigned y = 0; y < 64; ++y)
    for (unsigned x = 0; x < 256; ++x)
      view.pixels[y * 512 + x] = 0xFF305080u;
  Label(view, "VIEW", 128, 32, 3, 0xFFFFFFFFu);
  SArgbImage tutHeader = Filled(512, 128, 0xFF3A2050u);
  Label(tutHeader, "TUTORIAL", 256, 64, 4, 0xFFF0E0FFu);
  if (!MenuBmp(game, "arrow1", arrow, BMP_XRGB32) || !MenuBmp(game, "arrow2", lit, BMP_XRGB32) ||
      !MenuBmp(game, "Cloudy_Borders", borders, BMP_XRGB32) || !MenuBmp(game, "Locked", locked) ||
      !MenuBmp(game, "HiScores_TextBox", box, BMP_XRGB32) || !MenuBmp(game, "Gallery_View", view) ||
      !MenuBmp(game, "TutorialHeader", tutHeader))
    return false;
  const std::pair<const char*, const char*> headers[] = {{"Header_Credits", "CREDITS"},
                                                         {"Header_Gallery", "GALLERY"},
                                                         {"Header_Characters", "CHARACTERS"},
                                                         {"Header_Tutorials", "TUTORIALS"}};
  for (const auto& header : headers) {
    SArgbImage image = Filled(512, 128, 0xFF3A2050u);
    Label(image, header.second, 256, 64, 4, 0xFFF0E0FFu);
    if (!MenuBmp(game, header.first, image))
      return false;
  }
  // Each card and tutorial entry shows the game's own picture and its player name.
  for (const char* id : kChapters)
    if (!MenuBmp(game, std::string("Chapter_") + id, SampleChapterCard(id, PlayerName(id))))
      return false;
  for (const char* id : kTutorials) {
    SArgbImage name = Filled(256, 32, 0xFF201030u);
    Label(name, PlayerName(id), 128, 16, 2, 0xFFFFFFFFu);
    // The tutorial's picture is the game's scene; the name stands under it.
    if (!MenuBmp(game, std::string("Tutorial_") + id, SampleGameScene(id, 256, 256)) ||
        !MenuBmp(game, std::string("TutorialName_") + id, name))
      return false;
  }
  SArgbImage items = Filled(512, 128, 0xFF000000u);
  const char* const things[4] = {"LEAF", "MOON", "STAR", "BELL"};
  for (int cell = 0; cell < 4; ++cell)
    for (unsigned y = 8; y < 120; ++y)
      for (unsigned x = cell * 128 + 8; x < cell * 128 + 120u; ++x)
        items.pixels[y * 512 + x] = Tint(static_cast<size_t>(cell) + 1);
  for (int cell = 0; cell < 4; ++cell)
    Label(items, things[cell], cell * 128 + 64, 64, 2, 0xFFFFFFFFu);
  if (!MenuBmp(game, "CharacterItems", items))
    return false;
  for (int c = 0; c < 13; ++c)
    if (!MenuBmp(game, "Portrait_" + std::to_string(c + 1),
                 Picture(96, 160, Tint(static_cast<size_t>(c)), 0xFF202020u, kCharacters[c], 1)))
      return false;
  for (int b = 0; b < 5; ++b) {
    const std::string base = kBonus[b];
    const std::string caption = "Bonus " + std::to_string(b + 1);
    if (!MenuBmp(game, base, Picture(256, 256, Tint(static_cast<size_t>(b)), Tint(b + 4u), caption, 3)) ||
        !MenuBmp(game, base + "1", Picture(128, 256, Tint(static_cast<size_t>(b)), 0xFF101010u, "LEFT", 2)) ||
        !MenuBmp(game, base + "2", Picture(128, 256, Tint(static_cast<size_t>(b)), 0xFFE0E0E0u, "RIGHT", 2)))
      return false;
  }
  return true;
}

bool WriteFiles(const SSampleGame& game) {
  std::vector<SCharacterRecord> characters;
  for (int c = 0; c < 13; ++c) {
    SCharacterRecord record;
    record.name = kCharacters[c];
    record.texture = "Portrait_" + std::to_string(c + 1);
    record.itemTex = "CharacterItems";
    // The emblem under the description's seven lines, clear of them.
    record.item = Layout(128, 128, "center", "start", 150, "start", "start", 600);
    record.item.startU = static_cast<float>((c % 4) * 128);
    for (int line = 0; line < (c == 0 ? 9 : 3); ++line)
      record.description.push_back("char_" + std::to_string(c) + "_" + std::to_string(line));
    characters.push_back(record);
  }
  const std::string charactersFile = WriteCharactersFile(characters);
  for (const char* suffix : kSuffixes)
    if (!WriteGameFile(game.Data(), std::string("MainMenu\\Config\\characters") + suffix + ".xml", charactersFile))
      return false;
  std::vector<SBonusImage> images;
  for (int b = 0; b < 5; ++b)
    images.push_back({std::string("Bonus ") + std::to_string(b + 1), "bonus_hint_" + std::to_string(b), kBonus[b]});
  std::vector<SCreditLine> lines;
  auto line = [&lines](const std::string& text, float size, bool heading) {
    SCreditLine l;
    l.text = text;
    l.fontSize = size;
    l.hasColor = true;
    const float light[3] = {240, 230, 255}, dark[3] = {20, 10, 50};
    std::copy(heading ? light : dark, (heading ? light : dark) + 3, l.color);
    if (heading) {
      l.hasStroke = true;
      std::copy(dark, dark + 3, l.stroke);
      l.topOffset = 3 * size;
    }
    lines.push_back(l);
  };
  line("Quillwind", 24, true);
  for (const char* role : {"Design", "Programming", "Pictures", "Music and sounds"}) {
    line(role, 16, true);
    line("The Quillwind team", 14, false);
  }
  SCreditLine faint;
  faint.text = "and everyone who played along";
  faint.alpha = 0.5f;
  lines.push_back(faint);
  line("Thank you for playing", 18, true);
  if (!WriteGameFile(game.Data(), "MainMenu\\Config\\bonus.xml", WriteBonusFile(images)) ||
      !WriteGameFile(game.Data(), "MainMenu\\Config\\Credits.xml", WriteCreditsFile(lines)))
    return false;

  // Each show: the goal (the game's name and picture), then its keys; the titles say
  // both in words. The slide show adds its own prompts below them.
  std::vector<SSlideShowTitles> titles;
  for (const char* folder : kShowFolders) {
    const std::string name = folder;
    const std::string base = name.substr(0, name.find('_'));
    const SSampleTutorial* tutorial = nullptr;
    for (const SSampleTutorial& t : SampleTutorials())
      if (t.folder == base)
        tutorial = &t;
    if (!tutorial) {
      std::fprintf(stderr, "samplegame: no tutorial for %s\n", folder);
      return false;
    }
    if (!Bmp(game, "SlideShow\\" + name + "\\00.bmp", SampleGoalSlide(*tutorial)) ||
        !Bmp(game, "SlideShow\\" + name + "\\01.bmp", SampleKeySlide(*tutorial)))
      return false;
    titles.push_back({name, {tutorial->goal, tutorial->keysInWords}});
  }
  const std::string titlesFile = WriteSlideShowTitles(titles);
  for (const char* suffix : kSuffixes)
    if (!WriteGameFile(game.Data(), std::string("SlideShow\\titles") + suffix + ".xml", titlesFile))
      return false;
  return true;
}

}  // namespace

SMenuPage SampleCreditsPage() { return Page("Credits", "Header_Credits"); }

SMenuPage SampleChaptersPage() {
  // The hi-score screen draws this header wherever it shows, with the lists that
  // hold "Header_Chapters".
  SMenuPage page = Page("Chapters", "Header_Chapters");
  for (const char* id : kChapters) {
    SMenuElement item;
    item.id = id;
    item.mainTex = item.selTex = std::string("Chapter_") + id;
    item.layout = Layout(512, 128, "start", "start", 24, "center", "center", 0);
    item.layout.u2x = 0.4f;
    item.layout.v2y = 1.6f;
    page.children.push_back(item);
  }
  return page;
}

SMenuPage SampleGalleryPage() {
  SMenuPage page = Page("Gallery", "Header_Gallery");
  SMenuElement view;
  view.tag = "Button";
  view.id = "ViewPicture";
  view.mainTex = "Gallery_View";
  view.layout = Layout(256, 64, "center", "center", 0, "end", "end", -70);
  view.layout.u2x = 0.5f;
  view.layout.v2y = 0.5f;
  page.children.push_back(view);
  return page;
}

SMenuPage SampleCharactersPage() { return Page("Characters", "Header_Characters"); }

SMenuPage SampleTutorialsPage() {
  SMenuPage page = Page("Tutorials", "Header_Tutorials");
  for (const char* id : kTutorials) {
    SMenuElement item;
    item.id = id;
    item.mainTex = item.selTex = std::string("TutorialName_") + id;
    item.layout = Layout(512, 128, "center", "center", 0, "end", "end", -120);
    item.layout.u2x = 0.5f;
    item.layout.v2y = 0.25f;
    page.children.push_back(item);
  }
  return page;
}

SMenuElement SampleTutorialHeader() {
  SMenuElement header;
  header.tag = "Header";
  header.id = "TutorialHeader";
  header.mainTex = "MainMenu\\Textures\\TutorialHeader.bmp";
  header.layout = Layout(512, 128, "center", "center", 0, "start", "start", 0);
  header.layout.u2x = 0.5f;
  header.layout.v2y = 0.5f;
  return header;
}

std::vector<std::string> SampleMenuGalleryTextures() {
  std::vector<std::string> names = {"arrow1",          "arrow2",         "Locked",          "Cloudy_Borders",
                                    "HiScores_TextBox", "Gallery_View",  "CharacterItems",  "Header_Credits",
                                    "Header_Chapters",
                                    "Header_Gallery", "Header_Characters", "Header_Tutorials"};
  for (const char* id : kChapters)
    names.push_back(std::string("Chapter_") + id);
  for (const char* id : kTutorials) {
    names.push_back(std::string("Tutorial_") + id);
    names.push_back(std::string("TutorialName_") + id);
  }
  for (int c = 0; c < 13; ++c)
    names.push_back("Portrait_" + std::to_string(c + 1));
  for (const char* base : kBonus)
    for (const char* half : {"", "1", "2"})
      names.push_back(std::string(base) + half);
  return names;
}

// The sample save file gets four tutorials seen ("LabClean", "Boat", "HitIt",
// "River"), the first three bonus pictures free and the invention game's chapter
// open, its checksum renewed.
bool MarkSampleSaveFile(const std::string& root) {
  const std::string path = root + "/Halvereen.sav";
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string bytes = buffer.str();
  if (bytes.size() != CSaveFileBuilder::FILE_SIZE)
    return false;
  for (int tutorial : {0, 5, 7, 9})
    bytes[CSaveFileBuilder::TUTORIALS + tutorial] = 1;
  for (int picture = 0; picture < 5; ++picture)
    bytes[CSaveFileBuilder::BONUS_LOCKS + picture] = picture < 3 ? 0 : 1;
  bytes[CSaveFileBuilder::GAME_LOCKS + 0] = 0;  // "Invent"
  const uint32_t sum = SaveChecksum(bytes);
  for (int k = 0; k < 4; ++k)
    bytes[CSaveFileBuilder::CHECKSUM + k] = static_cast<char>((sum >> (8 * k)) & 0xFF);
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

bool BuildMenuGalleries(const SSampleGame& game) {
  return WritePictures(game) && WriteFiles(game) && AddPhrases(game);
}
