// The viewer's "rivergirl" mode: Luna dressed as the river crossing drives her,
// carrying out a scripted command list (walk, turn, jump, balance, fall, sink) on
// the virtual clock; the picture shows where the script leaves her.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// Commands separated by commas: M<metres>, T<radians>, J<x>:<y> (a jump to that
// point), B (balance), F<direction> (fall), S<direction> (sink), then optionally
// @<seconds> to stop the clock there instead of at the end of the queue.
std::unique_ptr<CViewerScene> OpenViewerRiverGirl(const std::string& argument);
