// Resource-list text.
#include "tools/formats/ResListWriter.h"

#include <cctype>

namespace {

// A name or file the reader would type as a number would not come back as the
// text written. As the reader types a value: a number when its first word (up to a blank or a
// comma) is an optional minus and only digits and dots; "4_name" stays a name.
bool ReadsAsNumber(const std::string& value) {
  const std::string word = value.substr(0, value.find_first_of(" ,\t"));
  size_t i = !word.empty() && word[0] == '-' ? 1 : 0;
  if (i >= word.size())
    return false;
  for (; i < word.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(word[i])) && word[i] != '.')
      return false;
  return true;
}

bool Quotable(const std::string& value) { return value.find_first_of("\"<>") == std::string::npos; }

std::string Attribute(const std::string& key, const std::string& value) { return " " + key + "=\"" + value + "\""; }

}  // namespace

std::string WriteResList(const std::vector<SResEntry>& entries, const std::string& rootTag) {
  std::string text = "<" + rootTag + ">\r\n";
  for (const SResEntry& e : entries) {
    if (ReadsAsNumber(e.name) || ReadsAsNumber(e.file) || !Quotable(e.type) || !Quotable(e.name) || !Quotable(e.file))
      return "";
    text += "  <Resource" + Attribute("Type", e.type) + Attribute("Name", e.name) + Attribute("File", e.file);
    for (const auto& [key, value] : e.options) {
      if (!Quotable(value))
        return "";
      text += Attribute(key, value);
    }
    text += " />\r\n";
  }
  return text + "</" + rootTag + ">\r\n";
}
