// The viewer's "boat" mode: Luna's boat rowed on the lake by a key script, from above.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// Argument: the key script, steps KEYS:SECONDS joined by commas, KEYS made of
// l and r (the left and right oar forward), L and R (backward) or - (no key):
// "lr:3,l:1.5,-:2". The script holds the "Boat" keys of the game folder's
// buttons.ini, which the boat reads as a player's. The boat starts at the lake's
// centre facing +y and is stepped 60 times a second: a still picture shows it at
// the end of the script, a window plays the script as its clock runs (nothing is
// held after the script).
// The lake's walk mesh as the "path" mode draws it, the boat's track as small
// green squares and the boat as a yellow one.
std::unique_ptr<CViewerScene> OpenViewerBoat(const std::string& argument);
