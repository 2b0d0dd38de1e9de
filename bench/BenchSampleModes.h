// Benchmarks of a game mode's frames in the whole sample game: the game written
// into a temporary folder, the engine, key sets, files, materials, phrases and the
// game logic with every mode registered; `Frames` times frames read back from the
// device. The destructor takes everything down and removes the folder. Header only.
#pragma once
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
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

  // Times `draw` as whole frames (begun, cleared, read back, finished) after one
  // untimed frame.
  template <class FDraw>
  static void Frames(benchmark::State& state, FDraw draw) {
    std::vector<uint32_t> pixels;
    unsigned w = 0, h = 0;
    CPlatDevice* device = g_Engine.pDevice;
    auto frame = [&] {
      g_fFrameTime = 0.02f;
      if (!Ostrel_FrameStart())
        return;
      ResetRenderStates();
      device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
      draw();
      device->ReadBackBuffer(&pixels, &w, &h);
      Ostrel_FrameFinish();
    };
    frame();
    for (auto _ : state)
      frame();
  }

 private:
  std::filesystem::path m_dir, m_previous;
  std::unique_ptr<CEngineSession> m_session;
  std::unique_ptr<CSampleGameServices> m_services;
};
