// The viewer's "dressing" mode: Luna of the dressing game putting on an item, held
// at a given time into the change (the flash over the item's silhouette, the whirl).
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

struct SViewerDressingArgs {
  float seconds = 0.16f;  // into the change: 0..0.32 phase 0, then 0.08, 0.08, 0.32
  int group = 1;          // 0 accessories, 1 top, 2 bottom, 3 shoes
  int style = 1;          // 0..3
};

// "SECONDS[,GROUP,STYLE]"; false for anything else or values out of range.
bool ParseViewerDressingArgument(const std::string& argument, SViewerDressingArgs* args);
std::unique_ptr<CViewerScene> OpenViewerDressing(const std::string& argument);
