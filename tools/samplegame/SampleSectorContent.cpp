// The sample world's sector content (see SampleSectorContent.h).
#include "tools/samplegame/SampleSectorContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/LevelFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/WaveWriter.h"
#include "tools/samplegame/SampleTerrain.h"

namespace {

constexpr double kPi = 3.14159265358979;

SLevelDummy Dummy(int32_t id, float x, float y, SLevelProperties p) {
  return {id, "", LevelMatrix(x, y, SampleTerrainHeight(x, y)), std::move(p)};
}

// Every pair of neighbouring sectors the world lets Luna cross between.
const int kBorders[][2] = {{1, 2}, {2, 3}, {4, 5}, {5, 6}, {1, 5}, {1, 6}, {2, 4}, {3, 4}};

// A sensor in `from` just before its border with `to`, and the spawn point just
// past the border in `to`.
void SensorPlaces(int from, int to, float* sx, float* sy, float* px, float* py) {
  float fx, fy, tx, ty;
  SampleSectorOrigin(from, &fx, &fy);
  SampleSectorOrigin(to, &tx, &ty);
  const float h = kSampleSectorSize / 2;
  if (std::fabs(tx - fx) + std::fabs(ty - fy) > kSampleSectorSize) {
    // Neighbours whose squares do not touch: the sensor stands on a ring around the
    // middle of `from` (its place on the ring chosen by `to`), the spawn point on a
    // ring around the middle of `to` (chosen by `from`).
    const double a = 2 * kPi * to / 6, b = 2 * kPi * from / 6;
    *sx = fx + h + 900 * float(std::cos(a));
    *sy = fy + h + 900 * float(std::sin(a));
    *px = tx + h + 600 * float(std::cos(b));
    *py = ty + h + 600 * float(std::sin(b));
    return;
  }
  // The border's middle and the unit step from `from` toward `to`.
  const float dx = (tx - fx) / kSampleSectorSize, dy = (ty - fy) / kSampleSectorSize;
  const float bx = fx + h + dx * h, by = fy + h + dy * h;
  // Sensors sit off the border's middle, each direction on its own side of it (the
  // side taken along the border, the same for both directions), so that a spawn
  // point never lies in the sensor leading back.
  const float side = from < to ? -300 : 300;
  const float ax = std::fabs(dy), ay = std::fabs(dx);
  *sx = bx - dx * 250 + ax * side;
  *sy = by - dy * 250 + ay * side;
  *px = bx + dx * 300 + ax * side;
  *py = by + dy * 300 + ay * side;
}

// Where the gate at (x, y) in `sector` opens: the unit step from it toward the
// sector's middle (sector 1's village green), the way its sign faces
// (SampleWorld.cpp turns each gate so).
void GateFacing(int sector, float x, float y, float* ux, float* uy) {
  float ox, oy;
  SampleSectorOrigin(sector, &ox, &oy);
  const float mx = sector == 1 ? kSampleGreenX : ox + kSampleSectorSize / 2;
  const float my = sector == 1 ? kSampleGreenY : oy + kSampleSectorSize / 2;
  const float d = std::hypot(mx - x, my - y);
  *ux = (mx - x) / d;
  *uy = (my - y) / d;
}

// Where Luna arrives in `to` from `from`: `*px`, `*py` come in as the spawn point
// beside the border and go out as the arrival.
void ArrivalPlace(int from, int to, float* px, float* py) {
  // Luna arrives well in front of the gate leading back, its sign toward her (and
  // behind her: the camera looks on away from the border), so that the way back,
  // once she has turned round, runs straight in under it rather than along its
  // posts, and the camera does not stand right under the gate. Sector
  // 6 keeps its arrivals beside the border: its river runs close inside it.
  if (from != 6 && to != 6) {
    float bx, by, unused0, unused1;
    SensorPlaces(to, from, &bx, &by, &unused0, &unused1);
    float bux, buy;
    GateFacing(to, bx, by, &bux, &buy);
    // Gates on the rings round the middles stand nearer the middle's house: their
    // arrivals stay half as far out, clear of its walls.
    float fx, fy, tx, ty;
    SampleSectorOrigin(from, &fx, &fy);
    SampleSectorOrigin(to, &tx, &ty);
    const bool ring = std::fabs(tx - fx) + std::fabs(ty - fy) > kSampleSectorSize;
    const float ahead = ring ? kSampleArrivalAhead / 2 : kSampleArrivalAhead;
    *px = bx + bux * ahead;
    *py = by + buy * ahead;
    // Where that is under water (a pond in the dip before the gate), the nearest
    // dry place in front of the gate: nearer it, or turned off its line.
    for (int turn = 0; turn <= 10 && !SampleDryAround(*px, *py, kSampleArrivalDry); ++turn) {
      const float degrees = 15.0f * static_cast<float>((turn + 1) / 2) * (turn % 2 ? 1.0f : -1.0f);
      const float c = static_cast<float>(std::cos(degrees * kPi / 180));
      const float sn = static_cast<float>(std::sin(degrees * kPi / 180));
      const float vx = bux * c - buy * sn, vy = bux * sn + buy * c;
      for (float a = ahead; a >= 200; a -= 25)
        if (SampleDryAround(bx + vx * a, by + vy * a, kSampleArrivalDry)) {
          *px = bx + vx * a;
          *py = by + vy * a;
          break;
        }
    }
  }
  // Else the nearest dry place round it.
  for (float r = 25; r <= 1000 && !SampleDryAround(*px, *py, kSampleArrivalDry); r += 25)
    for (int k = 0; k < 24; ++k) {
      const float a = static_cast<float>(2 * kPi * k / 24);
      if (SampleDryAround(*px + r * std::cos(a), *py + r * std::sin(a), kSampleArrivalDry)) {
        *px += r * std::cos(a);
        *py += r * std::sin(a);
        break;
      }
    }
}

void AddSensorPair(SLevelScene& s, int from, int to, int32_t* id) {
  const std::string name = std::string("s").append(std::to_string(from)).append("to").append(std::to_string(to));
  float gx, gy, px, py;
  SensorPlaces(from, to, &gx, &gy, &px, &py);
  // The sensor and its glow hang under the roof in front of the gate's sign, a
  // step out toward those who come to it (SampleProps.cpp): the glow fades out
  // with its distance from the camera, which trails Luna by up to 5 m, so one
  // over the gate itself was gone before the gate was 20 m off. Its sphere
  // reaches down to the ground round the roof's foot as far as the gate's way in.
  float ux, uy;
  GateFacing(from, gx, gy, &ux, &uy);
  const float sx = gx + ux * kSampleExitGlowAhead, sy = gy + uy * kSampleExitGlowAhead;
  const double radius = std::hypot(kSampleExitGlowHeight, kSampleExitReach) / 39.37;
  SLevelDummy sensor = Dummy((*id)++, sx, sy,
                             {{"Name", "LoadSensor"}, {"ID", name}, {"Radius", std::to_string(radius)},
                              {"Sector1", std::to_string(from)}, {"Sector2", std::to_string(to)}});
  sensor.matrix = LevelMatrix(sx, sy, SampleTerrainHeight(sx, sy) + kSampleExitGlowHeight);
  s.dummies.push_back(sensor);
  ArrivalPlace(from, to, &px, &py);
  s.dummies.push_back(Dummy((*id)++, px, py, {{"Name", "SpawnPos"}, {"ID", name}, {"Sector", std::to_string(to)}}));
}

}  // namespace

