// The sample game's trade and inventory screen: the pet card's pictures, the
// screen's eleven sounds, the confirm question and its phrases.
//
// Files, under the data folder:
//   World\Textures\Inventory\Card\*.tga     the card's layers, ring, dots, turn
//                                          button, perk arrows; the list arrows and
//                                          pointer; the skill-point burst
//   World\Sounds\Inventory\*.wav           the screen's sounds
//   World\Config\res_inventory.xml         all of these added to the grids' list
//   Dialogs\Language*\TradeChoice.xml      "ShowChoices": keep the deals or not
//   Dialogs\Phrases\phrases*.xml           "trade1".."trade4", "equip", "unequip",
//                                          "finish" and the statistics' names
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/WaveWriter.h"
#include "tools/formats/XmlWriter.h"
#include "tools/samplegame/Painting.h"
#include "tools/samplegame/SampleGame.h"

namespace {

// Each suffix serves twice: for a phrases file that gains the missing phrases, and for a Language
// folder that gets its own TradeChoice.xml.
const char* const kSuffixes[6] = {"", "_FR", "_ES", "_IT", "_DE", "_RU"};
const char kCardFolder[] = "World\\Textures\\Inventory\\Card\\";
const char kSoundFolder[] = "World\\Sounds\\Inventory\\";
const char kList[] = "World\\Config\\res_inventory.xml";

float Clamp01(float v) { return std::fmax(0.0f, std::fmin(1.0f, v)); }

// A rounded card of 328 x 328 card pixels: a coloured frame with a clear middle
// where the ring and the bottom layer show through.
SArgbImage CardFrame(float r, float g, float b) {
  // The larger of dx and dy gives square contours, so the frame's outer edge runs parallel to the
  // picture's sides.
  return Paint(128, [=](float u, float v) {
    const float dx = std::fabs(u - 0.5f), dy = std::fabs(v - 0.5f);
    const float outer = std::fmax(dx, dy);
    if (outer > 0.49f)
      return 0u;
    const float ring = std::hypot(u - 0.45f, v - 0.5f);
    // The clear middle is a circle set left of centre, cut by the square test. At u = 0.055, v =
    // 0.5 the circle alone would clear the pixel (0.395 < 0.4), but outer is 0.445, so a thin
    // strip of frame survives on the left.
    if (outer < 0.44f && ring < 0.4f)
      return 0u;
    const float light = 0.75f + 0.25f * (1 - v);
    return Pack(1, r * light, g * light, b * light);
  });
}

SArgbImage Solid(float a, float r, float g, float b) { return Paint(8, [=](float, float) { return Pack(a, r, g, b); }); }

SArgbImage Disc(float r, float g, float b) {
  return Paint(32, [=](float u, float v) {
    const float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
    // Opaque up to d = 0.875, then fading to nothing at d = 1, which smooths the rim; at d =
    // 0.9375 the alpha is 0.5. The clamp matters in the corners, where d exceeds 1 and the value
    // turns negative.
    return Pack(Clamp01((1 - d) * 8), r, g, b);
  });
}

// A curved arrow round the centre: the card's turn button.
SArgbImage TurnArrow() {
  return Paint(64, [](float u, float v) {
    const float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
    const float angle = std::atan2(v - 0.5f, u - 0.5f);
    // v runs down the picture, so negative angles lie in the upper half. Stopping at -2.6 leaves a
    // gap of about 31 degrees just above the left side, where the head goes.
    const bool band = d > 0.55f && d < 0.8f && angle > -2.6f;
    const bool head = u > 0.05f && u < 0.45f && v > 0.25f && v < 0.5f && (v - 0.25f) > (0.45f - u) * 0.5f;
    return band || head ? Pack(1, 1, 0.95f, 0.7f) : 0u;
  });
}

// A triangle pointing right (or down).
SArgbImage Arrow(bool down) {
  return Paint(32, [down](float u, float v) {
    const float along = down ? v : u, across = down ? u : v;
    // The half-width shrinks from 0.45 at the base to 0 at the tip: halfway along, the triangle
    // spans 0.275 to 0.725 across.
    return std::fabs(across - 0.5f) < 0.45f * (1 - along) ? Pack(1, 1, 0.9f, 0.4f) : 0u;
  });
}

SArgbImage Glow(float r, float g, float b) {
  return Paint(32, [=](float u, float v) {
    const float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
    // Unlike Disc, the alpha falls evenly from the centre outwards, with no solid core.
    return Pack(Clamp01(1 - d), r, g, b);
  });
}

// A short tone of a pitch that falls or rises, one per sound.
std::string Tone(float hz, float slide, float seconds) {
  SWaveDesc wave;
  const int n = static_cast<int>(22050 * seconds);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / 22050;
    // The phase is f * t, not a running sum, so the heard pitch moves by twice the slide: 0.8 ends
    // at 2.6 times the starting pitch, and -0.5 sinks to zero.
    const float f = hz * (1 + slide * t / seconds);
    // The volume falls in a straight line to silence, so the tone ends without a click; the peak
    // of 5000 stays well inside 16 bits.
    wave.samples.push_back(static_cast<int16_t>(5000 * std::sin(6.2831853f * f * t) * (1 - t / seconds)));
  }
  return WriteWave(wave);
}

std::string TradeChoices() {
  CXmlElement choices = MakeChoices("Luna");
  choices.Add(MakeChoice("Yes, that is a deal."));
  choices.Add(MakeChoice("No, give everything back."));
  return choices.Write();
}

