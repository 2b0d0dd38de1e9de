/*
 * Turns dummy properties into segments and spheres, then tests them against the position passed in
 * each frame. The markers react to a change rather than to a place: borders compare the previous
 * position with the new one, while water dummies and river triggers compare a stored inside flag
 * with a fresh distance test.
 */
#include "world/terrainmarkers.h"

#include <cmath>
#include <cstring>
#include <strings.h>

#include "game/CHintMessage.h"
#include "game/CPhraseManager.h"
#include "scene/property.h"

namespace {
constexpr float kInchesPerMetre = 39.37f;
constexpr float kEpsilon = 0.0001f;

float DistanceSq(const QVec3& a, const QVec3& b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return x * x + y * y + z * z;
}
}  // namespace

void ShowHintPhrase(const char* phrase) {
  const char* text = CPhraseManager::GetInstance()->GetPhrase(phrase);
  if (text)
    CHintMessage::GetInstance()->Show(text, false);
}

int TerrainTypeFromName(const char* name) {
  if (strcasecmp(name, "stone") == 0)
    return TERRAIN_STONE;
  if (strcasecmp(name, "sand") == 0)
    return TERRAIN_SAND;
  return TERRAIN_INVALID;
}

// The dummy with the property becomes end a and its partner end b, which fixes what right and left
// mean. A bad terrain name in the first such dummy fails the group without trying the other; out
// is written only on success.
bool CreateTerrainBorder(const CDummyGroup& group, CTerrainBorder* out) {
  if (group.size() != 2)
    return false;
  for (int i = 0; i < 2; ++i) {
    const CPropertySet* props = group[i]->properties;
    if (strcasecmp(props->GetString("Loader", "Unknown"), "terraintype") != 0)
      continue;
    const int right = TerrainTypeFromName(props->GetString("RightTerrain", "Unknown"));
    const int left = TerrainTypeFromName(props->GetString("LeftTerrain", "Unknown"));
    if (right == TERRAIN_INVALID || left == TERRAIN_INVALID)
      return false;
    *out = CTerrainBorder{right, left, group[i]->position, group[1 - i]->position};
    return true;
  }
  return false;
}

bool CrossesBorder(const QVec3& s, const QVec3& p, const QVec3& a, const QVec3& b, float* side) {
  const float c = (b.y - a.y) * (p.x - s.x) - (p.y - s.y) * (b.x - a.x);
  const float f = (p.x - s.x) * (s.y - a.y) - (p.y - s.y) * (s.x - a.x);
  const float g = (b.x - a.x) * (s.y - a.y) - (b.y - a.y) * (s.x - a.x);
  *side = c;
  // Divided by c, g is the fraction along the move and f the fraction along the border. For a
  // (0,0), b (0,10), s (-1,5), p (1,5), c is 20 and f and g are 10: both fractions are 0.5, a
  // crossing to the right. A near-zero c means parallel lines or no movement and would spoil the
  // division; a near-zero g means the move starts on the border line, so one that ended there is
  // not counted twice.
  if (std::fabs(c) < kEpsilon || std::fabs(f) < kEpsilon || std::fabs(g) < kEpsilon)
    return false;
  const float gc = g / c, fc = f / c;
  return gc >= 0 && gc <= 1 && fc >= 0 && fc <= 1;
}

bool CTerrainBorders::AddFromGroup(const CDummyGroup& group) {
  CTerrainBorder border;
  if (!CreateTerrainBorder(group, &border))
    return false;
  m_borders.push_back(border);
  return true;
}

void CTerrainBorders::SetSectorDefault(int sectorBit) {
  switch (sectorBit) {
    case 1:
    case 2:
    case 8:
      m_iType = 0;
      break;
    case 4:
      // TerrainTypeFromName never yields 2, so this type lasts only until a border is crossed.
      m_iType = 2;
      break;
    case 16:
    case 32:
      m_iType = 1;
      break;
    default:
      break;
  }
}

void CTerrainBorders::Update(const QVec3& p) {
  for (const CTerrainBorder& border : m_borders) {
    float c = 0;
    if (CrossesBorder(m_vLast, p, border.a, border.b, &c)) {
      m_iType = c >= 0 ? border.rightTerrain : border.leftTerrain;
      break;
    }
  }
  // Stored with or without a crossing. After a jump, SetLastPosition keeps the jump itself from
  // counting as a move.
  m_vLast = p;
}

void CWaterDummyList::Load(const CDummyList& dummies) {
  for (const CSceneDummy* dummy : dummies) {
    const CPropertySet* props = dummy->properties;
    if (strcasecmp(props->GetString("Loader", "Unknown"), "WaterDummy") != 0)
      continue;
    CWaterDummy water;
    water.position = dummy->position;
    water.off = strcasecmp(props->GetString("action", "off"), "on") != 0;
    m_dummies.push_back(water);
  }
}

bool CWaterDummyList::Update(const QVec3& p) {
  for (CWaterDummy& dummy : m_dummies) {
    const bool was = dummy.inside;
    dummy.inside = DistanceSq(p, dummy.position) < CWaterDummy::kRadius * CWaterDummy::kRadius;
    // Only the step from outside to inside acts: leaving a dummy keeps the water as it was.
    if (!was && dummy.inside) {
      m_bWaterOff = dummy.off;
      break;
    }
  }
  return !m_bWaterOff;
}

void CRiverGameTriggers::Load(CDummyList* const* lists, int count) {
  if (m_bLoaded)
    return;
  for (int i = 0; i < count; ++i)
    for (const CSceneDummy* dummy : *lists[i]) {
      const CPropertySet* props = dummy->properties;
      if (std::strcmp(props->GetString("TrigType", "Unknown"), "RiverGame") != 0)
        continue;
      const float r = props->GetFloat("Radius", 0) * kInchesPerMetre;
      m_spheres.push_back(SSphere{dummy->position, r * r});
    }
  m_bLoaded = true;
}

void CRiverGameTriggers::Update(const QVec3& p) {
  bool now = false;
  for (const SSphere& sphere : m_spheres)
    if (DistanceSq(p, sphere.position) < sphere.radiusSq) {
      now = true;
      break;
    }
  // One flag covers all spheres, so walking between overlapping ones does not show the hint again.
  if (now && !m_bInside)
    ShowHintPhrase("crossriver");
  if (m_bInside && !now)
    CHintMessage::GetInstance()->Hide();
  m_bInside = now;
}

void CRiverGameTriggers::Clear() {
  if (!m_bLoaded)
    return;
  // m_bInside is kept, so an Update with no spheres left still hides a shown hint.
  m_spheres.clear();
  m_bLoaded = false;
}
