// The viewer's "fighter" mode: the pet and a monster of a chosen kind in their
// battle places, the pet striking and the monster taking the strike, at a chosen
// time of that exchange.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

struct SViewerFighterArgs {
  int kind = 0;        // monster kind 0..9
  float seconds = 0;   // time into the exchange
};

// "KIND[,SECONDS]": KIND 0..9, SECONDS 0 or more. False for another shape.
bool ParseViewerFighterArgument(const std::string& argument, SViewerFighterArgs* args);

// Loads the general list, "Combat\Common\Config\fighters_res.xml" and
// "Combat\Common\Config\pet_res.xml" (the monster loads its own list) and plays a
// strike of the pet on the monster on the game clock; in a window it repeats.
std::unique_ptr<CViewerScene> OpenViewerFighter(const std::string& argument);
