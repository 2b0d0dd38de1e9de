// The viewer's "anim" mode: a skinned model playing one keyframe animation, posed
// by a model instance and drawn through the skinned shaders.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// The three parts of "MODEL,ANIMATION[,SECONDS]": the model path without ".bmo",
// the ".ban" file (both under the data folder) and the time of the first frame
// (0 when left out). False for an argument of another shape.
bool ParseViewerAnimArgument(const std::string& argument, std::string* model, std::string* animation, float* seconds);

std::unique_ptr<CViewerScene> OpenViewerAnim(const std::string& argument);
