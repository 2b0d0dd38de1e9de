// Loading a generated sector of 5,000 clones (the sample game's static props and
// animated figures) and 2,000 dummies (400 of them in 40 groups), from its ".blv"
// and from its tag text, each against reading the same file's bytes raw through
// the file opener in the same run.
//
//   BM_RawBlv, BM_RawText    open, read every byte, close
//   BM_LoadBlv, BM_LoadText  CLevelLoaderSector::LoadBlv / LoadText, then Clear
//
// The loads make a render object per clone (a model instance each) and yield to
// the loading screen after every record and every group-building step, so they
// cost many times the raw read; the ratio shows how many, and its limit only flags
// a load gone badly wrong (a sanitizer build runs near 1,000 for ".blv" and 2,500
// for text). Headless like the tests.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/CVFS.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "resources/qwresource.h"
#include "scene/levelloader.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/LevelFiles.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/viewer/Viewer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kClones = 5000, kDummies = 2000, kGroups = 40, kGroupSize = 10;
const char kBlv[] = "Levels\\Bench.blv";
const char kText[] = "Levels\\Bench.txt";

SLevelScene GeneratedScene() {
  const char* models[] = {"crate", "tree", "house", "crate", "scenefigure"};
  SLevelScene s;
  for (int i = 0; i < kClones; ++i) {
    const float x = float(i % 100) * 80, y = float(i / 100) * 80;
    s.clones.push_back({models[i % 5], i + 1, "clone" + std::to_string(i), true, true,
                        LevelMatrix(x, y, 0, float(i % 7) * 0.3f), {{"VisibleDistance", "3000"}, {"Kind", "prop"}}});
  }
  for (int i = 0; i < kDummies; ++i)
    s.dummies.push_back({i + 1, "dummy" + std::to_string(i), LevelMatrix(float(i), float(-i), 10),
                         {{"Loader", i % 2 ? "path" : "marker"}, {"speed", "1.5"}}});
  for (int g = 0; g < kGroups; ++g) {
    SLevelGroup group{"group" + std::to_string(g), {}};
    for (int k = 0; k < kGroupSize; ++k)
      group.members.push_back(g * kGroupSize + k + 1);
    s.groups.push_back(group);
  }
  return s;
}

struct SFixture {
  fs::path dir, previous;
  std::unique_ptr<CViewerEngine> engine;
  std::unique_ptr<CResManager> resources;
  bool ok = false;

  SFixture() {
    dir = fs::temp_directory_path() / ("qwbench-levelload-" + std::to_string(::getpid()));
    fs::path shaders = dir / "VFS" / "Shaders";
    fs::create_directories(shaders);
    for (const auto& entry : fs::directory_iterator(fs::path(QW_SOURCE_DIR) / "VFS" / "Shaders"))
      fs::copy_file(entry.path(), shaders / entry.path().filename(), fs::copy_options::overwrite_existing);
    SSampleGame game{dir.string(), QW_SOURCE_DIR};
    if (!BuildDataFolder(game) || !BuildProps(game) || !BuildSkinnedFigure(game) || !BuildTestScene(game))
      return;
    const SLevelScene scene = GeneratedScene();
    if (!WriteGameFile(game.Data(), kBlv, WriteBlv(scene)) ||
        !WriteGameFile(game.Data(), kText, WriteLevelText(scene)))
      return;
    previous = fs::current_path();
    fs::current_path(dir);
    engine = std::make_unique<CViewerEngine>();
    resources = std::make_unique<CResManager>();
    g_pResManager = resources.get();
    ok = resources->LoadList("General\\Config\\testscene.xml");
  }
  ~SFixture() {
    g_pResManager = nullptr;
    resources.reset();
    engine.reset();
    std::error_code ec;
    if (!previous.empty())
      fs::current_path(previous, ec);
    fs::remove_all(dir, ec);
  }
};

SFixture* g_pFixture = nullptr;

bool Ready(benchmark::State& state) {
  if (g_pFixture && g_pFixture->ok)
    return true;
  state.SkipWithError("cannot build the level");
  return false;
}

void ReadRaw(benchmark::State& state, const char* name) {
  if (!Ready(state))
    return;
  std::vector<char> bytes;
  for (auto _ : state) {
    CBufferedFile* file = g_pFileOpener->Open(name);
    bytes.resize(static_cast<size_t>(file->GetSize()));
    file->Read(bytes.data(), static_cast<int>(bytes.size()), true);
    g_pFileOpener->Close(file);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void Load(benchmark::State& state, bool binary) {
  if (!Ready(state))
    return;
  CLevelLoaderSector sector;
  for (auto _ : state) {
    const bool loaded = binary ? sector.LoadBlv(kBlv) : sector.LoadText(kText);
    if (!loaded || sector.GetClones().size() != kClones || sector.GetDummies().size() != kDummies) {
      state.SkipWithError("the level did not load whole");
      return;
    }
    sector.Clear();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * (kClones + kDummies));
}

void BM_RawBlv(benchmark::State& state) { ReadRaw(state, kBlv); }
void BM_LoadBlv(benchmark::State& state) { Load(state, true); }
void BM_RawText(benchmark::State& state) { ReadRaw(state, kText); }
void BM_LoadText(benchmark::State& state) { Load(state, false); }
BENCHMARK(BM_RawBlv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadBlv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  g_pFixture = new SFixture;
  int result = RunWithRatios(argc, argv,
                             {{"BM_LoadBlv/real_time", "BM_RawBlv/real_time"},
                              {"BM_LoadText/real_time", "BM_RawText/real_time"}},
                             10000.0);
  delete g_pFixture;
  g_pFixture = nullptr;
  return result;
}
