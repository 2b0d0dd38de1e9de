// Meditation spots: a crow on a floating prop above a glowing mark, one set per
// sector. Walking up to a spot and pressing Action starts the two-bar meditation
// panel; when Luna's bar wins, the crow takes fright and the prop drops to the
// ground as a pickup (a crystal for the first four wins, then an energy potion).
// The world owns one manager per loaded sector and drives it every frame of play.
// Main thread only.
#pragma once
#include <memory>
#include <vector>

#include "Common/Debug/VarManager/CActivator.h"
#include "platform/d3d/PlatMath.h"
#include "scene/baseloader.h"
#include "world/CBoringPanel.h"

class CAnimatedObj;
class CAnimator;
class CFrustum;
class CLightPair;
class CMagicChargeFx;
class CPathMesh;
class CSmartRenderer;
class CTeleportGlow;

// One spot: the crow "varna" and the prop "chimodanas" floating 120 inches above
// the spot, and its glow.
class CBoringGameObj : public CActivator {
 public:
  static constexpr float kHeight = 120.0f;
  static constexpr float kScareTime = 0.5f;
  static constexpr float kFlyTime = 0.7f;
  static constexpr float kDropTime = 0.5f;
  static constexpr float kCrowSpeed = 80.0f;
  enum EState { STATE_IDLE, STATE_SCARED, STATE_FLY_OFF, STATE_DROP };
  static constexpr int kIdleClips = 4;

  explicit CBoringGameObj(const QVec3& spot);
  ~CBoringGameObj() override;
  CBoringGameObj(const CBoringGameObj&) = delete;
  CBoringGameObj& operator=(const CBoringGameObj&) = delete;

  // On: idle, crow and prop back above the spot, the prop's clip playing. Off: the
  // spot is neither in range nor drawn.
  void SetActive(bool active) override;
  // The current state's step.
  void Update(float dt);
  void UpdateGlow(float dt);
  // The crow takes fright; the prop will land at the free point around the spot
  // farthest from Luna.
  void StartScare(const CPathMesh* mesh, const QVec3& luna);

  EState GetState() const;
  const QVec3& GetSpot() const { return m_vSpot; }
  const QVec3& GetPropTarget() const { return m_vTarget; }
  QVec3 GetCrowPosition() const;
  QVec3 GetPropPosition() const;
  float GetTimer() const { return m_fTimer; }
  int GetIdleClip() const { return m_iIdleClip; }
  CAnimatedObj* GetCrow() const { return m_pCrow.get(); }
  CAnimatedObj* GetProp() const { return m_pProp.get(); }
  CTeleportGlow* GetGlow() const { return m_pGlow.get(); }
  CAnimator* GetIdleAnimator(int i) const { return m_apIdle[i]; }
  CAnimator* GetScaredAnimator() const { return m_pScared; }

 private:
  void StateCrowIdle(float dt);
  void StateCrowScared(float dt);
  void StateCrowFlyOff(float dt);
  void StateCrowDrop(float dt);
  void PlaceFigures(float height);

  std::unique_ptr<CTeleportGlow> m_pGlow;
  std::unique_ptr<CAnimatedObj> m_pCrow;
  std::unique_ptr<CAnimatedObj> m_pProp;
  CAnimator* m_pScared = nullptr;
  CAnimator* m_apIdle[kIdleClips] = {};
  CAnimator* m_pPropClip = nullptr;
  int m_iIdleClip = 0;
  QVec3 m_vSpot;
  QVec3 m_vTarget;
  float m_fTimer = 0;
  bool m_bPropHandedOver = false;
  void (CBoringGameObj::*m_pState)(float) = &CBoringGameObj::StateCrowIdle;
};

class CCompositeBoringGame {
 public:
  static constexpr float kStartRangeSquared = 1600.0f;  // 40 inches
  static constexpr float kViewCone = 0.19625f;
  enum EResult { RESULT_MEDITATING = 0, RESULT_IDLE = 1, RESULT_STARTED = 2, RESULT_WON = 3, RESULT_LOST = 4 };

  // Every object whose "Loader" is "Meditation" (any case) becomes a spot,
  // switched on, however many there are. The panel's textures are looked up here.
  explicit CCompositeBoringGame(const CDummyList& objects);
  ~CCompositeBoringGame();
  CCompositeBoringGame(const CCompositeBoringGame&) = delete;
  CCompositeBoringGame& operator=(const CCompositeBoringGame&) = delete;

  // One frame of play or meditation; see EResult.
  int Update(float dt, const QVec3& luna, const QVec3& camera, const QVec3& view, bool startAllowed);
  void SetMeditationMode(bool on);
  bool IsMeditationMode() const { return m_Panel.IsActive(); }
  void SelectSpot(const QVec3& position);
  void ReturnCharge();
  void GiveBonus(const CPathMesh* mesh, const QVec3& luna);
  void StopGame();
  // Crow and prop of every active spot in view (all of them without view and frustum).
  void Render(CSmartRenderer* renderer, const QMatrix* view, const CFrustum* frustum);
  void SetViewProjection(const QMatrix* viewProjection, CLightPair* lights);
  void RenderEffects(const QMatrix& viewProjection, const QVec3& eye);

  // The save data's meditation-spot flag.
  static bool SpotsSwitchedOn();

  int GetSpotCount() const { return static_cast<int>(m_Spots.size()); }
  CBoringGameObj* GetSpot(int i) const { return m_Spots[static_cast<size_t>(i)].get(); }
  int GetActiveSpot() const { return m_iActiveSpot; }
  bool IsHintShown() const { return m_bHintShown; }
  CBoringPanel& GetPanel() { return m_Panel; }
  CMagicChargeFx* GetCharge() const { return m_pCharge.get(); }

 private:
  bool TryStart(const QVec3& luna);
  int FindSpotInRange(const QVec3& position) const;

  std::vector<std::unique_ptr<CBoringGameObj>> m_Spots;
  CBoringPanel m_Panel;
  std::unique_ptr<CMagicChargeFx> m_pCharge;
  bool m_bHintShown = false;
  int m_iActiveSpot = -1;
};
