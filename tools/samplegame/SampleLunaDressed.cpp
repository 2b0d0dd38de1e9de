// Luna dressed: her outfit-part models of every style (her figure cut into parts,
// the cloth parts textured with their colourable "n" texture), the three cloth
// files of "DressingLuna\Config\" (one texture variant per part and style, the
// cloth textures of every colour code in distinct colours), and the
// list "World\Config\res_luna_dressed.xml" with the dust textures "pyl" and "pyl3"
// and the footstep sounds "lnoga1" and "pnoga1", and the energy gauge's frame
// "1desra" and layer "2desra".
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "dialog/NPCTable.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ClothFiles.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/MatWriter.h"
#include "tools/formats/OpinionFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/WaveWriter.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleLunaFigure.h"

namespace {

const char* const kModelNames[] = {"access", "top", "bottom", "shoes"};
const char* const kCodes[9] = {"n", "f", "s", "t", "fo", "fv", "sx", "sv", "e"};

// A plain colour with every fourth row and column at three quarters strength.
SArgbImage Woven(uint32_t argb) {
  SArgbImage image{8, 8, std::vector<uint32_t>(64, argb)};
  const uint32_t dark = 0xFF000000u | (((argb >> 16 & 0xFF) * 3 / 4) << 16) | (((argb >> 8 & 0xFF) * 3 / 4) << 8) |
                        ((argb & 0xFF) * 3 / 4);
  for (int i = 0; i < 64; ++i)
    if (i % 4 == 0 || (i / 8) % 4 == 0)
      image.pixels[static_cast<size_t>(i)] = dark;
  return image;
}

}  // namespace

