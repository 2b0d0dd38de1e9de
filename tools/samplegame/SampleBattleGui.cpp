// The battle interface's sample content: a 145-part layout (portraits in circular
// frames, border frames, health, attack and support bars, energy cells, level
// boxes, the rotating leaves of the menus with their pivots, the potion counters
// and the key pictures), its pictures, and a list naming them with the bars' glow
// pictures and the level digits.
//
// Files, under the data folder:
//   Combat\InWorld\Config\interface.xml    the layout
//   Combat\InWorld\Textures\<name>.tga     one picture per texture name
//   Combat\InWorld\Config\res_gui.xml      the list
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/DigitAtlas.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/InterfaceFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/samplegame/Painting.h"
#include "tools/samplegame/SampleGame.h"

namespace {

const char kFolder[] = "Combat\\InWorld\\Textures\\";

float Clamp01(float v) { return std::fmin(1.0f, std::fmax(0.0f, v)); }
float Radius(float u, float v) { return std::hypot(u - 0.5f, v - 0.5f) * 2; }

// The level digits, each on a dark round badge with a gold rim, so that a
// fighter's level reads as a badge at its portrait and not as a loose number.
SArgbImage LevelDigits() {
  constexpr unsigned kCell = 32;
  SArgbImage image = MakeDigitAtlas(kCell, kCell, 0xFFFFF0C0u, 0x00000000u);
  for (unsigned y = 0; y < image.height; ++y)
    for (unsigned x = 0; x < image.width; ++x) {
      uint32_t& p = image.pixels[static_cast<size_t>(y) * image.width + x];
      const float r = std::hypot(static_cast<float>(x % kCell) + 0.5f - kCell / 2.0f,
                                 static_cast<float>(y % kCell) + 0.5f - kCell / 2.0f);
      if ((p >> 24) == 0 && r < kCell * 0.48f)
        p = r < kCell * 0.41f ? 0xF0301810u : 0xFFD0A040u;
    }
  return image;
}

// A round portrait: a face of the colour with two eyes.
SArgbImage Portrait(float r, float g, float b) {
  return Paint(64, [=](float u, float v) {
    const float d = Radius(u, v);
    if (d > 1)
      return 0u;
    const bool eye = std::hypot(u - 0.35f, v - 0.4f) < 0.07f || std::hypot(u - 0.65f, v - 0.4f) < 0.07f;
    return eye ? Pack(1, 0.1f, 0.1f, 0.1f) : Pack(1, r * (1.1f - 0.3f * d), g * (1.1f - 0.3f * d), b * (1.1f - 0.3f * d));
  });
}

// A gold ring around a portrait.
SArgbImage Circle() {
  return Paint(64, [](float u, float v) {
    const float d = std::fabs(Radius(u, v) - 0.93f);
    return Pack(Clamp01(1 - d / 0.07f), 0.95f, 0.8f, 0.35f);
  });
}

// A framed plate behind a fighter's bars.
SArgbImage Border() {
  return Paint(128, 32, [](float u, float v) {
    const bool edge = u < 0.02f || u > 0.98f || v < 0.08f || v > 0.92f;
    return edge ? Pack(1, 0.95f, 0.8f, 0.35f) : Pack(0.55f, 0.12f, 0.1f, 0.2f);
  });
}

// Diagonal stripes in one colour: the layers a bar scrolls.
SArgbImage Stripes(float r, float g, float b) {
  return Paint(64, 16, [=](float u, float v) {
    const float s = 0.75f + 0.25f * std::sin((u * 4 + v) * 6.2832f);
    return Pack(1, r * s, g * s, b * s);
  });
}

// A bar's outline, clear inside.
SArgbImage Outline() {
  return Paint(64, 16, [](float u, float v) {
    const bool edge = u < 0.04f || u > 0.96f || v < 0.15f || v > 0.85f;
    return edge ? Pack(1, 1, 1, 0.85f) : 0u;
  });
}

// A round leaf of the colour with `marks` light dots (the same both ways round,
// as leaves are drawn with their texture turned).
SArgbImage Leaf(float r, float g, float b, int marks) {
  return Paint(64, [=](float u, float v) {
    const float d = Radius(u, v);
    if (d > 1)
      return 0u;
    for (int i = 0; i < marks; ++i) {
      const float a = 6.2832f * i / marks;
      const float cu = marks == 1 ? 0.5f : 0.5f + 0.22f * std::cos(a), cv = marks == 1 ? 0.5f : 0.5f + 0.22f * std::sin(a);
      if (std::hypot(u - cu, v - cv) < 0.1f)
        return Pack(1, 1, 1, 0.9f);
    }
    const float edge = Clamp01((1 - d) / 0.1f);
    return Pack(edge, r * (1 - 0.3f * d), g * (1 - 0.3f * d), b * (1 - 0.3f * d));
  });
}

SArgbImage Dot(float r, float g, float b) {
  return Paint(16, [=](float u, float v) { return Pack(Clamp01((1 - Radius(u, v)) / 0.2f), r, g, b); });
}

struct STexture {
  const char* name;
  SArgbImage image;
};

std::vector<STexture> Textures() {
  std::vector<STexture> t = {
      {"gui_circle", Circle()},
      {"gui_border", Border()},
      {"gui_portrait_pet", Portrait(1, 0.6f, 0.2f)},
      {"gui_portrait_luna", Portrait(1, 0.7f, 0.8f)},
      {"gui_portrait_matt", Portrait(0.4f, 0.6f, 1)},
      {"gui_bar_health", Stripes(0.9f, 0.15f, 0.1f)},
      {"gui_bar_attack", Stripes(0.95f, 0.85f, 0.2f)},
      {"gui_bar_support", Stripes(0.3f, 0.9f, 0.4f)},
      {"gui_bar_outline", Outline()},
      {"gui_cell", Dot(0.4f, 0.8f, 1)},
      {"gui_cell_bg", Dot(0.15f, 0.15f, 0.25f)},
      {"gui_deco", Dot(0.95f, 0.8f, 0.35f)},
      {"gui_counter", Dot(1, 1, 0.8f)},
      {"gui_key", Leaf(0.5f, 0.5f, 0.5f, 1)},
      {"gui_leaf_heal", Leaf(0.3f, 0.85f, 0.4f, 1)},
      {"gui_leaf_potions", Leaf(0.8f, 0.3f, 0.8f, 2)},
      {"gui_leaf_debuffs", Leaf(0.5f, 0.2f, 0.6f, 3)},
      {"gui_leaf_buffs", Leaf(0.95f, 0.6f, 0.15f, 4)},
      {"gui_leaf_quick", Leaf(0.9f, 0.9f, 0.3f, 1)},
      {"gui_leaf_strong", Leaf(0.95f, 0.55f, 0.2f, 2)},
      {"gui_leaf_mega", Leaf(0.95f, 0.2f, 0.15f, 3)},
      {"gui_leaf_guard_quick", Leaf(0.3f, 0.7f, 0.95f, 1)},
      {"gui_leaf_guard_strong", Leaf(0.25f, 0.45f, 0.9f, 2)},
      {"gui_leaf_guard_mega", Leaf(0.2f, 0.25f, 0.8f, 3)},
      {"white_tex", PaintSolid(0xFFFFFFFFu)},
      {"stars_tex", PaintBarStars()},
      {"bar_glow_tex", PaintBarGlow()},
      {"gui-num", LevelDigits()},
  };
  // The enemy portraits of the nine monster kinds, and the leaves of the pages.
  const char* const enemy[9] = {"gui_portrait_enemy0", "gui_portrait_enemy1", "gui_portrait_enemy2",
                                "gui_portrait_enemy3", "gui_portrait_enemy4", "gui_portrait_enemy5",
                                "gui_portrait_enemy6", "gui_portrait_enemy7", "gui_portrait_enemy8"};
  for (int i = 0; i < 9; ++i)
    t.push_back({enemy[i], Portrait(0.3f + 0.08f * i, 0.8f - 0.07f * i, 0.3f)});
  const char* const page[12] = {"gui_leaf_motivation", "gui_leaf_windstroke", "gui_leaf_stoneskin",
                                "gui_leaf_fireclaws",  "gui_leaf_curse",      "gui_leaf_swamp",
                                "gui_leaf_fog",        "gui_leaf_weakness",   "gui_leaf_health",
                                "gui_leaf_speed",      "gui_leaf_defence",    "gui_leaf_strength"};
  for (int i = 0; i < 12; ++i)
    t.push_back({page[i], Leaf(i < 4 ? 0.95f : i < 8 ? 0.55f : 0.85f, i < 4 ? 0.65f : i < 8 ? 0.25f : 0.3f,
                               i < 4 ? 0.2f : i < 8 ? 0.7f : 0.55f, i % 4 + 1)});
  return t;
}

SInterfacePart P(float x, float y, float w, float h, const char* texture = "", bool end = false,
                 const char* texture2 = "") {
  SInterfacePart p;
  p.x = x;
  p.y = y;
  p.width = w;
  p.height = h;
  p.hAlignment = end ? "End" : "Start";
  p.texture = texture;
  p.texture2 = texture2;
  return p;
}

// The left side is laid out from the left edge; the right side mirrors it from the
// right edge (End parts at 720 - x).
std::vector<SInterfacePart> Layout() {
  std::vector<SInterfacePart> parts(145);
  auto both = [&](int left, int right, float x, float y, float w, float h, const char* tl, const char* tr,
                  const char* t2 = "") {
    parts[static_cast<size_t>(left)] = P(x, y, w, h, tl, false, t2);
    parts[static_cast<size_t>(right)] = P(720 - x, y, w, h, tr, true, t2);
  };
  parts[0] = P(20, 20, 90, 90, "gui_portrait_pet");
  for (int type = 0; type < 9; ++type)
    parts[static_cast<size_t>(1 + type)] =
        P(700, 20, 90, 90, ("gui_portrait_enemy" + std::to_string(type)).c_str(), true);
  parts[10] = P(28, 408, 74, 74, "gui_portrait_luna");
  parts[11] = P(692, 408, 74, 74, "gui_portrait_matt", true);
  both(13, 16, 150, 108, 14, 14, "gui_deco", "gui_deco");
  parts[18] = P(125, 40, 200, 16, "gui_bar_health", false, "gui_bar_outline");
  parts[19] = P(125, 62, 200, 10, "gui_bar_attack", false, "gui_bar_outline");
  parts[61] = P(720 - 125, 40, 200, 16, "gui_bar_health", true, "gui_bar_outline");
  parts[62] = P(720 - 125, 62, 200, 10, "gui_bar_attack", true, "gui_bar_outline");
  for (int i = 0; i < 10; ++i) {
    const float x = 128 + 19.0f * i;
    parts[static_cast<size_t>(21 + i)] = P(x, 80, 16, 16);
    parts[static_cast<size_t>(31 + i)] = P(x + 2, 82, 12, 12);
    parts[static_cast<size_t>(41 + i)] = P(720 - x, 80, 16, 16, "", true);
    parts[static_cast<size_t>(51 + i)] = P(720 - x - 2, 82, 12, 12, "", true);
  }
  parts[64] = P(92, 96, 26, 26);
  parts[65] = P(720 - 92, 96, 26, 26, "", true);
  // Support leaves 0..3 (heal / potions / debuffs / buffs on the main page), fanned
  // above Luna's portrait, each hinged at a point beside her frame and turned away by
  // its angle (the pivot part's width).
  const char* const potion[4] = {"gui_leaf_health", "gui_leaf_speed", "gui_leaf_defence", "gui_leaf_strength"};
  for (int k = 0; k < 4; ++k) {
    parts[static_cast<size_t>(66 + k)] = P(120 + 58.0f * k, 330, 52, 52, potion[k]);
    parts[static_cast<size_t>(70 + k)] = P(70, 470, -100 - 10.0f * k, 0);
    parts[static_cast<size_t>(74 + k)] = P(720 - 70, 470, 100 + 10.0f * k, 0, "", true);
  }
  for (int k = 0; k < 4; ++k) {
    parts[static_cast<size_t>(78 + k)] = P(130 + 58.0f * k, 390, 16, 16);
    parts[static_cast<size_t>(82 + k)] = P(0, 0, 16, 16, "gui_key");
  }
  // Five counters per potion leaf: strength, defence, speed, health.
  for (int group = 0; group < 4; ++group) {
    const int leaf = 3 - group;
    for (int c = 0; c < 5; ++c)
      parts[static_cast<size_t>(86 + group * 5 + c)] = P(121 + 58.0f * leaf + 10.0f * c, 384, 9, 9, "gui_counter");
  }
  const char* const attack[3] = {"gui_leaf_quick", "gui_leaf_strong", "gui_leaf_mega"};
  const char* const guard[3] = {"gui_leaf_guard_quick", "gui_leaf_guard_strong", "gui_leaf_guard_mega"};
  for (int i = 0; i < 3; ++i) {
    parts[static_cast<size_t>(106 + i)] = P(130 + 64.0f * i, 130, 56, 56, attack[i]);
    parts[static_cast<size_t>(109 + i)] = P(130 + 64.0f * i, 130, 56, 56, guard[i]);
    parts[static_cast<size_t>(112 + i)] = P(64, 112, 90 + 15.0f * i, 0);
    parts[static_cast<size_t>(115 + i)] = P(720 - 64, 112, -90 - 15.0f * i, 0, "", true);
  }
  parts[122] = P(0, 0, 0, 0, "gui_cell", false, "gui_cell_bg");
  both(123, 124, 100, 30, 250, 66, "gui_border", "gui_border");
  both(125, 126, 20, 400, 90, 90, "gui_circle", "gui_circle");
  both(127, 128, 10, 10, 110, 110, "gui_circle", "gui_circle");
  parts[129] = P(120, 444, 160, 12, "gui_bar_support", false, "gui_bar_outline");
  parts[130] = P(720 - 120, 444, 160, 12, "gui_bar_support", true, "gui_bar_outline");
  const char* const main[4] = {"gui_leaf_heal", "gui_leaf_potions", "gui_leaf_debuffs", "gui_leaf_buffs"};
  const char* const buffs[4] = {"gui_leaf_motivation", "gui_leaf_windstroke", "gui_leaf_stoneskin",
                                "gui_leaf_fireclaws"};
  const char* const debuffs[4] = {"gui_leaf_curse", "gui_leaf_swamp", "gui_leaf_fog", "gui_leaf_weakness"};
  for (int k = 0; k < 4; ++k) {
    parts[static_cast<size_t>(134 - k)] = P(0, 0, 0, 0, main[k]);
    parts[static_cast<size_t>(138 - k)] = P(0, 0, 0, 0, buffs[k]);
    parts[static_cast<size_t>(142 - k)] = P(0, 0, 0, 0, debuffs[k]);
  }
  both(143, 144, 112, 436, 176, 28, "gui_border", "gui_border");
  for (SInterfacePart& p : parts)
    if (p.width == 0 && p.height == 0 && p.texture.empty())
      p.type = "Unused";
  return parts;
}

}  // namespace

bool BuildBattleGui(const SSampleGame& game) {
  std::vector<SResEntry> entries;
  for (const STexture& t : Textures()) {
    const std::string file = kFolder + std::string(t.name) + ".tga";
    if (!WriteGameFile(game.Data(), file, WriteTga(t.image, true))) {
      std::fprintf(stderr, "samplegame: cannot write %s\n", file.c_str());
      return false;
    }
    entries.push_back({"Texture", t.name, file, {}});
  }
  const std::string layout = WriteInterfaceFile(Layout());
  const std::string list = WriteResList(entries);
  if (layout.empty() || list.empty() ||
      !WriteGameFile(game.Data(), "Combat\\InWorld\\Config\\interface.xml", layout) ||
      !WriteGameFile(game.Data(), "Combat\\InWorld\\Config\\res_gui.xml", list)) {
    std::fprintf(stderr, "samplegame: cannot write the battle interface's layout or list\n");
    return false;
  }
  return true;
}
