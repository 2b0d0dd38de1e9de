// CCombatCamera: the battle's camera controller. It drives the combat camera
// through scripted moves: the three-move intro (a spiral in from far away, a
// spiral round the monster, the approach to the arena centre), then the battle's
// moves between five preset views. A sway wobble keeps the picture alive and a
// shake wobble jolts it while a strike charges and hits. At the end of each move
// it calls the battle back through CCombatCameraListener.
//
// Views: 0 is wherever the camera is now; 1 overview from Komi's side, 2 close on
// Komi, 3 overview from the monster's side, 4 close on the monster, 5 the centre
// overview. The targets of views 2 and 4 are the fighters', given by the battle.
// World inches, seconds. Main thread only.
#pragma once
#include <memory>

#include "platform/d3d/PlatMath.h"
#include "scene/camerascript.h"

class CQWCamera;

// What the camera controller needs of the battle (the combat mode implements it):
// the monster's position for the spiral round it, and the calls at the end of each
// scripted move.
class CCombatCameraListener {
 public:
  virtual ~CCombatCameraListener() = default;
  virtual QVec3 GetMonsterPosition() = 0;
  // The first intro spiral ended; the spiral round the monster has started.
  virtual void OnIntroSpiralDone() = 0;
  // The spiral round the monster ended; the approach has started.
  virtual void OnMonsterSpiralDone() = 0;
  // The approach ended: the intro is over and the battle state begins.
  virtual void ShowStartHint() = 0;
  // A move of the battle (MoveTo) ended.
  virtual void OnCameraMoveDone() = 0;
};

class CCombatCamera {
 public:
  enum { STATE_INTRO_SPIRAL = 0, STATE_MONSTER_SPIRAL = 1, STATE_APPROACH = 2, STATE_BATTLE = 3 };
  static constexpr int VIEW_COUNT = 6;  // view 0 (the camera's own) and the five presets
  // The length of the battle's moves; the battle also waits this long before a strike launches.
  static constexpr float MOVE_TIME = 1.0f;
  static constexpr float SWAY_AMPLITUDE = 2.0f;
  static constexpr float SHAKE_AMPLITUDE = 10.0f;

  // Not initialised, no wobbles, state 0, the preset views set.
  CCombatCamera();
  // Release.
  ~CCombatCamera();
  CCombatCamera(const CCombatCamera&) = delete;
  CCombatCamera& operator=(const CCombatCamera&) = delete;

  // Neither is owned; both must outlive the controller's use.
  void Init(CQWCamera* camera, CCombatCameraListener* combat);
  // The sway wobble (amplitude 2) and the shake wobble (amplitude 10). Update
  // does nothing until they exist.
  void MakeWobbles();
  // Both wobble offsets cleared, no shake (strength 1), not prepared, not moving.
  void Reset();
  // Deletes the wobbles and stops and empties the script.
  void Release();

  int GetState() const { return m_iState; }
  // The centre point: view 5's eye.
  const QVec3& GetCentre() const { return m_aEye[5]; }
  // Index 0..3 sets the target of view 1, 3, 2 or 4; another index does nothing.
  void SetPresetTarget(int index, const QVec3& point);
  // The x and y of the approach's start.
  void SetCentreXY(const QVec3& point);
  const QVec3& GetViewEye(int view) const { return m_aEye[view]; }
  const QVec3& GetViewTarget(int view) const { return m_aTarget[view]; }

  // The intro's three moves; each sets its state. Update chains them.
  void StartIntro();
  void StartMonsterSpiral(const QVec3& monster);
  void StartApproach();
  // A move with a sine speed from view `from` to view `to`; a view outside 0..5
  // counts as view 0. Replaces a move under way.
  void MoveTo(float seconds, int from, int to);
  // Circles about the point, starting at view `from`, at the centre point's radius
  // and height, looking at the point; it goes round until the next move.
  void CircleAround(float seconds, int from, const QVec3& point);

  // On: keeps the camera position and shakes from the next Update. Off: the camera
  // goes back to the position kept when the shake went on.
  void SetShake(bool on, float amplitude);
  // The shake wobble's amplitude becomes amplitude x strength x 10.
  void SetShakeStrength(float strength);
  bool IsShaking() const { return m_bShaking; }
  bool IsMoving() const { return m_bMoving; }
  // From StartIntro until the approach ends.
  bool IsInIntro() const { return m_bInIntro; }

  // Advances the script by dt and applies it, then the wobble (the shake one by a
  // whole second per frame while shaking, else the sway by dt); when the script
  // has ended, the next intro move starts or the battle is told the move is done.
  // Nothing before Init and MakeWobbles.
  void Update(float dt);

  const CSineWobble* GetSwayWobble() const { return m_pSway.get(); }
  const CSineWobble* GetShakeWobble() const { return m_pShake.get(); }
  float GetShakeStrength() const { return m_fShakeStrength; }

  // Set by the turn engine while a strike is prepared; cleared by Reset.
  bool m_bStrikePrepared = false;

 private:
  // Stops and empties the script, adds the entry and starts it.
  void Play(CCameraScriptEntry* entry);
  // The eye and target of a view; view 0 (or one out of range) is the camera's own.
  void GetView(int view, QVec3* eye, QVec3* target);
  // Moves the camera from the wobble's last offset to its new one.
  void ApplyWobble(const CSineWobble& wobble, QVec3* lastOffset);

  CQWCamera* m_pCamera = nullptr;
  CCombatCameraListener* m_pCombat = nullptr;
  bool m_bInitialised = false;
  bool m_bWobblesMade = false;
  CCameraScript m_Script;
  bool m_bMoving = false;
  int m_iState = STATE_INTRO_SPIRAL;
  QVec3 m_aEye[VIEW_COUNT];
  QVec3 m_aTarget[VIEW_COUNT];
  QVec3 m_vApproachStart{0, 0, 68};
  std::unique_ptr<CSineWobble> m_pSway;
  std::unique_ptr<CSineWobble> m_pShake;
  QVec3 m_vSwayOffset{0, 0, 0};
  QVec3 m_vShakeOffset{0, 0, 0};
  bool m_bShaking = false;
  float m_fShakeAmplitude = 0;
  float m_fShakeStrength = 1;
  QVec3 m_vShakeHome{0, 0, 0};
  bool m_bInIntro = false;
};
