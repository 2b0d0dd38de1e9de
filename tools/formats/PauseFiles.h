// Writers of the XML files of the pause, final and statistics screens: a mode's
// pause file (texts, lines and hints nothing draws, the choice set ID, the key-set
// section and the bind rows), "finalchoices.xml" (named choice sets under
// "FinalChoices") and the statistics entries file ("Entries" of Text1 / Text2).
#pragma once
#include <string>
#include <vector>

struct SPauseBind {
  // "TextOnly", "Coded_<texture>" or an action of the key-set section.
  std::string element;
  std::string description;  // phrase name
};

struct SPauseText {
  std::string phrase;
  std::string pos = "0 0 0";
};

struct SPauseFile {
  std::vector<SPauseText> texts;
  std::vector<std::pair<std::string, std::string>> lines;  // start, end vectors
  std::vector<std::pair<std::string, std::string>> hints;  // text1, text2
  // Empty leaves out the "choices" element.
  std::string choicesId;
  std::string gameSection;
  std::vector<SPauseBind> binds;
};

std::string WritePauseFile(const SPauseFile& file);

struct SChoiceSet {
  std::string id;
  std::vector<std::string> choices;
};
std::string WriteFinalChoices(const std::vector<SChoiceSet>& sets);

// Label and value text of each line, in order.
std::string WriteStatisticsEntries(const std::vector<std::pair<std::string, std::string>>& entries);
