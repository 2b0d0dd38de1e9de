// The viewer's "cubes" mode: the invention game's two cube grids of a level as the
// player sees them from the machine, the target shape on the right and beside it
// the construction built to the same shape, both turned by a chosen angle about
// the vertical.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

struct SViewerCubesArgs {
  int level = 1;     // 1..5
  float turn = 0;    // radians about the vertical through each grid's pivot
};

// "LEVEL[,TURN]". False for an argument of another shape or a level outside 1..5.
bool ParseViewerCubesArgument(const std::string& argument, SViewerCubesArgs* args);

// Loads "Invent\Config\res.xml" for the cube texture.
std::unique_ptr<CViewerScene> OpenViewerCubes(const std::string& argument);
