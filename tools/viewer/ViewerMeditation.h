// The viewer's "meditation" mode: the sample's meditation spot (the crow on its
// floating suitcase over the glow) with the panel open and the spell charge
// gathering at the crow as far as Luna's bar is filled.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// "PROGRESS[,SECONDS]": Luna's fill 0..1 and the seconds the spot has run (2).
std::unique_ptr<CViewerScene> OpenViewerMeditation(const std::string& argument);
