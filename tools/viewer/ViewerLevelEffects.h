// The viewer's "leveleffects" mode: a level loaded through the game's level loader
// whose dummy groups are handed to the level-effect managers as a game mode hands
// them over (bird paths, dandelions, magic pears, leaf streams, magic clouds), then
// drawn animated over the level's clones: the birds through the smart renderer, the
// others after it.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// What the managers took from the level, and the birds flying in the last frame.
struct SLevelEffectCounts {
  int birdPaths = 0;
  int flyingBirds = 0;
  int clouds = 0;
  int pears = 0;
  int emitters = 0;
  int streams = 0;
  int leaves = 0;  // live leaves of every stream
};

class CViewerLevelEffectsScene : public CViewerScene {
 public:
  virtual SLevelEffectCounts GetCounts() const = 0;
};

// The argument is "RESOURCE LIST,LEVEL FILE"
// ("General\Config\leveleffects.xml,World\Levels\EffectsLevel.txt").
std::unique_ptr<CViewerScene> OpenViewerLevelEffects(const std::string& argument);
