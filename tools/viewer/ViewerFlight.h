// The viewer's "flight" mode: the sample test scene seen from a scripted camera
// flight through all seven kinds of script entries, with a camera shake during the
// pause, the soft-glow pass over every frame and the debug console announcing each
// entry at the bottom of the screen.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// The argument is the scene's resource list and, after a comma, the console's
// font ("General\Config\testscene.xml,Fonts\hel.fnt"; the font defaults to that).
std::unique_ptr<CViewerScene> OpenViewerFlight(const std::string& argument);
