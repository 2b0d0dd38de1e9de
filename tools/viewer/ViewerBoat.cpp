// The "boat" mode: a moving boat over the sample lake under a key script.
#include "tools/viewer/ViewerBoat.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "game/CFrameTime.h"
#include "game/CKeySet.h"
#include "minigames/boat/CMovingBoat.h"
#include "platform/win/PlatKeyboard.h"
#include "resources/qwresource.h"
#include "tools/samplegame/SampleBoat.h"
#include "tools/viewer/ViewerPath.h"
#include "world/path.h"

namespace {

// Turns lake units into units of an 800 by 600 picture: BOAT_LAKE_GRID of them span 560.
constexpr float kScale = 560.0f / BOAT_LAKE_GRID;
constexpr float kStep = 1.0f / 60;

struct SKeyStep {
  float left = 0, right = 0;  // the key held on each side: -1 forward, 1 backward
  float seconds = 0;
};

// Appends one step for each KEYS:SECONDS token: "lr:3" gives left -1, right -1 and 3 seconds. If a
// side is named twice, the later letter wins. An empty text is a valid script with no steps. On
// failure the steps read so far remain in the vector, and the caller drops them.
bool ParseScript(const std::string& text, std::vector<SKeyStep>* steps) {
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find(',', from);
    if (end == std::string::npos)
      end = text.size();
    const std::string token = text.substr(from, end - from);
    const size_t colon = token.find(':');
    if (colon == std::string::npos)
      return false;
    SKeyStep step;
    for (char c : token.substr(0, colon)) {
      if (c == 'l')
        step.left = -1;
      else if (c == 'r')
        step.right = -1;
      else if (c == 'L')
        step.left = 1;
      else if (c == 'R')
        step.right = 1;
      else if (c != '-')
        return false;
    }
    char* rest = nullptr;
    step.seconds = std::strtof(token.c_str() + colon + 1, &rest);
    // The number must reach the end of the token, so "l:3x" is refused.
    if (!rest || *rest || step.seconds < 0)
      return false;
    steps->push_back(step);
    from = end + 1;
  }
  return true;
}

