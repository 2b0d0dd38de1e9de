// The viewer's "girl" mode: Luna's world model with Komi on her shoulder, steered
// either by the "World" keys of the game folder's buttons.ini or by a script of
// axis segments played on a fixed clock before the picture is drawn.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tools/viewer/Viewer.h"

// One step of a script: hold the axes for `seconds`, or (with `action` set) run
// on/off ('R') or jump ('J') at that moment.
struct SGirlScriptStep {
  char action = 0;
  float side = 0, forward = 0, seconds = 0;
};

// "keys" for the keyboard; otherwise comma-separated steps: three numbers SIDE,
// FORWARD, SECONDS (axes -1..1, forward -1 walks away from the camera), or the
// letter R or J. False for anything else.
bool ParseViewerGirlArgument(const std::string& argument, bool* keys, std::vector<SGirlScriptStep>* steps);

// Argument as above ("keys", or "0,-1,1.5,R,1,0,1,J,0,0,0.5").
std::unique_ptr<CViewerScene> OpenViewerGirl(const std::string& argument);
