// Textures of the outdoor sky, the space motes and the water, drawn procedurally:
// the sun's halo, a cloud, the soft mote, the star-field background and a tiling
// ripple pattern for the water.
//
// Files, under the data folder:
//   World\Textures\<name>.tga    with alpha, one per texture name
//   World\Config\res_sky.xml     the list naming them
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

constexpr float kTwoPi = 6.2831853f;

float Radius(float u, float v) { return std::hypot(u - 0.5f, v - 0.5f) * 2; }

// The sun's halo: a warm white disc in a wide glow with faint rays, so the two
// counter-turning halos shimmer.
SArgbImage Sun() {
  return Paint(128, [](float u, float v) {
    const float r = Radius(u, v);
    const float angle = std::atan2(v - 0.5f, u - 0.5f);
    const float disc = r < 0.25f ? 1.0f : std::fmax(0.0f, 1 - (r - 0.25f) * 8);
    const float glow = std::exp(-r * r * 4) * (r < 1 ? 1.0f : 0.0f);
    const float rays = 0.15f * std::pow(std::fabs(std::cos(angle * 6)), 8.0f) * std::fmax(0.0f, 1 - r);
    return Pack(std::fmin(1.0f, disc + glow * 0.6f + rays), 1.0f, 0.95f, 0.8f);
  });
}

// A mote: a soft round glow.
SArgbImage Mote() {
  return Paint(32, [](float u, float v) {
    const float r = Radius(u, v);
    return Pack(std::exp(-r * r * 6) * (r < 1 ? 1.0f : 0.0f), 1.0f, 1.0f, 1.0f);
  });
}

// The star field's background: dim blue haze with scattered stars of different
// brightness, opaque.
SArgbImage Starfield() {
  SArgbImage image = Paint(256, [](float u, float v) {
    const float haze = 0.08f + 0.06f * std::sin(u * 9 + v * 4) * std::sin(v * 7 - u * 3);
    return Pack(1, haze * 0.6f, haze * 0.7f, haze * 1.6f);
  });
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int i = 0; i < 400; ++i) {
    const unsigned x = next() % 256, y = next() % 256;
    const float bright = 0.4f + 0.6f * static_cast<float>(next() % 100) / 100;
    image.pixels[y * 256 + x] = Pack(1, bright, bright, std::fmin(1.0f, bright + 0.1f));
  }
  return image;
}

// The water: ripples that tile in both directions (whole periods across the texture).
SArgbImage Water() {
  return Paint(64, [](float u, float v) {
    const float w = 0.5f + 0.25f * std::sin(kTwoPi * (2 * u + v)) + 0.25f * std::sin(kTwoPi * (3 * v - u));
    return Pack(0.6f + 0.4f * w, 0.55f + 0.45f * w, 0.7f + 0.3f * w, 1.0f);
  });
}

struct STexture {
  const char* name;
  SArgbImage image;
};

}  // namespace

bool BuildSkyTextures(const SSampleGame& game) {
  const STexture textures[] = {
      {"sun", Sun()}, {"cloud", PaintCloud()}, {"magic2", Mote()}, {"starfield_bg", Starfield()}, {"water", Water()},
  };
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
  if (text.empty() || !WriteGameFile(game.Data(), "World\\Config\\res_sky.xml", text)) {
    std::fprintf(stderr, "samplegame: cannot write World\\Config\\res_sky.xml\n");
    return false;
  }
  return true;
}
