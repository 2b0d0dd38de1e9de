// The "arena" mode: a battle arena from a preset view of the battle camera. The
// views that look at the fighters look at where the sample fighters stand.
#include "tools/viewer/ViewerArena.h"

#include <cstdio>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CVFS.h"
#include "combat/CCombatCamera.h"
#include "combat/CCombatCave.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"

namespace {

const char kArenaList[] = "Combat\\InWorld\\Config\\arena_res.xml";
// Komi's and the monster's places (targets of views 2 and 4).
const QVec3 kKomi(180, -40, 30);
const QVec3 kMonster(190, 60, 30);

// Shows one arena through a camera fixed at a preset view. The constructor only wires the arena to
// the camera and lights held here; Open does the loading, and Draw needs it to have succeeded.
class CArenaScene : public CViewerScene {
 public:
  CArenaScene(const SViewerArenaArgs& args, std::unique_ptr<CResManager> resources)
      : m_Args(args), m_pResources(std::move(resources)) {
    m_Camera.SetFov(45);
    m_Camera.SetNearFar(1, 50000);
    m_Views.SetPresetTarget(2, kKomi);
    m_Views.SetPresetTarget(3, kMonster);
    PlaceCamera();
    m_Arena.SetSmallArena(args.small);
    m_Arena.SetCamera(&m_Camera);
    m_Arena.SetLights(&m_Lights);
  }
  // Unload runs while the resource manager is still alive, since members are destroyed only after
  // this body. The global pointer is cleared only if it still names this scene's manager, so one
  // installed later stays current.
  ~CArenaScene() override {
    m_Arena.Unload();
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  bool Open() {
    // A failed Load is tolerated as long as the arena ended up with a scene; without one, Activate
    // is not reached.
    if (!m_Arena.Load() && !m_Arena.GetScene())
      return false;
    m_Arena.Activate();
    return true;
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = m_Views.GetCentre();
    *radius = 300;
  }

  // The viewer's matrix and time are ignored. Each call advances the arena by one Update, then
  // draws what was queued.
  void Draw(const QMatrix&, uint32_t) override {
    PlaceCamera();
    m_Arena.Update();
    ClearZBuffer();
    m_Arena.Render();
    CSmartRenderer* renderer = CSmartRenderer::GetInstance();
    // The keys depend on the eye and must be computed before Sort, which orders the queue for
    // Draw. Reset follows so that the next frame starts its own queue.
    renderer->ComputeKeys(m_Camera.GetPosition());
    renderer->Sort();
    renderer->Draw(nullptr);
    renderer->Reset();
    ResetRenderStates();
  }

 private:
  void PlaceCamera() {
    m_Camera.SetPosition(m_Views.GetViewEye(m_Args.view));
    m_Camera.LookAt(m_Views.GetViewTarget(m_Args.view), QVec3(0, 0, 1));
    m_Camera.Update();
  }

  SViewerArenaArgs m_Args;
  std::unique_ptr<CResManager> m_pResources;
  CCombatCamera m_Views;
  CQWCamera m_Camera;
  CLightPair m_Lights;
  CCombatCave m_Arena;
};

}  // namespace

// Builds the result in a local, so *args keeps its old value on failure. "sky" has no comma, so
// substr takes the whole text and the view stays 5; "small,2" gives the small arena and view 2.
bool ParseViewerArenaArgument(const std::string& argument, SViewerArenaArgs* args) {
  const size_t comma = argument.find(',');
  const std::string kind = argument.substr(0, comma);
  SViewerArenaArgs a;
  if (kind == "small")
    a.small = true;
  else if (kind == "sky")
    a.small = false;
  else
    return false;
  if (comma != std::string::npos) {
    const std::string view = argument.substr(comma + 1);
    // Exactly one digit is accepted, so "small," and "small,12" both fail.
    if (view.size() != 1 || view[0] < '1' || view[0] > '5')
      return false;
    a.view = view[0] - '0';
  }
  *args = a;
  return true;
}

std::unique_ptr<CViewerScene> OpenViewerArena(const std::string& argument) {
  SViewerArenaArgs args;
  if (!ParseViewerArenaArgument(argument, &args)) {
    std::fprintf(stderr, "arena: expected small or sky and optionally a view 1..5 (small,5), got \"%s\"\n",
                 argument.c_str());
    return nullptr;
  }
  // A missing list would be fatal to the resource manager: say so instead.
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(kArenaList) : nullptr;
  if (!file) {
    std::fprintf(stderr, "arena: the game folder has no %s\n", kArenaList);
    return nullptr;
  }
  // The file was opened only to see that it exists; LoadList is given the name.
  g_pFileOpener->Close(file);
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  resources->LoadList(kArenaList);
  auto scene = std::make_unique<CArenaScene>(args, std::move(resources));
  // On failure the scene's destructor also clears g_pResManager, as the manager already belongs to
  // the scene.
  if (!scene->Open()) {
    std::fprintf(stderr, "arena: the %s arena's scene is missing\n", args.small ? "small" : "sky");
    return nullptr;
  }
  return scene;
}
