// The mini-game interface kit's content: the hi-score box, the choice arrows and
// pointer, the score icon, the number background and the 3 x 4 digit atlas, three
// announcement labels, the skill-point flash, ring and star, the whirl sparkle, a
// 4 x 4 flip-book sheet, the reward panel's three stamps, the pie clock's face and
// sector, the blob shadow, the glow bar's flash, stars and glow, the energy bar's
// icon, border and fill, the end-of-game choice sets of every language, and the
// list naming it all (with the main menu's header the hi-score screen shows).
//
// Files, under the data folder:
//   Widgets\Textures\<name>.tga              one picture per texture name
//   Widgets\Config\res.xml                   the list ("move" and "select" sounds too)
//   Dialogs\Language<sfx>\finalchoices.xml    the sets "forscore", "wonlimited",
//                                             "wonunlimited", "lost" and "finalbattle"
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/DigitAtlas.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/XmlWriter.h"
#include "tools/samplegame/Painting.h"
#include "tools/samplegame/SampleLabels.h"
#include "tools/samplegame/SampleGame.h"

namespace {

const char* const kSuffixes[6] = {"", "_FR", "_ES", "_IT", "_DE", "_RU"};
const char kFolder[] = "Widgets\\Textures\\";

float Radius(float u, float v) { return std::hypot(u - 0.5f, v - 0.5f) * 2; }
float Clamp01(float v) { return std::fmin(1.0f, std::fmax(0.0f, v)); }

// A framed box: a dark violet face inside a light border.
// The hi-score table's box, with the key that goes on to the choices under the rows:
// the box stays up while the final screen's choices show below it.
SArgbImage Box() {
  SArgbImage box = Paint(256, 256, [](float u, float v) {
    const bool border = u < 0.03f || v < 0.03f || u > 0.97f || v > 0.97f;
    return border ? Pack(1, 0.85f, 0.75f, 1) : Pack(0.9f, 0.16f, 0.08f, 0.25f);
  });
  PaintSampleLabel(box, "Enter: go on, then choose below", 128, 238, 1, 0xFFF0E0A0u);
  return box;
}

// A triangle pointing right (the choice pointer) or up (the scroll arrows).
SArgbImage Arrow(bool up) {
  return Paint(32, 32, [up](float u, float v) {
    const float along = up ? 1 - v : u, across = up ? u : v;
    const bool inside = std::fabs(across - 0.5f) < 0.5f * (1 - along) && along > 0.1f;
    return inside ? Pack(1, 1, 0.9f, 0.5f) : 0u;
  });
}

SArgbImage Glow(float r0, float g0, float b0) {
  return Paint(64, 64, [=](float u, float v) {
    const float r = Radius(u, v);
    return Pack(Clamp01(1 - r) * Clamp01(1 - r), r0, g0, b0);
  });
}

SArgbImage Ring() {
  return Paint(64, 64, [](float u, float v) {
    const float d = std::fabs(Radius(u, v) - 0.8f);
    return Pack(Clamp01(1 - d / 0.12f), 1, 0.9f, 0.4f);
  });
}

// A five-pointed star.
SArgbImage Star() {
  return Paint(64, 64, [](float u, float v) {
    const float x = u - 0.5f, y = v - 0.5f;
    const float angle = std::atan2(y, x), r = std::hypot(x, y) * 2;
    const float edge = 0.45f + 0.45f * std::pow(std::fabs(std::cos(2.5f * angle)), 3.0f);
    return Pack(Clamp01((edge - r) / 0.05f), 1, 1, 0.6f);
  });
}

// A 4 x 4 flip-book: a bright ring that opens out and fades over the sixteen cells,
// the cell number told by a bar along the top.
SArgbImage Sheet() {
  return Paint(256, 256, [](float u, float v) {
    const int column = static_cast<int>(u * 4), row = static_cast<int>(v * 4);
    const int frame = row * 4 + column;
    const float cu = u * 4 - column, cv = v * 4 - row;
    const float t = frame / 15.0f;
    const float d = std::fabs(Radius(cu, cv) - (0.2f + 0.7f * t));
    const float ring = Clamp01(1 - d / 0.1f) * (1 - 0.7f * t);
    const bool bar = cv < 0.08f && cu < (frame + 1) / 16.0f;
    return bar ? Pack(1, 1, 1, 1) : Pack(ring, 0.6f, 0.9f, 1);
  });
}

// The countdown clock's face: a cream dial with twelve marks inside a dark rim.
SArgbImage ClockFace() {
  return Paint(128, 128, [](float u, float v) {
    const float r = Radius(u, v);
    if (r > 1)
      return 0u;
    if (r > 0.9f)
      return Pack(1, 0.25f, 0.15f, 0.1f);
    const float angle = std::atan2(v - 0.5f, u - 0.5f) * 6 / 3.1415927f;
    const bool mark = r > 0.72f && std::fabs(angle - std::round(angle)) < 0.08f;
    return mark ? Pack(1, 0.3f, 0.2f, 0.15f) : Pack(1, 0.98f, 0.93f, 0.8f);
  });
}

// The clock's sector: a white disc the warning colour tints; clear outside, so
// the sector's corners are cut away.
SArgbImage ClockPizza() {
  return Paint(128, 128, [](float u, float v) { return Radius(u, v) < 0.9f ? Pack(1, 1, 1, 1) : 0u; });
}

// A yellow lightning bolt.
SArgbImage Lightning() {
  return Paint(32, 64, [](float u, float v) {
    const float centre = v < 0.5f ? 0.7f - 0.5f * v : 0.55f - 0.5f * (v - 0.5f);
    const bool bolt = std::fabs(u - centre) < 0.16f * (1.1f - std::fabs(v - 0.5f)) && v > 0.04f && v < 0.96f;
    return bolt ? Pack(1, 1, 0.9f, 0.2f) : 0u;
  });
}

// The energy bar's frame: a gold edge, clear inside.
SArgbImage EnergyBorder() {
  return Paint(128, 16, [](float u, float v) {
    const bool edge = u < 0.02f || u > 0.98f || v < 0.15f || v > 0.85f;
    return edge ? Pack(1, 0.95f, 0.8f, 0.35f) : 0u;
  });
}

// The energy bar's fill: bright blue waves.
SArgbImage EnergyFill() {
  return Paint(64, 16, [](float u, float v) {
    const float s = 0.75f + 0.25f * std::sin((u * 3 + v) * 6.2832f);
    return Pack(1, 0.2f * s, 0.7f * s, 1.0f * s);
  });
}

SArgbImage Icon() {
  return Paint(64, 64, [](float u, float v) {
    const float r = Radius(u, v);
    return Pack(Clamp01((0.9f - r) / 0.05f), 1, 0.8f, 0.2f * (1 - r));
  });
}

bool Tga(const SSampleGame& game, const std::string& name, const SArgbImage& image) {
  if (WriteGameFile(game.Data(), kFolder + name + ".tga", WriteTga(image, true)))
    return true;
  std::fprintf(stderr, "samplegame: cannot write %s%s.tga\n", kFolder, name.c_str());
  return false;
}

std::string FinalChoices() {
  CXmlElement root("FinalChoices");
  const struct {
    const char* id;
    std::vector<const char*> texts;
  } sets[] = {// The first choice writes the whole save file, whether or not the score
              // made the table: it says so.
              {"forscore", {"Save the game", "Play again", "Leave"}},
              // The lab's screen of a level lost in the story: the first choice plays
              // the level again, the other two move the saved level on and leave.
              {"wonlimited", {"Try again", "Continue", "Leave"}},
              {"wonunlimited", {"Play again", "Leave"}},
              {"lost", {"Try again", "Leave"}},
              {"finalbattle", {"Fight again", "Leave"}}};
  for (const auto& set : sets) {
    CXmlElement& element = root.Add(set.id);
    for (const char* text : set.texts)
      element.Add(MakeChoice(text, "", true));
  }
  return root.Write();
}

}  // namespace

