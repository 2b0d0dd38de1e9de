// The villagers in the world. A CWorldNPC takes over one animated level object: it
// breathes, blinks and plays idle clips while nobody talks to it, turns toward Luna
// when a conversation begins, greets, and switches between talking and listening
// clips while the conversation runs; it lights its model from the camera and
// carries the villager's floating name label. CWorldNPCList holds the villagers of
// the current sector and tells which one stands within the talk radius of Luna.
// Clips are named after the villager as the NPC table writes it: "Oli_breathe",
// "Oli_wink", "Oli_idle1".."Oli_idle5", "Oli_greet", "Oli_talk1".."Oli_talk3".
// The model objects belong to the level. Main thread only.
#pragma once
#include <string>
#include <vector>

#include "platform/d3d/PlatMath.h"
#include "scene/lightpair.h"
#include "world/npcname.h"

class CAnimatedObj;
class CAnimator;
class CObj;
class CQWCamera;
class CSmartRenderer;

// Index of the villager in the NPC table (any case); false, index untouched, for
// other names.
bool FindNPCIndex(const char* name, int* index);
// The villager's mood (0..1) from the live save slot's dressing record.
float GetNPCMood(int index);

class CWorldNPC {
 public:
  enum { STATE_LISTENING = 0, STATE_TALKING = 1, STATE_GREETING = 2, STATE_IDLE = 3, STATE_TURNING = 4 };
  // Squared talk radius: 1.5 m (59.055 units).
  static constexpr float TALK_RADIUS_SQ = 3487.4932f;
  // Turning speed, rad/s.
  static constexpr float TURN_SPEED = 2.5f * 3.14159265f / 2;

  // Switches the instance to keep faded tracks and adds the clips as paused tracks:
  // breathe (looping), wink, the idles, greet, talk 1..3; breathing starts.
  CWorldNPC(CAnimatedObj* object, int index);
  virtual ~CWorldNPC() = default;
  CWorldNPC(const CWorldNPC&) = delete;
  CWorldNPC& operator=(const CWorldNPC&) = delete;

  // The current state's step, then the camera light.
  void Update(float dt);
  // State switches; each does nothing when the villager is already in that state.
  void Talk();
  void Listen();
  void Idle();
  void Greet();
  // Starts a turn toward the point (always, also while turning). A target at the
  // villager's own position keeps the facing.
  void TurnToFace(const QVec3& target);
  // 0 listening, 1 talking, 2 greeting, 3 idle, 4 turning; fatal "Undefined NPC
  // state" for anything else.
  int GetDialogState() const;

  QVec3 GetPosition() const;
  const char* GetName() const { return m_strName.c_str(); }
  // Takes the name only when it is in the NPC table.
  void SetName(const char* name);
  // Places the label over the head and updates it for the camera and the mood.
  void UpdateLabel(CQWCamera* camera);
  void SubmitLabel(CSmartRenderer* renderer);

  CAnimatedObj* GetObject() const { return m_pObject; }
  int GetIndex() const { return m_iIndex; }
  const CNPCName& GetLabel() const { return m_Label; }
  const CLightPair& GetLights() const { return m_Lights; }
  CAnimator* GetBreathe() const { return m_pBreathe; }
  CAnimator* GetWink() const { return m_pWink; }
  int GetIdleCount() const { return static_cast<int>(m_idles.size()); }
  CAnimator* GetIdle(int i) const { return m_idles[static_cast<size_t>(i)]; }
  // 0 greeting, 1..3 the talk clips.
  CAnimator* GetDialogClip(int i) const { return m_apDialog[i]; }
  int GetCurrentTalk() const { return m_iTalk; }
  int GetCurrentIdle() const { return m_iIdle; }
  float GetIdleTimer() const { return m_fIdleTimer; }
  float GetWinkTimer() const { return m_fWinkTimer; }
  float GetRemainingTurn() const { return m_fTurn; }

 protected:
  using StateFn = void (CWorldNPC::*)(float);

  void StateListening(float dt);
  void StateTalking(float dt);
  void StateGreeting(float dt);
  void StateIdle(float dt);
  void StateTurning(float dt);

  void WinkStep(float dt);
  void StopCurrent();
  void FadeOut(CAnimator* clip);
  void ResumeBreathing();
  void ApplyCameraLight();

  CAnimatedObj* m_pObject;  // not owned
  int m_iIndex;
  CAnimator* m_pBreathe;
  CAnimator* m_pWink;
  std::vector<CAnimator*> m_idles;
  CAnimator* m_apDialog[4];
  int m_iTalk = 0;
  float m_fIdleBase = 2.0f;
  float m_fIdleTimer = 0;
  float m_fWinkBase = 6.0f;
  float m_fWinkTimer = 0;
  int m_iIdle = -1;
  float m_fTurn = 0;
  CNPCName m_Label{450, 675};
  std::string m_strName;
  StateFn m_pState = &CWorldNPC::StateIdle;
  CLightPair m_Lights;
};

// A villager for the level object, or null when its name is no villager's or it is
// not an animated object. The caller owns it.
CWorldNPC* CreateWorldNPC(CObj* object);

class CWorldNPCList {
 public:
  CWorldNPCList() { m_npcs.reserve(5); }
  ~CWorldNPCList() { Clear(); }
  CWorldNPCList(const CWorldNPCList&) = delete;
  CWorldNPCList& operator=(const CWorldNPCList&) = delete;

  // The sector's hand-off: CreateWorldNPC, and the villager made (if any) appended.
  void AddFromObject(CObj* object);
  // Appends a villager (null is ignored); the list owns it.
  void Add(CWorldNPC* npc);
  // Updates every villager, then names the first in list order standing strictly
  // within the talk radius of the point, passing over the one named `skip` (none
  // when null); null when none does.
  const char* Update(float dt, const QVec3& point, const char* skip = nullptr);
  CWorldNPC* FindByName(const char* name) const;
  // The position of the villager nearest to the point (the earlier on a tie); the
  // point itself for an empty list.
  QVec3 GetNearestPosition(const QVec3& point) const;
  void RenameAll(const char* name);
  void UpdateLabels(CQWCamera* camera);
  void SubmitLabels(CSmartRenderer* renderer);
  void Clear();

  int GetCount() const { return static_cast<int>(m_npcs.size()); }
  CWorldNPC* Get(int i) const { return m_npcs[static_cast<size_t>(i)]; }

 private:
  std::vector<CWorldNPC*> m_npcs;
};
