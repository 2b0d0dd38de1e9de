// The viewer's "scene" and "terrain" modes: a ".bsc" scene file (or the terrain
// pair of a main file and its "_1.bsc" companion) read under a loading screen
// that draws a progress bar from its own thread, then drawn whole.
#pragma once
#include <memory>
#include <string>

#include "Ostrel_src/CLoadScreen.h"
#include "tools/viewer/Viewer.h"

// The viewer's loading screen: a bar across the middle of the screen as wide as
// the progress. Frames drawn and the progress are the base's counters.
class CViewerLoadScreen : public CLoadScreen {
 public:
  void Draw() override;
};

// A scene file under the data folder, its materials in its folder's "Materials\"
// and textures in its "Textures\".
std::unique_ptr<CViewerScene> OpenViewerScene(const std::string& argument);
// The same as the terrain draws it: main file and companion, without chunk tests.
std::unique_ptr<CViewerScene> OpenViewerTerrain(const std::string& argument);
