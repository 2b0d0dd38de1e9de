// The "scene" and "terrain" modes and the viewer's loading screen.
#include "tools/viewer/ViewerScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Ostrel/CScene.h"
#include "Ostrel/optimizedscene.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "platform/d3d/PlatDevice.h"
#include "platform/win/PlatThread.h"
#include "tools/viewer/ViewerModel.h"

// Loads a scene or a terrain behind a progress bar and wraps it for the viewer. Both openers check
// the file, estimate the steps from its size and load through one template, which starts this
// screen, builds the object and ends the screen again. The views take their bounds from the mesh
// chunks. Draw clears a frame and, two pixels inside it, a bar: progress 0.5 gives a width of 380,
// from 20 to 400. Progress is capped at 1 because the step count is only an estimate.
void CViewerLoadScreen::Draw() {
  const int width = static_cast<int>(std::min(1.0f, m_fProgress.load()) * 760.0f);
  PLAT_RECT frame{18, 288, 782, 312};
  g_Engine.pDevice->Clear(1, &frame, PLAT_CLEAR_TARGET, 0xFF606870u, 0.0f, 0);
  if (width > 0) {
    PLAT_RECT bar{20, 290, 20 + width, 310};
    g_Engine.pDevice->Clear(1, &bar, PLAT_CLEAR_TARGET, 0xFFE0C060u, 0.0f, 0);
  }
}

namespace {

// Scenes read with the material and texture folders of their own folder, under
// the viewer's loading screen; both folders are reset afterwards.
template <class T>
std::unique_ptr<T> LoadUnderLoadScreen(const std::string& path, int steps) {
  std::string folder = path;
  size_t slash = folder.rfind('\\');
  folder.erase(slash == std::string::npos ? 0 : slash + 1);
  g_pShaderManager->SetFolder((folder + "Materials\\").c_str());
  g_pTextureManager->SetPathPrefix((folder + "Textures\\").c_str());
  auto* screen = new CViewerLoadScreen;
  // Set before Start, so the running screen finds its total from the beginning; it is at least 1.
  screen->m_iTotalSteps = std::max(1, steps);
  screen->SetPriority(PLAT_THREAD_PRIORITY_LOWEST);
  // In place before the constructor of T runs, which does the loading.
  g_pLoadScreen = screen;
  screen->Start();
  auto scene = std::make_unique<T>(path.c_str());
  EndLoadScreen();
  g_pShaderManager->SetFolder("");
  g_pTextureManager->SetPathPrefix("");
  return scene;
}

// The sphere around the chunk boxes of the lists that have batches.
void SceneBounds(std::initializer_list<const std::vector<CSceneChunk>*> lists, QVec3* centre, float* radius) {
  // The box starts inside out, so the first chunk with batches sets all six sides.
  QVec3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
  for (const auto* list : lists)
    for (const CSceneChunk& c : *list) {
      if (c.m_Batches.empty())
        continue;
      lo = QVec3(std::min(lo.x, c.m_fMinX), std::min(lo.y, c.m_fMinY), std::min(lo.z, c.m_fMinZ));
      hi = QVec3(std::max(hi.x, c.m_fMaxX), std::max(hi.y, c.m_fMaxY), std::max(hi.z, c.m_fMaxZ));
    }
  // Still inside out: no chunk had batches, and a unit sphere at the origin is given instead.
  if (lo.x > hi.x) {
    *centre = QVec3(0, 0, 0);
    *radius = 1;
    return;
  }
  *centre = (lo + hi) * 0.5f;
  // The radius is half the box's diagonal: a box of 6 by 8 by 0 gives 5. The lower limit keeps it
  // above zero for a box shrunk to a point.
  QVec3 half = (hi - lo) * 0.5f;
  *radius = std::max(Vec3Length(&half), 0.01f);
}

class CSceneView : public CViewerScene {
 public:
  explicit CSceneView(std::unique_ptr<CScene> scene) : m_scene(std::move(scene)) {}
  void GetBounds(QVec3* centre, float* radius) const override {
    SceneBounds({&m_scene->m_pMesh->m_Chunks}, centre, radius);
  }
  void Draw(const QMatrix& viewProjection, uint32_t) override { m_scene->m_pMesh->Draw(&viewProjection); }

 private:
  std::unique_ptr<CScene> m_scene;
};

class CTerrainView : public CViewerScene {
 public:
  explicit CTerrainView(std::unique_ptr<COptimizedScene> scene) : m_scene(std::move(scene)) {}
  void GetBounds(QVec3* centre, float* radius) const override {
    // Both chunk lists count; with the first alone the sphere could miss ground held only in the
    // second.
    SceneBounds({&m_scene->m_pOptMesh->m_Chunks, &m_scene->m_pOptMesh->m_SecondChunks}, centre, radius);
  }
  void Draw(const QMatrix& viewProjection, uint32_t) override {
    // The terrain sets no lights of its own: the viewer's light and bones at rest.
    QMatrix identity;
    MatrixIdentity(&identity);
    for (int bone = 0; bone < 4; ++bone)
      SetBoneMatrix(bone, &identity);
    SetViewerLights();
    m_scene->m_pOptMesh->Draw(&viewProjection);
  }

 private:
  std::unique_ptr<COptimizedScene> m_scene;
};

// Progress steps of a scene file: a guess from its size is enough for a bar (the
// screen clamps the progress at the end).
int StepsOf(const std::string& path) {
  CBufferedFile* file = g_pFileOpener->Open(path.c_str());
  if (!file)
    return 1;
  int size = file->GetSize();
  g_pFileOpener->Close(file);
  // A file of 20480 bytes gives 6 + 10 = 16 steps. One that cannot be opened counts as 1, so the
  // sum for a terrain also works without its companion.
  return 6 + size / 2048;
}

bool Exists(const std::string& path) {
  CBufferedFile* file = g_pFileOpener->Open(path.c_str());
  if (file)
    g_pFileOpener->Close(file);
  else
    std::fprintf(stderr, "qw_viewer: no scene file \"%s\" in the data folder\n", path.c_str());
  return file != nullptr;
}

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerScene(const std::string& argument) {
  // Tested before the loading screen starts and the folders are changed, so a wrong name returns
  // with nothing to undo.
  if (!Exists(argument))
    return nullptr;
  return std::make_unique<CSceneView>(LoadUnderLoadScreen<CScene>(argument, StepsOf(argument)));
}

std::unique_ptr<CViewerScene> OpenViewerTerrain(const std::string& argument) {
  if (!Exists(argument))
    return nullptr;
  // The companion's size goes into the total too, though only the main file is tested by Exists.
  const int steps = StepsOf(argument) + StepsOf(COptimizedScene::CompanionPath(argument.c_str()));
  return std::make_unique<CTerrainView>(LoadUnderLoadScreen<COptimizedScene>(argument, steps));
}
