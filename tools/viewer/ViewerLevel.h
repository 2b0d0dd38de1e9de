// The viewer's "level" mode: a level file's sectors loaded through the game's level
// loader and drawn through a CQWCamera and the smart renderer, each clone queued
// only when it is within its visible distance and its bounding sphere lies in the
// camera's frustum, with the decorations the sectors built from their dummy groups
// (trees, grass, signs, light shafts, waterfalls, spray, butterflies).
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// A level scene with the counts of its last frame.
class CViewerLevelScene : public CViewerScene {
 public:
  virtual int GetCloneCount() const = 0;
  // Clones queued for drawing in the last frame.
  virtual int GetSubmittedCount() const = 0;
  // Decorations the sectors built from their dummy groups.
  virtual int GetDecorationCount() const = 0;
};

// The argument is "RESOURCE LIST,LEVEL FILE"
// ("General\Config\samplelevel.xml,World\Levels\SampleLevel.txt").
std::unique_ptr<CViewerScene> OpenViewerLevel(const std::string& argument);
