// The dressing game's wardrobe, added to its folder:
//   DressingLuna\Config\res.xml      gains the wardrobe's entries: each item's worn
//                                    textures ("top1_n0" the working one, "top1_f0" ..
//                                    "top1_e0" its eight colour variants), an "_icon" model of
//                                    every item with its clip and its textures in
//                                    the same nine words, the panel's pictures and
//                                    the sounds "SwitchGroup", "SwitchItem", "Wear", "OK"
//   DressingLuna\Sounds\             their chimes
//   <item>_n0.tga, <item>_icon_n0.tga at the data folder's top: copies of the
//                                    working textures (see below)
//   DressingLuna\Config\res_m.xml    the pause's pictures and sounds (key pictures,
//                                    title, scroll bar), as the pause list has them
//   DressingLuna\Config\pause.xml    the pause with the "Dressing" keys
//   DressingLuna\Models\             the icon models, their materials and textures
//   DressingLuna\Textures\           the panel's pictures
// and the phrases of the pause rows and the choice set "dressingpause".
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/formats/BanWriter.h"
#include "tools/formats/BmoWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/MatWriter.h"
#include "tools/formats/PauseFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/WaveWriter.h"
#include "tools/samplegame/Painting.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleLabels.h"

namespace {

const char* const kGroups[4] = {"access", "top", "bottom", "shoes"};
const char* const kWords[9] = {"n", "f", "s", "t", "fo", "fv", "sx", "sv", "e"};
const char kIcons[] = "DressingLuna\\Models\\";
const char kPanel[] = "DressingLuna\\Textures\\";
const char kWornFolder[] = "World\\Models\\luna0\\Textures\\";

// The colour of a variant word of an item (style 1..4), as Luna's own cloth
// textures have it: each word its own hue.
uint32_t VariantColour(int group, int style, int word) {
  const uint32_t r = (word * 97 + 40) & 0xFF, g = (word * 53 + group * 40) & 0xFF, b = (style * 60) & 0xFF;
  return 0xFF000000u | r << 16 | g << 8 | b;
}

SArgbImage Solid8(uint32_t argb) { return SArgbImage{8, 8, std::vector<uint32_t>(64, argb)}; }

// An icon: a small box of the item's kind (a flat band for tops and bottoms, a
// cube for shoes and accessories), one bone.
SBmoModel IconModel(int group, const std::string& material) {
  SBmoModel m;
  m.bones = {BmoBone("Root")};
  SBmoMesh mesh;
  mesh.material = material;
  mesh.palette = {0};
  const uint8_t bytes[4] = {255, 0, 0, 0};
  if (group == 1 || group == 2)
    BmoAddBox(mesh, -4, -1, -3, 4, 1, 3, bytes);
  else
    BmoAddBox(mesh, -3, -3, -3, 3, 3, 3, bytes);
  m.meshes = {mesh};
  return m;
}

// A still clip of the icon's bone.
SBanFile IconClip() {
  SBanFile a;
  a.frameCount = 10;
  SBanChannel c;
  c.bone = "Root";
  c.positions = {{0, QVec3(0, 0, 0)}, {9, QVec3(0, 0, 0)}};
  a.channels = {c};
  return a;
}

// Pictures of the panel. Most of the panel lies over Luna's room: the pictures
// keep to bands and edges and leave the middle clear. A group's header is a band
// along the top with the group's name on it.
SArgbImage Header(const char* word, float r, float g, float b) {
  SArgbImage image = Paint(256, [=](float u, float v) {
    const bool band = v < 0.09f && u > 0.2f && u < 0.8f;
    return band ? Pack(0.85f, r, g, b) : Pack(0, 0, 0, 0);
  });
  PaintSampleLabel(image, word, 129, 12, 1, 0xFF302018u);
  PaintSampleLabel(image, word, 128, 11, 1, 0xFFFFFFFFu);
  return image;
}

// A triangle with its point up (v runs down the picture) or down.
SArgbImage Arrow(bool up, bool active) {
  return Paint(32, [=](float u, float v) {
    const float t = up ? v : 1 - v;
    const bool inside = std::fabs(u - 0.5f) < 0.5f * t;
    if (!inside)
      return Pack(0, 0, 0, 0);
    return active ? Pack(1, 1, 0.9f, 0.3f) : Pack(0.7f, 0.8f, 0.8f, 0.8f);
  });
}

// A soft dark frame round the screen.
SArgbImage Vignette() {
  return Paint(64, [](float u, float v) {
    const float edge = std::fmin(std::fmin(u, 1 - u), std::fmin(v, 1 - v));
    return edge < 0.04f ? Pack(0.6f * (1 - edge / 0.04f), 0.05f, 0.03f, 0.1f) : Pack(0, 0, 0, 0);
  });
}

// The wheel: a white disc, which the segment colours tint, round the point the
// arrow orbits, its rim just inside the arrow's path so that the arrow stands on
// it and the disc keeps clear of the villagers' board; a dark rim, and eight
// dark spokes where the tinting fan's triangles meet (from the picture's middle
// to its corners and edge middles), so the eight segments read apart. The picture
// covers the panel's rectangle (521, 112, 946 x 954); the arrow orbits (975.08,
// 622.54) at 257.58 in the same layout units.
SArgbImage Wheel() {
  return Paint(256, [](float u, float v) {
    const float cu = (975.08f - 521) / 946, cv = (622.54f - 112) / 954;
    const float d = std::hypot((u - cu) * 946, (v - cv) * 954);  // layout units
    if (d > 236)
      return Pack(0, 0, 0, 0);
    if (d > 226)
      return Pack(1, 0.15f, 0.15f, 0.15f);
    const float du = u - 0.5f, dv = v - 0.5f;
    for (int k = 0; k < 8; ++k) {
      const float a = 0.78539816f * k;  // clockwise from the top
      const float su = std::sin(a), sv = -std::cos(a);
      if (du * su + dv * sv > 0 && std::fabs(du * sv - dv * su) < 0.004f)
        return Pack(1, 0.15f, 0.15f, 0.15f);
    }
    return Pack(1, 1, 1, 1);
  });
}

// The wheel's arrow: a white triangle pointing at the wheel's middle (down at
// angle 0), with a dark edge so that it shows over the white disc.
SArgbImage WheelArrow() {
  return Paint(32, [](float u, float v) {
    if (std::fabs(u - 0.5f) >= 0.5f * (1 - v))
      return Pack(0, 0, 0, 0);
    const bool inner = v > 0.12f && v < 0.8f && std::fabs(u - 0.5f) < 0.5f * (1 - v) - 0.12f;
    return inner ? Pack(1, 1, 1, 1) : Pack(1, 0.1f, 0.1f, 0.1f);
  });
}

std::string ReadData(const SSampleGame& game, const std::string& relative) {
  std::string path = game.Data() + "/" + relative;
  for (char& c : path)
    if (c == '\\')
      c = '/';
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Write(const SSampleGame& game, const std::string& relative, const std::string& bytes) {
  if (WriteGameFile(game.Data(), relative, bytes))
    return true;
  std::fprintf(stderr, "samplegame: cannot write %s\n", relative.c_str());
  return false;
}

// A file of the data folder copied to another name.
bool CopyWorking(const SSampleGame& game, const std::string& from, const std::string& to) {
  const std::string bytes = ReadData(game, from);
  return !bytes.empty() && Write(game, to, bytes);
}

}  // namespace

bool BuildWardrobe(const SSampleGame& game) {
  std::vector<SResEntry> list;
  bool ok = Write(game, std::string(kIcons) + "icon.ban", WriteBan(IconClip()));
  for (int g = 0; g < 4; ++g)
    for (int s = 0; s < 4; ++s) {
      const std::string item = kGroups[g] + std::to_string(s + 1);
      // Worn: the working texture, then the eight variants of Luna's cloth textures.
      // The working texture is named as the model's material names it, so that it is
      // the texture the model draws with (the models come first in the list); a copy
      // of it lies at the data folder's top, for a list loaded on its own.
      ok = ok && CopyWorking(game, std::string(kWornFolder) + item + "_n0.tga", item + "_n0.tga");
      list.push_back({"Texture", item + "_n0", item + "_n0.tga", {}});
      for (int w = 1; w < 9; ++w) {
        const std::string name = item + "_" + kWords[w] + "0";
        list.push_back({"Texture", name, std::string(kWornFolder) + name + ".tga", {}});
      }
      // The icon, its clip and its nine textures.
      const std::string icon = item + "_icon";
      ok = ok && Write(game, kIcons + icon + ".bmo", WriteBmo(IconModel(g, icon), 0x0202)) &&
           Write(game, kIcons + std::string("Materials\\") + icon + ".mat",
                 WriteMat(MatTextured("Texture1Skin", icon + "_n0.tga")));
      list.push_back({"Model", icon, kIcons + icon, {{"Static", "false"}}});
      list.push_back({"Anim", icon, std::string(kIcons) + "icon.ban", {{"Repeat", "true"}}});
      for (int w = 0; w < 9; ++w) {
        const std::string name = icon + "_" + kWords[w] + "0";
        ok = ok && Write(game, kIcons + std::string("Textures\\") + name + ".tga",
                         WriteTga(Solid8(VariantColour(g, s + 1, w)), true));
        if (w == 0) {
          ok = ok && Write(game, name + ".tga", WriteTga(Solid8(VariantColour(g, s + 1, w)), true));
          list.push_back({"Texture", name, name + ".tga", {}});
        } else {
          list.push_back({"Texture", name, kIcons + std::string("Textures\\") + name + ".tga", {}});
        }
      }
    }
  const struct {
    const char* name;
    SArgbImage image;
  } pictures[] = {{"top_acc", Header("ACCESSORIES", 0.9f, 0.8f, 0.3f)},
                  {"top_top", Header("TOPS", 0.9f, 0.4f, 0.5f)},
                  {"top_bottom", Header("BOTTOMS", 0.4f, 0.6f, 0.9f)},
                  {"top_shoes", Header("SHOES", 0.6f, 0.4f, 0.3f)},
                  {"top_ok", Header("OK", 0.4f, 0.9f, 0.4f)},
                  {"background", Vignette()},
                  {"arrow_up", Arrow(true, false)},          {"arrow_up_active", Arrow(true, true)},
                  {"arrow_down", Arrow(false, false)},       {"arrow_down_active", Arrow(false, true)},
                  {"color_indicator", Wheel()},              {"arrow_color", WheelArrow()},
                  {"magic2", PaintMote(1, 0.94f, 0.75f)}};
  for (const auto& p : pictures) {
    const std::string file = std::string(kPanel) + p.name + ".tga";
    ok = ok && Write(game, file, WriteTga(p.image, true));
    list.push_back({"Texture", p.name, file, {}});
  }
  // The sounds: short chimes, each its own pitch.
  const struct {
    const char* name;
    float hz;
  } sounds[] = {{"SwitchGroup", 523.25f}, {"SwitchItem", 659.25f}, {"Wear", 783.99f}, {"OK", 1046.5f}};
  for (const auto& sound : sounds) {
    SWaveDesc wave;
    for (int i = 0; i < 4410; ++i)
      wave.samples.push_back(static_cast<int16_t>(5000 * (1 - i / 4410.0f) * std::sin(6.2831853f * sound.hz * i / 44100)));
    const std::string file = std::string("DressingLuna\\Sounds\\") + sound.name;
    ok = ok && Write(game, file + ".wav", WriteWave(wave));
    list.push_back({"Sound", sound.name, file, {}});
  }
  std::string res = ReadData(game, "DressingLuna\\Config\\res.xml");
  const std::string entries = WriteResList(list);
  const size_t open = entries.find("<Resources>"), close = entries.rfind("</Resources>");
  const size_t end = res.rfind("</Resources>");
  if (open == std::string::npos || close == std::string::npos || end == std::string::npos) {
    std::fprintf(stderr, "samplegame: the dressing game's list is missing\n");
    return false;
  }
  const size_t first = entries.find('\n', open) + 1;
  res.insert(end, entries.substr(first, close - first));
  // The first list is the pause's: its key pictures, title, scroll bar and sounds,
  // as the pause screens' step wrote them.
  const std::string pauseList = ReadData(game, "Pause\\Config\\res.xml");
  ok = ok && !pauseList.empty() && Write(game, "DressingLuna\\Config\\res.xml", res) &&
       Write(game, "DressingLuna\\Config\\res_m.xml", pauseList);

  // The pause: its keys, its two choices, their phrases.
  SPauseFile pause;
  pause.choicesId = "dressingpause";
  pause.gameSection = "Dressing";
  // The mouse's row among the first seven, which show without scrolling: the
  // villagers' two rows come last.
  const char* const kBinds[][2] = {{"PrevGroup", "Previous clothes group"}, {"NextGroup", "Next clothes group"},
                                   {"PrevClothes", "Next style"},          {"NextClothes", "Previous style"},
                                   {"DressUp", "Put on, or confirm on OK"}, {"Coded_Mouse", ""},
                                   {"NPCUp", "Villagers up"},              {"NPCDown", "Villagers down"}};
  std::string phrases;
  for (const auto& b : kBinds) {
    if (std::string(b[0]) == "Coded_Mouse") {
      pause.binds.push_back({"Coded_Mouse", "bind_dress_mouse"});
      continue;
    }
    pause.binds.push_back({b[0], std::string("bind_dress_") + b[0]});
    phrases += std::string("  <Phrase Name=\"bind_dress_") + b[0] + "\" Text=\"" + b[1] + "\" />\r\n";
  }
  phrases += "  <Phrase Name=\"bind_dress_mouse\" Text=\"Right button: colour, left: turn Luna\" />\r\n";
  phrases += "  <Phrase Name=\"act_dress\" Text=\"Select: the wardrobe\" />\r\n";
  const std::string choices = WriteFinalChoices({{"dressingpause", {"Resume", "Leave the wardrobe"}}});
  const size_t from = choices.find('\n') + 1, to = choices.rfind("</FinalChoices>");
  ok = ok && Write(game, "DressingLuna\\Config\\pause.xml", WritePauseFile(pause)) &&
       AddSampleChoiceSets(game, choices.substr(from, to - from)) && AddSamplePhrases(game, phrases);
  if (!ok)
    std::fprintf(stderr, "samplegame: the wardrobe's files could not be written\n");
  return ok;
}
