// Quest-log and choice-block files.
#include "tools/formats/QuestLogFiles.h"

#include "tools/formats/XmlWriter.h"

namespace {

// Builds quest logs and choice blocks as element trees and writes each from its root. An empty
// target list leaves no element behind, while an empty choice block still yields a "Choices"
// element.
void AddTargets(CXmlElement& objective, const char* tag, const std::vector<std::string>& marks) {
  if (marks.empty())
    return;
  CXmlElement& targets = objective.Add(tag);
  for (const std::string& mark : marks)
    targets.Add("Target").Set("ID", mark);
}

}  // namespace

std::string WriteQuestLog(const SQuestLogDesc& log, bool childForm) {
  CXmlElement root("Quest");
  root.Set("Name", log.name);
  root.Set("Type", log.type);
  // This reference points into root's child vector, so a further root.Add while it is in use could
  // leave it dangling.
  CXmlElement& objectives = root.Add("Objectives");
  for (const SQuestObjectiveDesc& o : log.objectives) {
    CXmlElement& objective = objectives.Add("Objective");
    objective.Set("ID", o.id);
    objective.Set("Text", o.text);
    if (!o.finalText.empty())
      objective.Set("FinalText", o.finalText);
    // The three counter values stand or fall together: 0 drops the variable names even when
    // filled, and 5 writes them even when empty.
    if (o.maxCount > 0) {
      objective.Set("MaxCount", o.maxCount);
      objective.Set("ReferenceVar", o.referenceVar);
      objective.Set("QuestVar", o.questVar);
    }
    AddTargets(objective, "PrimaryTargets", o.primaryTargets);
    AddTargets(objective, "SecondaryTargets", o.secondaryTargets);
  }
  return root.Write(childForm);
}

std::string WriteChoiceBlocks(const std::vector<std::vector<std::string>>& blocks) {
  CXmlElement root("ChoiceBlocks");
  for (const std::vector<std::string>& block : blocks) {
    CXmlElement& choices = root.Add("Choices");
    for (const std::string& text : block)
      choices.Add("Choice").Set("Text", text);
  }
  return root.Write();
}
