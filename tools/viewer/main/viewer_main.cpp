// qw_viewer: shows one piece of game content from the game folder it runs in.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/viewer/Viewer.h"

int main(int argc, char** argv) {
  SViewerOptions options;
  std::string error;
  if (!ParseViewerArgs(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
    std::fprintf(stderr, "qw_viewer: %s\n%s", error.c_str(), ViewerUsage().c_str());
    return 2;
  }
  // A picture written to a file needs no display: draw it offscreen unless the
  // user chose a video driver.
  if (!options.png.empty())
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  CViewerEngine engine;
  return RunViewer(options);
}
