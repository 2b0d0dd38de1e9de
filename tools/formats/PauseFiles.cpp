// Pause, final-choice and statistics files.
#include "tools/formats/PauseFiles.h"

#include "tools/formats/XmlWriter.h"

// Builds pause, final-choice and statistics texts from CXmlElement trees. The pause text is a row
// of separate top-level elements in a fixed order, each written and appended in turn, while the
// other two have a single root.
std::string WritePauseFile(const SPauseFile& file) {
  std::string text;
  CXmlElement texts("texts");
  for (const SPauseText& t : file.texts)
    texts.Add("text").Set("text", t.phrase).Set("pos", t.pos);
  text += texts.Write();
  CXmlElement lines("lines");
  for (const auto& l : file.lines)
    lines.Add("line").Set("start", l.first).Set("end", l.second);
  text += lines.Write();
  CXmlElement hints("hints");
  for (const auto& h : file.hints)
    hints.Add("hint").Set("text1", h.first).Set("text2", h.second);
  text += hints.Write();
  // The only optional block; the lists before it are written even when they are empty.
  if (!file.choicesId.empty())
    text += CXmlElement("choices").Set("ID", file.choicesId).Write();
  text += CXmlElement("Game").Set("Name", file.gameSection).Write();
  CXmlElement binds("Binds");
  for (const SPauseBind& b : file.binds)
    binds.Add(b.element).Set("BindDescription", b.description);
  text += binds.Write();
  return text;
}

std::string WriteFinalChoices(const std::vector<SChoiceSet>& sets) {
  CXmlElement root("FinalChoices");
  for (const SChoiceSet& set : sets) {
    // The set's id becomes the element name, and the reference lets the choices below be added to
    // the node in the tree.
    CXmlElement& element = root.Add(set.id);
    for (const std::string& choice : set.choices)
      element.Add(MakeChoice(choice, "", true));
  }
  return root.Write();
}

// Pairs keep their order, and equal ones are not merged.
std::string WriteStatisticsEntries(const std::vector<std::pair<std::string, std::string>>& entries) {
  CXmlElement root("Entries");
  for (const auto& e : entries)
    root.Add("Entry").Set("Text1", e.first).Set("Text2", e.second);
  return root.Write();
}
