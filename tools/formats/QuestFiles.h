// Writers of the quest and mission scripts: the lists "Dialogs\QuestList.xml" and
// "Dialogs\MissionList.xml" (root "Quests", one child per quest with its "Name")
// and the quest files "Dialogs\Quests\<name>.xml" (root "Quests", one child per
// entry named after its NPC, holding a "Quest" start entry with its "Difficulty" or
// a "QuestDialog" continue entry; either is read as an If block).
#pragma once
#include <string>
#include <vector>

#include "tools/formats/XmlWriter.h"

// Root "Quests" with one "Quest" child per name.
std::string WriteQuestList(const std::vector<std::string>& names, bool childForm = false);

struct SQuestEntryDesc {
  std::string npc;         // the entry's tag
  bool start = false;      // "Quest" (offer) or "QuestDialog" (continue)
  std::string difficulty;  // start entries: "none", "easy", ...; empty leaves it out
  // The If block's content: Conditions / Actions pairs and an optional Else.
  std::vector<CXmlElement> content;
};

// A start entry offered by the NPC, and a continue entry, over If content.
SQuestEntryDesc QuestStart(std::string npc, std::string difficulty, std::vector<CXmlElement> content);
SQuestEntryDesc QuestContinue(std::string npc, std::vector<CXmlElement> content);

std::string WriteQuestFile(const std::vector<SQuestEntryDesc>& entries, bool childForm = false);
