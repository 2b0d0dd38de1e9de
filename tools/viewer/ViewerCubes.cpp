// The "cubes" mode: a cube board of the level seen from the machine's seat.
#include "tools/viewer/ViewerCubes.h"

#include <cstdio>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CVFS.h"
#include "minigames/invent/CCubeBoard.h"
#include "resources/qwresource.h"
#include "scene/qwcamera.h"
#include "tools/viewer/ViewerArgs.h"

namespace {

// Shows two cube grids side by side, the second filled cell by cell from the first. The opener
// checks the argument, probes for the resource list, installs a resource manager as the global one
// and only then builds the scene, which takes the manager over before its board is constructed.
// Filling and turning happen once, in the constructor; drawing passes the elapsed time to the
// board and renders it from a fixed camera, whatever view the viewer has.
const char kCubesList[] = "Invent\\Config\\res.xml";

class CCubesScene : public CViewerScene {
 public:
  // The argument counts levels from 1 and the board is given an index from 0, so level 5 becomes
  // 4.
  CCubesScene(const SViewerCubesArgs& args, std::unique_ptr<CResManager> resources)
      : m_pResources(std::move(resources)), m_Board(args.level - 1, QVec3(-20, 0, 0), QVec3(0, 0, 65)) {
    // The construction built up to the target's shape.
    CCubeMgr* built = m_Board.GetBuilt();
    CCubeMgr* target = m_Board.GetTarget();
    // Empty cells give a null cube and are skipped; the others are added at the same grid
    // coordinates.
    for (int i = 0; i < CCubeMgr::CELLS; ++i)
      if (const CCube* c = target->GetCube(i))
        built->AddCube(c->m_iX, c->m_iY, c->m_iZ);
    built->Recentre();
    QMatrix turn;
    MatrixRotationZ(&turn, args.turn);
    built->Turn(turn);
    target->Turn(turn);
    m_Board.SetShown(true);
    m_Camera.SetFov(45);
    m_Camera.SetPosition(QVec3(-0.479f, 132.424f, 61.51f));
    m_Camera.LookAt(QVec3(-0.076f, -0.467f, 61.51f), QVec3(0, 0, 1));
  }
  ~CCubesScene() override {
    // Another manager may have been installed since, so the global is cleared only while it still
    // points at this one.
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = QVec3(0, 0, 65);
    *radius = 60;
  }

  void Draw(const QMatrix&, uint32_t timeMs) override {
    const float now = static_cast<float>(timeMs) / 1000;
    // The first frame passes 0, since there is no earlier time to subtract.
    const float dt = m_bStarted ? now - m_fLast : 0;
    m_bStarted = true;
    m_fLast = now;
    m_Camera.Update();
    m_Board.Update(dt, &m_Camera);
    QVec3 target;
    m_Camera.GetTargetPoint(&target);
    ResetRenderStates();
    ClearZBuffer();
    SetBlendAlpha();
    SetZBufferState(true, false);
    m_Board.Render(m_Camera.GetViewProjection(), m_Camera.GetPosition(), target);
    ResetRenderStates();
  }

 private:
  std::unique_ptr<CResManager> m_pResources;
  CCubeBoard m_Board;
  CQWCamera m_Camera;
  bool m_bStarted = false;
  float m_fLast = 0;
};

}  // namespace

bool ParseViewerCubesArgument(const std::string& argument, SViewerCubesArgs* args) {
  const std::vector<std::string> parts = SplitViewerArgument(argument);
  SViewerCubesArgs a;
  float level = 0;
  // The range is tested before the cast, so the value fits an int; 2.5 is cast to 2, differs from
  // it and is refused.
  if (parts.empty() || parts.size() > 2 || !ParseViewerFloat(parts[0], &level) || level < 1 || level > 5 ||
      level != static_cast<float>(static_cast<int>(level)))
    return false;
  a.level = static_cast<int>(level);
  if (parts.size() == 2 && !ParseViewerFloat(parts[1], &a.turn))
    return false;
  *args = a;
  return true;
}

std::unique_ptr<CViewerScene> OpenViewerCubes(const std::string& argument) {
  SViewerCubesArgs args;
  if (!ParseViewerCubesArgument(argument, &args)) {
    std::fprintf(stderr, "cubes: expected LEVEL[,TURN] with a level 1..5 and radians, got \"%s\"\n", argument.c_str());
    return nullptr;
  }
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(kCubesList) : nullptr;
  if (!file) {
    std::fprintf(stderr, "cubes: the game folder has no %s\n", kCubesList);
    return nullptr;
  }
  g_pFileOpener->Close(file);
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  resources->LoadList(kCubesList);
  return std::make_unique<CCubesScene>(args, std::move(resources));
}
