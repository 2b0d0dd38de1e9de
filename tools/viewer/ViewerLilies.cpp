// The "lilies" mode: a lily field laid out over the sample lake, drawn flat from above.
#include "tools/viewer/ViewerLilies.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVFS.h"
#include "minigames/boat/CLily.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "tools/samplegame/SampleBoat.h"
#include "tools/viewer/ViewerPath.h"
#include "world/path.h"

namespace {

// The path mode's fit: the grid in 560 x 560 of the 800 x 600 picture, centred.
constexpr float kViewerLiliesScale = 560.0f / BOAT_LAKE_GRID;
// Half the side, so a marker is 10 pixels wide and high.
constexpr float kHalfMarker = 5;  // pixels

// Lays a field of lilies out once, in Layout, and on each Draw puts flat markers over the picture
// of a second scene it owns, which also supplies the bounds.
class CLiliesScene : public CViewerScene {
 public:
  CLiliesScene(std::unique_ptr<CResManager> resources, std::unique_ptr<CViewerScene> lake)
      : m_pResources(std::move(resources)), m_pLake(std::move(lake)) {}
  ~CLiliesScene() override {
    // Done here and not left to the member's destructor, so the lilies go while the global manager
    // is still published.
    m_Field.Clear();
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  bool Layout(unsigned seed) {
    CBufferedFile* file = g_pFileOpener->Open(BOAT_PATH_FILE);
    if (!file)
      return false;
    // The mesh takes the open file in its constructor and is needed only until the field is laid
    // out, so both stay local.
    CPathMesh mesh(file);
    g_pFileOpener->Close(file);
    // Seeded right before the field is created, so the same seed starts it from the same random
    // sequence.
    Plat_SRand(seed);
    m_Field.CreateObjects();
    // The starts have to be known to the field before Layout places the lilies.
    for (const QVec3& start : kStarts)
      m_Field.AddKeepClear(start);
    m_Field.Layout(mesh);
    return true;
  }

  void GetBounds(QVec3* centre, float* radius) const override { m_pLake->GetBounds(centre, radius); }

  void Draw(const QMatrix& viewProjection, uint32_t timeMs) override {
    m_pLake->Draw(viewProjection, timeMs);
    g_Triangle2D.BeginColored();
    for (int i = 0; i < CLilyField::LILY_COUNT; ++i)
      AddMarker(m_Field.GetLily(i)->GetCentre(), 120, 70, 110);
    for (const QVec3& start : kStarts)
      AddMarker(start, 40, 60, 128);
    g_Triangle2D.DrawList();
  }

 private:
  // Serves both the layout and the blue markers, so the picture shows the very points that were
  // kept clear.
  static constexpr QVec3 kStarts[2] = {QVec3(1000, 1000, 0), QVec3(-1000, -1000, 0)};

  static void AddMarker(const QVec3& p, int r, int g, int b) {
    // World to picture pixels: the origin lands on (400, 300), and y is negated because pixels
    // count downwards.
    const float px = 400 + p.x * kViewerLiliesScale, py = 300 - p.y * kViewerLiliesScale;
    float c[4][3] = {};
    const float dx[4] = {-1, 1, 1, -1}, dy[4] = {-1, -1, 1, 1};
    for (int k = 0; k < 4; ++k) {
      // Maps the 800 x 600 picture onto 512 x 256 units from (1792, 1920). Pixel (400, 300)
      // becomes (2048, 2048), and a marker is 6.4 units wide and about 4.3 high.
      c[k][0] = 1792 + (px + dx[k] * kHalfMarker) * (512 / 800.0f);
      c[k][1] = 1920 + (py + dy[k] * kHalfMarker) * (256 / 600.0f);
    }
    g_Triangle2D.AddColoredQuad(c[0], c[1], c[2], c[3], r, g, b, 128);
  }

  std::unique_ptr<CResManager> m_pResources;  // outlives every object
  std::unique_ptr<CViewerScene> m_pLake;
  CLilyField m_Field;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerLilies(const std::string& argument) {
  // No argument means seed 1. Text that doesn't start with a number gives 0, and "12x" gives 12.
  const unsigned seed = argument.empty() ? 1u : static_cast<unsigned>(std::strtoul(argument.c_str(), nullptr, 10));
  // Opened before the manager is published, so a failure here has nothing to undo.
  std::unique_ptr<CViewerScene> lake = OpenViewerPath(BOAT_PATH_FILE);
  if (!lake)
    return nullptr;
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  if (!resources->LoadList(BOAT_RES_LIST)) {
    // The manager dies on return, so its pointer is withdrawn first.
    g_pResManager = nullptr;
    std::fprintf(stderr, "lilies: %s did not load\n", BOAT_RES_LIST);
    return nullptr;
  }
  auto scene = std::make_unique<CLiliesScene>(std::move(resources), std::move(lake));
  if (!scene->Layout(seed)) {
    std::fprintf(stderr, "lilies: %s did not open\n", BOAT_PATH_FILE);
    return nullptr;
  }
  return scene;
}
