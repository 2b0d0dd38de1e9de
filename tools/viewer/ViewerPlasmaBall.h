// The viewer's "plasmaball" mode: a sector whose teleport groups become plasma
// balls through the world's hand-off, circling their loops in their MobIDs'
// colours; with a second number Luna stands at ball 0 and the picture shows the
// swallowing and its flash.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// The argument is "RESOURCE LIST,SECTOR FILE[,SECONDS[,SWALLOW]]"
// ("World\Config\res_plasmaballs.xml,World\Levels\PlasmaBalls.txt,2").
std::unique_ptr<CViewerScene> OpenViewerPlasmaBall(const std::string& argument);
