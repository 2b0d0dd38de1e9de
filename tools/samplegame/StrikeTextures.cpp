// Textures of the battle's strike effects, drawn procedurally: balls, glows, rings,
// ray streaks, the beam, the wave, the impact cloud and the blank of the screen
// tint, in the base (blue), quick (orange) and strong (red) colours.
//
// Files, under the data folder:
//   Combat\Common\Textures\<name>.tga    64 x 64 with alpha, one per texture name
//   Combat\Common\Config\res.xml         the battle's common list naming them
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

constexpr unsigned kSize = 64;

struct SRgb {
  float r, g, b;
};

uint32_t Pack(float a, const SRgb& c) {
  auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255)); };
  return byte(a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// 64 x 64 texels from a function of (u, v) in 0..1 giving alpha and colour.
SArgbImage Paint(const std::function<uint32_t(float, float)>& texel) {
  SArgbImage image{kSize, kSize, std::vector<uint32_t>(kSize * kSize)};
  for (unsigned y = 0; y < kSize; ++y)
    for (unsigned x = 0; x < kSize; ++x)
      image.pixels[y * kSize + x] = texel((x + 0.5f) / kSize, (y + 0.5f) / kSize);
  return image;
}

float Radius(float u, float v) { return std::hypot(u - 0.5f, v - 0.5f) * 2; }

// A ball: a white-hot core turning into the colour, with a soft edge.
SArgbImage Ball(const SRgb& c) {
  return Paint([c](float u, float v) {
    float r = Radius(u, v);
    float core = std::fmax(0.0f, 1 - r * 2);
    SRgb mix{c.r + (1 - c.r) * core, c.g + (1 - c.g) * core, c.b + (1 - c.b) * core};
    return Pack(std::fmax(0.0f, 1 - std::pow(r, 4.0f)), mix);
  });
}

// A glow: alpha falling off smoothly from the centre.
SArgbImage Glow(const SRgb& c) {
  return Paint([c](float u, float v) {
    float r = Radius(u, v);
    return Pack(std::exp(-r * r * 5) * (r < 1 ? 1.0f : 0.0f), c);
  });
}

// A ring of the colour.
SArgbImage Ring(const SRgb& c) {
  return Paint([c](float u, float v) {
    float d = std::fabs(Radius(u, v) - 0.75f);
    return Pack(std::fmax(0.0f, 1 - d * 8), c);
  });
}

// A streak: bright along the middle of u, growing from v = 0 (the centre) to a
// soft tip at v = 1.
SArgbImage Streak(const SRgb& c) {
  return Paint([c](float u, float v) {
    float across = std::fmax(0.0f, 1 - std::fabs(u - 0.5f) * 2);
    float along = std::sin(v * 3.1415927f);
    return Pack(across * across * along, c);
  });
}

// The beam: u runs along it and tiles; across (v) a white core inside a coloured rim.
SArgbImage Beam() {
  return Paint([](float u, float v) {
    float d = std::fabs(v - 0.5f) * 2;
    float pulse = 0.85f + 0.15f * std::sin(u * 6.2831853f * 2);
    SRgb c{1 - d * 0.6f, 1 - d * 0.3f, 1};
    return Pack(std::fmax(0.0f, 1 - d * d) * pulse, c);
  });
}

// Several rays out of the centre.
SArgbImage Rays(const SRgb& c, int count) {
  return Paint([c, count](float u, float v) {
    float r = Radius(u, v);
    float angle = std::atan2(v - 0.5f, u - 0.5f);
    float spoke = std::pow(std::fabs(std::cos(angle * count / 2)), 12.0f);
    return Pack(spoke * std::fmax(0.0f, 1 - r) + std::fmax(0.0f, 1 - r * 4), c);
  });
}

// A cloudy puff of layered waves, fading at its edge.
SArgbImage Cloud() {
  return Paint([](float u, float v) {
    float r = Radius(u, v);
    float n = 0.5f + 0.25f * std::sin(u * 19 + v * 7) * std::sin(v * 23 - u * 5) + 0.25f * std::sin((u + v) * 31);
    return Pack(std::fmax(0.0f, 1 - r) * (0.6f + 0.4f * n), SRgb{0.9f, 0.9f, 1.0f});
  });
}

struct STexture {
  const char* name;
  SArgbImage image;
};

std::vector<STexture> StrikeTextures() {
  const SRgb blue{0.45f, 0.75f, 1.0f}, orange{1.0f, 0.6f, 0.1f}, yellow{1.0f, 0.9f, 0.3f}, red{1.0f, 0.15f, 0.1f};
  return {
      {"kamehame_energy_ball", Ball(blue)},
      {"kamehame_energy_glow", Glow(blue)},
      {"kamehame_energy_ray", Streak(blue)},
      {"kamehame_circle", Ring(blue)},
      {"kamehame_ray", Beam()},
      {"kamehame_wave", Streak(SRgb{0.7f, 0.85f, 1.0f})},
      {"kamehame_cloud", Cloud()},
      {"kamehame_blank", Paint([](float, float) { return 0xFFFFFFFFu; })},
      {"quick_kamehame_fireball", Ball(orange)},
      {"quick_kamehame_glow", Glow(orange)},
      {"quick_kamehame_yellow_rays", Rays(yellow, 8)},
      {"strong_kamehame_red_ball", Ball(red)},
      {"strong_kamehame_glow", Glow(red)},
      {"strong_kamehame_red_ray", Streak(red)},
  };
}

}  // namespace

bool BuildStrikeTextures(const SSampleGame& game) {
  std::vector<SResEntry> list;
  for (const STexture& t : StrikeTextures()) {
    const std::string file = std::string("Combat\\Common\\Textures\\") + t.name + ".tga";
    if (!WriteGameFile(game.Data(), file, WriteTga(t.image, true))) {
      std::fprintf(stderr, "samplegame: cannot write %s\n", file.c_str());
      return false;
    }
    list.push_back({"Texture", t.name, file, {}});
  }
  const std::string text = WriteResList(list);
  if (text.empty() || !WriteGameFile(game.Data(), "Combat\\Common\\Config\\res.xml", text)) {
    std::fprintf(stderr, "samplegame: cannot write Combat\\Common\\Config\\res.xml\n");
    return false;
  }
  return true;
}
