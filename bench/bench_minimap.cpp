// The world's minimap per frame: the map with 25 marks (each showing an icon, the
// blinking advanced) and 5 moving icons, updated and drawn, against drawing the map
// picture alone into the same rectangle in the same run. Each frame clears, draws
// and reads the picture back. The ratio is printed at the end (target: under 3;
// the icons are small next to the map). Headless on llvmpipe like the tests.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchTextureWorld.h"
#include "tools/formats/LevelFiles.h"
#include "world/minimap.h"

namespace {

SArgbImage Picture() {
  SArgbImage image{64, 64, std::vector<uint32_t>(64 * 64)};
  for (unsigned i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = 0xFF000000u | (i * 2654435761u >> 8);
  return image;
}

class CMapBenchWorld : public CBenchTextureWorld {
 public:
  CMapBenchWorld()
      : CBenchTextureWorld(Picture(), "Textures\\map.tga", {"map1", "mapmark", "mapmark2", "arrow"}, "map.xml") {
    if (!Ready())
      return;
    SLevelScene scene;
    for (int i = 0; i < 25; ++i) {
      SLevelDummy d;
      d.id = i + 1;
      d.matrix = LevelMatrix(-7000.0f + 560.0f * i, 3000.0f * std::sin(i * 0.7f), 0);
      d.properties = {{"Loader", "mark"}, {"ID", "Mark" + std::to_string(i)}, {"Sector", "1"}};
      scene.dummies.push_back(d);
    }
    m_bMarks = WriteGameFile("Data", "World\\Levels\\Marks.blv", WriteBlv(scene));
  }
  bool HasMarks() const { return m_bMarks; }

 private:
  bool m_bMarks = false;
};

void BM_MiniMapFrame(benchmark::State& state) {
  CMapBenchWorld world;
  if (!world.Ready() || !world.HasMarks()) {
    state.SkipWithError("no map folder");
    return;
  }
  CMiniMap map("map1", 15000);
  for (int i = 0; i < 25; ++i)
    GetMiniMapMarks()->SetMark(("Mark" + std::to_string(i)).c_str(), 1 + i % 3);
  float positions[5][3] = {};
  QMatrix turns[5];
  for (int i = 0; i < 5; ++i) {
    MatrixIdentity(&turns[i]);
    map.AddIconByName("arrow", 0.1f, positions[i], &turns[i], ("Icon" + std::to_string(i)).c_str(), i % 2 == 0);
  }
  float t = 0;
  for (auto _ : state) {
    world.Frame([&] {
      t += 1.0f / 60;
      for (int i = 0; i < 5; ++i) {
        positions[i][0] = 5000.0f * std::cos(t + i);
        positions[i][1] = 5000.0f * std::sin(t + i);
        turns[i]._21 = -std::sin(t + i);
        turns[i]._22 = std::cos(t + i);
      }
      ResetRenderStates();
      map.Update(1.0f / 60);
      map.Render();
    });
  }
}
BENCHMARK(BM_MiniMapFrame)->Unit(benchmark::kMicrosecond);

void BM_MapPictureFrame(benchmark::State& state) {
  CMapBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no map folder");
    return;
  }
  CTexture* picture = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "map1")->m_pTexture;
  CScreenRect rect;
  rect.m_fAnchorX = 1.0f;
  rect.m_fOffsetX = -0.6f;
  rect.m_fWidth = rect.m_fHeight = 0.6f;
  for (auto _ : state)
    world.Frame([&] {
      ResetRenderStates();
      DrawScreenRect(picture, rect, 128, 128, 128, 75, 0, 0, 1, 1, true, false);
    });
}
BENCHMARK(BM_MapPictureFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_MiniMapFrame", "BM_MapPictureFrame"}}, 3.0);
}
