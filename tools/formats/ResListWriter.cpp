// Resource-list text.
#include "tools/formats/ResListWriter.h"

#include <cctype>

namespace {

// The reader types a quoted text whose first word (up to a blank or a comma) is a
// number ('-' first, then only digits and '.') as a number; such a name or file
// would not come back as the text written. "1desra" is a name; "12" and "3 apples"
// are numbers. An empty text reads as 0, which the lists take as the empty
// default, so it may be written.
bool ReadsAsNumber(const std::string& value) {
  if (value.empty())
    return false;
  const std::string word = value.substr(0, value.find_first_of(" ,\t\r\n"));
  for (size_t i = 0; i < word.size(); ++i)
    if (!(std::isdigit(static_cast<unsigned char>(word[i])) || word[i] == '.' || (i == 0 && word[i] == '-')))
      return false;
  return true;
}

bool Quotable(const std::string& value) { return value.find_first_of("\"<>") == std::string::npos; }

std::string ResListAttribute(const std::string& key, const std::string& value) { return " " + key + "=\"" + value + "\""; }

}  // namespace

std::string WriteResList(const std::vector<SResEntry>& entries, const std::string& rootTag) {
  std::string text = "<" + rootTag + ">\r\n";
  for (const SResEntry& e : entries) {
    if (ReadsAsNumber(e.name) || ReadsAsNumber(e.file) || !Quotable(e.type) || !Quotable(e.name) || !Quotable(e.file))
      return "";
    text += "  <Resource" + ResListAttribute("Type", e.type) + ResListAttribute("Name", e.name) + ResListAttribute("File", e.file);
    for (const auto& [key, value] : e.options) {
      if (!Quotable(value))
        return "";
      text += ResListAttribute(key, value);
    }
    text += " />\r\n";
  }
  return text + "</" + rootTag + ">\r\n";
}
