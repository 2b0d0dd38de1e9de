// Luna at the invention machine: she walks up and sits down when the game starts,
// breathes and now and then fidgets while the player builds, stands up and claps
// when a level is solved. Her seven outfit models (in the dressing record's styles)
// and the machine's joystick "Joystick" play the clips side by side; the model files
// place them at the machine, so they stay at the origin. Main thread only.
#pragma once
#include "minigames/common/CClipTable.h"
#include "platform/d3d/PlatMath.h"

class CAnimatedObj;
class CAnimator;
class CLightPair;
class CQWCamera;
class CSoundRes;

class CInventLuna {
 public:
  enum EState { IL_StateIdle, IL_StateGoing, IL_StateWorking, IL_StateFinishing };
  static constexpr int CLIP_COUNT = 11;
  static constexpr int JOYSTICK_CLIP_COUNT = 5;
  static constexpr int PARTS = 7;
  enum EClip { CLIP_BREATH = 0, CLIP_GO_AND_SIT = 1, CLIP_WAIT = 2, CLIP_MOVE = 5, CLIP_STAND = 9, CLIP_CLAP = 10 };
  static const char* const CLIP_NAMES[CLIP_COUNT];
  static const char* const JOYSTICK_CLIP_NAMES[JOYSTICK_CLIP_COUNT];
  static constexpr const char* RES_LIST = "Invent\\Config\\res_luna.xml";

  CInventLuna();
  ~CInventLuna();
  CInventLuna(const CInventLuna&) = delete;
  CInventLuna& operator=(const CInventLuna&) = delete;

  // The list, the models, the clips and the sounds; an unreadable
  // "DressingLuna\Config\cloth_models.xml" is fatal. True when all are there.
  bool Load();
  void Unload();
  // Puts the models in the scene and starts the current clips from their start.
  void Place(CQWCamera* camera, CLightPair* lights);
  void Update(float delta);
  void Render();
  // Walk up and sit down.
  void StartGoing();
  // From idle a random joystick move; while one plays the next is queued.
  void StartWorking();
  // Stand up and clap (the clapping loops until she sits again).
  void Win();
  // Back to idle after a celebration.
  void EndFinishing();
  void ClearQueuedMove();

  int GetState() const { return m_iState; }
  int GetClip() const { return m_iClip; }
  int GetJoystickClip() const { return m_iJoystickClip; }
  float GetWait() const { return m_fWait; }
  bool IsLoaded() const { return m_bLoaded; }
  const CClipTable& GetClips() const { return m_Clips; }
  // The joystick clip that goes with a clip of hers.
  static int JoystickClipOf(int clip) { return clip >= 5 && clip <= 8 ? clip - 4 : 0; }

 private:
  void Reset();
  // Cross-fade over 0.2 s.
  void PlayClip(int index);
  // A hard cut.
  void SwitchClip(int index);
  bool HasClipEnded() const;
  void NewWait();

  bool m_bLoaded = false;
  bool m_bListLoaded = false;
  int m_iState = IL_StateIdle;
  int m_iClip = CLIP_GO_AND_SIT;
  int m_iJoystickClip = 0;
  int m_iQueuedClip = 0;
  QVec3 m_vPosition{0, 0, 0};
  QMatrix m_mRotation;
  CAnimator* m_apClips[CLIP_COUNT] = {};
  CAnimator* m_apJoystickClips[JOYSTICK_CLIP_COUNT] = {};
  float m_fMinWait = 5.0f;
  float m_fMaxWait = 10.0f;
  float m_fWait = 5.0f;
  float m_fWaitTimer = 0;
  CAnimatedObj* m_apParts[PARTS] = {};
  CAnimatedObj* m_pJoystick = nullptr;
  CSoundRes* m_pClapSound = nullptr;
  CSoundRes* m_pWinSound = nullptr;
  // Her parts play the clips by her index; the joystick by its own.
  CClipTable m_Clips;
  CClipTable m_JoystickClips;
};
