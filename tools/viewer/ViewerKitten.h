// The viewer's "kitten-track" mode: the kitten game's ground, tops, rail centre,
// signals and train on the figure-eight, SECONDS after the train set off (the rail
// centre turning by itself when the train asks), seen from above the track.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// The argument is "SECONDS" (4).
std::unique_ptr<CViewerScene> OpenViewerKittenTrack(const std::string& argument);

// The viewer's "pillows" mode: a pillow thrown from Bobo's hand with the van
// VANTIME seconds from the rail centre, SECONDS after the throw: with the van
// close to the fall's own time it lands on the stack, else it bursts on the ground.
// The argument is "VANTIME[,SECONDS]" (1.3,1.5).
std::unique_ptr<CViewerScene> OpenViewerPillows(const std::string& argument);
