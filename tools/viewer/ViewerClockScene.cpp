// A viewer scene on a virtual clock, owning its resource lists.
#include "tools/viewer/ViewerClockScene.h"

#include <cstdio>

#include "Ostrel_src/CVFS.h"
#include "platform/win/PlatTime.h"
#include "resources/qwresource.h"
#include "tools/viewer/ViewerTestScene.h"

CClockedViewerScene::CClockedViewerScene(std::unique_ptr<CResManager> resources)
    : m_pResources(std::move(resources)) {
  // The base is read before the source is replaced, so the clock carries on from its current value
  // and then moves only with m_uVirtualMs.
  m_uClockBase = Plat_TimeGetTime();
  Plat_SetMillisecondSource([this] { return m_uClockBase + m_uVirtualMs; });
}

CClockedViewerScene::~CClockedViewerScene() {
  // The installed source captures this object, so it must be removed before the object is gone.
  Plat_SetMillisecondSource({});
  if (g_pResManager == m_pResources.get())
    g_pResManager = nullptr;
}

// Only the eye is taken from the viewer's matrix; the view is rebuilt from this camera, aimed at
// the centre the derived scene reports.
QVec3 CClockedViewerScene::AimCamera(const QMatrix& viewProjection) {
  const QVec3 eye = EyeFromViewProjection(viewProjection);
  QVec3 centre;
  float radius;
  GetBounds(&centre, &radius);
  m_camera.SetPosition(eye);
  m_camera.LookAt(centre, QVec3(0, 0, 1));
  m_camera.MakeCurrent();
  m_mViewProjection = m_camera.GetViewProjection();
  return eye;
}

std::unique_ptr<CResManager> LoadViewerLists(const char* mode, const std::vector<const char*>& lists) {
  // A missing list would be fatal to the resource manager: say so instead.
  for (const char* list : lists) {
    // Every list is checked before a manager is made, so a missing one leaves g_pResManager
    // untouched.
    CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(list) : nullptr;
    if (!file) {
      std::fprintf(stderr, "%s: the game folder has no %s\n", mode, list);
      return nullptr;
    }
    g_pFileOpener->Close(file);
  }
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  for (const char* list : lists)
    if (!resources->LoadList(list)) {
      g_pResManager = nullptr;
      std::fprintf(stderr, "%s: %s did not load\n", mode, list);
      return nullptr;
    }
  return resources;
}
