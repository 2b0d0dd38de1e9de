// Named animation clips added to a model instance as paused tracks. Characters
// add every clip they will ever play once, at construction, and afterwards only
// resume, pause and fade them. Main thread only.
#pragma once

#include <string>

class CAnimator;
class CModelInstance;

// The loop flag of the clip comes from its Anim resource's "Repeat" option.
constexpr int ANIM_LOOP_FROM_RESOURCE = -1;

// Adds a track (fade rate 1, weight 1, loop flag 0 or 1, or the resource's with
// ANIM_LOOP_FROM_RESOURCE) for the Anim resource named by the path's base name
// (after the last backslash, without extension, at most 31 characters) and pauses
// it. A missing resource is fatal "Could not find animation %s".
CAnimator* AddPausedAnimTrack(CModelInstance* model, const char* path, int loop);
// The same for the resource named prefix + "_" + name.
CAnimator* AddNamedAnimTrack(CModelInstance* model, const char* prefix, const char* name, int loop);
// The base name AddPausedAnimTrack looks up.
std::string AnimNameFromPath(const char* path);
