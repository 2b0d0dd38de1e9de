// The viewer's "battlegui" mode: the battle interface of the sample layout at a
// time of its opening sequence, over a sample state of the fighters (bars, counts,
// a highlighted attack), with Luna's main page and the pet's attack menu swinging
// in once the interface is open.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

struct SViewerBattleGuiArgs {
  float seconds = 2.5f;  // after the opening started
  int battleMode = 1;    // 0 in the world, 1 in the arena
  int enemyType = 3;     // monster kind 0..8
};

// "SECONDS[,MODE[,ENEMY]]": a time from 0 to 3600 s, mode 0 or 1, kind 0..8.
bool ParseViewerBattleGuiArgument(const std::string& argument, SViewerBattleGuiArgs* args);

// Loads "Combat\InWorld\Config\res_gui.xml" and the layout; in a window it repeats.
std::unique_ptr<CViewerScene> OpenViewerBattleGui(const std::string& argument);
