// The dressing game's folder: its list "DressingLuna\Config\res.xml" naming Luna's
// dressed models (the outfit-part files of her world figure: "luna", "top1" ..
// "shoes4", "top1_body" .. "shoes4_body"), a clip of each model's own name and her
// nine "luna-*" clips (her world clips under new names), the board's textures (the
// villagers' portraits, "opinion", "stars", "blick", "shade", its own "names", the service
// and mini-game icons) and her shadow; and the board's path "DressingLuna\spline.spl".
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "dialog/NPCTable.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/ParticleFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/samplegame/Painting.h"
#include "tools/samplegame/SampleCreatures.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleLunaFigure.h"

namespace {

const char kFolder[] = "DressingLuna\\";
const char kModels[] = "World\\Models\\luna0\\";

// Each dressing clip and the world clip it is made from.
const std::pair<const char*, const char*> kClips[] = {
    {"luna-breath", "luna_breathe"},       {"luna-blink", "luna_wink"},
    {"luna-look", "luna_idlelookright"},   {"luna-look_back", "luna_idlelookback"},
    {"luna-think", "luna_idlelookdown"},   {"luna-clap", "luna_greet"},
    {"luna-turn_left", "luna_pose1"},      {"luna-turn_right", "luna_pose2"},
    {"luna-breath_once", "luna_breathe2"}};

// The gauge's texture: a ring of light round the portrait's face, clear inside so
// that the face shows through the filled gauge, full at the top and dimming
// towards the bottom, so that a gauge drawn upside down shows.
SArgbImage PaintOpinion() {
  return Paint(64, [](float u, float v) {
    const float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
    const float light = 1 - 0.15f * v;  // only a little darker below: orange stays orange
    return d > 1 || d < 0.78f ? Pack(0, 0, 0, 0) : Pack(1, light, light, light);
  });
}

// Scattered bright points on black: the star layers (drawn additively).
SArgbImage PaintStars() {
  return Paint(64, [](float u, float v) {
    const int x = static_cast<int>(u * 64), y = static_cast<int>(v * 64);
    const bool star = (x * 7 + y * 13) % 29 == 0;
    return star ? Pack(1, 1, 1, 0.8f) : Pack(1, 0, 0, 0);
  });
}

// A faint white gloss over the top left of the portrait.
SArgbImage PaintBlick() {
  return Paint(64, [](float u, float v) {
    const float d = std::hypot(u - 0.3f, v - 0.25f);
    return d < 0.2f ? Pack(0.35f * (1 - d / 0.2f), 1, 1, 1) : Pack(0, 0, 0, 0);
  });
}

// The board's backing: dark blue, fading in from the left.
SArgbImage PaintShade() {
  return Paint(32, [](float u, float) { return Pack(0.6f * u, 0.05f, 0.05f, 0.2f); });
}

// A round badge in one colour with a white dot: the service and mini-game icons.
SArgbImage PaintIcon(float r, float g, float b) {
  return Paint(32, [=](float u, float v) {
    const float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
    if (d > 1)
      return Pack(0, 0, 0, 0);
    return d < 0.3f ? Pack(1, 1, 1, 1) : Pack(1, r, g, b);
  });
}

// The board's path. The board puts a portrait's top-left corner at (x + 777.452,
// 1166.738 - z) of the layout 1270 high, and stacks three villagers at t = 0 and
// two at t = 1. Those two stacks and the seven places between (t = 0.17 .. 0.85)
// zig-zag down the right edge in two columns, each place a row of its own, so that
// every portrait with its name below it and its icons on its left stays whole and
// on the screen, clear of the others. The path runs straight from place to place;
// a point every 0.01 of t puts every place exactly on one.
SSplFile PortraitPath() {
  constexpr float kRight = 1470, kLeft = 1190, kTop = 10, kRow = 125;
  struct SPlace {
    float t, x, y;
  };
  const float ts[] = {0, 0.17f, 0.26f, 0.35f, 0.46f, 0.62f, 0.75f, 0.85f, 1};
  std::vector<SPlace> places;
  for (size_t i = 0; i < std::size(ts); ++i)
    places.push_back({ts[i], i % 2 ? kLeft : kRight, kTop + kRow * static_cast<float>(i)});
  SSplFile spline;
  size_t at = 0;
  for (int i = 0; i <= 100; ++i) {
    const float t = static_cast<float>(i) / 100;
    while (at + 2 < places.size() && t > places[at + 1].t)
      ++at;
    const SPlace& a = places[at];
    const SPlace& b = places[at + 1];
    const float f = (t - a.t) / (b.t - a.t);
    const float x = a.x + (b.x - a.x) * f, y = a.y + (b.y - a.y) * f;
    spline.points.push_back(QVec3(x - 777.452f, 0, 1166.738f - y));
  }
  return spline;
}

bool Texture(const SSampleGame& game, const std::string& name, const SArgbImage& image, std::vector<SResEntry>* list) {
  const std::string file = std::string(kFolder) + "Textures\\" + name + ".tga";
  list->push_back({"Texture", name, file, {}});
  return WriteGameFile(game.Data(), file, WriteTga(image, true));
}

}  // namespace

