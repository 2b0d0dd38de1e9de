// The sample game's items: one or more of every item type with their phrases, the
// traders' prices and stocks, and what the item grids draw.
//
// Files, under the data folder:
//   World\Config\items.xml, itemvalues.xml, npcinventories.xml
//   World\Config\res_inventory.xml     the grids' textures and move sound
//   World\Textures\Inventory\*.tga     icon atlas (8 x 8 icons of 32 texels), digit
//                                      atlas (3 x 4 digits of 24 x 32), backgrounds,
//                                      highlight, slot frame, star, tooltip corner
//   World\Sounds\MoveInventory.wav
//   Dialogs\Phrases\phrases*.xml      the items' captions and descriptions are
//                                      added to every language's phrase file
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/ItemFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/WaveWriter.h"
#include "tools/samplegame/Painting.h"
#include "tools/samplegame/SampleGame.h"

namespace {

// Each suffix goes between "phrases" and ".xml", so "_FR" leads to phrases_FR.xml.
const char* const kPhraseSuffixes[6] = {"", "_FR", "_ES", "_IT", "_DE", "_RU"};
// The order matters: BuildItems finds Joe by his index, 3, and its loop runs to a literal 12, so a
// name added or moved here needs both changed with it.
const char* const kTraders[12] = {"Matt", "Atli", "Artus", "Joe", "Bobo", "Ailo",
                                  "Isyla", "Oli", "Ket", "Hoka", "Erla", "Nil"};
// Every trader gets one price row for each of these. The type strings in kItems are spelled the
// same way, so a new item type belongs here too, or no trader has a price for it.
const char* const kTypes[11] = {"lunapotions", "battlepotions", "clothes", "food",    "fun",    "valuable",
                                "quest",       "mission",       "skills",  "jewelry", "crystal"};

// The table fills this by position, so the fields must keep their order; the ones with defaults
// stay last so that plain items can leave them out.
struct SSampleItem {
  const char* name;
  const char* type;
  int price;
  bool usable;
  const char* caption;
  const char* description;
  // Written as 0xAARRGGBB, but IconAtlas reads only the low 24 bits; the icon's alpha comes from
  // the disc's edge.
  uint32_t colour;  // of its icon
  // Null means the item is not jewelry: BuildItems sets the jewelry flag from this pointer and not
  // from the type, so a jewelry item needs both.
  const char* subtype = nullptr;  // jewelry
  int agility = 0, strength = 0, endurance = 0;
};

// An item's place here fixes its picture: entry i is painted in atlas cell i and gets icon number
// i + 1. Inserting an item shifts both together. The atlas has 64 cells, so a 65th item would have
// a number but no picture.
const SSampleItem kItems[] = {
    {"lunaenergypotion", "lunapotions", 20, true, "Energy potion", "Gives Luna back her strength after a long walk.",
     0xFF3090FF},
    {"battlepotion", "battlepotions", 35, false, "Battle potion", "Komi drinks it in battle for quick energy.",
     0xFFFF3030},
    {"scarf", "clothes", 60, false, "Woollen scarf", "A warm scarf in the colours of the village.", 0xFFE0A040},
    {"food", "food", 5, true, "Pet food", "Tasty crunchy bits that every pet loves.", 0xFF90C040},
    {"ball", "fun", 15, false, "Bouncy ball", "It bounces higher than the mill roof.", 0xFFFF80C0},
    {"goldcoin", "valuable", 100, false, "Old gold coin", "Found by the river; traders pay well for it.",
     0xFFFFD700},
    {"flower", "quest", 0, false, "Moon flower", "Erla asked for this rare flower.", 0xFFC080FF},
    {"map", "mission", 0, false, "Torn map", "Half of a map showing the way to the old tower.", 0xFFC0A080},
    {"firebook", "skills", 150, false, "Book of fire", "Teaches the fire claws attack.", 0xFFFF6000},
    {"silverring", "jewelry", 120, false, "Silver ring", "Makes Komi a little stronger.", 0xFFC0C0D0, "ring", 0, 2,
     0},
    {"moonnecklace", "jewelry", 200, false, "Moon necklace", "Makes Komi quicker and tougher.", 0xFF80E0FF,
     "necklace", 2, 0, 1},
    {"crystal", "crystal", 80, false, "Blue crystal", "A glowing crystal from the caves.", 0xFF40FFFF},
    {"herb", "quest", 0, false, "Healing herb", "Hoka brews her potions from these.", 0xFF50B048},
    // The four potions Luna gives Komi from her potion page in a battle.
    {"healthpotion", "battlepotions", 40, false, "Health potion", "Heals Komi in the middle of a fight.", 0xFFE02040},
    {"speedpotion", "battlepotions", 40, false, "Speed potion", "Komi's turns come quicker for a while.", 0xFF40E0A0},
    {"defencepotion", "battlepotions", 40, false, "Defence potion", "Komi shrugs off the next blow.", 0xFF4060E0},
    {"strengthpotion", "battlepotions", 40, false, "Strength potion", "Komi's next strike hits harder.", 0xFFF08020},
};

// Distance from the middle of the unit cell, scaled to reach 1 at the middle of each side and
// about 1.41 in the corners.
float Radius(float u, float v) { return std::hypot(u - 0.5f, v - 0.5f) * 2; }
// A soft cut-off: 1 well inside, 0 from r = at outwards, with a ramp 1/12 wide between. For at =
// 0.9 the ramp runs from about 0.817 to 0.9.
float Edge(float r, float at) { return std::fmax(0.0f, std::fmin(1.0f, (at - r) * 12)); }

// The icon atlas: icon i (item i of the table) a shaded disc of its colour with a
// darker rim and a highlight; unused icons transparent.
SArgbImage IconAtlas() {
  constexpr int kCell = 32, kSide = kCell * 8;
  const int count = static_cast<int>(sizeof kItems / sizeof kItems[0]);
  return Paint(kSide, kSide, [count](float u, float v) {
    // The whole part of u * 8 and v * 8 picks the cell, and the fraction is the place within it.
    // For u = 0.40, v = 0.15 this gives column 3, row 1, icon 11 (the crystal), and cu = cv = 0.2.
    const int column = static_cast<int>(u * 8), row = static_cast<int>(v * 8);
    const int icon = row * 8 + column;
    // This also keeps the kItems lookup below within the table.
    if (icon >= count)
      return 0u;
    const float cu = u * 8 - column, cv = v * 8 - row;
    const float r = Radius(cu, cv);
    const uint32_t c = kItems[icon].colour;
    // The rim starts at r = 0.75. The highlight is a spot of radius 0.125 round (0.35, 0.35); its
    // farthest point has r of about 0.67, so it never touches the rim.
    const float shade = (r < 0.75f ? 1.0f : 0.55f) + (Radius(cu + 0.15f, cv + 0.15f) < 0.25f ? 0.4f : 0.0f);
    return Pack(Edge(r, 0.9f), ((c >> 16) & 0xFF) / 255.0f * shade, ((c >> 8) & 0xFF) / 255.0f * shade,
                (c & 0xFF) / 255.0f * shade);
  });
}

// Seven-segment digits 0..9, white on transparent, in a 3 x 4 atlas of 24 x 32 cells.
SArgbImage DigitAtlas() {
  // Segments a b c d e f g of each digit.
  static const char* const kSegments[10] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg",
                                            "acdfg",  "acdefg", "abc", "abcdefg", "abcdfg"};
  return Paint(72, 128, [](float u, float v) {
    const int column = static_cast<int>(u * 3), row = static_cast<int>(v * 4);
    const int digit = row * 3 + column;
    // The 12 cells hold ten digits; the last two stay clear, and kSegments is not read past its
    // end.
    if (digit > 9)
      return 0u;
    const float x = u * 3 - column, y = v * 4 - row;  // 0..1 in the cell
    // Centre lines of the strokes as fractions of the cell; w is half a stroke's thickness. The
    // top bar covers y from 0.01 to 0.19, so no stroke spills into the neighbouring digit.
    const float l = 0.2f, r = 0.8f, t = 0.1f, m = 0.5f, b = 0.9f, w = 0.09f;
    auto horizontal = [&](float at) { return x >= l && x <= r && std::fabs(y - at) <= w; };
    auto vertical = [&](float at, float from, float to) {
      return std::fabs(x - at) <= w * 0.9f && y >= from && y <= to;
    };
    bool on = false;
    // A texel is lit if it lies in at least one of the digit's segments. For 1, "bc", the two
    // right-hand strokes meet at m and form one line from t to b.
    for (const char* s = kSegments[digit]; *s; ++s) {
      switch (*s) {
        case 'a': on |= horizontal(t); break;
        case 'b': on |= vertical(r, t, m); break;
        case 'c': on |= vertical(r, m, b); break;
        case 'd': on |= horizontal(b); break;
        case 'e': on |= vertical(l, m, b); break;
        case 'f': on |= vertical(l, t, m); break;
        case 'g': on |= horizontal(m); break;
      }
    }
    return on ? 0xFFFFFFFFu : 0u;
  });
}

