// Luna dressed: the three cloth files of "DressingLuna\Config\" (every outfit-part
// model name of every style on Luna's model, one texture variant per part and
// style, the cloth textures of every colour code in distinct colours), and the
// list "World\Config\res_luna_dressed.xml" with the dust textures "pyl" and "pyl3"
// and the footstep sounds "lnoga1" and "pnoga1".
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/ClothFiles.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/WaveWriter.h"
#include "tools/samplegame/SampleGame.h"

namespace {

const char* const kModelNames[] = {"access", "top", "bottom", "shoes"};
const char* const kCodes[9] = {"n", "f", "s", "t", "fo", "fv", "sx", "sv", "e"};

SArgbImage Plain(uint32_t argb) { return SArgbImage{8, 8, std::vector<uint32_t>(64, argb)}; }

}  // namespace

bool BuildLunaDressed(const SSampleGame& game) {
  const std::string data = game.Data();
  const std::string model = "World\\Models\\luna0\\luna";
  std::vector<std::pair<std::string, std::string>> models = {{"luna0", model}};
  for (int style = 1; style <= 4; ++style) {
    for (const char* part : kModelNames)
      models.push_back({part + std::to_string(style), model});
    models.push_back({"top" + std::to_string(style) + "_body", model});
    models.push_back({"shoes" + std::to_string(style) + "_body", model});
  }
  std::vector<SClothCount> counts;
  std::vector<std::pair<std::string, std::string>> textures;
  bool ok = true;
  for (int part = 0; part < 4; ++part) {
    counts.push_back({kModelNames[part], "Normal", {1, 1, 1, 1}});
    for (int style = 1; style <= 4; ++style)
      for (int code = 0; code < 9; ++code) {
        const std::string name = kModelNames[part] + std::to_string(style) + "_" + kCodes[code] + "0";
        const std::string file = "DressingLuna\\Textures\\" + name + ".tga";
        // Each code its own hue, brighter for later styles.
        const uint32_t r = (code * 97 + 40) & 0xFF, g = (code * 53 + part * 40) & 0xFF, b = (style * 60) & 0xFF;
        ok = ok && WriteGameFile(data, file, WriteTga(Plain(0xFF000000u | r << 16 | g << 8 | b), true));
        textures.push_back({name, file});
      }
  }
  ok = ok && WriteGameFile(data, "DressingLuna\\Config\\cloth_models.xml", WriteClothModels(models)) &&
       WriteGameFile(data, "DressingLuna\\Config\\texture_counts.xml", WriteTextureCounts(counts)) &&
       WriteGameFile(data, "DressingLuna\\Config\\cloth_textures.xml", WriteClothTextures(textures));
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
  SWaveDesc step;
  for (int i = 0; i < 800; ++i)
    step.samples.push_back(static_cast<int16_t>(((i * 7919) % 4000 - 2000) * (800 - i) / 800));
  ok = ok && WriteGameFile(data, "World\\Textures\\pyl.tga", WriteTga(spot, true)) &&
       WriteGameFile(data, "World\\Textures\\pyl3.tga", WriteTga(grey, true)) &&
       WriteGameFile(data, "World\\Sounds\\noga.wav", WriteWave(step));
  const std::string list = WriteResList({{"Texture", "pyl", "World\\Textures\\pyl.tga", {}},
                                         {"Texture", "pyl3", "World\\Textures\\pyl3.tga", {}},
                                         {"Sound", "lnoga1", "World\\Sounds\\noga.wav", {}},
                                         {"Sound", "pnoga1", "World\\Sounds\\noga.wav", {}}});
  ok = ok && !list.empty() && WriteGameFile(data, "World\\Config\\res_luna_dressed.xml", list);
  if (!ok)
    std::fprintf(stderr, "samplegame: Luna's dressing files could not be written\n");
  return ok;
}
