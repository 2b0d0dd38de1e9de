// The engine started in a temporary folder holding the shaders, one texture file
// named under several texture names in a resource list, that list loaded into a
// resource manager; for the benchmarks that draw effects frame by frame.
#pragma once
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "bench/BenchShaderFolder.h"
#include "Ostrel_src/OstrelTimer.h"
#include "resources/qwresource.h"
#include "resources/xml.h"
#include "tests/support/EngineSession.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/XmlFiles.h"

class CBenchTextureWorld {
 public:
  // `image` is written to Data\`texturePath`, every one of `names` naming it in
  // Data\`listName`, which is then loaded.
  CBenchTextureWorld(const SArgbImage& image, const char* texturePath, std::initializer_list<const char*> names,
                     const char* listName) {
    namespace fs = std::filesystem;
    m_folder = Bench_MakeShaderFolder();
    if (m_folder.empty())
      return;
    const std::string data = m_folder + "/Data";
    std::vector<SResEntry> list;
    for (const char* name : names)
      list.push_back({"Texture", name, texturePath, {}});
    if (!WriteGameFile(data, "validchars.dat", MakeXmlNameChars()) ||
        !WriteGameFile(data, texturePath, WriteTga(image, true)) || !WriteGameFile(data, listName, WriteResList(list)))
      return;
    m_previous = fs::current_path();
    fs::current_path(m_folder);
    m_session = new CEngineSession;
    g_pFileOpener = new CFileOpener("Data\\");
    LoadXMLNameChars();
    g_pVertexShaderManager = new CVertexShaderManager;
    g_pSpriteView = new CSpriteView;
    g_pTextureManager = new CTextureManager("");
    g_pResManager = new CResManager;
    m_bReady = g_pResManager->LoadList(listName);
  }
  ~CBenchTextureWorld() {
    if (!m_session)
      return;
    delete g_pResManager;
    g_pResManager = nullptr;
    delete g_pTextureManager;
    g_pTextureManager = nullptr;
    delete g_pSpriteView;
    g_pSpriteView = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    delete g_pFileOpener;
    g_pFileOpener = nullptr;
    delete m_session;
    DestroyEngineWindow();
    std::filesystem::current_path(m_previous);
    std::filesystem::remove_all(m_folder);
  }
  CBenchTextureWorld(const CBenchTextureWorld&) = delete;
  CBenchTextureWorld& operator=(const CBenchTextureWorld&) = delete;

  // Whether the engine started and the list loaded.
  bool Ready() const { return m_bReady; }
  // Whether the engine was started (the folder and its files could be made).
  bool Started() const { return m_session != nullptr; }
  // The next frame: the frame counter moves on, the frame is cleared with
  // `clearFlags`, `work` updates and draws, the picture is read back so the
  // drawing is finished.
  template <class Work>
  void Frame(Work work, uint32_t clearFlags = PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER) {
    ++g_iFrameCounter;
    CPlatDevice* device = g_Engine.pDevice;
    device->BeginScene();
    device->Clear(0, nullptr, clearFlags, 0xFF404040u, 0, 0);
    work();
    device->EndScene();
    device->ReadBackBuffer(&m_pixels, nullptr, nullptr);
  }

 private:
  std::string m_folder;
  std::filesystem::path m_previous;
  CEngineSession* m_session = nullptr;
  bool m_bReady = false;
  std::vector<uint32_t> m_pixels;
};
