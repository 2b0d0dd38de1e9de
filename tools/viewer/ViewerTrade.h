// The viewer's "trade" mode: the trade and inventory screen as the game shows it,
// beside a trader or alone with the pet card.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// Argument "TRADER[,SECONDS]": a trader's name (Joe) or "card" for Luna's own
// inventory with the pet card, and the seconds the screen has run. Luna holds a
// few sample items; on the card's screen the card turns to its back after two
// seconds.
std::unique_ptr<CViewerScene> OpenViewerTrade(const std::string& argument);
