// The game-mode base.
#include "game/CMiniGame.h"

#include <strings.h>

#include "game/CGameLogic.h"

CMiniGame::CMiniGame() = default;

CMiniGame::~CMiniGame() = default;

const char* GetExitScreenName() {
  const char* returnMode = g_pGameLogic ? g_pGameLogic->GetReturnMode() : "";
  return strcasecmp(returnMode, "MainMenu") == 0 ? "Exit-MainMenu" : "Exit-Wendamor";
}