std::vector<SSampleExit> SampleExits(int sector) {
  std::vector<SSampleExit> exits;
  for (const auto& b : kBorders)
    for (int k = 0; k < 2; ++k) {
      const int from = b[k], to = b[1 - k];
      if (from != sector)
        continue;
      SSampleExit e{from, to, 0, 0};
      float px, py;
      SensorPlaces(from, to, &e.x, &e.y, &px, &py);
      exits.push_back(e);
    }
  return exits;
}

SLevelScene SampleSensorLevel() {
  SLevelScene s;
  int32_t id = 1;
  for (const auto& b : kBorders) {
    AddSensorPair(s, b[0], b[1], &id);
    AddSensorPair(s, b[1], b[0], &id);
  }
  // Sector 2's water: on at its west side, off again at its east side.
  float x, y;
  SampleSectorOrigin(2, &x, &y);
  s.dummies.push_back(Dummy(id++, x + 800, y + 2000, {{"Loader", "WaterDummy"}, {"action", "on"}}));
  s.dummies.push_back(Dummy(id++, x + 3200, y + 2000, {{"Loader", "WaterDummy"}, {"action", "off"}}));
  return s;
}

namespace {

// A soft looping tone with a slow swell, whole periods so the loop joins.
std::vector<int16_t> Loop(double frequency, double swell, double amplitude) {
  const int rate = 44100, n = rate * 2;
  std::vector<int16_t> out(n);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double v = amplitude * (0.6 + 0.4 * std::sin(2 * kPi * swell * t)) * std::sin(2 * kPi * frequency * t);
    out[i] = static_cast<int16_t>(std::lround(v * 32767));
  }
  return out;
}

