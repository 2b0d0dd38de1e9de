// The viewer's "grid" mode: Luna's item grid beside a trader's, as the trade
// screen shows them.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// Argument "TRADER[,SECONDS]": the trader whose stock is shown (Joe) and the
// seconds the grids have run. Luna's selection moves every three seconds, so that
// its tooltip opens in between; half a second in she wins 50 moons and an item,
// which count up and pop in as after a battle.
std::unique_ptr<CViewerScene> OpenViewerGrid(const std::string& argument);
