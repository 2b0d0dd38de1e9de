// CScriptHost: what the dialog scripts reach outside the dialogs: the world mode
// (broken-television transition, leaving to the main menu, sector locks, the
// statistics screen, the plasma-ball switch), the current primary game and its
// trade screen, and the mode switch that starts a mini-game. The game installs one
// host; tests install a fake. Without an installed host the built-in one is used:
// it knows no world mode and no open trade screen, and runs game executors through
// the game logic (nothing happens without one). Main thread only.
#pragma once

class CGameExecutor;
class CPrimaryGame;

class CScriptHost {
 public:
  virtual ~CScriptHost() = default;

  // Whether the world mode exists. The world calls below are made only then.
  virtual bool HasWorld() = 0;
  virtual void StartTVOff() = 0;
  virtual void ExitToMainMenu() = 0;
  // Sector index 0..5 (locked or unlocked); stores the lock in the live slot.
  virtual void SetSectorLock(int index, bool locked) = 0;
  virtual void ShowStatistics() = 0;
  virtual bool IsStatisticsShown() = 0;
  // The plasma balls' global enable switch.
  virtual void SetPlasmaBallsEnabled(bool on) = 0;

  // The current mode when it is a loaded world or home (GetActivePrimaryGame), else
  // null: camera shakes and the trade screen go through it.
  virtual CPrimaryGame* GetPrimaryGame() = 0;
  // Whether the trade screen opened by CPrimaryGame::OpenInventory is still open.
  virtual bool IsInventoryOpen() = 0;

  // Runs the executor (a mode switch after the frame); false when refused.
  virtual bool RunGame(CGameExecutor& executor) = 0;
};

// The installed host, or the built-in one.
CScriptHost* GetScriptHost();
// Installs a host (not owned); null goes back to the built-in one.
void SetScriptHost(CScriptHost* host);