// Adds the phrases missing from every phrase file written so far.
bool AddPhrases(const SSampleGame& game) {
  namespace fs = std::filesystem;
  const char* const phrases[][2] = {
      {"trade1", "Press Enter"},  {"trade2a", "to buy"},          {"trade2b", "to sell"},
      {"trade3", "for"},            {"trade4", "moons"},            {"equip", "Press Enter to put it on Komi"},
      {"unequip", "Press Enter to take it off"},                  {"finish", "Press Escape to finish"},
      {"strength", "Strength"},     {"endurance", "Endurance"},     {"agility", "Agility"},
  };
  for (const char* suffix : kSuffixes) {
    const fs::path path = fs::path(game.Data()) / "Dialogs" / "Phrases" / (std::string("phrases") + suffix + ".xml");
    // Binary for reading and writing alike, so the file's line ends come through unchanged.
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    // A file that can't be opened reads as empty text and has no closing tag either, so an absent
    // language is skipped, not treated as a failure.
    const size_t at = text.rfind("</Phrases>");
    if (at == std::string::npos)
      continue;
    std::string added;
    // The search includes both quotes, so "equip" is not mistaken for part of "unequip". A phrase
    // already present keeps its text, and a second run adds nothing.
    for (const auto& phrase : phrases)
      if (text.find(std::string("Name=\"") + phrase[0] + "\"") == std::string::npos)
        added += std::string("  <Phrase Name=\"") + phrase[0] + "\" Text=\"" + phrase[1] + "\" />\r\n";
    text.insert(at, added);
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
      return false;
  }
  return true;
}

bool Write(const SSampleGame& game, const std::string& relative, const std::string& bytes) {
  if (WriteGameFile(game.Data(), relative, bytes))
    return true;
  std::fprintf(stderr, "samplegame: cannot write %s/%s\n", game.Data().c_str(), relative.c_str());
  return false;
}

}  // namespace

// Patches the phrase files, writes the choices, pictures and sounds while collecting a list entry
// for each picture and sound, and extends the resource list last, so that list never names a file
// that failed to write. The phrase files and res_inventory.xml must already exist, the latter
// freshly written: entries are appended without looking for earlier ones. A failure stops the work
// but leaves the files written so far.
bool BuildTradeScreen(const SSampleGame& game) {
  if (!AddPhrases(game))
    return false;
  for (const char* suffix : kSuffixes)
    if (!Write(game, std::string("Dialogs\\Language") + suffix + "\\TradeChoice.xml", TradeChoices()))
      return false;
  const std::pair<const char*, SArgbImage> pictures[] = {
      {"Top_Layer", CardFrame(0.55f, 0.35f, 0.75f)},
      {"Top_Layer_Rear", CardFrame(0.35f, 0.5f, 0.75f)},
      {"Bottom_Layer", Solid(1, 0.08f, 0.06f, 0.2f)},
      {"Mood_Food_Circles", Disc(0.95f, 0.75f, 0.25f)},
      {"turn_around", TurnArrow()},
      {"Active_Circle", Solid(1, 0.3f, 0.9f, 0.5f)},
      {"pokemon_gui_arrow", Arrow(false)},
      {"arrow2", Arrow(false)},
      {"arrow3", Arrow(true)},
      {"cursor", PaintMousePointer()},
      {"skill_point_white", Glow(1, 1, 1)},
      {"skill_point_ring", Glow(1, 0.9f, 0.3f)},
      {"skill_point_star", Glow(1, 1, 0.6f)},
  };
  std::vector<SResEntry> entries;
  // The name is both the file's stem and the resource's name in the list, so renaming a picture
  // here changes both.
  for (const auto& [name, image] : pictures) {
    const std::string file = std::string(kCardFolder) + name + ".tga";
    if (!Write(game, file, WriteTga(image, true)))
      return false;
    entries.push_back({"Texture", name, file, {}});
  }
  // The columns after the name are Tone's arguments: starting pitch, slide and length in seconds.
  const struct {
    const char* name;
    float hz, slide, seconds;
  } sounds[] = {
      {"move", 700, 0.1f, 0.05f},          {"select", 900, 0.2f, 0.08f},         {"tradebuy", 600, 0.8f, 0.2f},
      {"tradesell", 800, -0.5f, 0.2f},     {"useenergy", 400, 1.0f, 0.3f},       {"usefood", 300, 0.3f, 0.2f},
      {"SkillsUp", 500, 1.5f, 0.4f},       {"OpenInventory", 450, 0.6f, 0.15f},  {"CloseInventory", 650, -0.4f, 0.15f},
      {"TradeNextPage", 1000, 0.0f, 0.06f}, {"TradeConfirmed", 520, 1.0f, 0.35f},
  };
  for (const auto& sound : sounds) {
    const std::string file = std::string(kSoundFolder) + sound.name + ".wav";
    if (!Write(game, file, Tone(sound.hz, sound.slide, sound.seconds)))
      return false;
    entries.push_back({"Sound", sound.name, file, {}});
  }
  // The grids' list gains the screen's resources.
  namespace fs = std::filesystem;
  std::string text;
  {
    // The inner scope closes this stream before Write replaces the same file.
    std::ifstream in(fs::path(game.Data()) / "World" / "Config" / "res_inventory.xml", std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
  }
  // Catches an unreadable file as well as one without the closing tag, since both leave nothing to
  // find.
  const size_t end = text.rfind("</Resources>");
  if (end == std::string::npos) {
    std::fprintf(stderr, "samplegame: %s is missing\n", kList);
    return false;
  }
  std::string added = WriteResList(entries);
  // Relies on the opening tag ending the first line. Both tags must go, because the entries are
  // placed inside a list that has its own.
  added = added.substr(added.find('\n') + 1);                 // without "<Resources>"
  added = added.substr(0, added.rfind("</Resources>"));       // and "</Resources>"
  text.insert(end, added);
  return Write(game, kList, text);
}
