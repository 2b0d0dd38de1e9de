// Writer of XML resource lists: a "Resources" tag holding one entry per resource
// with its "Type", "Name" and "File" and the options of its kind ("Multilanguage",
// "Mem", "Static", "UseAlternative", "Delta", "Repeat", "UseFrame", "SoundType").
#pragma once
#include <string>
#include <utility>
#include <vector>

struct SResEntry {
  std::string type;  // "Texture", "Model", "Anim", "Sound" or "Stereo"
  std::string name;
  std::string file;  // data-folder relative, backslashes
  // Further attributes in order, e.g. {"Repeat", "false"}.
  std::vector<std::pair<std::string, std::string>> options;
};

// The list text, lines CR LF terminated. Values are written in double quotes; a
// value holding a double quote, '<' or '>', or a name the reader would read as a
// number, cannot be written and yields an empty string.
std::string WriteResList(const std::vector<SResEntry>& entries, const std::string& rootTag = "Resources");
