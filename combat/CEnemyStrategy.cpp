/*
 * Picks a monster's attack and defence kinds, coded 0 fast, 1 strong and 2 mega. Load fills the
 * two shares and the pattern; ChooseAttack walks that pattern, while ChooseDefence may draw from a
 * weight table shared by all strategies. Defence choices also shift that table, so one monster's
 * fight affects the next one's.
 */
#include "combat/CEnemyStrategy.h"

#include <algorithm>
#include <strings.h>

#include "game/CSaveSlot.h"
#include "platform/win/PlatRand.h"
#include "resources/xml.h"

namespace {

float RandomFractionEnemyStrategy() { return static_cast<float>(Plat_Rand() / 32767.0); }

int PatternEntry(char c) {
  switch (c) {
    case 's':
      return 1;
    case 'm':
      return 2;
    default:
      return 0;
  }
}

// Moves up to one point from `from` to `to`, never taking `from` below the floor.
void Shift(int& from, int& to) {
  if (from > CStrategyWeights::FLOOR) {
    --from;
    ++to;
  }
}

}  // namespace

void CStrategyWeights::Reset() { std::fill(std::begin(m_aWeights), std::end(m_aWeights), START); }

void CStrategyWeights::SaveToSlot(CSaveSlot& slot) const {
  for (int i = 0; i < COUNT; ++i)
    slot.SetInt(CSaveSlot::OFS_STRATEGY_WEIGHTS + i * 4, m_aWeights[i]);
}

void CStrategyWeights::LoadFromSlot(const CSaveSlot& slot) {
  for (int i = 0; i < COUNT; ++i)
    m_aWeights[i] = slot.GetInt(CSaveSlot::OFS_STRATEGY_WEIGHTS + i * 4);
}

CStrategyWeights& GetStrategyWeights() {
  static CStrategyWeights weights;
  return weights;
}

CEnemyStrategy::CEnemyStrategy(int kind) : m_iKind(kind) { Load(); }

void CEnemyStrategy::Load() {
  CXMLDocument document;
  if (!document.LoadFile(FILE_NAME, true))
    return;
  const CXMLTag* root = document.GetTag("Strategy");
  if (!root)
    return;
  for (auto* node = root->GetChildren().GetHead(); node; node = node->next) {
    const CXMLTag* row = node->item;
    if (static_cast<int>(row->GetFloat("Type", 1.0f)) != m_iKind)
      continue;
    m_fBluff = row->GetFloat("BluffPercent", 0.0f);
    m_fCheat = row->GetFloat("DefenceCheatPercent", 0.0f);
    m_Pattern.clear();
    // Letters other than s and m count as fast, so a row without the attribute reads "Unknown" and
    // gives seven fast attacks.
    for (const char* c = row->GetString("AttackStrategy", "Unknown"); *c; ++c)
      m_Pattern.push_back(PatternEntry(*c));
  }
}

int CEnemyStrategy::ChooseAttack(int energy) {
  int kind;
  const float r = RandomFractionEnemyStrategy();
  // Without a pattern every attack is a random kind (the slot has nothing to follow).
  if (m_fBluff >= r || m_Pattern.empty())
    kind = Plat_Rand() % 3;
  else
    kind = m_Pattern[static_cast<size_t>(m_iCurrentSlot)];
  // Low energy rules out mega, whether bluffed or from the pattern; the slot still moves on below,
  // so the pattern keeps its rhythm.
  if (energy <= 3 && kind == 2)
    kind = Plat_Rand() % 2;
  if (!m_Pattern.empty())
    m_iCurrentSlot = (m_iCurrentSlot + 1) % static_cast<int>(m_Pattern.size());
  return kind;
}

int CEnemyStrategy::ChooseDefence(int predictedKind, int attackerEnergy) {
  // The weights only cover energies 3..10.
  const int e = std::clamp(attackerEnergy, 3, 10);
  CStrategyWeights& w = GetStrategyWeights();
  int result;
  const float r = RandomFractionEnemyStrategy();
  if (m_fCheat >= r) {
    result = predictedKind;
  } else {
    // At energy 3 mega is left out of the total, so weights of 30 and 30 give 0.5 each. At 5,
    // three weights of 30 give thirds, and a draw of 0.5 picks strong.
    const int total = e <= 3 ? w.Fast(e) + w.Strong(e) : w.Fast(e) + w.Strong(e) + w.Mega(e);
    const float r2 = RandomFractionEnemyStrategy();
    const float f = static_cast<float>(w.Fast(e)) / static_cast<float>(total);
    const float s = static_cast<float>(w.Strong(e)) / static_cast<float>(total);
    result = r2 <= f ? 0 : (r2 <= f + s ? 1 : 2);
  }
  // Runs after a copied choice too. From 30 each, a predicted fast attack leaves fast at 32 and
  // the others at 29; a weight at the floor gives nothing, so the sum for this energy stays the
  // same.
  switch (predictedKind) {
    case 0:
      Shift(w.Strong(e), w.Fast(e));
      Shift(w.Mega(e), w.Fast(e));
      break;
    case 1:
      Shift(w.Fast(e), w.Strong(e));
      Shift(w.Mega(e), w.Strong(e));
      break;
    case 2:
      Shift(w.Strong(e), w.Mega(e));
      Shift(w.Fast(e), w.Mega(e));
      break;
    default:
      break;
  }
  return result;
}
