// The "widgets" mode: a widget advanced in 1/60 s frames up to the chosen time on
// a clock of the scene's own (the whirl and the flying texts read the engine
// clock), then drawn once
// over a plain background.
#include "tools/viewer/ViewerWidgets.h"
#include "tools/viewer/ViewerArgs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "effects/CLabelPopup.h"
#include "effects/CSkillPointBurst.h"
#include "effects/CSpriteSheetQuad.h"
#include "effects/CWhirlParticles.h"
#include "effects/EffectSupport.h"
#include "game/CFinalScreen.h"
#include "game/CHiScoreScreen.h"
#include "game/CScoreIndicator.h"
#include "platform/win/PlatRand.h"
#include "platform/win/PlatTime.h"
#include "resources/qwresource.h"
#include "scene/qwcamera.h"
#include "tools/viewer/ViewerMiniGameWidgets.h"

namespace {

// Shows one named widget at a chosen moment by replaying it from its start. OpenViewerWidgets
// checks the argument, loads the resource list and builds CWidgetsScene, which replaces the
// engine's millisecond source for as long as it lives. Restart creates the objects for the name,
// Advance steps them in short frames and Present draws them; both test the pointers, since those
// of other widgets stay null. Draw ties these together and starts over when the wanted time lies
// behind the simulated one.
const char kWidgetsList[] = "Widgets\\Config\\res.xml";
// A whole number of milliseconds, so the simulated clock adds up without rounding.
constexpr int kViewerWidgetsFrameMs = 16;
constexpr uint32_t kViewerWidgetsBackground = 0xFF306048u;

// Each name here needs its branch in Restart; Cycle gives 4 seconds to a name it does not list.
const char* const kViewerWidgetsNames[] = {"final", "hiscore", "digits", "popup", "burst", "whirl", "sheet"};
// The mini-game widgets (ViewerMiniGameWidgets) come after these.

// A rectangle from the 640 x 480 layout.
CScreenRect LayoutRect(float x, float y, float w, float h) {
  CScreenRect r;
  r.Init(x, y, w, h);
  return r;
}

class CWidgetsScene : public CViewerScene {
 public:
  CWidgetsScene(const SViewerWidgetsArgs& args, std::unique_ptr<CResManager> resources)
      : m_Args(args), m_pResources(std::move(resources)) {
    // The real clock is read before its source is replaced, so the scene's clock carries on from
    // that reading.
    m_uClockBase = Plat_TimeGetTime();
    // The function holds this, so the destructor must take it out again.
    Plat_SetMillisecondSource([this] { return m_uClockBase + m_uVirtualMs; });
    m_Camera.SetFov(60);
    m_Camera.SetNearFar(1, 5000);
    m_Camera.SetPosition(QVec3(0, -160, 30));
    m_Camera.LookAt(QVec3(0, 0, 0), QVec3(0, 0, 1));
    m_Camera.Update();
    // The camera has to be set up by now, because Restart passes its matrix to the whirl and the
    // mini-game widgets.
    Restart();
  }
  ~CWidgetsScene() override {
    // The widgets go first, while the scene's clock and resource manager are still in place.
    Drop();
    // An empty function removes the one that points at this scene.
    Plat_SetMillisecondSource({});
    g_fDeltaTime = 0;
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = QVec3(0, 0, 0);
    *radius = 100;
  }

  void Draw(const QMatrix&, uint32_t timeMs) override {
    // The cycle is the divisor below, so it must come to at least one millisecond.
    const int cycle = static_cast<int>(Cycle() * 1000);
    // For "digits" at 1 s with timeMs 800 the target is 1800, and 1800 % 1500 = 300. At timeMs 0
    // the chosen time is not wrapped, so 5 s stays 5000 even with a shorter cycle.
    int target = static_cast<int>(m_Args.seconds * 1000) + static_cast<int>(timeMs);
    if (timeMs > 0)
      target %= cycle;
    // Widgets can only run forwards. When the target wraps, say from 1490 to 10, they are made
    // anew and stepped up from zero.
    if (target < m_iSimulatedMs)
      Restart();
    Advance(target);
    Present();
  }

 private:
  // The length of one repeat in seconds, for the running clock.
  float Cycle() const {
    const std::string& n = m_Args.name;
    if (n == "digits")
      return 1.5f;
    if (n == "popup")
      return 2.5f;
    if (n == "burst")
      return 1.2f;
    if (n == "whirl")
      return 3.5f;
    if (n == "sheet")
      return 1.0f;
    if (CMiniGameWidgets::Knows(n))
      return CMiniGameWidgets::Cycle(n);
    return 4;
  }

  void Drop() {
    m_pFinal.reset();
    m_pHiScore.reset();
    m_pIndicator.reset();
    m_pNumber.reset();
    m_pPopup.reset();
    m_pBurst.reset();
    m_pWhirl.reset();
    m_pSheet.reset();
    m_MiniGame.Drop();
  }