// A translucent rounded panel of a colour with a lighter border.
SArgbImage Panel(float r, float g, float b) {
  return Paint(128, 128, [=](float u, float v) {
    // How far the point lies outside an inner square of half-width 0.38. Measuring d from that
    // square gives straight sides and corners rounded with radius 0.1; the panel ends at 0.48 from
    // the middle, leaving a thin clear margin.
    const float dx = std::fmax(0.0f, std::fabs(u - 0.5f) - 0.38f), dy = std::fmax(0.0f, std::fabs(v - 0.5f) - 0.38f);
    const float d = std::hypot(dx, dy);
    if (d > 0.1f)
      return 0u;
    // The outer 0.03 of the panel, nearly 4 of its 128 texels, is the border.
    const float border = d > 0.07f ? 1.6f : 1.0f;
    return Pack(0.8f, r * border, g * border, b * border);
  });
}

SArgbImage Ring(float inner, float outer, float r, float g, float b) {
  return Paint(64, 64, [=](float u, float v) {
    const float d = Radius(u, v);
    // Alpha is 1 midway between the radii and falls to 0.5 at either one, then drops to 0. The
    // division needs outer to be greater than inner.
    return Pack(d >= inner && d <= outer ? 1.0f - std::fabs(d - (inner + outer) / 2) / (outer - inner) : 0.0f, r, g, b);
  });
}

