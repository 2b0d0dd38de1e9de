// The lab floor's dirt pass: level 5 at the start (54 dirty tiles), each tile two
// swirling layers whose texture coordinates are turned on the processor every
// frame, drawn through level 5's camera view; against the same 648 triangles with
// their texture coordinates as stored, in the same run. Each frame clears, draws
// and reads the picture back so the drawing is finished. The ratio is printed at
// the end (target: under 2). Headless on llvmpipe like the tests.
#include <benchmark/benchmark.h>

#include <memory>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "bench/BenchGameWorld.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "minigames/labclean/CLabCleanLevel.h"
#include "scene/qwcamera.h"
#include "tools/samplegame/SampleLabClean.h"

namespace {

const char kList[] = "LabClean\\Config\\res.xml";

bool BuildFolder(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildFonts(game) && BuildSounds(game) && BuildMainMenu(game) &&
         BuildWidgets(game) && BuildLabClean(game);
}

bool LoadLab(CBenchGameWorld& world, benchmark::State& state) {
  if (world.Started() && g_pResManager->LoadList(kList))
    return true;
  state.SkipWithError("no lab folder");
  return false;
}

// Level 5's view of its board.
QMatrix LevelFiveView() {
  CQWCamera camera;
  camera.SetPosition(QVec3(14.3f, -473.6f, 262.2f));
  camera.LookAt(QVec3(14.301f, -472.677f, 261.724f), QVec3(0, 0, 1));
  camera.SetNearFar(1, 3000);
  return camera.GetViewProjection();
}

// Level 5's grid and board, each frame drawn by `draw` through level 5's view.
template <class Draw>
void RunLevelFive(benchmark::State& state, Draw draw) {
  CBenchGameWorld world(BuildFolder);
  if (!LoadLab(world, state))
    return;
  {
    CLabCleanLevel level;
    level.LoadLayout(5);
    const QMatrix view = LevelFiveView();
    for (auto _ : state)
      world.DrawFrame([&] { draw(*level.GetBoard(), view); });
    state.counters["tiles"] = level.GetDirtyCount();
  }
  g_pResManager->UnloadList(kList);
}

void BM_LabDirt(benchmark::State& state) {
  RunLevelFive(state, [](CLabCleanBoard& board, const QMatrix& view) { board.Render(&view, 1.0f / 60); });
}
BENCHMARK(BM_LabDirt)->Unit(benchmark::kMicrosecond);

// The same triangles with the stored texture coordinates.
void BM_PlainTriangles(benchmark::State& state) {
  static const int kOrder[6] = {0, 1, 3, 3, 1, 2};
  RunLevelFive(state, [](CLabCleanBoard& board, const QMatrix& view) {
    SetBlendAlpha();
    SetTransformMatrix(&view);
    g_Triangle3D.Begin(board.GetFxTexture(), true);
    for (unsigned tile = 0; tile < board.GetColumns() * board.GetRows(); ++tile) {
      const CLabCleanBoard::CCell* cell = board.GetCell(static_cast<int>(tile));
      if (!cell->dirty)
        continue;
      for (int layer = 0; layer < 2; ++layer)
        for (int k : kOrder) {
          const CLabCleanBoard::SVertex& v = cell->quads[2][k];
          g_Triangle3D.AddVertex(v.tex[0], v.tex[1], v.pos, 128, 128, 128, 128);
        }
    }
    g_Triangle3D.DrawList();
  });
}
BENCHMARK(BM_PlainTriangles)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_LabDirt", "BM_PlainTriangles"}}, 2.0);
}