bool BuildWidgets(const SSampleGame& game) {
  struct SPicture {
    const char* name;
    SArgbImage image;
  };
  const SPicture pictures[] = {
      {"HiScores_TextBox", Box()},
      {"arrow2", Arrow(false)},
      {"arrow3", Arrow(true)},
      {"cursor", PaintMousePointer()},
      {"score_icon", Icon()},
      {"number_back", Paint(128, 32, [](float, float v) { return Pack(0.8f, 0.1f, 0.1f, 0.2f + 0.2f * v); })},
      {"gui-num", MakeDigitAtlas(32, 32, 0xFFFFF0C0u, 0x00000000u)},
      {"label_ready", SampleWordBand("READY", 256, 64, 0xFF339933u, 0xFFFFFFFFu)},
      {"label_go", SampleWordBand("GO!", 256, 64, 0xFFCC801Au, 0xFFFFFFFFu)},
      {"label_round", SampleWordBand("ROUND", 256, 64, 0xFF334DCCu, 0xFFFFFFFFu)},
      {"skill_point_white", Glow(1, 1, 1)},
      {"skill_point_ring", Ring()},
      {"skill_point_star", Star()},
      {"whirling_particle", Glow(0.7f, 0.9f, 1)},
      {"flash_sheet", Sheet()},
      // The reward panel's stamps, near the proportions they are drawn in. The lesser
      // stamp ends a game that pays less than the best or a round below its mark, so
      // its word claims no more than that the game ended; a lost game gets "FAILED".
      {"welldone", SampleWordBand("FINISHED", 512, 96, 0xFF33994Du, 0xFFFFFFFFu)},
      {"excellent", SampleWordBand("EXCELLENT", 512, 96, 0xFFCC991Au, 0xFFFFFFFFu)},
      {"failed", SampleWordBand("FAILED", 320, 88, 0xFFB32626u, 0xFFFFFFFFu)},
      {"clock", ClockFace()},
      {"clock_pizza", ClockPizza()},
      {"shadow", PaintBlobShadow()},
      {"white_tex", PaintSolid(0xFFFFFFFFu)},
      {"stars_tex", PaintBarStars()},
      {"bar_glow_tex", PaintBarGlow()},
      {"lightning", Lightning()},
      {"energy_border", EnergyBorder()},
      {"energy_bar", EnergyFill()},
  };
  std::vector<SResEntry> entries;
  for (const SPicture& p : pictures) {
    if (!Tga(game, p.name, p.image))
      return false;
    entries.push_back({"Texture", p.name, std::string(kFolder) + p.name + ".tga", {}});
  }
  // The hi-score screen's header is the chapter page's; the choices' sounds are the menu's.
  entries.push_back({"Texture", "Header_Chapters", "MainMenu\\Textures\\Header_Chapters.bmp", {}});
  entries.push_back({"Sound", "move", "General\\Sounds\\menumove.wav", {}});
  entries.push_back({"Sound", "select", "General\\Sounds\\menuX.wav", {}});
  if (!WriteGameFile(game.Data(), "Widgets\\Config\\res.xml", WriteResList(entries)))
    return false;
  const std::string choices = FinalChoices();
  for (const char* suffix : kSuffixes)
    if (!WriteGameFile(game.Data(), std::string("Dialogs\\Language") + suffix + "\\finalchoices.xml", choices))
      return false;
  return true;
}
