// Resource-list text.
#include "tools/formats/ResListWriter.h"

#include <cctype>

namespace {

// The reader types a quoted text that starts with a number as a number; such a
// name or file would not come back as the text written.
bool ReadsAsNumber(const std::string& value) {
  size_t i = value.size() > 0 && value[0] == '-' ? 1 : 0;
  return i < value.size() && (std::isdigit(static_cast<unsigned char>(value[i])) || value[i] == '.');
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
