// The viewer's "path" mode: a walk mesh seen from above.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// Argument: a ".bpa" path file under the data folder (World\Models\S1_path.bpa).
// The grid fills the picture, north (+y) up: ground triangles in greens from low
// (dark) to high (light), triangles that are not ground in dull red, walls in
// yellow and the grid's border in grey. The camera angle plays no part.
std::unique_ptr<CViewerScene> OpenViewerPath(const std::string& argument);
