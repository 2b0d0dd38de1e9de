// CScoredMiniGame: the life cycle the mini-game modes with a reward panel and a
// score-play end share around their own game. Load begins with the screen capture,
// the mode's loading screen and its resource lists "res_m.xml" then "res.xml", and
// ends with the hi-score and final screens and the loading screen closed; between
// them the mode loads its own pieces, the pause menu (LoadPauseMenu) and the reward
// panel with its sparkles (CreateRewardPanel) where it needs them. UnloadShared
// releases all of these and the two lists. Each frame's delta stops while the
// pause menu is open (AdvanceFrameTime), and the pause menu leaves the mode
// (UpdatePauseMenu). Load runs on the loading thread, the rest on the main thread.
#pragma once
#include <memory>
#include <string>

#include "game/CMiniGame.h"
#include "minigames/common/CScorePlayEnd.h"

class CMiniGamePause;
class CRewardPanel;
class CScreenCapture;
class CSpaceFx;
class CSpaceParticleFactory;

class CScoredMiniGame : public CMiniGame {
 public:
  ~CScoredMiniGame() override;

  CMiniGamePause* GetPause() const { return m_pPause.get(); }
  CRewardPanel* GetRewardPanel() const { return m_pRewardPanel.get(); }
  CScorePlayEnd& GetEnd() { return m_End; }
  // Entered from the main menu: a score play.
  bool IsFromMainMenu() const { return m_bFromMainMenu; }

 protected:
  // The mode's name (its loading screen, ExitMode), its two resource lists and pause
  // file, and its hi-score table with the source name and line of the fatal error
  // of a final-screen choice outside 0..2.
  CScoredMiniGame(const char* name, const char* resMList, const char* resList, const char* pauseFile,
                  int hiScoreTable, const char* fatalFile, int fatalLine);

  // The screen capture, the loading screen started, whether the mode was entered
  // from the main menu, then "res_m" and "res"; whether "res" loaded.
  bool BeginLoad();
  // A pause menu from the mode's pause file.
  std::unique_ptr<CMiniGamePause> LoadPauseMenu() const;
  // The reward panel and the sparkles over it.
  void CreateRewardPanel();
  // The hi-score and final screens; the loading screen ends.
  void EndLoad();
  // True between BeginLoad and UnloadShared, or while loaded.
  bool IsLoadBegun() const { return m_bLoaded || m_pScreenCapture; }
  // The final screens, sparkles, reward panel, pause menu and screen capture, then
  // "res" and "res_m".
  void UnloadShared();

  // The frame's delta (none while `pause` is open) into m_FrameTime; returns it.
  float AdvanceFrameTime(const CMiniGamePause* pause);
  // The pause menu's frame where the mode lets it open (`menuAllowed`): true when
  // the game's frame goes on, false when the menu is open or the player left the
  // mode from it (LeaveFromPause).
  bool UpdatePauseMenu(CMiniGamePause* pause, bool menuAllowed);
  // The mode ends: back where it was entered from.
  virtual void LeaveFromPause();

  const std::string m_strName;
  std::unique_ptr<CScreenCapture> m_pScreenCapture;
  std::unique_ptr<CMiniGamePause> m_pPause;
  std::unique_ptr<CRewardPanel> m_pRewardPanel;
  std::unique_ptr<CSpaceParticleFactory> m_pSparkleFactory;
  std::unique_ptr<CSpaceFx> m_pSparkles;
  // The hi-score screen, the final screen "forscore" and the mode's table.
  CScorePlayEnd m_End;
  bool m_bFromMainMenu = false;

 private:
  std::string m_strResMList;
  std::string m_strResList;
  std::string m_strPauseFile;
};
