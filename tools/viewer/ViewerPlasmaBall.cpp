// The "plasmaball" mode: a sector's teleport loops as plasma balls, animated.
#include "tools/viewer/ViewerPlasmaBall.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "resources/qwresource.h"
#include "scene/levelloader.h"
#include "tools/viewer/ViewerTestScene.h"
#include "tools/viewer/ViewerArgs.h"
#include "world/plasmaball.h"

namespace {

// Turns a loaded sector into plasma balls and steps them in fixed slices of time up to the moment
// to be shown. The opener installs the resource manager globally before the list and the sector
// are read, and Load must succeed before the scene is handed out. Draw does all the stepping, so
// the first picture already includes the starting SECONDS and later ones add only the time passed
// since.
const QVec3 kViewerPlasmaBallCentre(0, 800, 80);
constexpr float kViewerPlasmaBallRadius = 900;
constexpr float kViewerPlasmaBallStep = 1.0f / 60;

class CPlasmaBallScene : public CViewerScene {
 public:
  CPlasmaBallScene(std::unique_ptr<CResManager> resources, float seconds, bool swallow)
      : m_pResources(std::move(resources)), m_fSeconds(seconds), m_bSwallow(swallow) {}
  ~CPlasmaBallScene() override {
    m_level.Clear();
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  // False both when the sector does not load and when it yields no ball; the opener reports the
  // two alike. The ball states are reset before the balls are extracted.
  bool Load(const char* sectorFile) {
    if (!m_level.LoadSectorText(sectorFile))
      return false;
    GetPlasmaBallStates()->Reset();
    m_level.ExtractPlasmaBalls(&m_balls);
    return m_balls.GetBallCount() > 0;
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = kViewerPlasmaBallCentre;
    *radius = kViewerPlasmaBallRadius;
  }

  void Draw(const QMatrix& viewProjection, uint32_t timeMs) override {
    const QVec3 eye = EyeFromViewProjection(viewProjection);
    // Luna far away, or standing where ball 0 is when she is to be swallowed.
    const float target = m_fSeconds + static_cast<float>(timeMs) / 1000;
    // With SECONDS 2 the first frame runs about 120 steps, a frame 16 ms later about one. A target
    // earlier than m_fTime runs none: the balls cannot go back.
    while (m_fTime < target) {
      // Worked out anew in each step, so that Luna stays on ball 0 while it moves.
      QVec3 luna(0, -100000, 0);
      if (m_bSwallow && m_balls.GetBallCount() > 0)
        luna = m_balls.GetBall(0)->GetPosition();
      m_balls.Update(kViewerPlasmaBallStep, eye, luna);
      m_fTime += kViewerPlasmaBallStep;
    }
    ClearZBuffer();
    m_balls.Render(viewProjection);
    m_balls.RenderFlash();
  }

 private:
  std::unique_ptr<CResManager> m_pResources;  // outlives every object
  CEditorLevelLoader m_level;
  CPlasmaBallManager m_balls{0};
  float m_fSeconds;
  bool m_bSwallow;
  float m_fTime = 0;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerPlasmaBall(const std::string& argument) {
  std::vector<std::string> parts = SplitViewerArgument(argument);
  if (parts.size() < 2) {
    std::fprintf(stderr, "plasmaball: expected LIST,SECTOR[,SECONDS[,SWALLOW]], got %s\n", argument.c_str());
    return nullptr;
  }
  // strtof gives 0 for text that is no number; a negative value is raised to 0 when the scene is
  // made.
  const float seconds = parts.size() > 2 ? std::strtof(parts[2].c_str(), nullptr) : 0;
  const bool swallow = parts.size() > 3 && std::atoi(parts[3].c_str()) != 0;
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  if (!resources->LoadList(parts[0].c_str())) {
    std::fprintf(stderr, "plasmaball: %s is not a resource list\n", parts[0].c_str());
    // The manager dies with this return, so the global must not keep pointing to it. Once the
    // scene owns the manager, the scene's destructor does this instead.
    g_pResManager = nullptr;
    return nullptr;
  }
  auto scene = std::make_unique<CPlasmaBallScene>(std::move(resources), std::max(0.0f, seconds), swallow);
  if (!scene->Load(parts[1].c_str())) {
    std::fprintf(stderr, "plasmaball: %s holds no teleport group\n", parts[1].c_str());
    return nullptr;
  }
  return scene;
}
