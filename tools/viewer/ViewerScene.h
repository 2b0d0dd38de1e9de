// The viewer's "scene" mode: the sample game's test scene (static props, a house
// with a far model, animated figures, translucent panes on a ground plane) built
// from render objects and drawn through the game's camera and smart renderer.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// The eye point of a perspective world-to-clip matrix (the point it sends to w = 0
// at the view's centre).
QVec3 EyeFromViewProjection(const QMatrix& viewProjection);

// The argument is the scene's resource list ("General\Config\testscene.xml").
std::unique_ptr<CViewerScene> OpenViewerScene(const std::string& argument);
