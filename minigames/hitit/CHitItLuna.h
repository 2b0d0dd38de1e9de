// CHitItLuna: Luna with the bat in Hit It. Her seven outfit models in the dressing
// record's styles and the bat "bita" play matching clip sets; she raises the bat
// while the hit key is held and swings when it is released, and the swing reports
// one frame as its striking moment. A blob shadow under her and a sparkle trail
// along the bat with a flash at its tip. Units are inches and seconds. Main thread
// only.
#pragma once
#include "minigames/hitit/CBatSparkles.h"
#include "minigames/common/CClipTable.h"
#include "platform/d3d/PlatMath.h"

class CAnimatedObj;
class CAnimator;
class CBlobShadow;
class CBone;
class CLightPair;
class CQWCamera;
class CTexture;

class CHitItLuna {
 public:
  enum EState { STATE_IDLE, STATE_RAISING, STATE_RAISED, STATE_SWINGING };
  enum ESet {
    SET_BREATH,
    SET_WAIT,
    SET_WAIT2,
    SET_PREPARES,
    SET_HIT_BREATH,
    SET_HIT_WAIT,
    SET_HIT_WAIT2,
    SET_HIT,
    SET_REJOICE,
    SET_COUNT
  };
  static const char* const LUNA_ANIMS[SET_COUNT];
  static const char* const BAT_ANIMS[SET_COUNT];
  static constexpr int OUTFIT_PARTS = 7;
  static constexpr const char* RES_LIST = "HitIt\\Config\\res_luna.xml";
  static constexpr const char* SHADOW_BONE = "__BONE__Bip01 Spine1";
  static constexpr const char* BAT_BASE_BONE = "__BONE__Bone05";
  static constexpr const char* BAT_TIP_BONE = "__BONE__Bone06";

  CHitItLuna();
  ~CHitItLuna();
  CHitItLuna(const CHitItLuna&) = delete;
  CHitItLuna& operator=(const CHitItLuna&) = delete;

  // An unreadable "DressingLuna\Config\cloth_models.xml" is fatal.
  bool Load(CQWCamera* camera);
  void Unload();
  void Reset();
  void Activate(CQWCamera* camera, CLightPair* lights);
  void SetPosition(const QVec3& position);
  void SetRotation(const QMatrix& rotation);
  void BeginWindUp();
  void CancelWindUp();
  void Swing();
  void ShowHitFlash() { m_Sparkles.Flash(); }
  void StopSparkles() { m_Sparkles.Stop(); }
  void Update(float dt);
  void Render();

  bool IsLoaded() const { return m_bLoaded; }
  int GetState() const { return m_iState; }
  int GetAnim() const { return m_iAnim; }
  bool IsAtStrikeMoment() const { return m_bStrikeMoment; }
  CBatSparkles& GetSparkles() { return m_Sparkles; }
  const CClipTable& GetClips() const { return m_Clips; }
  CAnimatedObj* GetOutfit(int part) const { return m_apOutfit[part]; }
  CAnimatedObj* GetBat() const { return m_pBat; }
  CBlobShadow* GetShadow() const { return m_pShadow; }
  const QVec3& GetBatBase() const { return m_vBatBase; }
  const QVec3& GetBatTip() const { return m_vBatTip; }
  const QVec3& GetPosition() const { return m_vPosition; }

 private:
  void CrossFadeTo(int set, bool backwards = false);
  void CutTo(int set);
  void NewIdleInterval();
  void SetSparkleBurst(bool burst);
  QVec3 BonePoint(CBone* bone) const;

  bool m_bLoaded = false;
  bool m_bListLoaded = false;
  int m_iState = STATE_IDLE;
  int m_iAnim = SET_BREATH;
  QVec3 m_vPosition;
  QMatrix m_mRotation;
  bool m_bStrikeMoment = false;
  bool m_bStrikeDone = false;
  CAnimator* m_apLunaAnim[SET_COUNT] = {};
  CAnimator* m_apBatAnim[SET_COUNT] = {};
  CClipTable m_Clips;
  float m_fIdleMin = 5;
  float m_fIdleMax = 10;
  float m_fIdleInterval = 5;
  float m_fIdleTimer = 0;
  CAnimatedObj* m_apOutfit[OUTFIT_PARTS] = {};
  CAnimatedObj* m_pBat = nullptr;
  CBlobShadow* m_pShadow = nullptr;
  CTexture* m_pShadowTexture = nullptr;
  CBone* m_pShadowBone = nullptr;
  CBatSparkles m_Sparkles;
  CBone* m_pBatBase = nullptr;
  CBone* m_pBatTip = nullptr;
  QVec3 m_vBatBase;
  QVec3 m_vBatTip;
};
