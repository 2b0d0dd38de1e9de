// CLabCleanLuna: Luna on the lab floor with the pump on her back. She stands on a
// tile, turns in quarter turns, walks from tile to tile while a direction key is
// held and pumps at a neighbouring tile with "Clean" and a direction. She is two
// models playing the same clip, "luna" and "apparatus" (the apparatus pulsing in
// and out of view every 2 s), with a blob shadow under her spine. Steered by the
// [LabClean] key set. Main thread only.
#pragma once
#include <cstdint>

#include "platform/d3d/PlatMath.h"

class CAnimatedObj;
class CAnimator;
class CBlobShadow;
class CBone;
class CLabClean;
class CLabCleanLevel;
class CLabCleanSounds;
class CLightPair;
class CTexture;
struct CFrameTime;

class CLabCleanLuna {
 public:
  // Directions: 0 towards the camera (row + 1), 1 right (column + 1), 2 away
  // (row - 1), 3 left (column - 1), 4 none.
  enum { DIR_CAMERA = 0, DIR_RIGHT = 1, DIR_AWAY = 2, DIR_LEFT = 3, DIR_NONE = 4 };
  enum EState { STATE_RESTART, STATE_STANDING, STATE_TURNING, STATE_WALKING, STATE_PUMPING, STATE_JUMPING,
                STATE_FAILED };
  enum EAnim {
    ANIM_BLINK,
    ANIM_LOOK_AROUND,
    ANIM_CHECK_DEVICE,
    ANIM_SHIFT_BACKPACK,
    ANIM_IDLE,
    ANIM_PUMP_FRONT,
    ANIM_PUMP_LEFT,
    ANIM_PUMP_RIGHT,
    ANIM_WALK,
    ANIM_JUMP,
    ANIM_FALL,
    ANIM_BREATH_SITTING,
    ANIM_COUNT
  };
  static const char* const kAnimNames[ANIM_COUNT];
  static constexpr float kQuarterTurn = 1.57f;
  static constexpr float kFullTurn = 6.28f;
  static constexpr float kTurnSpeed = 12.0f;  // radians per second
  static constexpr float kScale = 1.3f;

  // The models, shadow and clips from the resource groups; a missing clip is fatal.
  CLabCleanLuna(CLabCleanLevel* level, CLabCleanSounds* sounds, CLabClean* mode);
  ~CLabCleanLuna();
  CLabCleanLuna(const CLabCleanLuna&) = delete;
  CLabCleanLuna& operator=(const CLabCleanLuna&) = delete;

  // Input is read only while active; switching off goes back to "luna_idle".
  void SetActive(bool active);
  // Back to the start tile at the next update.
  void Activate();
  void Reset();
  void PlaceAt(unsigned column, unsigned row);
  QVec3 GetPosition() const;
  // Level cleared: turns to the camera first when she faces elsewhere, then jumps.
  void Win();
  // Level lost: by a fall (false) or by the time running out (true).
  void Fail(bool timedOut);
  void Update(const CFrameTime& frame);
  void Render(const QMatrix* viewProjection, CLightPair* lights);

  // The direction of the first key that leads somewhere, in the order right, down,
  // left, up; DIR_NONE when the chosen one leaves the board (the others are not
  // tried). The neighbour in that direction goes to `column`, `row`.
  int GetTargetTile(int h, int v, unsigned* column, unsigned* row) const;

  bool IsActive() const { return m_bActive; }
  int GetState() const { return m_iState; }
  int GetAnim() const { return m_iAnim; }
  int GetFacing() const { return m_iFacing; }
  int GetRequestedDirection() const { return m_iRequested; }
  float GetAngle() const { return m_fAngle; }
  float GetTargetAngle() const { return m_fTargetAngle; }
  unsigned GetColumn() const { return m_uColumn; }
  unsigned GetRow() const { return m_uRow; }
  unsigned GetTargetColumn() const { return m_uTargetColumn; }
  unsigned GetTargetRow() const { return m_uTargetRow; }
  float GetStepProgress() const { return m_fProgress; }
  uint8_t GetApparatusLevel() const { return m_byApparatusLevel; }
  bool IsTimedOut() const { return m_bTimedOut; }
  float GetIdleTimer() const { return m_fIdleTimer; }
  // The clip's track on Luna's model has played to its end (or there is none).
  bool IsAnimDone(int anim) const;
  CAnimatedObj* GetLunaModel() const { return m_pLuna; }
  CAnimatedObj* GetApparatusModel() const { return m_pApparatus; }
  CBlobShadow* GetShadow() const { return m_pShadow; }

 private:
  void PlayAnim(int anim);
  void Restart();
  void HandleInput();
  void UpdateTurn(float dt);
  void UpdateWalk(float dt);
  void UpdateFall();
  void StartPump(int anim);
  void PlaceModels(const QVec3& position);

  int m_iAnim = ANIM_IDLE;
  CAnimator* m_apAnims[ANIM_COUNT] = {};
  float m_fIdleTimer = -1;
  int m_iState = STATE_STANDING;
  int m_iAfterTurn = STATE_WALKING;
  int m_iFacing = DIR_CAMERA;
  int m_iRequested = DIR_NONE;
  float m_fAngle = 0, m_fTargetAngle = 0;
  CAnimatedObj* m_pLuna = nullptr;
  CAnimatedObj* m_pApparatus = nullptr;
  CLabCleanLevel* m_pLevel;
  CLabCleanSounds* m_pSounds;
  CLabClean* m_pMode;
  uint8_t m_byApparatusLevel = 0;
  float m_fPulseTime = 0, m_fPulsePeriod = 2;
  unsigned m_uColumn = 0, m_uRow = 0;
  unsigned m_uTargetColumn = 0, m_uTargetRow = 0;
  float m_fProgress = 0;
  float m_fSpeed = 2;
  bool m_bActive = false;
  bool m_bTimedOut = false;
  CBlobShadow* m_pShadow = nullptr;
  CTexture* m_pShadowTexture = nullptr;
  CBone* m_pShadowBone = nullptr;
};
