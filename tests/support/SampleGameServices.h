// The managers a game run makes over a game folder already current: key sets,
// vertex shaders, the sprite view, the file opener, XML name characters, materials,
// the live slot reset, the phrases read and a game logic. The destructor takes
// them down in reverse. Needs an engine session around it. Header only, for tests
// and benchmarks.
#pragma once
#include <string>

#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CKeySet.h"
#include "game/CPhraseManager.h"
#include "resources/xml.h"

class CSampleGameServices {
 public:
  // `language`: the index of the language screen's choice (0 English).
  explicit CSampleGameServices(int language = 0) {
    CreateKeySets();
    g_pVertexShaderManager = new CVertexShaderManager;
    g_pSpriteView = new CSpriteView;
    g_pFileOpener = new CFileOpener("QW_BigFile\\");
    LoadXMLNameChars();
    g_pShaderManager = new CShaderManager("Materials\\");
    CGameData::GetInstance()->SetLanguageIndex(language);
    CGameData::GetInstance()->GetLiveSlot().Reset();
    CPhraseManager::GetInstance()->Clear();
    CPhraseManager::GetInstance()->Load(
        (std::string("Dialogs\\Phrases\\phrases") + CGameData::GetInstance()->GetLanguageSuffix() + ".xml").c_str());
    g_pGameLogic = new CGameLogic;
  }
  ~CSampleGameServices() {
    delete g_pGameLogic;
    g_pGameLogic = nullptr;
    CPhraseManager::GetInstance()->Clear();
    ForgetXMLNameChars();
    delete g_pFileOpener;
    g_pFileOpener = nullptr;
    delete g_pSpriteView;
    g_pSpriteView = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    DestroyKeySets();
  }
  CSampleGameServices(const CSampleGameServices&) = delete;
  CSampleGameServices& operator=(const CSampleGameServices&) = delete;
};
