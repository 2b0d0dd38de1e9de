// Writers of the quest data: quest logs "Dialogs\QuestLogs\<name>.xml" (a title
// phrase, the type and the objectives with texts, counters and minimap targets) and
// the choice-block file "LogChoices.xml" of the quest log window (one answer list
// per block).
#pragma once
#include <string>
#include <utility>
#include <vector>

struct SQuestObjectiveDesc {
  std::string id;
  std::string text;       // phrase name
  std::string finalText;  // phrase name; empty leaves it out
  int maxCount = 0;       // above 0 writes the counter values
  std::string referenceVar;
  std::string questVar;
  std::vector<std::string> primaryTargets;  // mark names
  std::vector<std::string> secondaryTargets;
};

// An objective with only its texts.
inline SQuestObjectiveDesc QuestObjective(std::string id, std::string text, std::string finalText = "") {
  SQuestObjectiveDesc o;
  o.id = std::move(id);
  o.text = std::move(text);
  o.finalText = std::move(finalText);
  return o;
}

struct SQuestLogDesc {
  std::string name;  // title phrase
  std::string type;  // "Quest" or "Mission"
  std::vector<SQuestObjectiveDesc> objectives;
};

// Root "Quest" with "Name", "Type" and "Objectives" (children named "Objective").
std::string WriteQuestLog(const SQuestLogDesc& log, bool childForm = false);
// Root "ChoiceBlocks"; each block a "Choices" element of "Choice" children with
// their "Text".
std::string WriteChoiceBlocks(const std::vector<std::vector<std::string>>& blocks);