bool BuildLunaDressed(const SSampleGame& game) {
  const std::string data = game.Data();
  const std::string folder = "World\\Models\\luna0\\";
  bool ok = WriteGameFile(data, folder + "body.bmo", WriteBmo(LunaOutfitModel("luna0", 1), 0x0202));
  std::vector<std::pair<std::string, std::string>> models = {{"luna0", folder + "body"}};
  for (int style = 1; style <= 4; ++style) {
    for (const char* part : {"access", "top", "bottom", "shoes", "top_body", "shoes_body"}) {
      std::string name = part;
      name.insert(name.find('_') == std::string::npos ? name.size() : name.find('_'), std::to_string(style));
      ok = ok && WriteGameFile(data, folder + name + ".bmo", WriteBmo(LunaOutfitModel(part, style), 0x0202));
      models.push_back({name, folder + name});
      const std::string material = LunaOutfitMaterial(part, style);
      if (!material.empty())
        ok = ok && WriteGameFile(data, folder + "Materials\\" + material + ".mat",
                                 WriteMat(MatTextured("Texture1Skin", std::string(part) + std::to_string(style) +
                                                                          "_n0.tga")));
    }
  }
  std::vector<SClothCount> counts;
  std::vector<std::pair<std::string, std::string>> textures;
  for (int part = 0; part < 4; ++part) {
    counts.push_back({kModelNames[part], "Normal", {1, 1, 1, 1}});
    counts.push_back({kModelNames[part], "Icon", {1, 1, 1, 1}});
    for (int style = 1; style <= 4; ++style)
      for (int code = 0; code < 9; ++code) {
        // In the models' texture folder, so the coloured "n" texture is the one
        // their materials show.
        const std::string name = kModelNames[part] + std::to_string(style) + "_" + kCodes[code] + "0";
        const std::string file = folder + "Textures\\" + name + ".tga";
        // Each code its own hue, brighter for later styles, with a darker weave.
        const uint32_t r = (code * 97 + 40) & 0xFF, g = (code * 53 + part * 40) & 0xFF, b = (style * 60) & 0xFF;
        ok = ok && WriteGameFile(data, file, WriteTga(Woven(0xFF000000u | r << 16 | g << 8 | b), true));
        textures.push_back({name, file});
      }
  }
  ok = ok && WriteGameFile(data, "DressingLuna\\Config\\cloth_models.xml", WriteClothModels(models)) &&
       WriteGameFile(data, "DressingLuna\\Config\\texture_counts.xml", WriteTextureCounts(counts)) &&
       WriteGameFile(data, "DressingLuna\\Config\\cloth_textures.xml", WriteClothTextures(textures));
  // The villagers' tastes: the first character of each string is the style Luna
  // starts in, so the new game's moods run from 0.62 to 1 (Joe and Hoka, the quest
  // givers, like it well; Artus likes everything). The second style, the other one
  // a new game opens, splits them: Matt, Artus and Joe care little for it ("4"),
  // Bobo, Isyla and Ket hate it ("1") and the other six love it ("B"), so that one
  // piece of it put on empties about an eighth or more of the first six's gauges
  // and fills the others', and the board shows who cares.
  const char* const kFirstStyle = "98BA898898A8";
  const char* const kSecondStyle = "4B441B1B1BBB";
  std::vector<SOpinionVillager> villagers;
  for (int npc = 0; npc < NPC_COUNT; ++npc) {
    SOpinionVillager v;
    v.name = kNPCTable[npc];
    v.fileName = std::string(kNPCTable[npc]) + "_normal";
    // A letter in each string keeps it a text for the XML reader (digits alone read as a number).
    const std::string taste = std::string(1, kFirstStyle[npc]) + kSecondStyle[npc] + "A2";
    v.acc = v.top = v.bottom = v.shoes = taste;
    // Three villagers offer a mini-game on the dressing board.
    const struct {
      int npc;
      const char *icon, *game;
      float mood;
    } kOffers[] = {{3, "icon_hitit", "HitIt", 50}, {6, "icon_arrow", "ArrowWorld", 60}, {4, "icon_kitten", "Kitten", 40}};
    for (const auto& offer : kOffers)
      if (offer.npc == npc) {
        v.minigame = offer.icon;
        v.realMiniGame = offer.game;
        v.gameMood = offer.mood;
      }
    villagers.push_back(v);
  }
  ok = ok && WriteGameFile(data, "DressingLuna\\Config\\Opinions.xml", WriteOpinionsFile(villagers));
  // Dust: a soft brown-white spot; "pyl3" greyer for surface 2.
  SArgbImage spot{16, 16, std::vector<uint32_t>(256)};
  SArgbImage grey = spot;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int d2 = (x - 8) * (x - 8) + (y - 8) * (y - 8);
      const uint32_t a = d2 >= 64 ? 0 : static_cast<uint32_t>(255 - d2 * 4);
      spot.pixels[static_cast<size_t>(y * 16 + x)] = a << 24 | 0xFFF0E0u;
      grey.pixels[static_cast<size_t>(y * 16 + x)] = a << 24 | 0xC0C0C0u;
    }
  // Gauge frame: a golden border, clear inside; layer: soft blue-green waves.
  SArgbImage frame{64, 16, std::vector<uint32_t>(64 * 16, 0)};
  SArgbImage layer{64, 16, std::vector<uint32_t>(64 * 16)};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool border = x < 3 || x > 60 || y < 3 || y > 12;
      frame.pixels[static_cast<size_t>(y * 64 + x)] = border ? 0xFFD8B040u : 0;
      const uint32_t wave = static_cast<uint32_t>(160 + ((x * 5 + y * 9) % 64) + 31 * ((x / 8) % 2));
      layer.pixels[static_cast<size_t>(y * 64 + x)] = 0xFF000000u | 0x30u << 16 | wave << 8 | 0xE0u;
    }
  ok = ok && WriteGameFile(data, "World\\Textures\\gauge_frame.tga", WriteTga(frame, true)) &&
       WriteGameFile(data, "World\\Textures\\gauge_layer.tga", WriteTga(layer, true));
  SWaveDesc step;
  for (int i = 0; i < 800; ++i)
    step.samples.push_back(static_cast<int16_t>(((i * 7919) % 4000 - 2000) * (800 - i) / 800));
  ok = ok && WriteGameFile(data, "World\\Textures\\pyl.tga", WriteTga(spot, true)) &&
       WriteGameFile(data, "World\\Textures\\pyl3.tga", WriteTga(grey, true)) &&
       WriteGameFile(data, "World\\Sounds\\noga.wav", WriteWave(step));
  const std::string list = WriteResList({{"Texture", "pyl", "World\\Textures\\pyl.tga", {}},
                                         {"Texture", "pyl3", "World\\Textures\\pyl3.tga", {}},
                                         {"Sound", "lnoga1", "World\\Sounds\\noga.wav", {}},
                                         {"Sound", "pnoga1", "World\\Sounds\\noga.wav", {}},
                                         {"Texture", "1desra", "World\\Textures\\gauge_frame.tga", {}},
                                         {"Texture", "2desra", "World\\Textures\\gauge_layer.tga", {}}});
  ok = ok && !list.empty() && WriteGameFile(data, "World\\Config\\res_luna_dressed.xml", list);
  if (!ok)
    std::fprintf(stderr, "samplegame: Luna's dressing files could not be written\n");
  return ok;
}
