// The viewer's "lilies" mode: the rowing race's lake laid out as for a race, from above.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// Argument: optionally the seed of the layout (1). The lake's walk mesh as the
// "path" mode draws it (the grid fitted into the picture, +y up), the twelve
// lilies as pink squares and the two boats' starts as blue ones.
std::unique_ptr<CViewerScene> OpenViewerLilies(const std::string& argument);