// Soft violet rings fading toward the edge.
}  // namespace

const std::vector<SSampleVillager>& SampleVillagers() {
  // The villagers stand on a ring round the middle of the village green, 470 out
  // and about 240 apart, from the south-east round by the north to the south-west,
  // open to the south where Luna first comes onto the green (from Luna's home at
  // (730, 1556.76) and the saved games' first places, the camera behind her looking
  // north across it). The middle stays clear, so a walk across the green passes no
  // one; no villager stands in front of another as seen from the middle; and one
  // walked up to from the far side has only the open land behind.
  // Ket keeps the meadow where Luna picks flowers and herbs; Artus keeps the lab.
  static const std::vector<SSampleVillager> kVillagers = [] {
    const char* const order[] = {"Matt", "Ailo", "Erla", "Artus", "Atli", "Hoka", "Isyla", "Ket", "Nil", "Joe"};
    constexpr int kCount = 10;
    constexpr double kFirst = -40, kLast = 220, kRing = 470;  // degrees anticlockwise from the east
    std::vector<SSampleVillager> v;
    for (int i = 0; i < kCount; ++i) {
      const double a = (kFirst + (kLast - kFirst) * i / (kCount - 1)) * kPi / 180;
      v.push_back({order[i], static_cast<float>(std::lround(kSampleGreenX + kRing * std::cos(a))),
                   static_cast<float>(std::lround(kSampleGreenY + kRing * std::sin(a)))});
    }
    return v;
  }();
  return kVillagers;
}

void SampleArrival(int from, int to, float* x, float* y, float* ux, float* uy) {
  // The gate leading back stands in `to` (its sensor's place), its sign toward the
  // sector's middle; Luna arrives in front of it, facing on the way its sign faces.
  float gx, gy, unused0, unused1;
  SensorPlaces(to, from, &gx, &gy, &unused0, &unused1);
  GateFacing(to, gx, gy, ux, uy);
  SensorPlaces(from, to, &unused0, &unused1, x, y);
  ArrivalPlace(from, to, x, y);
}

