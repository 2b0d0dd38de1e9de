// The stakes of a battle: the moon ranges and loot tables, and settling a won or
// lost fight on Luna's record.
#include "combat/CCombatRewards.h"

#include <strings.h>

#include "dialog/CInventoryData.h"
#include "dialog/CInventoryItem.h"
#include "platform/win/PlatRand.h"
#include "resources/xml.h"

namespace {

// A generator value of 32767 maps to exactly 1, so callers must expect both ends of 0..1.
float RandomFractionRewards() { return static_cast<float>(Plat_Rand() / 32767.0); }

}  // namespace

void CCombatRewards::Init(int kind, CFont* font) {
  m_iKind = kind;
  m_pFont = font;
  const bool read = Load();
  m_iResult = RESULT_NONE;
  m_bActive = read && font != nullptr;
}

bool CCombatRewards::Load() {
  // Reset before reading, so that a second Init cannot keep the range or loot of the former kind.
  m_iMinMoons = 1;
  m_iMaxMoons = 1;
  m_Loot.clear();
  CXMLDocument document;
  if (!document.LoadFile(FILE_NAME, true))
    return false;
  const CXMLTag* root = document.GetTag("EnemyItems");
  // A readable file without this root still counts as read, so Init can become active with the
  // default range.
  if (!root)
    return true;
  for (auto* node = root->GetChildren().GetHead(); node; node = node->next) {
    const CXMLTag* row = node->item;
    // A row without a Type counts as type 1.
    if (static_cast<int>(row->GetFloat("Type", 1.0f)) != m_iKind)
      continue;
    m_iMinMoons = static_cast<int>(row->GetFloat("MinMoons", 1.0f));
    m_iMaxMoons = static_cast<int>(row->GetFloat("MaxMoons", 1.0f));
    const CItemDatabase* items = CItemDatabase::GetInstance();
    for (auto* child = row->GetChildren().GetHead(); child; child = child->next) {
      const CXMLTag* element = child->item;
      if (strcasecmp(element->GetName(), "Item") != 0)
        continue;
      SLoot loot;
      loot.name = std::string(element->GetString("Name", "Unknown")).substr(0, NAME_LENGTH);
      // The price is looked up by the shortened name, the one that is also handed out later.
      loot.price = items->GetPrice(loot.name.c_str());
      loot.probability = element->GetFloat("Probability", 0.0f);
      m_Loot.push_back(loot);
    }
    break;
  }
  return true;
}

int CCombatRewards::DrawMoons() const {
  const float u = RandomFractionRewards();
  // For 20..40, u = 0.5 gives 30; truncation means 40 comes up only when u is exactly 1.
  return static_cast<int>(static_cast<float>(m_iMaxMoons - m_iMinMoons) * u + static_cast<float>(m_iMinMoons));
}

CCombatRewards::SChange CCombatRewards::Apply(bool won) { return won ? ApplyWon() : ApplyLost(); }

CCombatRewards::SChange CCombatRewards::ApplyWon() {
  m_iResult = RESULT_WON;
  m_iMoons = DrawMoons();
  m_strItem.clear();
  const float r = RandomFractionRewards();
  float sum = 0;
  for (const SLoot& loot : m_Loot) {
    // With probabilities 0.25 and 0.5, r = 0.2 picks the first row, 0.6 the second, and 0.9 passes
    // the sum of 0.75 and wins nothing.
    sum += loot.probability;
    if (r <= sum) {
      m_strItem = loot.name;
      break;
    }
  }

  CGirlData* luna = GetLunaInventory();
  SChange change;
  const int before = luna->GetMoney();
  luna->AddMoney(m_iMoons);
  // Measured on the record itself, so it reports the real change even if that differs from the
  // moons drawn.
  change.moons = luna->GetMoney() - before;
  if (!m_strItem.empty()) {
    change.item = m_strItem;
    change.itemCount = luna->AddItem(m_strItem.c_str(), 1) ? 1 : 0;
  }
  return change;
}

CCombatRewards::SChange CCombatRewards::ApplyLost() {
  m_iResult = RESULT_LOST;
  m_iMoons = 0;
  m_strItem.clear();
  // Her live inventory is both what the stake is weighed on and what it is taken from.
  CGirlData* luna = GetLunaInventory();
  const CItemDatabase* items = CItemDatabase::GetInstance();
  const int money = luna->GetMoney();
  int total = money;
  for (int i = 0; i < luna->GetSlotCount(); ++i) {
    const CInventoryData::SSlot& slot = luna->GetSlot(i);
    if (slot.count > 0)
      total += items->GetPrice(slot.name.c_str()) * slot.count;
  }
  const float r = RandomFractionRewards();
  SChange change;
  // Guards the divisions below. The result is already set to lost, with nothing taken.
  if (total <= 0)
    return change;
  // With 30 moons and goods worth 70, r up to 0.3 costs moons and a higher r costs an item.
  if (static_cast<float>(money) / static_cast<float>(total) >= r) {
    m_iMoons = DrawMoons();
    luna->AddMoney(-m_iMoons);
    change.moons = luna->GetMoney() - money;
    return change;
  }
  // Starts at the money because r has already passed that share. With 30 moons and stacks worth 20
  // and 50, r = 0.45 takes from the first stack (50 / 100) and r = 0.8 from the second.
  int running = money;
  for (int i = 0; i < luna->GetSlotCount(); ++i) {
    const CInventoryData::SSlot& slot = luna->GetSlot(i);
    if (slot.count <= 0)
      continue;
    running += items->GetPrice(slot.name.c_str()) * slot.count;
    if (static_cast<float>(running) / static_cast<float>(total) >= r) {
      // The name is copied before RemoveOne, because slot refers into the inventory being changed.
      m_strItem = slot.name;
      luna->RemoveOne(m_strItem.c_str());
      change.item = m_strItem;
      change.itemCount = -1;
      break;
    }
  }
  return change;
}

void CCombatRewards::Unload() {
  m_Loot.clear();
  // clear alone keeps the vector's capacity; this asks for the memory back.
  m_Loot.shrink_to_fit();
  m_bActive = false;
  m_iResult = RESULT_NONE;
  m_bShown = false;
  m_iMinMoons = 1;
  m_iMaxMoons = 1;
  m_iMoons = 0;
  m_strItem.clear();
  m_pFont = nullptr;
}
