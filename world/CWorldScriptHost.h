// The dialog scripts' host while the world mode exists: the world calls reach the
// registered "World" mode, the plasma-ball switch the balls' states; the trade
// screen and game executors as the built-in host handles them. The world mode
// installs it for its lifetime. Main thread only.
#pragma once
#include "dialog/CScriptHost.h"

class CWorld;

class CWorldScriptHost : public CScriptHost {
 public:
  explicit CWorldScriptHost(CWorld* world) : m_pWorld(world) {}

  bool HasWorld() override { return true; }
  void StartTVOff() override;
  void ExitToMainMenu() override;
  void SetSectorLock(int index, bool locked) override;
  void ShowStatistics() override;
  bool IsStatisticsShown() override;
  void SetPlasmaBallsEnabled(bool on) override;
  CPrimaryGame* GetPrimaryGame() override;
  bool IsInventoryOpen() override;
  bool RunGame(CGameExecutor& executor) override;

 private:
  CWorld* m_pWorld;  // not owned; outlives the host's installation
};
