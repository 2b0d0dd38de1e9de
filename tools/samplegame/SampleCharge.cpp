// Textures of the spell-charge effect, drawn procedurally: the flash over the
// target ("balts_blyns", a soft white-blue glow), the burst's ray (bright along its
// middle, fading to its tip) and its ring (a soft circle line). The motes use the
// sky's "magic2".
//
// Files, under the data folder:
//   World\Textures\<name>.tga    with alpha, one per texture name
//   World\Config\res_charge.xml  the list naming them
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/samplegame/SampleGame.h"

namespace {

uint32_t Pack(float a, float r, float g, float b) {
  auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255)); };
  return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

SArgbImage Paint(unsigned size, const std::function<uint32_t(float, float)>& texel) {
  SArgbImage image{size, size, std::vector<uint32_t>(size * size)};
  for (unsigned y = 0; y < size; ++y)
    for (unsigned x = 0; x < size; ++x)
      image.pixels[y * size + x] = texel((x + 0.5f) / size, (y + 0.5f) / size);
  return image;
}

float Radius(float u, float v) { return std::hypot(u - 0.5f, v - 0.5f) * 2; }

SArgbImage Flash() {
  return Paint(64, [](float u, float v) {
    const float a = std::fmax(0.0f, 1 - Radius(u, v));
    return Pack(a * a, 0.8f + 0.2f * a, 0.9f + 0.1f * a, 1.0f);
  });
}

// Across u the ray is brightest in the middle; along v it fades toward the tip.
SArgbImage Ray() {
  return Paint(64, [](float u, float v) {
    const float across = std::fmax(0.0f, 1 - std::fabs(u - 0.5f) * 2);
    return Pack(across * across * (1 - v), 1.0f, 1.0f, 1.0f);
  });
}

SArgbImage Circle() {
  return Paint(64, [](float u, float v) {
    const float d = std::fabs(Radius(u, v) - 0.85f);
    return Pack(std::fmax(0.0f, 1 - d / 0.12f), 0.85f, 0.95f, 1.0f);
  });
}

struct STexture {
  const char* name;
  SArgbImage image;
};

}  // namespace

bool BuildChargeTextures(const SSampleGame& game) {
  const STexture textures[] = {{"balts_blyns", Flash()}, {"ray", Ray()}, {"circle", Circle()}};
  std::vector<SResEntry> list;
  for (const STexture& t : textures) {
    const std::string file = std::string("World\\Textures\\") + t.name + ".tga";
    if (!WriteGameFile(game.Data(), file, WriteTga(t.image, true))) {
      std::fprintf(stderr, "samplegame: cannot write %s\n", file.c_str());
      return false;
    }
    list.push_back({"Texture", t.name, file, {}});
  }
  const std::string text = WriteResList(list);
  if (text.empty() || !WriteGameFile(game.Data(), "World\\Config\\res_charge.xml", text)) {
    std::fprintf(stderr, "samplegame: cannot write World\\Config\\res_charge.xml\n");
    return false;
  }
  return true;
}
