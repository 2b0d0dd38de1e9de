// Textures of the small effects, drawn procedurally: the switch-off dot, a
// feather, the ground shadow, a black smoke puff, the turbulence arrow, the
// splash droplet and ring, the splash emitter's drop, and the lightning sheet.
//
// Files, under the data folder:
//   Effects\Textures\<name>.tga       64 x 64 with alpha, one per texture name
//   Effects\Textures\lightning.tga    256 x 128: four bolt frames side by side
//   Effects\Config\res.xml            the list naming the textures (the sheet is
//                                     read by file name, as the lightning reads it)
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/samplegame/Painting.h"
#include "tools/samplegame/SampleGame.h"

namespace {

float Radius(float u, float v) { return std::hypot(u - 0.5f, v - 0.5f) * 2; }
float Smooth(float edge, float r) { return std::fmax(0.0f, std::fmin(1.0f, (1 - r) / edge)); }

SArgbImage WhiteCircle() {
  return Paint(64, 64, [](float u, float v) { return Pack(Smooth(0.15f, Radius(u, v)), 1, 1, 1); });
}

SArgbImage WaterSplatter() {
  return Paint(64, 64, [](float u, float v) {
    const float r = Radius(u, v);
    return Pack(Smooth(0.5f, r) * 0.9f, 0.8f + 0.2f * (1 - r), 0.92f, 1);
  });
}

SArgbImage WaterWave() {
  return Paint(64, 64, [](float u, float v) {
    const float d = std::fabs(Radius(u, v) - 0.8f);
    return Pack(std::fmax(0.0f, 1 - d * 7), 0.85f, 0.95f, 1);
  });
}

SArgbImage Drop() {
  return Paint(64, 64, [](float u, float v) {
    const float r = std::hypot((u - 0.5f) * 2, (v - 0.6f) * 1.6f);
    return Pack(Smooth(0.3f, r), 0.75f, 0.88f, 1);
  });
}

// Four bolt frames: u across each frame, v along the bolt; a jagged white core
// with a blue glow, each frame with its own zigzag.
SArgbImage LightningSheet() {
  return Paint(256, 128, [](float u, float v) {
    const int frame = static_cast<int>(u * 4);
    const float fu = u * 4 - frame;
    const float path = 0.5f + 0.18f * std::sin(v * (9 + 3 * frame) + frame) * std::sin(v * (23 + frame));
    const float d = std::fabs(fu - path);
    const float core = std::fmax(0.0f, 1 - d * 30);
    const float glow = std::exp(-d * d * 60);
    return Pack(std::fmin(1.0f, core + glow * 0.7f), 0.7f + 0.3f * core, 0.8f + 0.2f * core, 1);
  });
}

struct STexture {
  const char* name;
  SArgbImage image;
};

}  // namespace

bool BuildEffectTextures(const SSampleGame& game) {
  const std::vector<STexture> textures = {
      {"white_circle", WhiteCircle()}, {"feather", PaintFeather()},     {"shadow", PaintBlobShadow()},
      {"smoke_black", PaintPuff(0.12f, 0.11f, 0.1f, 1)},   {"turbulence", PaintTurbulence()}, {"water_splatter", WaterSplatter()},
      {"water_wave", WaterWave()},     {"drop", Drop()},
  };
  std::vector<SResEntry> list;
  for (const STexture& t : textures) {
    const std::string file = std::string("Effects\\Textures\\") + t.name + ".tga";
    if (!WriteGameFile(game.Data(), file, WriteTga(t.image, true))) {
      std::fprintf(stderr, "samplegame: cannot write %s\n", file.c_str());
      return false;
    }
    list.push_back({"Texture", t.name, file, {}});
  }
  if (!WriteGameFile(game.Data(), "Effects\\Textures\\lightning.tga", WriteTga(LightningSheet(), true))) {
    std::fprintf(stderr, "samplegame: cannot write Effects\\Textures\\lightning.tga\n");
    return false;
  }
  const std::string text = WriteResList(list);
  if (text.empty() || !WriteGameFile(game.Data(), "Effects\\Config\\res.xml", text)) {
    std::fprintf(stderr, "samplegame: cannot write Effects\\Config\\res.xml\n");
    return false;
  }
  return true;
}