// Steps the boat at a fixed rate with keys taken from the script, and draws it with its track over
// the lake scene. Start must succeed before Draw, which uses the boat unchecked.
class CBoatScene : public CViewerScene {
 public:
  CBoatScene(std::unique_ptr<CResManager> resources, std::unique_ptr<CViewerScene> lake,
             std::vector<SKeyStep> script)
      : m_pResources(std::move(resources)), m_pLake(std::move(lake)), m_Script(std::move(script)) {
    for (const SKeyStep& step : m_Script)
      m_fScriptSeconds += step.seconds;
  }
  ~CBoatScene() override {
    // The boat holds a plain pointer to the mesh, so it goes first. Clearing the keyboard releases
    // keys the script left down, and the key sets are destroyed only if they did not exist before
    // Start.
    m_pBoat.reset();
    m_pMesh.reset();
    Plat_ClearKeyboardState();
    CKeyboard::Update();
    if (m_bOwnKeySets)
      DestroyKeySets();
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  bool Start() {
    // The boat reads the "Boat" keys of the game folder's buttons.ini.
    m_bOwnKeySets = !AreKeySetsCreated();
    CreateKeySets();
    CBufferedFile* file = g_pFileOpener->Open(BOAT_PATH_FILE);
    if (!file)
      return false;
    m_pMesh = std::make_unique<CPathMesh>(file);
    g_pFileOpener->Close(file);
    m_pBoat = std::make_unique<CMovingBoat>("boat", "artus_oar", "oar", true);
    if (!m_pBoat->IsLoaded())
      return false;
    // The boat does not own the mesh. It is handed over before Reset puts the boat at its start.
    m_pBoat->SetPathMesh(m_pMesh.get());
    m_pBoat->Reset();
    return true;
  }

  void GetBounds(QVec3* centre, float* radius) const override { m_pLake->GetBounds(centre, radius); }

  void Draw(const QMatrix& viewProjection, uint32_t timeMs) override {
    // A still picture shows the boat where the script has left it; a running
    // window plays the script as its clock runs.
    const float until = timeMs == 0 ? m_fScriptSeconds : static_cast<float>(timeMs) / 1000;
    // Stops at the step nearest to the wanted time, so rounding neither adds nor loses one: 0.1 s
    // gives 6 steps. An earlier time runs no steps, and the boat stays where it is.
    while (m_Frame.time + kStep / 2 < until)
      StepBoat();
    m_pLake->Draw(viewProjection, timeMs);
    g_Triangle2D.BeginColored();
    for (const QVec3& p : m_Track)
      AddMarker(p, 2, 40, 120, 40);
    AddMarker(m_pBoat->GetBoatPosition(), 6, 128, 120, 20);
    g_Triangle2D.DrawList();
  }

 private:
  // One step with the script's keys down, read by the boat as a player's keys.
  void StepBoat() {
    const SKeyStep keys = KeysAt(m_Frame.time);
    // Everything is released first, so a key from the previous step does not stay down.
    // CKeyboard::Update then picks up the new state before the boat simulates.
    Plat_ClearKeyboardState();
    Press(keys.left < 0 ? g_KeysBoat.LeftForward : keys.left > 0 ? g_KeysBoat.LeftBackward : nullptr);
    Press(keys.right < 0 ? g_KeysBoat.RightForward : keys.right > 0 ? g_KeysBoat.RightBackward : nullptr);
    CKeyboard::Update();
    m_Frame.dt = kStep;
    m_Frame.time += kStep;
    m_pBoat->Simulate(&m_Frame, true);
    // One track point every 15 steps, a quarter of a second.
    if (++m_iSteps % 15 == 0)
      m_Track.push_back(m_pBoat->GetBoatPosition());
  }
  // Null means no key on that side; a first key of -1 is skipped as unbound.
  static void Press(const CKeyAction* action) {
    if (action && action->GetKeys()[0] != -1)
      Plat_SetKeyState(action->GetKeys()[0], true);
  }
  // Walks the script, taking off each step's length. With "lr:3,l:1.5" and t = 3.2, the first step
  // leaves 0.2, which falls in the second. Past the end the zeroed step holds no key.
  SKeyStep KeysAt(float t) const {
    for (const SKeyStep& step : m_Script) {
      if (t < step.seconds)
        return step;
      t -= step.seconds;
    }
    return {};
  }
  // Places a square of half-size `half`, in 800 by 600 picture units, around a lake position. Lake
  // y points up and picture y down, hence the minus. The picture is then scaled to 512 by 256 at
  // offset 1792, 1920, so the lake's origin lands at 400, 300 and finally at 2048, 2048.
  static void AddMarker(const QVec3& p, float half, int r, int g, int b) {
    const float px = 400 + p.x * kScale, py = 300 - p.y * kScale;
    float c[4][3] = {};
    const float dx[4] = {-1, 1, 1, -1}, dy[4] = {-1, -1, 1, 1};
    for (int k = 0; k < 4; ++k) {
      c[k][0] = 1792 + (px + dx[k] * half) * (512 / 800.0f);
      c[k][1] = 1920 + (py + dy[k] * half) * (256 / 600.0f);
    }
    g_Triangle2D.AddColoredQuad(c[0], c[1], c[2], c[3], r, g, b, 128);
  }

  std::unique_ptr<CResManager> m_pResources;  // outlives every object
  std::unique_ptr<CViewerScene> m_pLake;
  std::vector<SKeyStep> m_Script;
  float m_fScriptSeconds = 0;
  bool m_bOwnKeySets = false;
  // Declared before the boat that points to it.
  std::unique_ptr<CPathMesh> m_pMesh;
  std::unique_ptr<CMovingBoat> m_pBoat;
  CFrameTime m_Frame;
  int m_iSteps = 0;
  std::vector<QVec3> m_Track;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerBoat(const std::string& argument) {
  std::vector<SKeyStep> script;
  if (!ParseScript(argument, &script)) {
    std::fprintf(stderr, "boat: cannot read the key script \"%s\"\n", argument.c_str());
    return nullptr;
  }
  if (!AreKeySetsCreated()) {
    // A key missing from the bindings ends the program: check there are some.
    if (std::FILE* ini = std::fopen("buttons.ini", "rb")) {
      std::fclose(ini);
    } else {
      std::fprintf(stderr, "boat: the game folder has no buttons.ini\n");
      return nullptr;
    }
  }
  std::unique_ptr<CViewerScene> lake = OpenViewerPath(BOAT_PATH_FILE);
  if (!lake)
    return nullptr;
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  if (!resources->LoadList(BOAT_RES_LIST) || !resources->LoadList(BOAT_GIRL_LIST)) {
    // No scene owns the manager yet, so the global pointer must be cleared here before the manager
    // is freed on return. After a failed Start the scene's destructor does it.
    g_pResManager = nullptr;
    std::fprintf(stderr, "boat: the race's lists did not load\n");
    return nullptr;
  }
  auto scene = std::make_unique<CBoatScene>(std::move(resources), std::move(lake), std::move(script));
  if (!scene->Start()) {
    std::fprintf(stderr, "boat: the lake or the boat did not load\n");
    return nullptr;
  }
  return scene;
}
