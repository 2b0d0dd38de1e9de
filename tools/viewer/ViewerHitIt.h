// The viewer's "hitit" mode: Luna with the bat and the robot on a bare stage at a
// given time of a scripted hit (the robot crouches fully and jumps, Luna raises
// the bat and swings it into the robot, which flies off towards the marker).
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// "SECONDS": the time after the script began (1.9: just after the strike).
std::unique_ptr<CViewerScene> OpenViewerHitIt(const std::string& argument);
