// The "pause" mode: the pause opened over a frame of coloured stripes, the choice
// given highlighted, the bind list scrolled with the time.
#include "tools/viewer/ViewerPause.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "dialog/CChatFile.h"
#include "game/CKeySet.h"
#include "game/CPauseScreen.h"
#include "game/CPhraseManager.h"
#include "resources/qwresource.h"

namespace {

// Shows the pause screen without a running game. The opener splits the argument, checks that the
// files can be opened, fills a resource manager and puts it in g_pResManager; the scene comes
// last, because its constructor loads the pause. Each Draw paints the stripes, scrolls the list if
// it is scrollable and renders the pause screen on top. The destructor clears the pause flag and
// the global manager.
const char* const kViewerPauseLists[] = {"MainMenu\\Config\\res_m.xml", "Pause\\Config\\res.xml"};

class CPauseScene : public CViewerScene {
 public:
  CPauseScene(const std::string& file, int selection, std::unique_ptr<CResManager> resources)
      : m_pResources(std::move(resources)), m_iSelection(selection) {
    m_Pause.Load(file.c_str(), "Exit_Box");
    m_Pause.SetActive(true);
  }
  // The pause is unloaded while m_pResources still lives. g_pResManager is cleared only if it
  // still points to this scene's manager, so one installed since then stays in place.
  ~CPauseScene() override {
    m_Pause.Unload();
    g_bGamePaused = 0;
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = QVec3(0, 0, 0);
    *radius = 1;
  }

  void Draw(const QMatrix&, uint32_t timeMs) override {
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF204060u, 0.0f, 0);
    ResetRenderStates();
    // The test frame: eight vertical stripes of bright colours.
    SetZBufferState(false, false);
    g_Sprite2D.BeginColored();
    for (int i = 0; i < 8; ++i) {
      // Bits 0, 1 and 2 of the stripe number switch red, green and blue between 20 and 128: stripe
      // 5 has red and blue high and green low. Each stripe is 64 units wide, so the eight reach
      // from 1792 to 2304.
      const int r = (i & 1) ? 128 : 20, g = (i & 2) ? 128 : 20, b = (i & 4) ? 128 : 20;
      g_Sprite2D.AddPoint(0, 0, 1792.0f + 64.0f * i, 1920.0f, 1.0f, r, g, b, 128);
      g_Sprite2D.AddPoint(0, 0, 1856.0f + 64.0f * i, 2176.0f, 1.0f, r, g, b, 128);
    }
    g_Sprite2D.Draw();
    CPauseScreen* screen = m_Pause.GetScreen();
    if (screen->IsScrollable()) {
      // At 5000 ms the quotient is 1.25 and t is 0.25, a quarter of the way from LIST_TOP to
      // LIST_BOTTOM.
      const float t = std::fmod(static_cast<float>(timeMs) / 4000.0f, 1.0f);
      screen->SetScroll(CPauseScreen::LIST_TOP + (CPauseScreen::LIST_BOTTOM - CPauseScreen::LIST_TOP) * t);
    }
    screen->GetChoiceList()->Select(m_iSelection);
    screen->Render(m_iSelection);
    ResetRenderStates();
  }

 private:
  std::unique_ptr<CResManager> m_pResources;
  CMiniGamePause m_Pause;
  int m_iSelection;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerPause(const std::string& argument) {
  std::string file = argument;
  int selection = 0;
  const size_t comma = argument.find(',');
  if (comma != std::string::npos) {
    file = argument.substr(0, comma);
    char* end = nullptr;
    selection = static_cast<int>(std::strtol(argument.c_str() + comma + 1, &end, 10));
    // strtol leaves end on the first character it cannot use, so "a.xml,2x" and "a.xml,2,3" fail
    // on *end. "a.xml," needs the size test, since there end already stands on the terminator.
    if (!end || *end || selection < 0 || comma + 1 >= argument.size()) {
      std::fprintf(stderr, "pause: expected \"FILE[,SELECTION]\", got \"%s\"\n", argument.c_str());
      return nullptr;
    }
  }
  // Missing files would be fatal to the resource manager or the pause: say so instead.
  for (const std::string& name : {file, std::string(kViewerPauseLists[0]), std::string(kViewerPauseLists[1])}) {
    CBufferedFile* opened = g_pFileOpener ? g_pFileOpener->Open(name.c_str()) : nullptr;
    if (!opened) {
      std::fprintf(stderr, "pause: the game folder has no %s\n", name.c_str());
      return nullptr;
    }
    g_pFileOpener->Close(opened);
  }
  CreateKeySets();
  if (CPhraseManager::GetInstance()->GetCount() == 0)
    CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml");
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  for (const char* list : kViewerPauseLists)
    resources->LoadList(list);
  return std::make_unique<CPauseScene>(file, selection, std::move(resources));
}
