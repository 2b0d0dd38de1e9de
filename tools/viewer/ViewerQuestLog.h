// The viewer's "questlog" mode: the minimap with its marks and Luna's turning
// arrow, the quest log window on either page, or an objective notification.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// Argument "map", "quests", "missions" or "notice".
std::unique_ptr<CViewerScene> OpenViewerQuestLog(const std::string& argument);
