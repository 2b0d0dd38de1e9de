// CSectorWatcher: the sector sensors of the world. Each trigger pairs a
// "LoadSensor" sphere with a "SpawnPos" of the same "ID" from the shared sensors
// file; standing in a sensor shows its hint, "Select" on an unlocked one reports
// the trigger so that the world changes sector. Exits of the current sector are
// marked with a teleport glow. Locks persist in the live save slot. Main thread.
#pragma once
#include <list>
#include <memory>
#include <string>

#include "Common/Debug/VarManager/CActivator.h"
#include "effects/CTeleportGlow.h"
#include "platform/d3d/PlatMath.h"
#include "scene/baseloader.h"

class CSoundRes;

// 1 << ((int)sector - 1) with the shift count taken modulo 32 (the default -1
// gives 1 << 30, matching no sector).
int SectorBitOf(float sector);

class CSectorTrigger {
 public:
  CSectorTrigger(const CSceneDummy& sensor, const CSceneDummy& spawn);

  QVec3 m_vPosition;
  float m_fRadiusSq;
  int m_iSector1Bit;
  int m_iSector2Bit;
  int m_iDestinationBit;
  QVec3 m_vSpawnPosition;
  CTeleportGlow m_Glow;
  std::string m_strPhrase = "sectorload1";
  bool m_bLocked = true;

  // Position of the highest set bit of the destination bit (sector index 0..5).
  int GetDestinationIndex() const;
};

class CSectorWatcher : public CActivator {
 public:
  CSectorWatcher() = default;
  ~CSectorWatcher() override;

  // Pairs the "LoadSensor" and "SpawnPos" dummies by "ID" and appends a trigger per
  // complete pair; a half without its partner is skipped with a console line.
  void Load(const CDummyList& dummies);
  void LoadLocks();
  void SaveLocks();
  void SetLock(int sectorIndex, bool locked);
  // Once per frame; the trigger chosen with Menu "Select", or null.
  CSectorTrigger* CheckTriggers(const QVec3& p);
  CSectorTrigger* CheckTriggers(const QVec3& p, bool selectPressed);
  void UpdateGlows(float dt);
  // The glows of the current sector's exits.
  void RenderGlows(const QMatrix* viewProjection, const QVec3& eye, int currentSectorBit);
  // Whether the trigger is an exit of the current sector: it lies at the sector and
  // leads elsewhere.
  static bool Glows(const CSectorTrigger& trigger, int currentSectorBit);
  void Clear();

  const std::list<std::unique_ptr<CSectorTrigger>>& GetTriggers() const { return m_triggers; }
  CSectorTrigger* GetCurrent() const { return m_pCurrent; }

 private:
  std::list<std::unique_ptr<CSectorTrigger>> m_triggers;
  CSectorTrigger* m_pCurrent = nullptr;
  bool m_bWasInside = false;
  CSoundRes* m_pNextSectorSound = nullptr;
};
