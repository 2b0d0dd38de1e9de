// The viewer's "text" mode: a line of text in one of the game's fonts.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// Argument "FONT TEXT": the font file under the data folder (Fonts\hel.fnt), one
// blank, then the text, drawn white and centred on the screen.
std::unique_ptr<CViewerScene> OpenViewerText(const std::string& argument);
