// The "battlegui" mode: the interface advanced in 1/60 s frames from the start of
// its opening to the chosen time, then drawn once over a plain background.
#include "tools/viewer/ViewerBattleGui.h"
#include "tools/viewer/ViewerArgs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel.h"
#include "combat/CCombatGUI.h"
#include "combat/CCombatGUIWidgets.h"
#include "resources/qwresource.h"

namespace {

const char kList[] = "Combat\\InWorld\\Config\\res_gui.xml";
constexpr uint32_t kBackground = 0xFF304858u;
constexpr float kFrame = 1.0f / 60;
// The menus come once the 1.5 s opening is over.
constexpr float kMenusAt = 1.6f;

// Accepts a whole decimal text within low..high, both included. *out is left alone on failure, so
// a default survives.
bool ParseInt(const std::string& text, int low, int high, int* out) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || !end || *end != 0 || v < low || v > high)
    return false;
  *out = static_cast<int>(v);
  return true;
}

// Replays the interface from zero in fixed steps. Time only moves forward in Step; going back
// means a Restart, which builds a new interface.
class CBattleGuiScene : public CViewerScene {
 public:
  CBattleGuiScene(const SViewerBattleGuiArgs& args, std::unique_ptr<CResManager> resources)
      : m_Args(args), m_pResources(std::move(resources)) {
    Restart();
  }
  ~CBattleGuiScene() override {
    // The interface goes first, while the widgets and the resources it was created with still
    // exist.
    m_pGui.reset();
    g_DebugVarManager.Unload();
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = QVec3(0, 0, 0);
    *radius = 100;
  }

  void Draw(const QMatrix&, uint32_t timeMs) override {
    // In a window the sequence wraps two seconds after the later of the chosen time and the menus'
    // opening. With 2.5 s the cycle is 4.5 s, so at 3000 ms the target is 5.5 wrapped to 1.0. At
    // time zero there is no wrap, and a still picture gets exactly the chosen time.
    const float cycle = std::fmax(m_Args.seconds, kMenusAt) + 2;
    float target = m_Args.seconds + static_cast<float>(timeMs) / 1000;
    if (timeMs > 0)
      target = std::fmod(target, cycle);
    // The target fell behind the simulated time, as it does after each wrap, and the interface
    // cannot be stepped backwards.
    if (target < m_fTime)
      Restart();
    // Runs only whole frames; a remainder waits for a later call. The small tolerance keeps
    // rounding in the summed time from dropping a frame that is just due.
    while (m_fTime + kFrame <= target + 1e-4f)
      Step(kFrame);
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, kBackground, 0.0f, 0);
    ResetRenderStates();
    // The depth test and depth writes are off for the flat interface, and the states are reset
    // again after it.
    SetZBufferState(false, false);
    m_pGui->Render();
    ResetRenderStates();
  }

 private:
  // Serves both the first start and every repeat. The old interface is destroyed before the debug
  // variables are unloaded and a new one is made. Mode, enemy type and widgets are set before
  // Create, and the sample state is filled in before the opening starts.
  void Restart() {
    m_pGui.reset();
    g_DebugVarManager.Unload();
    m_pGui = std::make_unique<CCombatGUI>();
    m_pGui->SetBattleMode(m_Args.battleMode);
    m_pGui->SetEnemyType(m_Args.enemyType);
    m_pGui->SetFighterWidgets(&m_widgets);
    m_pGui->Create();
    SCombatGUIStatus& pet = m_pGui->GetPetStatus();
    pet.m_fHealth = 0.7f;
    pet.m_fAttackBar = 1;
    pet.m_fSupportBar = 1;
    pet.m_iEnergy = 6;
    pet.m_iLevel = 12;
    const int counts[13] = {1, 3, 1, 0, 2, 1, 0, 2, 1, 1, 1, 0, 2};
    for (int i = 0; i < 13; ++i)
      pet.m_aiCounts[i] = counts[i];
    pet.m_iHighlightedLeaf = 1;
    SCombatGUIStatus& enemy = m_pGui->GetEnemyStatus();
    enemy.m_fHealth = 0.45f;
    enemy.m_fAttackBar = 0.3f;
    enemy.m_fSupportBar = 0.6f;
    enemy.m_iEnergy = 4;
    enemy.m_iLevel = 17;
    enemy.m_iHighlightedLeaf = -1;
    for (int i = 0; i < 13; ++i)
      enemy.m_aiCounts[i] = 1;
    m_pGui->SetPortraitDim(CCombatGUI::PORTRAIT_ENEMY);
    m_pGui->StartOpening();
    m_fTime = 0;
    // Lets Step open the menus again in the new run.
    m_bMenus = false;
  }
  // The menus are opened once, in the first frame that reaches kMenusAt, and before Update, so
  // that same frame already advances them. Matt's bar and page come only in mode 1.
  void Step(float dt) {
    m_fTime += dt;
    if (!m_bMenus && m_fTime >= kMenusAt) {
      m_bMenus = true;
      m_pGui->ShowLunaSupportBar();
      m_pGui->OpenLunaMainPage();
      m_pGui->ShowPetAttackMenu();
      if (m_Args.battleMode == 1) {
        m_pGui->ShowMattSupportBar();
        m_pGui->OpenMattMainPage();
      }
    }
    m_pGui->Update(dt);
  }

  SViewerBattleGuiArgs m_Args;
  // Declared before the interface and so destroyed after it.
  std::unique_ptr<CResManager> m_pResources;
  CCombatGUIWidgets m_widgets;  // outlives the interface that draws through it
  std::unique_ptr<CCombatGUI> m_pGui;
  float m_fTime = 0;
  bool m_bMenus = false;
};

}  // namespace

// Missing parts keep their defaults: "1" sets only the seconds, "1,0" the mode as well. *args is
// written only when every part is valid.
bool ParseViewerBattleGuiArgument(const std::string& argument, SViewerBattleGuiArgs* args) {
  std::vector<std::string> parts = SplitViewerArgument(argument);
  // The splitter drops the empty part after a trailing comma, so "2.5," would pass as one part
  // without the check on the last character. A non-empty list implies a non-empty argument, which
  // back() needs.
  if (parts.empty() || parts.size() > 3 || argument.back() == ',')
    return false;
  SViewerBattleGuiArgs a;
  if (!ParseViewerFloat(parts[0], &a.seconds) || a.seconds < 0 || a.seconds > 3600)
    return false;
  if (parts.size() > 1 && !ParseInt(parts[1], 0, 1, &a.battleMode))
    return false;
  if (parts.size() > 2 && !ParseInt(parts[2], 0, 8, &a.enemyType))
    return false;
  *args = a;
  return true;
}

std::unique_ptr<CViewerScene> OpenViewerBattleGui(const std::string& argument) {
  SViewerBattleGuiArgs args;
  if (!ParseViewerBattleGuiArgument(argument, &args)) {
    std::fprintf(stderr, "battlegui: expected SECONDS[,MODE[,ENEMY]] with MODE 0 or 1 and ENEMY 0..8; got \"%s\"\n",
                 argument.c_str());
    return nullptr;
  }
  // A missing list would be fatal to the resource manager: say so instead.
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(kList) : nullptr;
  if (!file) {
    std::fprintf(stderr, "battlegui: the game folder has no %s\n", kList);
    return nullptr;
  }
  g_pFileOpener->Close(file);
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  // The list has to be loaded before the scene is made, because the scene's constructor already
  // creates the interface.
  resources->LoadList(kList);
  return std::make_unique<CBattleGuiScene>(args, std::move(resources));
}
