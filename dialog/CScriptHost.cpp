// The built-in script host and the installed one.
#include "dialog/CScriptHost.h"

#include "game/CExecutor.h"
#include "game/CGameLogic.h"

namespace {

class CBuiltInScriptHost : public CScriptHost {
 public:
  bool HasWorld() override { return false; }
  void StartTVOff() override {}
  void ExitToMainMenu() override {}
  void SetSectorLock(int, bool) override {}
  void ShowStatistics() override {}
  bool IsStatisticsShown() override { return false; }
  void SetPlasmaBallsEnabled(bool) override {}
  CPrimaryGame* GetPrimaryGame() override { return GetActivePrimaryGame(); }
  bool IsInventoryOpen() override { return false; }
  // Without a game logic the executor's Run is not reached, and the caller gets the same false as
  // for a refusal.
  bool RunGame(CGameExecutor& executor) override { return g_pGameLogic && executor.Run(); }
};

CScriptHost* s_pHost = nullptr;

}  // namespace

CScriptHost* GetScriptHost() {
  static CBuiltInScriptHost builtIn;
  // The fallback is a static built on the first call, so the result is not null and callers use it
  // unchecked.
  return s_pHost ? s_pHost : &builtIn;
}

// Only the pointer is kept, so null must be installed before the host is destroyed.
void SetScriptHost(CScriptHost* host) { s_pHost = host; }