SArgbImage Star() {
  return Paint(32, 32, [](float u, float v) {
    const float x = std::fabs(u - 0.5f) * 2, y = std::fabs(v - 0.5f) * 2;
    // The x * y term draws the shape in between the axes, which makes four points: along an axis
    // it reaches the picture's edge, on a diagonal it ends at x = y = 0.18 or so.
    const float a = std::fmax(0.0f, 1 - (x * y * 20 + x + y));
    return Pack(std::fmin(1.0f, a * 2), 1, 1, 0.8f);
  });
}

// Reports the failing path itself, so callers just return false. Files written before the failure
// stay on disk.
bool Write(const SSampleGame& game, const std::string& relative, const std::string& bytes) {
  if (WriteGameFile(game.Data(), relative, bytes))
    return true;
  std::fprintf(stderr, "samplegame: cannot write %s/%s\n", game.Data().c_str(), relative.c_str());
  return false;
}

std::string ItemPhrases() {
  std::string text;
  auto phrase = [&text](const std::string& name, const std::string& value) {
    // Texts go in unescaped, so captions and descriptions must not contain a double quote, an
    // ampersand or a less-than sign. Apostrophes are fine inside the double quotes.
    text += "  <Phrase Name=\"" + name + "\" Text=\"" + value + "\" />\r\n";
  };
  for (const SSampleItem& item : kItems) {
    // These two keys must match the caption and description keys that BuildItems puts in
    // items.xml.
    phrase(std::string("item_") + item.name, item.caption);
    phrase(std::string("item_") + item.name + "_desc", item.description);
  }
  // AddItemPhrases also looks for this name to tell that a file already has the item phrases.
  phrase("item_use", "Use");
  return text;
}

// Adds the item phrases to every phrase file written so far.
bool AddItemPhrases(const SSampleGame& game) {
  namespace fs = std::filesystem;
  const std::string phrases = ItemPhrases();
  for (const char* suffix : kPhraseSuffixes) {
    const fs::path path = fs::path(game.Data()) / "Dialogs" / "Phrases" / (std::string("phrases") + suffix + ".xml");
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    // A file that is absent reads as empty text, finds no closing tag and is skipped without an
    // error.
    const size_t at = text.rfind("</Phrases>");
    // Keeps a second run from adding everything twice. It also means that changed captions reach a
    // phrase file only once that file has been written afresh.
    if (at == std::string::npos || text.find("Name=\"item_use\"") != std::string::npos)
      continue;
    text.insert(at, phrases);
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
      return false;
  }
  return true;
}

}  // namespace

