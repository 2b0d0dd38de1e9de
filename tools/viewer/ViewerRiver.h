// The viewer's "river" mode: the river crossing of sector 6 as the world embeds
// it: the river's level with its three stone groups, Luna's river figure placed
// on a bank and the river activated; the picture shows the crossing SECONDS after
// the start through the river's own follow camera: her walk to the bank, the
// traps sinking and rising, then the arrows on the first row's stones. With "keys"
// the River keys of buttons.ini make her jump, the crossing then runs on the
// window's clock.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// The argument is "SECONDS" (8) or "keys".
std::unique_ptr<CViewerScene> OpenViewerRiver(const std::string& argument);
