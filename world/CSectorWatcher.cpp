/*
 * Turns pairs of level dummies into spherical triggers and reports the one confirmed while the
 * given position is inside it. Load builds the triggers, which start locked until LoadLocks or
 * SetLock opens them; SaveLocks writes the flags back to the live slot. CheckTriggers keeps
 * m_pCurrent and m_bWasInside from one call to the next, so that hints and glow fades follow
 * entering and leaving. Sectors are compared as one-bit masks, while locks go by a zero-based
 * index.
 */
#include "world/CSectorWatcher.h"

#include <strings.h>

#include <vector>

#include "Ostrel_src/CTextConsole.h"
#include "game/CGameData.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "resources/qwresource.h"
#include "scene/property.h"
#include "world/terrainmarkers.h"

namespace {
constexpr float kInchesPerMetre = 39.37f;

struct SPair {
  const CSceneDummy* sensor = nullptr;
  const CSceneDummy* spawn = nullptr;
};

const char* IdOf(const CSceneDummy* dummy) { return dummy->properties->GetString("ID", "Unknown"); }
}  // namespace

// The cast drops the fraction, so 3.0 gives shift 2 and the bit value 4. The mask keeps the shift
// defined for values below 1: -1 gives shift -2, which becomes 30.
int SectorBitOf(float sector) {
  const int shift = static_cast<int>(sector) - 1;
  return static_cast<int>(1u << (static_cast<unsigned>(shift) & 31u));
}

CSectorTrigger::CSectorTrigger(const CSceneDummy& sensor, const CSceneDummy& spawn)
    : m_vPosition(sensor.position),
      m_fRadiusSq(0),
      m_iSector1Bit(SectorBitOf(sensor.properties->GetFloat("Sector1", -1))),
      m_iSector2Bit(SectorBitOf(sensor.properties->GetFloat("Sector2", -1))),
      m_iDestinationBit(SectorBitOf(spawn.properties->GetFloat("Sector", -1))),
      m_vSpawnPosition(spawn.position),
      m_Glow(sensor.position, 20, true, 1000) {
  // The property is in metres and positions are in inches, so 2 becomes 78.74 and is stored
  // squared as about 6200. A missing radius gives 0, which no position can be inside.
  const float r = sensor.properties->GetFloat("Radius", 0) * kInchesPerMetre;
  m_fRadiusSq = r * r;
}

// Counts the shifts needed to empty the mask: the bit value 4 takes three, so the index runs from
// -1 to 2. A spawn without a "Sector" gives 30, which matches none of the six locks.
int CSectorTrigger::GetDestinationIndex() const {
  int index = -1;
  for (unsigned bits = static_cast<unsigned>(m_iDestinationBit); bits; bits >>= 1)
    ++index;
  return index;
}

CSectorWatcher::~CSectorWatcher() = default;

void CSectorWatcher::Load(const CDummyList& dummies) {
  m_pCurrent = nullptr;
  std::vector<SPair> pairs;
  for (const CSceneDummy* dummy : dummies) {
    const char* name = dummy->properties->GetString("Name", "Unknown");
    const bool sensor = strcasecmp(name, "LoadSensor") == 0;
    if (!sensor && strcasecmp(name, "SpawnPos") != 0)
      continue;
    bool placed = false;
    // A dummy joins the first pair whose opposite half has the same ID, ignoring case, so the two
    // halves may come in either order.
    for (SPair& pair : pairs) {
      const CSceneDummy* other = sensor ? pair.spawn : pair.sensor;
      if (other && strcasecmp(IdOf(other), IdOf(dummy)) == 0) {
        (sensor ? pair.sensor : pair.spawn) = dummy;
        placed = true;
        break;
      }
    }
    if (!placed)
      pairs.push_back(sensor ? SPair{dummy, nullptr} : SPair{nullptr, dummy});
  }
  for (const SPair& pair : pairs) {
    if (!pair.sensor || !pair.spawn) {
      // A half without its partner has no property set to read for the other side.
      if (g_pTextConsole)
        g_pTextConsole->Printf("Sector sensor %s has no %s, skipped\n", IdOf(pair.sensor ? pair.sensor : pair.spawn),
                               pair.sensor ? "SpawnPos" : "LoadSensor");
      continue;
    }
    m_triggers.push_back(std::make_unique<CSectorTrigger>(*pair.sensor, *pair.spawn));
  }
  m_pNextSectorSound = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "NextSector");
}

