// A viewer scene that runs on a virtual clock of its own (the game's clock reads
// it while the scene is open) and owns the resource lists it loaded; its camera
// looks at the scene's bounds from the viewer's eye.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "scene/qwcamera.h"
#include "tools/viewer/Viewer.h"

class CResManager;

class CClockedViewerScene : public CViewerScene {
 protected:
  explicit CClockedViewerScene(std::unique_ptr<CResManager> resources);
  ~CClockedViewerScene() override;

  // The camera at the eye of the viewer's matrix, looking at the bounds' centre;
  // sets m_mViewProjection and returns the eye.
  QVec3 AimCamera(const QMatrix& viewProjection);

  std::unique_ptr<CResManager> m_pResources;
  CQWCamera m_camera;
  QMatrix m_mViewProjection;
  uint32_t m_uClockBase = 0;
  uint32_t m_uVirtualMs = 0;  // advanced by the scene as it plays
};

// A resource manager made current with the lists loaded; null (g_pResManager
// cleared, after saying why under the mode's name) when the folder lacks one or
// one does not load.
std::unique_ptr<CResManager> LoadViewerLists(const char* mode, const std::vector<const char*>& lists);
