// What the game flow (mode switches, play time, entry positions) reads and writes in
// the save data. The save data object implements it and publishes itself in
// g_pGameFlowSaveData; until it does, the pointer is null and the game flow keeps
// nothing: no settings are applied, no locks cleared, every tutorial counts as seen
// and no play time or entry position is recorded.
#pragma once
#include "platform/d3d/PlatMath.h"

class CGameFlowSaveData {
 public:
  virtual ~CGameFlowSaveData() = default;

  // Reads the save file into the save data (at game start, settings not kept).
  virtual int Load(bool keepSettings) = 0;
  // Settings 0..10.
  virtual int GetSoundSetting() = 0;
  virtual int GetMusicSetting() = 0;
  // The lock byte of one of the lockable mini-games; other names change nothing.
  virtual void SetGameLock(const char* modeName, int value) = 0;
  // A mode outside the tutorial table counts as seen.
  virtual bool IsTutorialSeen(const char* modeName) = 0;
  // Marks the tutorial seen and saves, when the mode has one not yet seen.
  virtual void MarkTutorialSeen(const char* modeName) = 0;
  // The live record: one more minute played, one more mini-game played, the
  // heroine's position.
  virtual void AddMinutePlayed() = 0;
  virtual void AddMiniGamePlayed() = 0;
  virtual void SetHeroinePosition(const QVec3& position) = 0;
};

extern CGameFlowSaveData* g_pGameFlowSaveData;
