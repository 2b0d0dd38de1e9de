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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/samplegame/SampleGamePictures.h"
#include "tools/samplegame/SampleLabels.h"
#include "tools/samplegame/SampleSmoothText.h"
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
// The characters page: Luna and the twelve villagers, each with an emblem (a cell
// of CharacterItems: 0 leaf, 1 moon, 2 star, 3 bell) and the description a player
// reads beside the portrait. Luna has nine lines, of which the page shows seven.
struct SGalleryCharacter {
  const char* name;
  int emblem;
  std::vector<const char*> lines;
};
const SGalleryCharacter kCharacters[13] = {
    {"Luna", 1,
     {"Luna lives at the edge of the village", "with Komi, her faithful companion.",
      "She earns moons by helping villagers", "and spends them on clothes and skills.",
      "She rows, shoots arrows, herds rabbits", "and cleans a lab like nobody else.",
      "Each villager has a task for her.", "Her wardrobe holds what she has bought.",
      "She saves at the stand in her home."}},
    {"Isyla", 2,
     {"Isyla teaches Luna her skills.", "She runs the archery range, the rowing race,",
      "the invention machine and the kitten rescue."}},
    {"Artus", 3,
     {"Artus keeps the lab on the hill.", "Its floor is never clean enough:",
      "he pays Luna well to mop it."}},
    {"Erla", 0,
     {"Erla trades on the village green", "and watches over the arena.",
      "She also keeps an eye on Oli's rabbits."}},
    {"Hoka", 0,
     {"Hoka brews potions from meadow herbs.", "Bring her herbs and she pays in moons.",
      "Her pot is always bubbling."}},
    {"Ket", 0,
     {"Ket keeps the meadow where the best", "flowers and herbs grow.",
      "Anyone may pick there, if they ask nicely."}},
    {"Joe", 1,
     {"Joe loves flowers above all things.", "Bring him a bunch from Ket's meadow",
      "and he will be your friend for life."}},
    {"Bobo", 3,
     {"Bobo's kitten always climbs too high.", "He holds the pillow while Luna",
      "helps the kitten down safely."}},
    {"Oli", 2,
     {"Oli tinkers with inventions", "and keeps a hutch of rabbits",
      "that are forever running off."}},
    {"Atli", 2,
     {"Atli knows the old tower well.", "Climb it, he says,",
      "and you will see the whole valley."}},
    {"Nil", 1,
     {"Nil tells of a spirit by the lake", "that wanders at night.",
      "He knows when the roads are open again."}},
    {"Matt", 3,
     {"Matt trades rings, scarves, crystals,", "teaches curses to those who ask",
      "and tells stories to his friends."}},
    {"Ailo", 0,
     {"Ailo rows against Luna on the river", "and never turns down a race.",
      "He knows all the village news."}},
};
const char* const kBonus[5] = {"BonusPicA", "BonusPicB", "BonusPicC", "BonusPicD", "BonusPicE"};
// What each bonus picture shows: a scene of a game and its title.
const struct {
  const char* mode;
  const char* title;
} kBonusScenes[5] = {{"Boat", "The river race"},
                     {"ArrowWorld", "On the range"},
                     {"Rabbits", "The rabbit meadow"},
                     {"Kitten", "The kitten's tower"},
                     {"Meditation", "Quiet by the lake"}};

SArgbImage Filled(unsigned w, unsigned h, uint32_t colour) {
  return SArgbImage{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, colour)};
}

// Text centred on (cx, cy), each font pixel a scale x scale block.
void Label(SArgbImage& image, const std::string& text, int cx, int cy, int scale, uint32_t colour) {
  PaintSampleLabel(image, text, cx, cy, scale, colour);
}

