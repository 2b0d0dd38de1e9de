// The viewer's "creatures" mode: one sector scene loaded through the game's sector
// loader, its objects handed to a creature list and a villager list as the world
// hands them, and the scene run at 30 steps a second up to the frame's time, with
// a listener walking to and fro past the flower. The villagers' name labels are
// drawn through the same queue.
#pragma once
#include <memory>
#include <string>

#include "platform/d3d/PlatMath.h"
#include "tools/viewer/Viewer.h"

class CViewerCreatureScene : public CViewerScene {
 public:
  virtual int GetCreatureCount() const = 0;
  virtual int GetVillagerCount() const = 0;
  virtual QVec3 GetCreaturePosition(int i) const = 0;
  // Where the listener stands at `seconds`.
  virtual QVec3 GetListener(float seconds) const = 0;
};

// The argument is "RESOURCE LIST,SECTOR SCENE"
// ("World\Config\res_creatures.xml,World\Levels\Creatures.txt").
std::unique_ptr<CViewerScene> OpenViewerCreatures(const std::string& argument);
