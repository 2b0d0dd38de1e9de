// Particle content of the sample game: the pets' two particle systems, the path the
// fire follows and the two textures they draw with.
//
// Files, under the data folder:
//   Particles\fire.ptd       rising flames with trails, 200 particles
//   Particles\circle.ptd     a sphere of blue sparks, no trails
//   Particles\Fx_Spline.spl  a rising helix (version 101) for the fire to follow
//   Textures\Particle.bmp    a soft round spot, 32 x 32
//   Textures\Track.bmp       a ribbon bright along its middle, 32 x 32
// The resources "particle" and "track" name the two textures (ResourceLists.cpp).
#include <cmath>
#include <cstdio>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/ParticleFiles.h"
#include "tools/samplegame/SampleGame.h"

namespace {

SPtdFile FireFile() {
  SPtdFile f;
  f.poolSize = 200;
  f.emitCount = 3;
  f.emitInterval = 0.05f;
  f.life = 1.5f;
  f.spriteSize = 6;
  f.appearanceType = 0;
  f.initialVelocity = QVec3(0, 0, 50);
  f.acceleration = QVec3(0, 0, 20);
  f.approachTarget = 0;
  f.speedSpread = 15;
  f.trailLength = 8;
  f.trailWidth = 2;
  f.trailSpacing = 10;
  f.trailFadeRate = 2;
  return f;
}

SPtdFile CircleFile() {
  SPtdFile f;
  f.poolSize = 100;
  f.emitCount = 5;
  f.emitInterval = 0.1f;
  f.life = 1;
  f.spriteSize = 4;
  f.appearanceType = 2;
  f.sphereRadius = 40;
  f.approachTarget = 1;  // towards a standstill
  f.speedSpread = 10;
  const uint8_t keys[6][4] = {{0, 0, 0, 255},       {40, 80, 255, 255},  {80, 160, 255, 255},
                              {200, 230, 255, 255}, {100, 100, 189, 255}, {255, 255, 255, 255}};
  for (int k = 0; k < 6; ++k)
    for (int c = 0; c < 4; ++c)
      f.keys[k][c] = keys[k][c];
  return f;
}

// Two turns of a helix of radius 1500 rising 3000 units: a particle moves by the
// path's step times its frame time, so at 30 frames a second it climbs about 100.
SSplFile FireSpline() {
  SSplFile s;
  s.version = 101;
  s.loop = 0;
  for (int i = 0; i <= 16; ++i) {
    float a = static_cast<float>(i) * (3.14159265f / 4);
    s.points.push_back(QVec3(1500 * std::cos(a) - 1500, 1500 * std::sin(a), 3000.0f * static_cast<float>(i) / 16));
  }
  return s;
}

SArgbImage Image32(float (*level)(float x, float y)) {
  SArgbImage image{32, 32, std::vector<uint32_t>(32 * 32)};
  for (unsigned y = 0; y < 32; ++y)
    for (unsigned x = 0; x < 32; ++x) {
      float l = level((static_cast<float>(x) + 0.5f) / 32, (static_cast<float>(y) + 0.5f) / 32);
      uint32_t c = static_cast<uint32_t>(std::lround(std::fmin(std::fmax(l, 0.0f), 1.0f) * 255));
      image.pixels[y * 32 + x] = 0xFF000000u | c << 16 | c << 8 | c;
    }
  return image;
}

// White in the middle, black from the rim out.
float Spot(float x, float y) {
  float dx = x - 0.5f, dy = y - 0.5f;
  return 1 - std::sqrt(dx * dx + dy * dy) * 2;
}

// Bright along the middle of the ribbon (u runs across it).
float Ribbon(float x, float) { return std::sin(x * 3.14159265f); }

bool WriteParticles(const SSampleGame& game, const char* name, const std::string& bytes) {
  if (WriteGameFile(game.Data(), name, bytes))
    return true;
  std::fprintf(stderr, "samplegame: cannot write %s\n", name);
  return false;
}

}  // namespace

bool BuildParticles(const SSampleGame& game) {
  return WriteParticles(game, "Particles\\fire.ptd", WritePtd(FireFile())) &&
         WriteParticles(game, "Particles\\circle.ptd", WritePtd(CircleFile())) &&
         WriteParticles(game, "Particles\\Fx_Spline.spl", WriteSpl(FireSpline())) &&
         WriteParticles(game, "Textures\\Particle.bmp", WriteBmp(Image32(Spot), BMP_RGB24, false)) &&
         WriteParticles(game, "Textures\\Track.bmp", WriteBmp(Image32(Ribbon), BMP_RGB24, false));
}
