// The viewer's "kitten-track" mode: the kitten game's ground, tops, rail centre,
// signals and train on the figure-eight, SECONDS after the train set off (the rail
// centre turning by itself when the train asks), seen from above the track.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// The argument is "SECONDS" (4).
std::unique_ptr<CViewerScene> OpenViewerKittenTrack(const std::string& argument);
