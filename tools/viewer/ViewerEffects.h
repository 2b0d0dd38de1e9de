// The viewer's "effects" mode: one of the small effects (the screen overlays,
// feathers, ground shadow, smoke, wakes, turbulence, splash, lightning) played on
// a clock of its own up to a chosen time and drawn from a fixed game camera.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

struct SViewerEffectsArgs {
  std::string name;    // one of ViewerEffectNames()
  float seconds = 1;   // time after the effect started
};

// The effect names the mode knows, separated by blanks.
const char* ViewerEffectNames();
// "NAME[,SECONDS]": a known name and a time from 0 to 3600 s. False otherwise.
bool ParseViewerEffectsArgument(const std::string& argument, SViewerEffectsArgs* args);

// Loads "Effects\Config\res.xml" for the textures and plays the effect; in a
// window it repeats.
std::unique_ptr<CViewerScene> OpenViewerEffects(const std::string& argument);