  // Replaces whatever was shown with a fresh widget at simulated time zero. It serves both the
  // constructor and each repeat.
  void Restart() {
    Drop();
    // The same seed on every run makes the random numbers repeat, so a given name and time can
    // give the same picture again.
    Plat_SRand(1);
    // The clock moves on a frame and never goes back, even though m_iSimulatedMs returns to zero.
    // The first run therefore starts at 16, and a run that ended at 1516 is followed by one from
    // 1532.
    m_uVirtualMs += kViewerWidgetsFrameMs;
    m_uRunStartMs = m_uVirtualMs;
    m_iSimulatedMs = 0;
    const std::string& n = m_Args.name;
    if (n == "final") {
      m_pFinal = std::make_unique<CFinalScreen>("forscore");
      m_pFinal->SetActive(true);
    } else if (n == "hiscore") {
      m_pHiScore = std::make_unique<CHiScoreScreen>();
      CHiScoreTable table;
      const char* names[5] = {"ZOE", "KAI", "LUN", "B0B", "AAA"};
      const int scores[5] = {9800, 7250, 4100, 1200, 0};
      for (int i = 0; i < 5; ++i) {
        table.SetName(i, names[i]);
        table.SetScore(i, scores[i]);
      }
      m_pHiScore->SetTable(table);
      m_pHiScore->BeginNameEntry(3);
    } else if (n == "digits") {
      m_pIndicator = std::make_unique<CScoreIndicator>("score_icon", "gui-num", LayoutRect(40, 40, 120, 90));
      // The indicator stands at 7 before it is given 42, so there is a change to show.
      m_pIndicator->SetValueNow(7);
      m_pIndicator->SetValue(42);
      m_pNumber = std::make_unique<CNumberDisplay>("number_back", "gui-num", LayoutRect(360, 60, 240, 60),
                                                   LayoutRect(370, 66, 220, 48), 5);
      // The number display has no update in Advance; its value is set once here and then only
      // drawn.
      m_pNumber->m_iValue = 1205;
    } else if (n == "popup") {
      m_pPopup = std::make_unique<CLabelPopup>();
      m_pPopup->SetCount(3);
      const char* labels[3] = {"label_ready", "label_go", "label_round"};
      for (int i = 0; i < 3; ++i)
        m_pPopup->SetSprite(i, FindEffectTextureOrNull(labels[i]));
      m_pPopup->SetStartSize(0, 0);
      m_pPopup->SetPopSize(300, 75);
      m_pPopup->SetSettleSize(240, 60);
      m_pPopup->SetEndSize(480, 120);
      m_pPopup->Show(2);
    } else if (n == "burst") {
      m_pBurst = std::make_unique<CSkillPointBurst>();
      m_pBurst->LoadTextures();
      m_pBurst->SetRect(LayoutRect(290, 210, 60, 60));
      m_pBurst->Start();
    } else if (n == "whirl") {
      // The whirl is given the address of this matrix, so the copy is kept in a member and not in
      // a local that would end with this call.
      m_mViewProjection = m_Camera.GetViewProjection();
      m_pWhirl = std::make_unique<CWhirlParticles>(50);
      m_pWhirl->SetHeightSpread(30);
      m_pWhirl->SetRadius(25, 45);
      m_pWhirl->SetRadiusSpread(2);
      m_pWhirl->SetAngularSpeed(0.04f);
      m_pWhirl->SetAngularSpeedSpread(0.02f);
      m_pWhirl->SetSpriteSize(20, 10);
      m_pWhirl->SetCentre(QVec3(0, 0, 0));
      m_pWhirl->SetSpriteScale(0.8f);
      m_pWhirl->SetAlphaEnvelope(false, 0.25f, 0.625f);
      m_pWhirl->SetRadiusEnvelope(false, 0.5f);
      m_pWhirl->SetTransform(&m_mViewProjection);
      m_pWhirl->SetDuration(3);
      m_pWhirl->Start();
    } else if (n == "sheet") {
      m_pSheet = std::make_unique<CSpriteSheetQuad>();
      m_pSheet->Init(FindEffectTextureOrNull("flash_sheet"), &m_Camera, 4, 4, -1);
      m_pSheet->SetSize(80, 80);
      m_pSheet->SetPlane(2);
      m_pSheet->Play(true);
    } else if (CMiniGameWidgets::Knows(n)) {
      m_MiniGame.Restart(n, m_Camera.GetViewProjection());
    }
  }

  // Frames of kViewerWidgetsFrameMs up to `targetMs` after the start.
  void Advance(int targetMs) {
    // Nothing happens if the target is already reached. Otherwise the last step is shortened to
    // land on it: from 0 to 40 the steps are 16, 16 and 8.
    while (m_iSimulatedMs < targetMs) {
      const int step = std::min(kViewerWidgetsFrameMs, targetMs - m_iSimulatedMs);
      m_iSimulatedMs += step;
      // The clock and g_fDeltaTime move before the updates, because the whirl's Update takes no
      // step and relies on the engine's clock.
      m_uVirtualMs = m_uRunStartMs + static_cast<uint32_t>(m_iSimulatedMs);
      const float dt = static_cast<float>(step) / 1000;
      g_fDeltaTime = dt;
      if (m_pFinal)
        m_pFinal->Update(dt);
      if (m_pHiScore)
        m_pHiScore->Update(dt);
      if (m_pIndicator)
        m_pIndicator->Update(dt);
      if (m_pPopup)
        m_pPopup->Update(dt);
      if (m_pBurst)
        m_pBurst->Update(dt);
      if (m_pWhirl)
        m_pWhirl->Update();
      if (m_pSheet)
        m_pSheet->Update(dt);
      // Besides the step, the mini-game widgets get the seconds since the start of this run.
      m_MiniGame.Update(dt, static_cast<float>(m_iSimulatedMs) / 1000);
    }
  }