// A character's portrait, 96 x 160: head and shoulders over a sky that darkens
// downward in the character's tint, hair, clothes and skin varied by character,
// and the name on a dark band at the foot.
SArgbImage Portrait(int character, uint32_t tint, const std::string& name) {
  static const uint32_t kHair[5] = {0xFF3A2414u, 0xFFC89040u, 0xFF1E1E24u, 0xFF8C3C20u, 0xFFD8D8D0u};
  static const uint32_t kSkin[3] = {0xFFF0C8A0u, 0xFFD8A078u, 0xFFA87050u};
  static const uint32_t kClothes[6] = {0xFF3050A8u, 0xFFA83040u, 0xFF308050u, 0xFFC08020u, 0xFF603890u, 0xFF207088u};
  const uint32_t hair = kHair[character % 5], skin = kSkin[character % 3], clothes = kClothes[character % 6];
  const unsigned w = 96, h = 160;
  auto shade = [](uint32_t c, float f) {
    auto ch = [&](int s) { return static_cast<uint32_t>(std::min(255.0f, static_cast<float>((c >> s) & 255) * f)); };
    return 0xFF000000u | ch(16) << 16 | ch(8) << 8 | ch(0);
  };
  SArgbImage image = Filled(w, h, tint);
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x) {
      const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      uint32_t c = shade(tint, 1.3f - 0.6f * fy / static_cast<float>(h));
      const float hx = (fx - 48) / 21, hy = (fy - 62) / 25;  // the head, an upright oval
      const float head = hx * hx + hy * hy;
      const float sx = std::fabs(fx - 48);                     // the shoulders widen downward
      if (fy > 92 && fy < 140 && sx < 22 + (fy - 92) * 0.55f)
        c = shade(clothes, fy < 98 ? 0.8f : 1.0f);
      else if (fy > 80 && fy <= 92 && sx < 8)
        c = skin;                                               // the neck
      if (head < 1.0f)
        c = (hy < -0.35f || (std::fabs(hx) > 0.8f && hy < 0.3f)) ? hair : skin;
      else if (head < 1.35f && hy < 0.15f)
        c = hair;                                               // the hair round the head
      if (head < 1.0f && std::fabs(hy + 0.02f) < 0.08f && std::fabs(std::fabs(hx) - 0.38f) < 0.1f)
        c = 0xFF202028u;                                        // the eyes
      if (head < 1.0f && std::fabs(hy - 0.45f) < 0.05f && std::fabs(hx) < 0.25f)
        c = 0xFFA04040u;                                        // the mouth
      if (fy >= 140)
        c = 0xFF202020u;
      image.pixels[static_cast<size_t>(y) * w + x] = c;
    }
  Label(image, name, static_cast<int>(w / 2), 150, 1, 0xFFFFFFFFu);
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

