// The viewer's "scope" mode: archery's aiming scope open over a test frame, its
// picture the same frame, at a given aim.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// "X,Y": the aim in picture units, x -100..100 and y -50..50 (0,0).
std::unique_ptr<CViewerScene> OpenViewerScope(const std::string& argument);
