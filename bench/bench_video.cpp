// A 640 x 480 MPEG-1 clip per picture: decoded, uploaded into the texture and
// drawn letterboxed through the device with the frame presented (the video
// player's path), against decoding alone in the same run. The ratio shows what
// drawing adds to each picture on llvmpipe.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchShaderFolder.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "game/CVideoPlayer.h"
#include "platform/sound/PlatMixer.h"
#include "platform/video/PlatVideo.h"
#include "tests/support/EngineSession.h"
#include "tools/formats/MpegWriter.h"

namespace fs = std::filesystem;

namespace {

// Measures what showing an MPEG clip costs compared with only decoding it. main writes one clip
// into a temporary folder, whose path both benchmarks take from g_folder, runs them through a
// reporter that compares their times, then removes the folder. Each iteration handles one picture,
// and a clip that runs out is reopened with the clock paused.
std::string g_folder;
constexpr int kFrames = 50;

void DecodeOnly(benchmark::State& state) {
  // Declared before the video, which is built on it, so that it is destroyed after it.
  CPlatMixer mixer;
  auto video = std::make_unique<CPlatVideo>(mixer);
  SPlatVideoFrame frame;
  if (!video->Open(g_folder + "/Videos/bench.mpg")) {
    state.SkipWithError("no clip");
    return;
  }
  for (auto _ : state) {
    // Reopening is untimed, but the new clip's first picture is decoded on the clock, so this
    // iteration still counts one. If all 50 pictures are delivered, that happens in iterations 51
    // and 101 of 150.
    if (!video->ReadFrame(&frame)) {
      state.PauseTiming();
      video = std::make_unique<CPlatVideo>(mixer);
      video->Open(g_folder + "/Videos/bench.mpg");
      state.ResumeTiming();
      video->ReadFrame(&frame);
    }
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}

void DecodeAndDraw(benchmark::State& state) {
  // The player is given a relative name, unlike DecodeOnly, which builds the full path.
  fs::current_path(g_folder);
  CEngineSession session;
  g_pVertexShaderManager = new CVertexShaderManager;
  g_pSpriteView = new CSpriteView;
  {
    // The inner scope destroys the player before the two managers are deleted, and a failed open
    // falls through to that cleanup instead of returning.
    auto player = std::make_unique<CVideoPlayer>();
    if (!player->Open("Videos\\bench.mpg", nullptr)) {
      state.SkipWithError("no clip");
    } else {
      for (auto _ : state) {
        if (!player->ShowNextFrame()) {
          state.PauseTiming();
          player = std::make_unique<CVideoPlayer>();
          player->Open("Videos\\bench.mpg", nullptr);
          state.ResumeTiming();
          player->ShowNextFrame();
        }
      }
    }
  }
  delete g_pSpriteView;
  g_pSpriteView = nullptr;
  delete g_pVertexShaderManager;
  g_pVertexShaderManager = nullptr;
}

// The fixed count, 3 * 50 = 150, becomes part of the benchmark's name, which the reporter in main
// has to match; change kFrames and those strings together.
BENCHMARK(DecodeOnly)->Unit(benchmark::kMillisecond)->Iterations(3 * kFrames);
BENCHMARK(DecodeAndDraw)->Unit(benchmark::kMillisecond)->Iterations(3 * kFrames);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  g_folder = Bench_MakeShaderFolder();
  SMpegClip clip;
  clip.width = 640;
  clip.height = 480;
  clip.frames = kFrames;
  if (g_folder.empty() || !WriteMpegClip(g_folder + "/Videos/bench.mpg", clip))
    return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  CRatioReporter reporter({{"DecodeAndDraw/iterations:150", "DecodeOnly/iterations:150"}}, 8.0);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // DecodeAndDraw leaves the process inside g_folder, so move out before deleting it.
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(g_folder);
  return 0;
}
