// CGameLogic: the one object that drives the game once start-up is over. Its
// constructor makes the game-wide managers, Start registers the game modes, loads
// the save data and enters the first mode named by "minigame.xml", and Frame is the
// body of the main loop. Modes never switch directly: SwitchMode and ExitMode set a
// pending mode and start the switch fade-out; once the fade has covered the screen
// the switch happens at the end of a frame and the fade runs back in. Requests made
// while a switch or fade is under way are refused (false), so a mode may ask every
// frame until one is accepted. Main thread only.
#pragma once
#include <string>

class CMiniGameManager;

class CGameLogic {
 public:
  enum EModeClass { CLASS_MAIN_MENU = 0, CLASS_PRIMARY = 1, CLASS_MINI_GAME = 2 };

  // Clears the sound, texture and model manager globals, makes the resource manager
  // (g_pResManager) and the mini-game manager.
  CGameLogic();
  // Deletes the mini-game manager (every mode with it), then the resource, model,
  // shader, texture and sound managers, clearing their globals.
  ~CGameLogic();
  CGameLogic(const CGameLogic&) = delete;
  CGameLogic& operator=(const CGameLogic&) = delete;

  // Registers the modes, loads the save data and enters the mode named by the
  // "GameDir" element of "minigame.xml" (none without that element). A file that
  // cannot be read is fatal "Could not read file minigame.xml".
  void Start();
  // One main-loop frame: input, sound, the current mode's update, drawing and commit
  // inside the frame, then the switch fade's music, the pending switch and a
  // requested tutorial (these also when no frame could be begun).
  void Frame();

  // Frames that update and commit the mode but draw nothing (long scripted runs
  // and benchmarks that time the game's logic alone).
  void SetDrawingSkipped(bool skipped) { m_bSkipDrawing = skipped; }
  bool IsDrawingSkipped() const { return m_bSkipDrawing; }

  bool SwitchMode(const char* from, const char* to);
  // Leaves the named mode: a mini-game returns to the mode that started it (a lost or
  // abandoned world battle with reason 1 to "MainMenu"), the world and Luna's home to
  // "MainMenu". Leaving the main menu, or a mode that nothing started, is fatal
  // "Nowhere to exit".
  bool ExitMode(const char* name, int reason);

  const char* GetReturnMode() const { return m_strReturn.c_str(); }
  const char* GetPendingMode() const { return m_strPending.c_str(); }
  // At the end of the current frame that name's slide show runs.
  void RequestTutorial(const char* name);
  bool IsTutorialRequested() const { return m_bTutorialRequest; }
  // The debug variable "Show video" on the tutorial request flag.
  void RegisterDebugVars();
  CMiniGameManager* GetMiniGameManager() const { return m_pManager; }

  static int GetModeClass(const char* name);

 private:
  void StartFadeOut();
  void StartFadeIn();
  void UpdateSwitchFade();
  void DoPendingSwitch();
  void PrepareModeEntry(const char* from, const char* to);

  std::string m_strPending;
  std::string m_strReturn;
  bool m_bTutorialRequest = false;
  std::string m_strTutorialRequest;
  CMiniGameManager* m_pManager = nullptr;
  bool m_bSkipDrawing = false;
};

extern CGameLogic* g_pGameLogic;

// Results of the mini-games and battles, kept as script variables of the game's
// name so that the dialog scripts read them back.
class CGameResults {
 public:
  static CGameResults* GetInstance();
  int GetResult(const char* game) const;
  // Also counts won world battles ("Doom.BattleCount"; from the third on
  // "Doom.Won3Battles" 1 and "Doom.ReturnToOli" 0) and refreshes the quest log.
  void SetResult(const char* game, int value);
};

// Position of a villager's name in the table "Matt", "Atli", "Artus", "Joe", "Bobo",
// "Ailo", "Isyla", "Oli", "Ket", "Hoka", "Erla", "Nil" (any letter case); -1 for others.
int GetNPCIndex(const char* name);
// "Angry" 0, "Happy" 1, "Normal" 2, "Special" 3 (any letter case); any other name 2.
int GetChatMood(const char* name);
