// The game main.
#include "game/GameMain.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CKeySet.h"
#include "game/CLanguageScreen.h"
#include "game/CPerkTable.h"
#include "game/CPhraseManager.h"
#include "game/CQWMemCard.h"
#include "game/CVideoPlayer.h"
#include "game/GameServices.h"
#include "platform/sound/PlatMixer.h"
#include "platform/win/PlatFile.h"
#include "platform/win/PlatIni.h"
#include "resources/qwresource.h"
#include "resources/xml.h"

namespace {
// Brings the game up, runs it and takes it down again. GameMain settles the settings file, the
// display mode and the aspect before Ostrel_SetFullscreen, then creates the file opener, the
// managers and the sound output that the language screen, the videos and the game logic run on.
// Each pass of the main loop pumps the messages and runs one frame. After the quit message the
// game logic goes first, then the shader manager, sprite view, vertex shader manager and file
// opener, in reverse order of their creation.
const char kConfigFile[] = ".\\GameConfig.ini";

}  // namespace

void RemoveUnfinishedSaves() {
  // The result of each remove is ignored, so a start with nothing left over passes silently.
  for (const std::string& name : {std::string(CQWMemCard::TEMP_FILE_NAME), std::string(kConfigFile) + ".tmp"})
    std::remove(Plat_ResolvePath(name).c_str());
}

bool CheckSettingsFile() {
  const std::string path = Plat_ResolvePath(kConfigFile);
  // A missing file is no error and returns true; only a file that opens but lacks the section is
  // reported.
  if (!std::ifstream(path).good() || Plat_HasPrivateProfileSection("Settings", kConfigFile))
    return true;
  const char message[] = "GameConfig.ini holds no [Settings]: the default settings are used\n";
  g_pTextConsole->Print(message);
  std::fputs(message, stderr);
  return false;
}

void ChooseConfiguredFullscreenMode() {
  char adapterText[256];
  Plat_GetPrivateProfileString("Settings", "Adapter", "", adapterText, sizeof adapterText, kConfigFile);
  if (!adapterText[0])
    return;
  CAdapterEntry* entry = nullptr;
  // The setting may be any part of an adapter's name; the first hardware entry containing it wins
  // and ends the loop.
  for (auto* node = g_Engine.Adapters.GetHead(); node && !entry; node = node->next)
    if (node->item->m_eDeviceType == PLAT_DEVTYPE_HAL && std::strstr(node->item->m_szName, adapterText))
      entry = node->item;
  if (!entry || !entry->m_Modes.GetHead())
    return;
  g_Engine.Fullscreen.pAdapter = entry;
  // The first mode stands in until the search below finds a match, so an unknown resolution still
  // leaves a mode that belongs to the chosen adapter.
  g_Engine.Fullscreen.pMode = entry->m_Modes.GetHead()->item;
  char resolution[256];
  Plat_GetPrivateProfileString("Settings", "Resolution", "1024x 768, 32 bit", resolution, sizeof resolution,
                               kConfigFile);
  // The engine labels the 32-bit display format "24 bit".
  std::string wanted = resolution;
  // The default "1024x 768, 32 bit" is thus searched as "1024x 768, 24 bit"; text without "32 bit"
  // is searched unchanged.
  size_t at = wanted.find("32 bit");
  if (at != std::string::npos)
    wanted.replace(at, 2, "24");
  for (auto* node = entry->m_Modes.GetHead(); node; node = node->next) {
    if (std::strstr(node->item->m_szName, wanted.c_str())) {
      g_Engine.Fullscreen.pMode = node->item;
      break;
    }
  }
}

int GameMain() {
  // The key sets are normally read before WinMain; a game main run on its own reads them here.
  CreateKeySets();
  RemoveUnfinishedSaves();
  CheckSettingsFile();
  ChooseConfiguredFullscreenMode();
  // The display aspect holds from the first frame, the language screen's included.
  SetWidescreen(Plat_GetPrivateProfileInt("Settings", "Widescreen", 0, kConfigFile) != 0);
  Ostrel_SetFullscreen();
  if (Ostrel_PumpMessages() && g_Engine.pDevice) {
    g_Engine.pDevice->SetSamplerState(0, PLAT_SAMP_MINFILTER, PLAT_TEXF_LINEAR);
    g_Engine.pDevice->SetSamplerState(0, PLAT_SAMP_MAGFILTER, PLAT_TEXF_LINEAR);
    g_Engine.pDevice->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_NONE);
  }
  CreateGamePads();
  CreateAnimEventQueue();
  g_pTextConsole->CreateFont();
  g_pFileOpener = new CFileOpener(GetDataFolder());
  LoadXMLNameChars();
  g_pVertexShaderManager = new CVertexShaderManager;
  g_pSpriteView = new CSpriteView;
  g_pShaderManager = new CShaderManager("Materials\\");
  g_pShaderManager->SetFolderInKey(true);
  // Sound goes to the audio device while the game runs (the videos' too); without
  // one it stays silent.
  Plat_GetMixer().OpenDevice();
  {
    // The block ends the language screen's life before the first video takes over the loop.
    CLanguageScreen languageScreen;
    languageScreen.Run();
  }
  PlayVideo("hx.mpg", false, nullptr);
  PlayVideo("intro.mpg", false, nullptr);
  CGameData::GetInstance();
  g_pGameLogic = new CGameLogic;
  CPerkTable::GetInstance();
  g_pGameLogic->Start();
  while (Ostrel_PumpMessages())
    g_pGameLogic->Frame();
  // The game logic deletes the mode managers, the resource and the shader manager.
  delete g_pGameLogic;
  g_pGameLogic = nullptr;
  Plat_GetMixer().CloseDevice();
  // The game logic must leave this pointer and the shader manager's null once it has deleted the
  // objects: delete does nothing on null, but a second delete of the same object is undefined.
  delete g_pResManager;
  g_pResManager = nullptr;
  delete g_pShaderManager;
  g_pShaderManager = nullptr;
  delete g_pSpriteView;
  g_pSpriteView = nullptr;
  delete g_pVertexShaderManager;
  g_pVertexShaderManager = nullptr;
  delete g_pFileOpener;
  g_pFileOpener = nullptr;
  return 0;
}
