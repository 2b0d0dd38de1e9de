// CNPCRequirementsRepository: per villager, the lowest NPC mood (0..1) at which
// trading, learning and the NPC's next quest are open, read from
// "World\Config\npctradelearnquestrequirementsrepository.xml" and the game state of
// the moment (skill levels, quest state); 2 means closed at any mood. A user that
// needs current values makes and loads a fresh one. Main thread only.
#pragma once

#include "dialog/NPCTable.h"

class CXMLTag;

class CNPCRequirementsRepository {
 public:
  // Threshold of a service that is closed whatever the mood.
  static constexpr float CLOSED = 2.0f;

  // Every threshold 0 (open at any mood).
  CNPCRequirementsRepository() = default;

  // Reads the file. Nothing happens, and nothing is reported, when the file is
  // missing or has no "NPCs"; children of "NPCs" that name no villager are skipped.
  void Load();

  // The thresholds of a villager (any letter case); CLOSED for another name.
  float GetTradeMood(const char* npc) const;
  float GetLearnMood(const char* npc) const;
  float GetQuestMood(const char* npc) const;

  // The learn threshold from a "Learn" element (or none): closed unless Enabled;
  // the three teachers only while something they teach can still be improved
  // (Matt the curses, Isyla the heroine's attack skills, Joe the pet's attacks).
  float ReadLearn(const char* npc, const CXMLTag* learn) const;
  // The quest threshold from a "Quests" element (or none): the first listed quest,
  // other than the assigned one, that could start with the NPC at full mood decides
  // by its difficulty (0.5 easy, 0.7 medium, 0.8 hard, 0 otherwise); closed when
  // none can. The NPC's mood is back as it was afterwards.
  float ReadQuests(const char* npc, const CXMLTag* quests) const;

 private:
  struct SEntry {
    float trade = 0;
    float learn = 0;
    float quest = 0;
  };
  const SEntry* Find(const char* npc) const;

  SEntry m_entries[NPC_COUNT];
};
