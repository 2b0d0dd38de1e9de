// Helpers of the quest and statement tests: a fake script host standing for the
// world mode, the trade screen and the mode switch; a fake primary game; a
// counting sound; and the player's answers to the chats of the running script.
#pragma once
#include <string>
#include <vector>

#include "dialog/CChatFile.h"
#include "dialog/CDialogManager.h"
#include "dialog/CScriptHost.h"
#include "game/CExecutor.h"
#include "game/CMiniGame.h"

class CCountingSound : public CChatSound {
 public:
  void Play() override { ++m_iPlays; }
  int m_iPlays = 0;
};

// Records what the scripts ask of the world and the mode switch.
class CFakeScriptHost : public CScriptHost {
 public:
  CFakeScriptHost() { SetScriptHost(this); }
  ~CFakeScriptHost() override { SetScriptHost(nullptr); }
  bool HasWorld() override { return world; }
  void StartTVOff() override { log.push_back("TVOff"); }
  void ExitToMainMenu() override { log.push_back("ExitToMainMenu"); }
  void SetSectorLock(int index, bool locked) override {
    log.push_back("Sector " + std::to_string(index) + (locked ? " locked" : " unlocked"));
  }
  void ShowStatistics() override {
    log.push_back("ShowStatistics");
    statistics = true;
  }
  bool IsStatisticsShown() override { return statistics; }
  void SetPlasmaBallsEnabled(bool on) override { log.push_back(on ? "Balls on" : "Balls off"); }
  CPrimaryGame* GetPrimaryGame() override { return primary; }
  bool IsInventoryOpen() override { return inventoryOpen; }
  bool RunGame(CGameExecutor& executor) override {
    log.push_back("Run " + executor.GetGame() + " " + std::to_string(executor.GetLevel()));
    return true;
  }

  bool world = true;
  bool statistics = false;
  bool inventoryOpen = false;
  CPrimaryGame* primary = nullptr;
  std::vector<std::string> log;
};

// A loaded world or home that records camera shakes and trade screens.
class CFakePrimaryGame : public CPrimaryGame {
 public:
  bool Load() override { return m_bLoaded = true; }
  void Unload() override { m_bLoaded = false; }
  bool Activate() override { return true; }
  void Deactivate() override {}
  void Update() override {}
  void Render() override {}
  void OpenSaveMenu() override {}
  void StartChat(const char*) override {}
  void ShakeCamera(float seconds) override { shakes.push_back(seconds); }
  CCompositeGirl* GetHeroine() override { return nullptr; }
  void OpenInventory(const char* npc) override { traders.push_back(npc ? npc : "(none)"); }
  void SetSoundVolume(float) override {}

  std::vector<float> shakes;
  std::vector<std::string> traders;
};

// Whether the running script plays the chat of that id (of its own chat file).
inline bool IsPlaying(const char* id) {
  CDialogBlock* block = CDialogManager::GetInstance()->GetRunningBlock();
  return block && block->IsChatPlaying() && block->GetChat()->GetCurrent() == block->GetChat()->FindDialog(id);
}
