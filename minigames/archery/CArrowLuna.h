// CArrowLuna: Luna with the bow in the archery game. Her seven outfit models in the
// dressing record's styles, the bow "Bow" and the arrow lying on it "BowArrow" play
// the same nine clips side by side ("luna_", "bow_" and "bowarrow_" + the clip's
// name). She lifts and draws the bow when the player starts to aim, holds it drawn,
// looses and lowers it; idle or drawn she plays a variation every 5 to 10 seconds.
// She gives the point where the arrow leaves her right hand and casts a blob
// shadow. Main thread only.
#pragma once
#include "minigames/common/CClipTable.h"
#include "platform/d3d/PlatMath.h"

class CAnimatedObj;
class CAnimator;
class CBlobShadow;
class CBone;
class CLightPair;
class CQWCamera;
class CSoundRes;
class CTexture;

class CArrowLuna {
 public:
  enum EState { STATE_IDLE, STATE_LIFTING, STATE_DRAWN, STATE_LOOSING, STATE_LOWERING };
  enum EClip {
    CLIP_BREATH,
    CLIP_BREATH_READY,
    CLIP_LIFT_BOW,
    CLIP_LOOSE,
    CLIP_LOWER_BOW,
    CLIP_WAIT,
    CLIP_WAIT_READY,
    CLIP_WAIT2,
    CLIP_WAIT2_READY,
    CLIP_COUNT
  };
  static const char* const CLIP_NAMES[CLIP_COUNT];
  static constexpr int PARTS = 7;
  static constexpr const char* RES_LIST = "ArrowWorld\\Config\\res_luna.xml";
  static constexpr const char* HAND_BONE = "__BONE__Bip01 R Hand";
  static constexpr const char* SHADOW_BONE = "__BONE__Bip01 Spine1";

  CArrowLuna();
  virtual ~CArrowLuna();
  CArrowLuna(const CArrowLuna&) = delete;
  CArrowLuna& operator=(const CArrowLuna&) = delete;

  // An unreadable "DressingLuna\Config\cloth_models.xml" is fatal.
  bool Load();
  void Unload();
  virtual void Update(float dt);
  virtual void Render();
  virtual void Activate(CQWCamera* camera, CLightPair* lights);
  void SetPosition(const QVec3& position);
  void SetRotation(const QMatrix& rotation);
  int GetState() const { return m_iState; }
  int GetClip() const { return m_iClip; }
  const QVec3& GetArrowPosition() const { return m_vArrowPosition; }
  // Idle only: lifts and draws the bow.
  void DrawBow();
  // Drawn only: looses the arrow.
  void Release();
  // Lifting or drawn only: lowers the bow at once.
  void Relax();
  void Reset();

  bool IsLoaded() const { return m_bLoaded; }
  const CClipTable& GetClips() const { return m_Clips; }
  CAnimatedObj* GetPart(int i) const { return m_apParts[i]; }
  CAnimatedObj* GetBow() const { return m_pBow; }
  CAnimatedObj* GetBowArrow() const { return m_pBowArrow; }
  CBlobShadow* GetShadow() const { return m_pShadow; }
  float GetNextIdle() const { return m_fNextIdle; }

 private:
  void Blend(int clip, bool backward);
  void Play(int clip);
  void UpdateVariations(float dt, int first, int second, int rest);
  void NewIdleInterval();

  bool m_bLoaded = false;
  bool m_bListLoaded = false;
  int m_iState = STATE_IDLE;
  int m_iClip = CLIP_BREATH;
  QVec3 m_vPosition{0, 0, 0};
  QMatrix m_mRotation;
  QVec3 m_vArrowPosition{0, 0, 0};
  CBone* m_pHandBone = nullptr;
  CAnimator* m_apBodyClips[CLIP_COUNT] = {};
  CAnimator* m_apBowClips[CLIP_COUNT] = {};
  CAnimator* m_apArrowClips[CLIP_COUNT] = {};
  float m_fIdleMin = 5.0f;
  float m_fIdleMax = 10.0f;
  float m_fNextIdle = 5.0f;
  float m_fIdleTimer = 0;
  CAnimatedObj* m_apParts[PARTS] = {};
  CAnimatedObj* m_pBow = nullptr;
  CAnimatedObj* m_pBowArrow = nullptr;
  CBlobShadow* m_pShadow = nullptr;
  CTexture* m_pShadowTexture = nullptr;
  CBone* m_pShadowBone = nullptr;
  bool m_bDrawSoundPlayed = false;
  // Lowered by Relax: the lowering clip runs backwards from its start, so it is over.
  bool m_bRelaxed = false;
  CSoundRes* m_pDrawSound = nullptr;
  // The bow's clips come first: a clip has finished when the bow's track has.
  CClipTable m_Clips;
};
