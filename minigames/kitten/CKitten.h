// "Kitten": save the kitten. A kitten sits on a cat tower; a toy train pulling a van
// runs round a figure-eight whose two loops meet in a turning rail centre guarded
// by two signals. Luna signals with her hand, Bobo drops a pillow, and when the van
// holds thirteen the kitten jumps down onto them, rides along and leaps up to Bobo:
// the game is won. At the eighth pillow the rail centre breaks (it must then be
// turned by hand), at the tenth the train starts running out of energy (it must then
// be recharged); a train that enters the centre at a red signal is damaged and is
// repaired in the tunnel puzzle. A pie clock limits the game.
//
// Played from the world the win shows the stamp and records result 1; from the main
// menu it pays (int)(seconds left x 10) into hi-score table 2. Main thread only.
#pragma once
#include <memory>

#include "game/CFader.h"
#include "game/CMiniGame.h"
#include "minigames/common/CScorePlayEnd.h"
#include "minigames/kitten/CRailRepairGUI.h"
#include "minigames/kitten/CSemaphores.h"
#include "scene/freeflightcamera.h"
#include "scene/frustum.h"
#include "scene/lightpair.h"

class CChatPlayer;
class CCloudRing;
class CCompositeKittenLuna;
class CFinalScreen;
class CKittenBobo;
class CKittenCat;
class CKittenGUI;
class CKittenLevel;
class CKittenPillows;
class CKittenSounds;
class CKittenTrain;
class CLetterbox;
class CMiniGamePause;
class CRewardPanel;
class CScreenCapture;
class CSkyGradient;
class CSoundRes;
class CSpaceFx;
class CSpaceParticleFactory;
class CTexture;

class CKitten : public CMiniGame {
 public:
  static constexpr const char* NAME = "Kitten";
  static constexpr int HISCORE_TABLE = 2;
  enum EState {
    STATE_RESTART_WAIT, STATE_GREETING, STATE_GREETING_PAUSE, STATE_ABOUT_TO_START, STATE_PLAY, STATE_EXPLAIN1,
    STATE_REPAIR, STATE_EXPLAIN2, STATE_KITTEN_JUMPS, STATE_LOST, STATE_WON, STATE_HISCORE
  };

  CKitten();
  ~CKitten() override;

  bool Load() override;
  void Unload() override;
  bool Activate() override;
  void Deactivate() override {}
  void Update() override;
  void Render() override;
  // The kitten game takes no action button: fatal.
  void InitActionButton() override;

  int GetState() const { return m_iState; }
  bool IsPressToStart() const { return m_pfnState == &CKitten::StatePressToStart; }
  bool IsRestartFading() const { return m_pfnState == &CKitten::StateRestartFade; }
  bool IsFromMainMenu() const { return m_bFromMainMenu; }
  bool IsSelectHeld() const { return m_bSelectHeld; }
  bool IsExplainWaiting() const { return m_bExplainWait; }
  bool IsExplainTalking() const { return m_bExplainTalk; }
  CKittenBobo* GetBobo() const { return m_pBobo.get(); }
  CKittenCat* GetCat() const { return m_pCat.get(); }
  CKittenLevel* GetLevel() const { return m_pLevel.get(); }
  CKittenTrain* GetTrain() const { return m_pTrain.get(); }
  CKittenPillows* GetPillows() const { return m_pPillows.get(); }
  CCompositeKittenLuna* GetLuna() const { return m_pLuna.get(); }
  CKittenGUI* GetGUI() const { return m_pGUI.get(); }
  CLetterbox* GetLetterbox() const { return m_pLetterbox.get(); }
  CMiniGamePause* GetPause() const { return m_pPause.get(); }
  CRewardPanel* GetRewardPanel() const { return m_pRewardPanel.get(); }
  CFinalScreen* GetLostScreen() const { return m_pLostScreen.get(); }
  CScorePlayEnd& GetScoreEnd() { return m_End; }
  CChatPlayer* GetChat() const { return m_pChat.get(); }
  CRailRepairGUI& GetRepair() { return m_RepairGUI; }
  CSemaphores& GetSemaphores() { return m_Semaphores; }
  const CScreenFader& GetFader() const { return m_Fader; }
  CFreeFlightCamera& GetCamera() { return m_Camera; }