// The pages' phrases: each character's description lines and a hint per bonus
// picture.
std::string PagePhrases() {
  std::string text;
  for (int i = 0; i < 13; ++i)
    for (size_t line = 0; line < kCharacters[i].lines.size(); ++line)
      text += Phrase("char_" + std::to_string(i) + "_" + std::to_string(line), kCharacters[i].lines[line]);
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
  // A tutorial not seen yet: a closed padlock over the word, on a dark ground.
  SArgbImage locked = Filled(256, 256, 0xFF2C2C36u);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float r = std::hypot(static_cast<float>(x) - 128, static_cast<float>(y) - 100);
      const bool shackle = y < 100 && r >= 30 && r < 44;
      const bool body = x >= 74 && x < 182 && y >= 96 && y < 180;
      const bool keyhole = std::hypot(static_cast<float>(x) - 128, static_cast<float>(y) - 128) < 11 ||
                           (std::abs(x - 128) < 5 && y >= 128 && y < 156);
      uint32_t& p = locked.pixels[static_cast<size_t>(y) * 256 + x];
      if (shackle)
        p = 0xFFB0B4C0u;
      if (body)
        p = keyhole ? 0xFF2C2C36u : 0xFFD8A848u;
    }
  PaintSmoothText(locked, "LOCKED", 128, 216, 34, 0xFFF0E8FFu, 0xFF101018u);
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
    PaintSmoothText(name, PlayerName(id), 128, 16, SmoothTextFit(PlayerName(id), 240, 22, 12), 0xFFFFFFFFu,
                    0xFF000000u);
    // The tutorial's picture is the game's scene; the name stands under it.
    if (!MenuBmp(game, std::string("Tutorial_") + id, SampleGameScene(id, 256, 256)) ||
        !MenuBmp(game, std::string("TutorialName_") + id, name))
      return false;
  }
  // The emblems: a leaf, a moon, a star and a bell, each on a round blue badge so
  // they read as pictures, not as buttons.
  SArgbImage items = Filled(512, 128, 0x00000000u);
  for (int cell = 0; cell < 4; ++cell)
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        const float u = (x - 63.5f) / 64, v = (y - 63.5f) / 64;
        const float r = std::sqrt(u * u + v * v);
        bool inside = false;
        uint32_t colour = 0;
        switch (cell) {
          case 0: {  // a leaf along the diagonal, with its vein
            const float a = (u + v) * 0.7071f, b = (u - v) * 0.7071f;
            inside = std::abs(a) < 0.7f && std::abs(b) < 0.3f * (1 - a * a / 0.49f) + 0.02f;
            colour = std::abs(b) < 0.03f ? 0xFF2E6A20u : 0xFF5CB040u;
            break;
          }
          case 1: {  // a crescent moon
            const float du = u - 0.25f, dv = v + 0.15f;
            inside = r < 0.6f && std::sqrt(du * du + dv * dv) > 0.5f;
            colour = 0xFFF0E8A0u;
            break;
          }
          case 2: {  // a five-pointed star
            const float angle = std::atan2(v, u) + 1.5708f;
            const float k = std::fmod(std::abs(angle) + 12.566f, 1.2566f) / 1.2566f;
            inside = r < 0.28f + 0.4f * std::abs(k - 0.5f) * 2;
            colour = 0xFFFFD040u;
            break;
          }
          default:  // a bell: a dome over a flared rim and a clapper
            inside = (v > -0.55f && v < 0.35f && std::abs(u) < 0.28f + 0.3f * (v + 0.55f) * (v + 0.55f)) ||
                     (v >= 0.35f && v < 0.45f && std::abs(u) < 0.6f) ||
                     (std::abs(u) < 0.1f && v >= 0.45f && v < 0.6f);
            colour = 0xFFD8A040u;
            break;
        }
        uint32_t pixel = r < 0.92f ? 0xFF3C6A8Cu : 0x00000000u;
        if (inside)
          pixel = colour;
        items.pixels[static_cast<size_t>(y) * 512 + cell * 128 + x] = pixel;
      }
  if (!MenuBmp(game, "CharacterItems", items, BMP_XRGB32))
    return false;
  for (int c = 0; c < 13; ++c)
    if (!MenuBmp(game, "Portrait_" + std::to_string(c + 1),
                 Portrait(c, Tint(static_cast<size_t>(c)), kCharacters[c].name)))
      return false;
  // Each bonus picture is a scene of the game: the thumbnail, and the same scene cut
  // into the left and right halves the full view puts side by side.
  for (int b = 0; b < 5; ++b) {
    const std::string base = kBonus[b];
    const SArgbImage scene = SampleGameScene(kBonusScenes[b].mode, 256, 256);
    SArgbImage left = Filled(128, 256, 0), right = Filled(128, 256, 0);
    for (unsigned y = 0; y < 256; ++y)
      for (unsigned x = 0; x < 128; ++x) {
        left.pixels[y * 128 + x] = scene.pixels[y * 256 + x];
        right.pixels[y * 128 + x] = scene.pixels[y * 256 + 128 + x];
      }
    if (!MenuBmp(game, base, scene) || !MenuBmp(game, base + "1", left) || !MenuBmp(game, base + "2", right))
      return false;
  }
  return true;
}

bool WriteFiles(const SSampleGame& game) {
  std::vector<SCharacterRecord> characters;
  for (int c = 0; c < 13; ++c) {
    SCharacterRecord record;
    record.name = kCharacters[c].name;
    record.texture = "Portrait_" + std::to_string(c + 1);
    record.itemTex = "CharacterItems";
    // The emblem under the description's seven lines, clear of them.
    record.item = Layout(128, 128, "center", "start", 150, "start", "start", 600);
    record.item.startU = static_cast<float>(kCharacters[c].emblem * 128);
    for (size_t line = 0; line < kCharacters[c].lines.size(); ++line)
      record.description.push_back("char_" + std::to_string(c) + "_" + std::to_string(line));
    characters.push_back(record);
  }
  const std::string charactersFile = WriteCharactersFile(characters);
  for (const char* suffix : kSuffixes)
    if (!WriteGameFile(game.Data(), std::string("MainMenu\\Config\\characters") + suffix + ".xml", charactersFile))
      return false;
  std::vector<SBonusImage> images;
  for (int b = 0; b < 5; ++b)
    images.push_back({kBonusScenes[b].title, "bonus_hint_" + std::to_string(b), kBonus[b]});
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
