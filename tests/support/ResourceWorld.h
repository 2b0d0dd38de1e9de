// A game folder in a temporary working directory with everything the resource
// groups load through: the file opener and the XML name characters, the material,
// texture, model and game sound managers, and the resource manager. Textures need a
// device, so the fixture starts the engine unless a test asks it not to. Fixtures
// are written with the format writers. For the engine test program (header only).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/CExtSoundManager.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/SoundLevels.h"
#include "game/CGameData.h"
#include "platform/sound/PlatMixer.h"
#include "resources/qwresource.h"
#include "resources/xml.h"
#include "support/EngineSession.h"
#include "support/TempDir.h"
#include "tools/formats/BanWriter.h"
#include "tools/formats/BmoWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/MatWriter.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/WaveWriter.h"
#include "tools/formats/XmlFiles.h"

class CResourceWorld : public testing::Test {
 protected:
  // With `device` false no engine is started (and no texture manager made).
  explicit CResourceWorld(bool device = true) : m_bDevice(device) {}

  void SetUp() override {
    Data("validchars.dat", MakeXmlNameChars());
    m_cwd = std::make_unique<CScopedWorkingDir>(m_dir.Path());
    if (m_bDevice)
      m_session = std::make_unique<CEngineSession>();
    g_pFileOpener = new CFileOpener("QW_BigFile\\");
    LoadXMLNameChars();
    g_pShaderManager = new CShaderManager("Materials\\");
    g_pShaderManager->SetFolderInKey(true);
    MakeModeManagers();
    g_pResManager = new CResManager;
    SetSoundLevels(1, 1);
    CGameData::GetInstance()->SetLanguageIndex(0);
  }
  void TearDown() override {
    delete g_pResManager;
    g_pResManager = nullptr;
    DeleteModeManagers();
    delete g_pShaderManager;
    g_pShaderManager = nullptr;
    delete g_pFileOpener;
    g_pFileOpener = nullptr;
    ForgetXMLNameChars();  // the next data folder brings its own
    CGameData::GetInstance()->SetLanguageIndex(0);
    m_session.reset();
    m_cwd.reset();
  }

  // The managers a mode switch replaces.
  void MakeModeManagers() {
    if (m_bDevice)
      g_pTextureManager = new CTextureManager("");
    g_pModelManager = new CModelManager("");
    g_pSoundManager = new CExtSoundManager("");
  }
  void DeleteModeManagers() {
    delete g_pSoundManager;
    g_pSoundManager = nullptr;
    delete g_pModelManager;
    g_pModelManager = nullptr;
    delete g_pTextureManager;
    g_pTextureManager = nullptr;
  }

  // A file of the data folder.
  void Data(const std::string& relative, const std::string& bytes) const {
    m_dir.Write("QW_BigFile/" + relative, bytes);
  }
  void List(const std::string& relative, const std::vector<SResEntry>& entries) const {
    std::string text = WriteResList(entries);
    ASSERT_FALSE(text.empty());
    Data(relative, text);
  }
  // A mono wave of `frames` frames, every sample `value`.
  void Wave(const std::string& relative, int16_t value, int frames = 64) const {
    SWaveDesc d;
    d.samples.assign(static_cast<size_t>(frames), value);
    Data(relative, WriteWave(d));
  }
  // A one-bone box model in `folder` with its material "Skin" in folder\Materials\.
  void Model(const std::string& folder, const std::string& file) const {
    SBmoModel m;
    m.bones = {BmoBone("Root")};
    SBmoMesh mesh;
    mesh.material = "Skin";
    mesh.palette = {0};
    const uint8_t bytes[4] = {255, 0, 0, 0};
    BmoAddBox(mesh, 0, 0, 0, 1, 1, 1, bytes);
    m.meshes = {mesh};
    Data(folder + "\\" + file, WriteBmo(m, 0x0202));
    Data(folder + "\\Materials\\Skin.mat", WriteMat(MatDiffuse("DiffuseSkin", 200, 100, 50)));
  }
  // An animation of bone "Root": position keys (0, 0, 0) at frame 0 and (x, 0, 0) at frame 10.
  void Anim(const std::string& relative, float x = 5) const {
    SBanFile a;
    a.frameCount = 20;
    SBanChannel c;
    c.bone = "Root";
    c.positions = {{0, QVec3(0, 0, 0)}, {10, QVec3(x, 0, 0)}};
    a.channels = {c};
    Data(relative, WriteBan(a));
  }
  void Texture(const std::string& relative) const {
    SArgbImage image{4, 4, std::vector<uint32_t>(16, 0xFF336699u)};
    Data(relative, WriteBmp(image, BMP_RGB24, false));
  }

  static CResGroup* Group(int index) { return g_pResManager->GetGroup(index); }
  static std::vector<float> Render(int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    Plat_GetMixer().Render(out.data(), frames);
    return out;
  }

  bool m_bDevice;
  CTempDir m_dir;
  std::unique_ptr<CScopedWorkingDir> m_cwd;
  std::unique_ptr<CEngineSession> m_session;
};
