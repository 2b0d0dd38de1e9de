// The viewer's "pause" mode: a pause file drawn open over a test frame.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// Argument "FILE[,SELECTION]": the pause file under the data folder
// (World\Config\pause.xml) and the highlighted choice (0 by default). A list of
// more than seven rows scrolls through once every four seconds.
std::unique_ptr<CViewerScene> OpenViewerPause(const std::string& argument);
