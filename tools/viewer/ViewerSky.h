// The viewer's "sky" mode: the outdoor sky as the world draws it (gradient, cloud
// ring, sun and glare, water and space motes) from a camera above the water at a
// chosen yaw and pitch.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

struct SViewerSkyArgs {
  float yaw = 0;    // degrees about the vertical, 0 looking along +y
  float pitch = 0;  // degrees, up positive, -89..89
};

// "YAW,PITCH" in degrees. False for an argument of another shape.
bool ParseViewerSkyArgument(const std::string& argument, SViewerSkyArgs* args);

// Loads "World\Config\res_sky.xml" for the textures; in a window the effects move
// on with the time.
std::unique_ptr<CViewerScene> OpenViewerSky(const std::string& argument);
