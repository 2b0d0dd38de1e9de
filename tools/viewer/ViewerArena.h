// The viewer's "arena" mode: one of the battle's arenas (sky, clouds, scene, rim
// objects and birds) seen from one of the battle camera's preset views.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

struct SViewerArenaArgs {
  bool small = true;  // the small arena, else the sky arena
  int view = 5;       // preset view 1..5
};

// "small" or "sky", optionally a comma and the view 1..5. False for another shape.
bool ParseViewerArenaArgument(const std::string& argument, SViewerArenaArgs* args);

// Loads "Combat\InWorld\Config\arena_res.xml" and the arena; the viewer's turning
// camera is not used. Null, after saying why, when the list or the arena is missing.
std::unique_ptr<CViewerScene> OpenViewerArena(const std::string& argument);
