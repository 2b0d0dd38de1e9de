// The viewer's "lab" mode: one lab of the lab cleaning game through its level
// camera, with its equipment, the dirt on the floor, the bubbles over it and the
// shine over the clean tiles, SECONDS after the level was set up. The dirty tiles
// of the nearest row are cleaned at the start, so the shine sweeps from 6 s on.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

struct SViewerLabArgs {
  int level = 1;
  float seconds = 2;
};
// "LEVEL[,SECONDS]": level 1..5 and a time from 0 to 3600 s. False otherwise.
bool ParseViewerLabArgument(const std::string& argument, SViewerLabArgs* args);

// Loads the lab's resource lists and plays the level; in a window it goes on.
std::unique_ptr<CViewerScene> OpenViewerLab(const std::string& argument);
