// CMiniGameManager: every game mode by name, the current one, and the mode change.
// A change deactivates and unloads the old mode, rebuilds the shared texture, model
// and sound managers (not while the world reloads itself), shows a mode's tutorial
// slide show the first time, loads the new mode and activates it. Once a frame the
// manager updates, draws and commits the current mode and steps its full-screen
// switch fade by a fixed 0.04. While the manager lives the decoration builders are
// installed, so every level any mode loads builds its decorations. The game logic
// owns the one manager and is its only caller for mode changes. Main thread only.
#pragma once
#include <memory>
#include <string>

#include "game/CFader.h"
#include "game/CNameTable.h"

class CDecorationBuilders;
class CMiniGame;
class CMyFont;

// 1 while a switch from the world to the world (no tutorial requested) runs: the
// world keeps its common resources and the manager its shared managers.
extern int g_bWorldReload;

// The slide-show folder under "SlideShow\" of a mode or in-world game ("River",
// "Meditation"), with the language suffix for "Boat" and "Kitten" in Russian; empty
// for names without a tutorial.
std::string GetTutorialSlideShowFolder(const char* name);
// True for the names that have a tutorial slide show (any letter case).
bool IsModeWithTutorial(const char* name);
// Shows the tutorial slide show of the name, until it ends; nothing for other names.
// The show is "SlideShow\<folder>\" with the titles of "SlideShow\titles<suffix>.xml"
// under the folder's name.
void PlayTutorialSlideShow(const char* name);
// Tests replace the show by a recorder of its arguments (null: the show itself).
using SlideShowPlayer = void (*)(const char* folder, const char* titlesFile, const char* titleKey);
void SetSlideShowPlayer(SlideShowPlayer player);

class CMiniGameManager {
 public:
  CMiniGameManager();
  // Deactivates the current mode, unloads (when loaded) and deletes every mode in
  // registration order, then the manager font.
  ~CMiniGameManager();
  CMiniGameManager(const CMiniGameManager&) = delete;
  CMiniGameManager& operator=(const CMiniGameManager&) = delete;

  // Constructs and registers the fourteen game modes, once at start.
  void RegisterModes();
  // Registers a mode under a name; the manager owns and deletes it.
  void RegisterMode(const char* name, CMiniGame* mode);

  CMiniGame* GetMode(const char* name);
  bool IsRegistered(const char* name);
  bool IsModeLoaded(const char* name);
  bool IsCurrentMode(const char* name);
  CMiniGame* GetCurrentMode() const { return m_pCurrent; }
  const char* GetCurrentModeName() const { return m_strCurrent.c_str(); }

  // False for an unregistered or already loaded mode; otherwise loads the general
  // resource lists (unless the world reloads), restarts the game timer and returns
  // the mode's Load result.
  bool LoadMode(const char* name);
  void UnloadMode(const char* name);
  // Deactivates the current mode and activates a loaded one (its last leave
  // forgotten), applying the sound settings, opening its chapter and marking its
  // tutorial seen; the save file is written when either changed. False (no mode
  // current then) when it refuses.
  bool ActivateMode(const char* name);
  void DeactivateCurrent();
  // The mode change. A mode that cannot be loaded or activated, or a name no mode
  // registers, is fatal "Could not load or activate minigame %s".
  bool LoadOrActivate(const char* name, bool unloadPrevious);
  void SwitchFileOpener(const char* name);
  void UpdateWorldReload(const char* name);
  // The next LoadOrActivate shows that name's slide show.
  void RequestTutorial(const char* name);
  bool IsTutorialRequested() const { return m_bTutorialRequest; }
  const char* GetRequestedTutorial() const { return m_strTutorialRequest.c_str(); }

  // Per frame, inside the frame: the current mode's update (not while the fade
  // covers the screen, which freezes the game time instead; for a mode whose leave
  // the game logic refused, the leave asked again instead) and the fade step;
  // its drawing with the fade overlay; its object commit.
  void Update();
  void Render();
  void Commit();

  CScreenFader& GetFader() { return m_Fader; }
  CMyFont* GetFont() const { return m_pFont; }
  bool GetNewGameFlag() const { return m_bNewGame; }
  void SetNewGameFlag(bool on) { m_bNewGame = on; }
  float GetPlaySeconds() const { return m_fPlaySeconds; }
  const CNameTable<CMiniGame>& GetRegistry() const { return m_Registry; }

 private:
  int m_iWorldOpener = 0;
  CMiniGame* m_pCurrent = nullptr;
  std::string m_strCurrent;
  CMyFont* m_pFont = nullptr;
  float m_fPlaySeconds = 0.0f;
  bool m_bTutorialRequest = false;
  std::string m_strTutorialRequest;
  CNameTable<CMiniGame> m_Registry{20};
  CScreenFader m_Fader;
  bool m_bNewGame = false;
  std::unique_ptr<CDecorationBuilders> m_pDecorationBuilders;
};
