// The viewer's "luna" mode: Luna dressed (her seven outfit parts from the cloth
// files), walking on the same scripted axes as the "girl" mode, with the dust at
// her feet and her energy gauge on top.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// Scripted steps as the "girl" mode takes them ("0,-1,1.5,R,1,0,1,J,0,0,0.5").
std::unique_ptr<CViewerScene> OpenViewerLuna(const std::string& argument);
