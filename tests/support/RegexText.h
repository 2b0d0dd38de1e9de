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
