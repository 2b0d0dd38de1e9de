// Quest-list and quest files.
#include "tools/formats/QuestFiles.h"

// Builds quest lists and quest files as element trees under a "Quests" root and turns each tree
// into text with one Write call. QuestStart and QuestContinue only fill entries; WriteQuestFile
// reads the start flag they leave to pick the tag.
std::string WriteQuestList(const std::vector<std::string>& names, bool childForm) {
  CXmlElement root("Quests");
  for (const std::string& name : names)
    root.Add("Quest").Set("Name", name);
  return root.Write(childForm);
}

SQuestEntryDesc QuestStart(std::string npc, std::string difficulty, std::vector<CXmlElement> content) {
  SQuestEntryDesc entry;
  entry.npc = std::move(npc);
  entry.start = true;
  entry.difficulty = std::move(difficulty);
  entry.content = std::move(content);
  return entry;
}

SQuestEntryDesc QuestContinue(std::string npc, std::vector<CXmlElement> content) {
  SQuestEntryDesc entry;
  entry.npc = std::move(npc);
  entry.content = std::move(content);
  return entry;
}

std::string WriteQuestFile(const std::vector<SQuestEntryDesc>& entries, bool childForm) {
  CXmlElement root("Quests");
  for (const SQuestEntryDesc& entry : entries) {
    // Each entry gets its own NPC element, so two entries for one NPC yield two siblings of the
    // same name.
    CXmlElement& body = root.Add(entry.npc).Add(entry.start ? "Quest" : "QuestDialog");
    if (entry.start && !entry.difficulty.empty())
      body.Set("Difficulty", entry.difficulty);
    for (const CXmlElement& element : entry.content)
      body.Add(element);
  }
  return root.Write(childForm);
}
