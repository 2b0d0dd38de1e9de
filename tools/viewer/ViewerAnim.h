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

// The four parts of "LIST,MODEL,ANIMATION[,SECONDS]": a resource list under the data
// folder and the names of a Model and an Anim resource it declares. False for an
// argument of another shape.
bool ParseViewerResAnimArgument(const std::string& argument, std::string* list, std::string* model,
                                std::string* animation, float* seconds);

// The "resanim" mode: loads the resource list and plays the named animation on the
// named model, as the game finds them.
std::unique_ptr<CViewerScene> OpenViewerResAnim(const std::string& argument);
