// A viewer scene on a virtual clock, owning its resource lists.
#include "tools/viewer/ViewerClockScene.h"

#include "platform/win/PlatTime.h"
#include "resources/qwresource.h"
#include "tools/viewer/ViewerTestScene.h"

CClockedViewerScene::CClockedViewerScene(std::unique_ptr<CResManager> resources)
    : m_pResources(std::move(resources)) {
  m_uClockBase = Plat_TimeGetTime();
  Plat_SetMillisecondSource([this] { return m_uClockBase + m_uVirtualMs; });
}

CClockedViewerScene::~CClockedViewerScene() {
  Plat_SetMillisecondSource({});
  if (g_pResManager == m_pResources.get())
    g_pResManager = nullptr;
}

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
