/*
 * Helpers for the viewer modes' argument parsers: one cuts a text at its commas, the other accepts
 * a number only when strtof consumes the whole text.
 */
#include "tools/viewer/ViewerArgs.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

std::vector<std::string> SplitViewerArgument(const std::string& argument) {
  std::vector<std::string> parts;
  std::stringstream in(argument);
  for (std::string part; std::getline(in, part, ',');)
    parts.push_back(part);
  return parts;
}

// *out is written even when the result is false, so callers should parse into a value they can
// discard.
bool ParseViewerFloat(const std::string& text, float* out) {
  char* end = nullptr;
  *out = std::strtof(text.c_str(), &end);
  return !text.empty() && end && *end == 0 && std::isfinite(*out);
}
