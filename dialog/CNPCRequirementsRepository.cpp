// The villagers' trade, learn and quest requirements.
#include "dialog/CNPCRequirementsRepository.h"

#include <strings.h>

#include "dialog/CDialogManager.h"
#include "game/CDressingState.h"
#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "game/CSkillTable.h"
#include "resources/xml.h"
#include "world/worldnpc.h"

namespace {

// Turns an XML file and the current game state into one mood threshold per villager for trading,
// learning and quests. Load walks the children of the root tag and fills the entry at each
// villager's index, with ReadLearn and ReadQuests working out the two thresholds that depend on
// progress. The getters only look the stored numbers up through Find, so later changes in skills
// or quests don't show until Load runs again.
const char kRequirementsFile[] = "World\\Config\\npctradelearnquestrequirementsrepository.xml";

// The file holds moods as percentages: Mood="70" becomes 0.7, and a missing attribute gives 0,
// which is open at any mood.
float MoodThreshold(const CXMLTag* element) { return element->GetFloat("Mood", 0) * 0.01f; }

void SetNPCMood(int index, float mood) { GetDressingState().SetMood(index, mood); }

float DifficultyThreshold(int difficulty) {
  switch (difficulty) {
    case 1:
      return 0.5f;
    case 2:
      return 0.7f;
    case 3:
      return 0.8f;
    default:
      return 0;
  }
}

}  // namespace

void CNPCRequirementsRepository::Load() {
  CXMLDocument document;
  if (!document.LoadFile(kRequirementsFile, true))
    return;
  const CXMLTag* root = document.GetTag("NPCs");
  if (!root)
    return;
  for (auto* node = root->GetChildren().GetHead(); node; node = node->next) {
    const CXMLTag* npc = node->item;
    const int index = GetNPCIndex(npc->GetName());
    if (index < 0)
      continue;
    // A villager without an element keeps the default zeros, and one listed twice ends up with the
    // values of the later element.
    SEntry& entry = m_entries[index];
    entry.learn = ReadLearn(npc->GetName(), npc->GetChild("Learn"));
    const CXMLTag* trade = npc->GetChild("Trade");
    entry.trade = trade && trade->GetBool("Enabled", false) ? MoodThreshold(trade) : CLOSED;
    entry.quest = ReadQuests(npc->GetName(), npc->GetChild("Quests"));
  }
}

float CNPCRequirementsRepository::ReadLearn(const char* npc, const CXMLTag* learn) const {
  if (!learn || !learn->GetBool("Enabled", false))
    return CLOSED;
  const CSkillTable* skills = CSkillTable::GetInstance();
  // Villagers other than these three have no skill condition, so Enabled and the mood decide
  // alone.
  bool open = true;
  if (strcasecmp(npc, "Matt") == 0)
    open = skills->CanImproveCurse();
  else if (strcasecmp(npc, "Isyla") == 0)
    open = skills->CanImproveAttackSkill();
  else if (strcasecmp(npc, "Joe") == 0)
    open = skills->CanImprovePetAttack();
  return open ? MoodThreshold(learn) : CLOSED;
}

float CNPCRequirementsRepository::ReadQuests(const char* npc, const CXMLTag* quests) const {
  CDialogManager* manager = CDialogManager::GetInstance();
  const int index = GetNPCIndex(npc);
  if (!quests || !manager || index < 0)
    return CLOSED;
  for (auto* node = quests->GetChildren().GetHead(); node; node = node->next) {
    const char* quest = node->item->GetString("Name", nullptr);
    if (!quest || manager->IsActiveQuest(quest))
      continue;
    // Whether the quest could start at all: the check runs at full mood.
    const float mood = GetNPCMood(index);
    // CanStartQuest runs against the stored mood, so it is raised for the call and put back before
    // either way out of this loop step. Returning in between would leave the villager at full
    // mood.
    SetNPCMood(index, 1.0f);
    const bool canStart = manager->CanStartQuest(npc, quest);
    SetNPCMood(index, mood);
    if (canStart)
      return DifficultyThreshold(manager->GetQuestDifficulty(npc, quest));
  }
  return CLOSED;
}

const CNPCRequirementsRepository::SEntry* CNPCRequirementsRepository::Find(const char* npc) const {
  // A null name is turned away before the lookup and treated like an unknown one.
  const int index = npc ? GetNPCIndex(npc) : -1;
  return index < 0 ? nullptr : &m_entries[index];
}

float CNPCRequirementsRepository::GetTradeMood(const char* npc) const {
  const SEntry* entry = Find(npc);
  return entry ? entry->trade : CLOSED;
}

float CNPCRequirementsRepository::GetLearnMood(const char* npc) const {
  const SEntry* entry = Find(npc);
  return entry ? entry->learn : CLOSED;
}

float CNPCRequirementsRepository::GetQuestMood(const char* npc) const {
  const SEntry* entry = Find(npc);
  return entry ? entry->quest : CLOSED;
}