  void Present() {
    // Depth is cleared to 0 because in the game's reversed depth 0 is the far end.
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, kViewerWidgetsBackground, 0.0f, 0);
    ResetRenderStates();
    // The widgets placed in space come first, so that the flat ones can cover them.
    if (m_pWhirl)
      m_pWhirl->Render();
    if (m_pSheet)
      m_pSheet->Render(false);
    m_MiniGame.Render3D();
    ResetRenderStates();
    // Without the depth test the flat widgets lie over one another in the order of these calls.
    SetZBufferState(false, false);
    if (m_pFinal)
      m_pFinal->Render();
    if (m_pHiScore)
      m_pHiScore->Render();
    if (m_pIndicator)
      m_pIndicator->Render();
    if (m_pNumber)
      m_pNumber->Render();
    if (m_pPopup)
      m_pPopup->Render();
    if (m_pBurst)
      m_pBurst->Render();
    m_MiniGame.Render2D();
    ResetRenderStates();
  }

  SViewerWidgetsArgs m_Args;
  std::unique_ptr<CResManager> m_pResources;
  // The camera and the matrix are declared before the widgets that get their addresses, so they
  // are destroyed after them.
  CQWCamera m_Camera;
  QMatrix m_mViewProjection;
  std::unique_ptr<CFinalScreen> m_pFinal;
  std::unique_ptr<CHiScoreScreen> m_pHiScore;
  std::unique_ptr<CScoreIndicator> m_pIndicator;
  std::unique_ptr<CNumberDisplay> m_pNumber;
  std::unique_ptr<CLabelPopup> m_pPopup;
  std::unique_ptr<CSkillPointBurst> m_pBurst;
  std::unique_ptr<CWhirlParticles> m_pWhirl;
  std::unique_ptr<CSpriteSheetQuad> m_pSheet;
  CMiniGameWidgets m_MiniGame;
  uint32_t m_uClockBase = 0;
  uint32_t m_uVirtualMs = 0;
  uint32_t m_uRunStartMs = 0;
  int m_iSimulatedMs = 0;
};

}  // namespace

// The parser does not read this text. A new widget has to be added here as well as to the names it
// is checked against, or the error message will not list it.
const char* ViewerWidgetNames() {
  return "final hiscore digits popup burst whirl sheet clock shadow flytext glowbar energy letterbox";
}

bool ParseViewerWidgetsArgument(const std::string& argument, SViewerWidgetsArgs* args) {
  std::vector<std::string> parts = SplitViewerArgument(argument);
  // A comma at the end, as in "digits,", is refused here, whatever the splitter makes of it.
  if (parts.empty() || parts.size() > 2 || argument.back() == ',')
    return false;
  // The values are gathered in a local and copied out only at the end, so a refused argument
  // leaves the caller's struct as it was.
  SViewerWidgetsArgs a;
  a.name = parts[0];
  if (std::find_if(std::begin(kViewerWidgetsNames), std::end(kViewerWidgetsNames), [&](const char* n) { return a.name == n; }) ==
          std::end(kViewerWidgetsNames) &&
      !CMiniGameWidgets::Knows(a.name))
    return false;
  // The time is optional and keeps its default when left out. The upper limit of 3600 s is
  // 3,600,000 ms, which fits easily in the int that Draw uses.
  if (parts.size() == 2 && (!ParseViewerFloat(parts[1], &a.seconds) || a.seconds < 0 || a.seconds > 3600))
    return false;
  *args = a;
  return true;
}

std::unique_ptr<CViewerScene> OpenViewerWidgets(const std::string& argument) {
  SViewerWidgetsArgs args;
  if (!ParseViewerWidgetsArgument(argument, &args)) {
    std::fprintf(stderr, "widgets: expected NAME[,SECONDS] with NAME one of: %s; got \"%s\"\n", ViewerWidgetNames(),
                 argument.c_str());
    return nullptr;
  }
  // A missing list would be fatal to the resource manager: say so instead.
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(kWidgetsList) : nullptr;
  if (!file) {
    std::fprintf(stderr, "widgets: the game folder has no %s\n", kWidgetsList);
    return nullptr;
  }
  g_pFileOpener->Close(file);
  auto resources = std::make_unique<CResManager>();
  // The pointer is set before the list is loaded and the scene is built, since the constructor
  // already creates the widget. The scene's destructor clears it.
  g_pResManager = resources.get();
  resources->LoadList(kWidgetsList);
  return std::make_unique<CWidgetsScene>(args, std::move(resources));
}