const std::vector<SSampleVillager>& SampleSectorTwoVillagers() {
  // Oli and Bobo stand in sector 2 on the grassy rise in its shallow lake, 7 m
  // ahead of where Luna arrives through the gate from sector 1: the rise lies on
  // the way the camera then looks (from the gate's sensor in the village to the
  // arrival), Oli to the left of that line and Bobo to its right, 5.5 m apart, on
  // open ground with no wall near (the sector's house and trees stand 17 m and
  // more further east), so both are seen from the arrival and a talk starts from
  // any side of either.
  static const std::vector<SSampleVillager> kVillagers = [] {
    float ax, ay, ux, uy;
    SampleArrival(1, 2, &ax, &ay, &ux, &uy);
    const float d = std::hypot(kSampleKnollX - ax, kSampleKnollY - ay);
    const float lx = -(kSampleKnollY - ay) / d, ly = (kSampleKnollX - ax) / d;  // to her left
    constexpr float kAside = 110;
    return std::vector<SSampleVillager>{
        {"Oli", std::round(kSampleKnollX + lx * kAside), std::round(kSampleKnollY + ly * kAside)},
        {"Bobo", std::round(kSampleKnollX - lx * kAside), std::round(kSampleKnollY - ly * kAside)}};
  }();
  return kVillagers;
}

void SampleVillageMiddle(float* x, float* y) {
  const auto& villagers = SampleVillagers();
  *x = *y = 0;
  for (const SSampleVillager& v : villagers) {
    *x += v.x / static_cast<float>(villagers.size());
    *y += v.y / static_cast<float>(villagers.size());
  }
}

const SSampleVillager& SampleVillager(const char* name) {
  for (const SSampleVillager& v : SampleVillagers())
    if (std::strcmp(v.name, name) == 0)
      return v;
  return SampleVillagers().front();
}

SArgbImage SampleGlowTexture() {
  // A disc of full light, near white in its middle and violet toward a soft rim:
  // the glows are added onto the scene at a small share of their texels, so only
  // a texture lit across most of its disc shows them on grass and sky alike.
  SArgbImage image{64, 64, std::vector<uint32_t>(64 * 64)};
  for (unsigned y = 0; y < 64; ++y)
    for (unsigned x = 0; x < 64; ++x) {
      const float u = (x + 0.5f) / 32 - 1, v = (y + 0.5f) / 32 - 1;
      const float r = std::sqrt(u * u + v * v);
      const float a = r >= 1 ? 0 : (r < 0.75f ? 1 : (1 - r) / 0.25f);
      const float white = r < 0.4f ? 1 : std::max(0.0f, (0.7f - r) / 0.3f);
      auto channel = [&](float violet) { return static_cast<uint32_t>(std::lround(255 * (violet + (1 - violet) * white))); };
      const auto alpha = static_cast<uint32_t>(std::lround(255 * a));
      image.pixels[y * 64 + x] = (alpha << 24) | (channel(0.8f) << 16) | (channel(0.55f) << 8) | channel(1.0f);
    }
  return image;
}

void SampleSectorOrigin(int sector, float* x, float* y) {
  *x = float((sector - 1) % 3) * kSampleSectorSize;
  *y = float((sector - 1) / 3) * kSampleSectorSize;
}

bool BuildSectorContent(const SSampleGame& game) {
  auto wave = [](const std::vector<int16_t>& samples) {
    SWaveDesc d;
    d.samples = samples;
    return WriteWave(d);
  };
  const std::vector<SResEntry> list = {
      {"Texture", "teleport", "World\\Textures\\teleport.tga", {}},
      {"Sound", "birds", "World\\Sounds\\birds.wav", {}},
      {"Sound", "wind", "World\\Sounds\\wind.wav", {}},
  };
  struct SFile {
    const char* path;
    std::string bytes;
  };
  const SFile files[] = {
      {"World\\Levels\\sensors.blv", WriteBlv(SampleSensorLevel())},
      {"World\\Sounds\\birds.wav", wave(Loop(880, 3, 0.2))},
      {"World\\Sounds\\wind.wav", wave(Loop(110, 0.5, 0.3))},
      {"World\\Textures\\teleport.tga", WriteTga(SampleGlowTexture(), true)},
      {"World\\Config\\res_sectors.xml", WriteResList(list)},
  };
  for (const SFile& f : files)
    if (f.bytes.empty() || !WriteGameFile(game.Data(), f.path, f.bytes)) {
      std::fprintf(stderr, "samplegame: cannot write %s\n", f.path);
      return false;
    }
  return true;
}