// Must run after the phrase files exist, since the item texts are inserted into them. Any failure
// ends the build at once.
bool BuildItems(const SSampleGame& game) {
  if (!AddItemPhrases(game))
    return false;
  std::vector<SItemDef> items;
  // Icon numbers count from 1 while atlas cells count from 0.
  int icon = 1;
  for (const SSampleItem& item : kItems) {
    SItemDef def;
    def.jewelry = item.subtype != nullptr;
    def.name = item.name;
    def.iconNr = icon++;
    def.price = item.price;
    def.type = item.type;
    def.caption = std::string("item_") + item.name;
    def.description = std::string("item_") + item.name + "_desc";
    def.usable = item.usable;
    def.use = item.usable ? "item_use" : "";
    def.subtype = item.subtype ? item.subtype : "";
    def.agility = item.agility;
    def.strength = item.strength;
    def.endurance = item.endurance;
    items.push_back(def);
  }
  // Traders pay half the price and ask 150 %, Joe the grocer more for food.
  std::vector<STraderValues> values;
  for (int t = 0; t < 12; ++t) {
    STraderValues trader{kTraders[t], {}};
    // With 50 and 150, the scarf priced 60 brings 30 and costs 90.
    for (const char* type : kTypes)
      trader.rows.push_back({type, 50, 150});
    // Joe's row is added after the general ones, so his list holds two food rows, 50/150 and then
    // 80/120.
    if (t == 3)
      trader.rows.push_back({"food", 80, 120});
    values.push_back(trader);
  }
  // Item names here must match those in kItems; nothing in this function checks them. Traders not
  // listed still get price rows above, but no stock.
  const std::vector<STraderStock> stocks = {
      {"Joe", {{"food", 9}, {"lunaenergypotion", 3}, {"ball", 1}}},
      {"Matt", {{"scarf", 1}, {"silverring", 1}, {"moonnecklace", 1}, {"crystal", 2}}},
      {"Erla", {{"battlepotion", 5}, {"firebook", 1}, {"goldcoin", 12}, {"healthpotion", 4}, {"speedpotion", 2},
                {"defencepotion", 2}, {"strengthpotion", 2}}},
  };
  if (!Write(game, "World\\Config\\items.xml", WriteItemsXml(items)) ||
      !Write(game, "World\\Config\\itemvalues.xml", WriteItemValuesXml(values)) ||
      !Write(game, "World\\Config\\npcinventories.xml", WriteNpcInventoriesXml(stocks)))
    return false;

  const std::string folder = "World\\Textures\\Inventory\\";
  // Each name serves as both the file name and the name in the resource list.
  const std::pair<const char*, SArgbImage> textures[] = {
      {"invitems", IconAtlas()},
      {"gui-num", DigitAtlas()},
      {"invluna", Panel(0.05f, 0.12f, 0.35f)},
      {"shopkeeper", Panel(0.3f, 0.16f, 0.04f)},
      {"invselect", Ring(0.55f, 0.95f, 1.0f, 0.95f, 0.5f)},
      {"Slot", Ring(0.6f, 0.9f, 0.6f, 0.8f, 1.0f)},
      {"white_square", Paint(4, 4, [](float, float) { return 0xFFFFFFFFu; })},
      {"item_star", Star()},
      {"kampas", Paint(16, 16, [](float u, float v) { return Pack(Edge(std::hypot(u, v), 1.0f), 1, 1, 1); })},
  };
  std::vector<SResEntry> list;
  for (const auto& [name, image] : textures) {
    const std::string file = folder + name + ".tga";
    if (!Write(game, file, WriteTga(image, true)))
      return false;
    list.push_back({"Texture", name, file, {}});
  }
  SWaveDesc move;
  // The tone fades in a straight line from a peak of 6000, well within 16 bits, to almost nothing
  // at the last sample, so it does not end in a click.
  for (int i = 0; i < 2205; ++i)
    move.samples.push_back(static_cast<int16_t>(6000 * std::sin(i * 0.12) * (1 - i / 2205.0)));
  if (!Write(game, "World\\Sounds\\MoveInventory.wav", WriteWave(move)))
    return false;
  // The path here leaves off the extension, unlike the texture entries, which keep theirs.
  list.push_back({"Sound", "MoveInventory", "World\\Sounds\\MoveInventory", {}});
  // Written last, so the list is only produced once every file it names has been written.
  return Write(game, "World\\Config\\res_inventory.xml", WriteResList(list));
}
