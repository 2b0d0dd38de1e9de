// The viewer's "strike" mode: one strike effect of the battle between two points,
// seen from the side as the battle sees it, at a chosen time after its start.
#pragma once
#include <memory>
#include <string>

#include "platform/d3d/PlatMath.h"
#include "tools/viewer/Viewer.h"

struct SViewerStrikeArgs {
  int kind = 2;          // 0 fast (quick), 1 strong, 2 mega
  int outcome = 0;       // 0 hit .. 4 miss
  float seconds = 0;     // time after the start
  QVec3 from{0, -150, 0};  // the attacker's strike point
  QVec3 to{0, 150, 0};     // the defender's
};

// "KIND,OUTCOME,SECONDS[,X1,Y1,Z1,X2,Y2,Z2]": KIND quick, strong or mega (or 0, 1,
// 2), OUTCOME 0..4, SECONDS 0 or more, then optionally the two points. False for
// an argument of another shape.
bool ParseViewerStrikeArgument(const std::string& argument, SViewerStrikeArgs* args);

// Loads "Combat\Common\Config\res.xml" for the strike's textures and plays the
// strike on the game clock, with the phase times of Komi's strikes; in a window
// it repeats.
std::unique_ptr<CViewerScene> OpenViewerStrike(const std::string& argument);
