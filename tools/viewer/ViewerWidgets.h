// The viewer's "widgets" mode: one piece of the mini-game interface kit (final
// screen, hi-score screen, digit counters, label popup, skill-point burst, whirl,
// flip-book sheet, and the mini-game widgets: pie clock, blob shadow, flying texts,
// glow bars, energy bar, letterbox) advanced on a clock of its own to a chosen
// time and drawn.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

struct SViewerWidgetsArgs {
  std::string name;      // one of ViewerWidgetNames()
  float seconds = 0.5f;  // time after the widget started
};

// The widget names the mode knows, separated by blanks.
const char* ViewerWidgetNames();
// "NAME[,SECONDS]": a known name and a time from 0 to 3600 s. False otherwise.
bool ParseViewerWidgetsArgument(const std::string& argument, SViewerWidgetsArgs* args);

// Loads "Widgets\Config\res.xml" for the textures and sounds and plays the widget;
// in a window it repeats.
std::unique_ptr<CViewerScene> OpenViewerWidgets(const std::string& argument);
