// A benchmark's game folder: the game's shaders plus what `build` writes of the
// sample game (and the XML name characters), the engine started in it with the
// managers a game mode uses (files, materials, vertex shaders, sprites, textures,
// models, silent sounds, resources). The destructor takes them down in reverse
// and removes the folder. Header only.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Ostrel_src/CExtSoundManager.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/SoundLevels.h"
#include "bench/BenchShaderFolder.h"
#include "resources/qwresource.h"
#include "resources/xml.h"
#include "tests/support/EngineSession.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/XmlFiles.h"
#include "tools/samplegame/SampleGame.h"

class CBenchGameWorld {
 public:
  explicit CBenchGameWorld(const std::function<bool(const SSampleGame&)>& build) {
    m_folder = Bench_MakeShaderFolder();
    if (m_folder.empty())
      return;
    SSampleGame game;
    game.root = m_folder;
    if (!WriteGameFile(game.Data(), "validchars.dat", MakeXmlNameChars()) || !build(game))
      return;
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_folder);
    m_session = new CEngineSession;
    g_pFileOpener = new CFileOpener("QW_BigFile\\");
    LoadXMLNameChars();
    g_pShaderManager = new CShaderManager("Materials\\");
    g_pShaderManager->SetFolderInKey(true);
    g_pVertexShaderManager = new CVertexShaderManager;
    g_pSpriteView = new CSpriteView;
    g_pTextureManager = new CTextureManager("");
    g_pModelManager = new CModelManager("");
    g_pSoundManager = new CExtSoundManager("");
    SetSoundLevels(0, 0);
    g_pResManager = new CResManager;
  }
  ~CBenchGameWorld() {
    if (!m_session)
      return;
    delete g_pResManager;
    g_pResManager = nullptr;
    delete g_pSoundManager;
    g_pSoundManager = nullptr;
    delete g_pModelManager;
    g_pModelManager = nullptr;
    delete g_pTextureManager;
    g_pTextureManager = nullptr;
    delete g_pSpriteView;
    g_pSpriteView = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    delete g_pShaderManager;
    g_pShaderManager = nullptr;
    delete g_pFileOpener;
    g_pFileOpener = nullptr;
    delete m_session;
    DestroyEngineWindow();
    std::filesystem::current_path(m_previous);
    std::filesystem::remove_all(m_folder);
  }
  CBenchGameWorld(const CBenchGameWorld&) = delete;
  CBenchGameWorld& operator=(const CBenchGameWorld&) = delete;

  // The engine runs in the folder with every manager made.
  bool Started() const { return m_session != nullptr; }

  // One frame: the engine's frame counter moves on, the scene begins on a cleared
  // grey picture, `work` draws, and the picture is read back so that the drawing
  // is finished within the frame.
  template <class Work>
  void DrawFrame(Work work) {
    ++g_iFrameCounter;
    CPlatDevice* device = g_Engine.pDevice;
    device->BeginScene();
    device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF404040u, 0, 0);
    work();
    device->EndScene();
    device->ReadBackBuffer(&m_pixels, nullptr, nullptr);
  }

 private:
  std::vector<uint32_t> m_pixels;
  std::string m_folder;
  std::filesystem::path m_previous;
  CEngineSession* m_session = nullptr;
};