bool BuildDressingLuna(const SSampleGame& game) {
  const std::string data = game.Data();
  std::vector<SResEntry> list;
  bool ok = true;
  // The models are the outfit parts Luna's world figure is dressed from; every one
  // plays a clip of its own name (her breathing).
  std::vector<std::pair<std::string, std::string>> models = {{"luna", "body"}};
  for (int style = 1; style <= 4; ++style)
    for (const char* part : {"access", "top", "bottom", "shoes", "top_body", "shoes_body"}) {
      std::string name = part;
      name.insert(name.find('_') == std::string::npos ? name.size() : name.find('_'), std::to_string(style));
      models.push_back({name, name});
    }
  SBanFile breath;
  bool repeat = true;
  ok = ok && LunaClipByName("luna_breathe", &breath, &repeat);
  const std::string breathFile = std::string(kFolder) + "Anims\\own.ban";
  ok = ok && WriteGameFile(data, breathFile, WriteBan(breath));
  for (const auto& [name, file] : models) {
    list.push_back({"Model", name, kModels + file, {{"Static", "false"}}});
    list.push_back({"Anim", name, breathFile, {{"Repeat", "true"}}});
  }
  for (const auto& [name, world] : kClips) {
    SBanFile clip;
    ok = ok && LunaClipByName(world, &clip, &repeat);
    const std::string file = std::string(kFolder) + "Anims\\" + name + ".ban";
    ok = ok && WriteGameFile(data, file, WriteBan(clip));
    list.push_back({"Anim", name, file, {{"Repeat", repeat ? "true" : "false"}}});
  }
  // The board: the villagers' portraits of the chats, the shared name labels.
  for (const char* npc : kNPCTable) {
    const std::string name = std::string(npc) + "_normal";
    list.push_back({"Texture", name, "Dialogs\\Portraits\\" + name + ".tga", {}});
  }
  // The names under the portraits: wide letters on a dark band, readable over the
  // room and the board at the label's size. The band is opaque: where villagers
  // stand one over another, the name on top hides the names beneath it.
  ok = ok && Texture(game, "names", NameLabelAtlas(5, 0xFF181020u), &list) &&
       Texture(game, "opinion", PaintOpinion(), &list) && Texture(game, "stars", PaintStars(), &list) &&
       Texture(game, "blick", PaintBlick(), &list) && Texture(game, "shade", PaintShade(), &list) &&
       Texture(game, "trade", PaintIcon(0.95f, 0.8f, 0.2f), &list) &&
       Texture(game, "learn", PaintIcon(0.3f, 0.6f, 1.0f), &list) &&
       Texture(game, "quest", PaintIcon(0.9f, 0.3f, 0.3f), &list) &&
       Texture(game, "icon_hitit", PaintIcon(0.4f, 0.9f, 0.4f), &list) &&
       Texture(game, "icon_arrow", PaintIcon(0.8f, 0.4f, 0.9f), &list) &&
       Texture(game, "icon_kitten", PaintIcon(1.0f, 0.6f, 0.8f), &list) &&
       Texture(game, "shadow", PaintBlobShadow(), &list);
  ok = ok && WriteGameFile(data, std::string(kFolder) + "spline.spl", WriteSpl(PortraitPath()));
  const std::string text = WriteResList(list);
  ok = ok && !text.empty() && WriteGameFile(data, std::string(kFolder) + "Config\\res.xml", text);
  if (!ok)
    std::fprintf(stderr, "samplegame: the dressing game's files could not be written\n");
  return ok;
}