// The slot numbers sectors from 1 and the triggers from 0. Exits that lead to the same sector
// share one lock.
void CSectorWatcher::LoadLocks() {
  CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
  for (int i = 0; i < 6; ++i)
    SetLock(i, slot.IsSectorLocked(i + 1));
}

void CSectorWatcher::SaveLocks() {
  CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
  for (const auto& trigger : m_triggers) {
    // The range test keeps destinations without a valid sector, such as index 30, out of the slot.
    const int index = trigger->GetDestinationIndex();
    if (index >= 0 && index < 6)
      slot.SetSectorLocked(index + 1, trigger->m_bLocked);
  }
}

void CSectorWatcher::SetLock(int sectorIndex, bool locked) {
  for (const auto& trigger : m_triggers)
    if (trigger->GetDestinationIndex() == sectorIndex)
      trigger->m_bLocked = locked;
}

CSectorTrigger* CSectorWatcher::CheckTriggers(const QVec3& p) {
  const bool pressed = g_KeysMenu.Select && g_KeysMenu.Select->IsPressed();
  return CheckTriggers(p, pressed);
}

CSectorTrigger* CSectorWatcher::CheckTriggers(const QVec3& p, bool selectPressed) {
  if (!m_bActive)
    return nullptr;
  bool inside = false;
  for (const auto& trigger : m_triggers) {
    const float x = p.x - trigger->m_vPosition.x, y = p.y - trigger->m_vPosition.y, z = p.z - trigger->m_vPosition.z;
    if (x * x + y * y + z * z >= trigger->m_fRadiusSq)
      continue;
    inside = true;
    // Hint and glow change on entering a different trigger, so standing still does not restart
    // them.
    if (trigger.get() != m_pCurrent) {
      m_pCurrent = trigger.get();
      ShowHintPhrase(m_pCurrent->m_bLocked ? "sectorload2" : m_pCurrent->m_strPhrase.c_str());
      m_pCurrent->m_Glow.GetFader().FadeOut();
    }
    // Where spheres overlap, the first trigger in load order wins.
    break;
  }
  if (!inside && m_bWasInside) {
    CHintMessage::GetInstance()->Hide();
    if (m_pCurrent)
      m_pCurrent->m_Glow.GetFader().FadeIn();
    m_pCurrent = nullptr;
  }
  m_bWasInside = inside;
  // A locked trigger shows its hint but cannot be chosen.
  if (selectPressed && m_pCurrent && !m_pCurrent->m_bLocked) {
    CHintMessage::GetInstance()->Hide();
    if (m_pNextSectorSound)
      m_pNextSectorSound->Play(1, 1.0f);
    return m_pCurrent;
  }
  return nullptr;
}

void CSectorWatcher::UpdateGlows(float dt) {
  for (const auto& trigger : m_triggers)
    trigger->m_Glow.Update(dt);
}

void CSectorWatcher::RenderGlows(const QMatrix* viewProjection, const QVec3& eye, int currentSectorBit) {
  for (const auto& trigger : m_triggers)
    if (Glows(*trigger, currentSectorBit))
      trigger->m_Glow.Render(viewProjection, eye, false);
}

// A sensor may serve two sectors. With bits 1 and 2 and destination 2, it glows while the current
// bit is 1 and stays dark while it is 2.
bool CSectorWatcher::Glows(const CSectorTrigger& trigger, int currentSectorBit) {
  return (trigger.m_iSector1Bit == currentSectorBit || trigger.m_iSector2Bit == currentSectorBit) &&
         trigger.m_iDestinationBit != currentSectorBit;
}

void CSectorWatcher::Clear() {
  m_triggers.clear();
  // The pointer refers into the list just emptied, so it must go with it.
  m_pCurrent = nullptr;
  m_bWasInside = false;
}