 private:
  // The three per-frame state functions.
  void StatePressToStart();
  void StatePlay();
  void StateRestartFade();

  void Restart();
  void RunStateHandler(float dt);
  void PlayRules();
  void Explain1(float dt);
  void Explain2(float dt);
  void Repair(float dt);
  void CheckTrainCrash();
  // The hint line during play: the start note, when to raise and when to lower
  // Luna's hand, the broken rail centre, the crash and its repair tunnel, turning
  // the centre, winding up a tired train; nothing while Bobo talks.
  void UpdatePlayHints(float dt);
  // The hint asking to turn the rail centre for the train's loop, or null.
  const char* TurnCue() const;
  void ShowNote(const char* phrase);
  void UpdatePause();
  void UpdateCamera();
  void UpdateGUIState();
  void EnterScore();
  void RenderSky(const QVec3& eye, const QVec3& target);
  // Result r into the game results, then back to the mode that started the game.
  void Leave(int result);
  void StartRetryFade();
  bool PlayerConfirms() const;
  bool IsChatPlaying() const;
  void PlaySound(CSoundRes* sound);
  [[noreturn]] void TooManyChoices(int line);

  float m_fStartTimer = 1.5f;
  int m_iState = STATE_ABOUT_TO_START;
  CFreeFlightCamera m_Camera;
  QMatrix m_mViewProjection;
  CLightPair m_LightPair;
  std::unique_ptr<CKittenSounds> m_pSounds;
  std::unique_ptr<CKittenLevel> m_pLevel;
  std::unique_ptr<CKittenTrain> m_pTrain;
  std::unique_ptr<CKittenPillows> m_pPillows;
  std::unique_ptr<CCompositeKittenLuna> m_pLuna;
  std::unique_ptr<CKittenBobo> m_pBobo;
  std::unique_ptr<CKittenCat> m_pCat;
  bool m_bSelectHeld = false;
  std::unique_ptr<CMiniGamePause> m_pPause;
  std::unique_ptr<CKittenGUI> m_pGUI;
  CTexture* m_pSkyTexture = nullptr;
  std::unique_ptr<CCloudRing> m_pClouds;
  std::unique_ptr<CSkyGradient> m_pSkyGradient;
  std::unique_ptr<CLetterbox> m_pLetterbox;
  CScreenFader m_Fader;
  CFrustum m_Frustum;
  bool m_bExplain1Done = false;
  bool m_bExplain2Done = false;
  bool m_bExplainWait = false;
  float m_fExplainWaitTime = 4.5f;
  float m_fExplainTimer = 0;
  bool m_bExplainTalk = false;
  float m_fSmokeOffTime = 1.0f;
  float m_fTalkDelay = 2.0f;
  float m_fTalkTimer = 0;
  bool m_bRepairWait = false;
  const char* m_pszPlayHint = nullptr;  // the lasting play hint shown, if any
  float m_fNoteTime = 0;                // seconds left of a note that play hints wait for
  bool m_bDropCueArmed = false;         // the raised hand saw the van more than the cue's lead away
  float m_fRepairDelay = 2.0f;
  float m_fRepairTimer = 0;
  CRailRepairGUI m_RepairGUI;
  CSemaphores m_Semaphores;
  std::unique_ptr<CRewardPanel> m_pRewardPanel;
  // The hi-score screen and the final screen "forscore".
  CScorePlayEnd m_End;
  std::unique_ptr<CFinalScreen> m_pLostScreen;
  bool m_bFromMainMenu = false;
  std::unique_ptr<CChatPlayer> m_pChat;
  std::unique_ptr<CScreenCapture> m_pScreenCapture;
  std::unique_ptr<CSpaceParticleFactory> m_pMagicFactory;
  std::unique_ptr<CSpaceFx> m_pMagicFx;
  CSoundRes* m_pSndRailDamage = nullptr;
  CSoundRes* m_pSndKittenSaved = nullptr;
  CSoundRes* m_pSndKittenLost = nullptr;
  CSoundRes* m_pSndTrainDamaged = nullptr;
  void (CKitten::*m_pfnState)() = &CKitten::StatePlay;
};
