// Reading the viewer modes' comma-separated arguments.
#pragma once
#include <string>
#include <vector>

// The parts between commas ("2.5,1,7" gives three); a trailing comma adds no part.
std::vector<std::string> SplitViewerArgument(const std::string& argument);
// A whole text that is one finite number.
bool ParseViewerFloat(const std::string& text, float* out);
