// Benchmarks of a game mode's frames in the whole sample game: the game written
// into a temporary folder, the engine, key sets, files, materials, phrases and the
// game logic with every mode registered; `Frames` times frames read back from the
// device. The destructor takes everything down and removes the folder. Header only.
#pragma once
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "bench/BenchGLReplay.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CKeySet.h"
#include "game/CMiniGameManager.h"
#include "game/CPhraseManager.h"
#include "platform/d3d/PlatDevice.h"
#include "resources/xml.h"
#include "tests/support/EngineSession.h"
#include "tests/support/SampleGameServices.h"
#include "tools/samplegame/SampleGame.h"

class CBenchSampleModes {
 public:
  explicit CBenchSampleModes(const char* name) {
    namespace fs = std::filesystem;
    m_dir = fs::temp_directory_path() / (std::string("qwbench-") + name + "-" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
    if (!BuildSampleGame(SSampleGame{m_dir.string(), QW_SOURCE_DIR}))
      return;
    m_previous = fs::current_path();
    fs::current_path(m_dir);
    m_session = std::make_unique<CEngineSession>();
    m_services = std::make_unique<CSampleGameServices>();
    g_pShaderManager->SetFolderInKey(true);
    g_pGameLogic->GetMiniGameManager()->RegisterModes();
  }
  ~CBenchSampleModes() {
    m_services.reset();
    m_session.reset();
    std::error_code ec;
    if (!m_previous.empty())
      std::filesystem::current_path(m_previous, ec);
    std::filesystem::remove_all(m_dir, ec);
  }
  CBenchSampleModes(const CBenchSampleModes&) = delete;
  CBenchSampleModes& operator=(const CBenchSampleModes&) = delete;

  // Loads and activates the mode; null when the sample game was not written.
  template <class TMode>
  TMode* Enter(const char* mode) {
    if (!g_pGameLogic)
      return nullptr;
    CMiniGameManager* manager = g_pGameLogic->GetMiniGameManager();
    manager->LoadOrActivate(mode, false);
    return dynamic_cast<TMode*>(manager->GetMode(mode));
  }

  // One whole frame around `draw`: begun, cleared, read back, finished.
  template <class FDraw>
  static void Frame(FDraw& draw) {
    static std::vector<uint32_t> pixels;
    unsigned w = 0, h = 0;
    g_fFrameTime = 0.02f;
    if (!Ostrel_FrameStart())
      return;
    ResetRenderStates();
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
    draw();
    g_Engine.pDevice->ReadBackBuffer(&pixels, &w, &h);
    Ostrel_FrameFinish();
  }

  // Times `draw` as whole frames after three untimed ones (a mode's first frames
  // after other runs may catch up on work of their own); returns the processor
  // seconds (every thread of the process) a timed frame took on average.
  template <class FDraw>
  static double Frames(benchmark::State& state, FDraw draw) {
    for (int i = 0; i < 3; ++i)
      Frame(draw);
    const double start = ProcessSeconds();
    for (auto _ : state)
      Frame(draw);
    return SecondsPerIteration(state, start);
  }

  // The bare baseline of `draw`: two frames warm up, the third is recorded, and
  // the recorded OpenGL calls are timed by themselves (with the swap). Returns the
  // seconds of wall time a replay took on average (0 when there was none).
  template <class FDraw>
  static double BareFrames(benchmark::State& state, FDraw draw) {
    Frame(draw);
    Frame(draw);
    CBenchGLReplay replay;
    replay.Record([&] { Frame(draw); });
    if (!replay.Unsupported().empty() || !replay.Size()) {
      state.SkipWithError(("the frame cannot be replayed: " + replay.Unsupported()).c_str());
      return 0.0;
    }
    replay.Replay();
    const double start = ProcessSeconds();
    for (auto _ : state)
      replay.Replay();
    state.counters["gl_calls"] = static_cast<double>(replay.Size());
    return SecondsPerIteration(state, start);
  }

  // A back buffer of that size for the life of the object (the device is reset to
  // it and back to 800 x 600): a smaller one shrinks the frame's pixel work while
  // ours stays; a larger one is a player's full screen.
  class CBackBufferOfSize {
   public:
    CBackBufferOfSize(unsigned width, unsigned height) { Resize(width, height); }
    ~CBackBufferOfSize() { Resize(800, 600); }
    CBackBufferOfSize(const CBackBufferOfSize&) = delete;
    CBackBufferOfSize& operator=(const CBackBufferOfSize&) = delete;

   private:
    static void Resize(unsigned width, unsigned height) {
      g_Engine.PresentParams.BackBufferWidth = width;
      g_Engine.PresentParams.BackBufferHeight = height;
      g_iScreenWidth = static_cast<int>(width);
      g_iScreenHeight = static_cast<int>(height);
      Ostrel_ResetDevice();
    }
  };
  using CSmallBackBuffer = CBackBufferOfSize;

 private:
  // Processor time of the whole process: the rasterizer's threads count too, and
  // other programs on a shared machine do not.
  static double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
  }
  static double SecondsPerIteration(const benchmark::State& state, double start) {
    return state.iterations() ? (ProcessSeconds() - start) / static_cast<double>(state.iterations()) : 0.0;
  }

  std::filesystem::path m_dir, m_previous;
  std::unique_ptr<CEngineSession> m_session;
  std::unique_ptr<CSampleGameServices> m_services;
};

// Registers `name` as a benchmark in milliseconds of real time that runs the file's
// own `Frames(state, ...)` with the given arguments.
#define QW_FRAME_BENCH(name, ...)                                  \
  void name(benchmark::State& state) { Frames(state, __VA_ARGS__); } \
  BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime();
