// Texts matched literally inside the regular expressions of death tests (file
// names with backslashes and dots, messages with quotes and brackets).
#pragma once
#include <string>
#include <string_view>

inline std::string RegexEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (std::string_view("\\.^$|()[]{}*+?").find(c) != std::string_view::npos)
      out += '\\';
    out += c;
  }
  return out;
}

// A fatal message as the 80-column console shows it, as a pattern: the text taken
// literally, with a line end allowed between any two characters.
inline std::string ConsoleTextPattern(std::string_view text) {
  std::string pattern;
  for (char c : text) {
    if (!pattern.empty())
      pattern += "\n?";
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
      pattern += '\\';
    pattern += c;
  }
  return pattern;
}
