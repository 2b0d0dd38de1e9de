// The viewer's "helpfx" mode: the effect a support action shows on a fighter (buff,
// debuff or potion by the action's slot), at a chosen time after its start.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

struct SViewerHelpFxArgs {
  int slot = 5;        // action slot 0..12
  float seconds = 0;   // time after the start
};

// "SLOT[,SECONDS]": SLOT 0..12 (0..4 on the potion effect, 5..8 on the buff
// effect, 9..12 on the debuff effect), SECONDS 0 or more. False for another shape.
bool ParseViewerHelpFxArgument(const std::string& argument, SViewerHelpFxArgs* args);

// Loads "Combat\Common\Config\helpfx_res.xml" and plays the slot's two-second
// effect on the game clock; in a window it repeats.
std::unique_ptr<CViewerScene> OpenViewerHelpFx(const std::string& argument);
