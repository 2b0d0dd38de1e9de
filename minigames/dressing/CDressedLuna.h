// Luna as the dressing game shows her: a body, the skin parts that go with the top
// and the shoes, and one model for every item of clothing, all animated together.
// She keeps the catalogue of items (which exist, which may be worn, the colour last
// chosen for each) and the four worn items; putting an item on plays a short change
// with a white flash over the item's silhouette (marked in the stencil buffer) and
// a whirl of sparkles. Between changes she breathes and now and then plays an idle
// clip; the left mouse button turns her. Main thread only.
#pragma once
#include <functional>

#include "minigames/dressing/COpinionTable.h"
#include "platform/d3d/PlatMath.h"
#include "scene/animatedobj.h"

class CAnimator;
class CAnimRes;
class CLightPair;
class CTexture;
class CWhirlParticles;

// One part of the dressed Luna, lit at its own ambient level. Plays the clip of its
// own name from the start; a missing clip is fatal.
class CDressingCloth : public CAnimatedObjWithAmbient {
 public:
  explicit CDressingCloth(const char* modelName);
  using CAnimatedObj::Render;
  // Drawn without texture alpha at level 128.
  virtual void Render();
  // Adds the clip as a paused track at full weight, looping as its resource says.
  void AddAnimation(const CAnimRes* animation);
  // Removes the track of the clip of its own name.
  void RemoveDefaultAnimation();

  CAnimator* GetDefaultAnimation() const { return m_pDefaultAnim; }

 private:
  CAnimator* m_pDefaultAnim = nullptr;
};

// A 20 x 20 shadow quad under Luna.
class CDressingShadow {
 public:
  CDressingShadow();
  void SetPosition(const QVec3& position) { m_vPosition = position; }
  void SetViewProjection(const QMatrix* viewProjection) { m_pViewProjection = viewProjection; }
  void Render();

 private:
  CTexture* m_pTexture;
  QVec3 m_vPosition{0, 0, 0};
  const QMatrix* m_pViewProjection = nullptr;
};

class CDressedLuna {
 public:
  static constexpr int GROUPS = 4;
  static constexpr int STYLES = 4;
  static constexpr int ITEMS = GROUPS * STYLES;
  static constexpr int ANIMS = 9;
  enum { STATE_IDLE = 5, STATE_COMMIT = 6 };
  static const char* const ANIM_NAMES[ANIMS];

  CDressedLuna();
  ~CDressedLuna();
  CDressedLuna(const CDressedLuna&) = delete;
  CDressedLuna& operator=(const CDressedLuna&) = delete;

  // Who recolours the worn textures: with the flag every group from the dressing
  // record, else the wardrobe's current group with its current colour.
  void SetRecolour(std::function<void(bool allGroups)> recolour) { m_Recolour = std::move(recolour); }
  // The models of the Model group under "DressingLuna": "luna" (required), the skin
  // parts and items that exist; availability from the dressing record.
  void Load();
  void Unload();
  // Puts on the outfit of the dressing record.
  void Activate(const QMatrix* viewProjection, CLightPair* lights);
  // `time` is now, as Ostrel_GetTime reads it (changes and idle clips are timed by it).
  void Update(float time);
  void Render(float time);
  void SetPosition(const QVec3& position);
  void SetFacing(float angle);
  // Refused (false) for an item that may not be worn or while a change runs.
  bool StartChange(int group, int style);
  bool IsChanging() const { return m_bChanging; }
  // The catalogue record; null outside the catalogue.
  SOutfitRecord* GetRecord(int group, int style);
  const SOutfitRecord* GetWornRecords() const { return m_aWorn; }

  int GetChangeState() const { return m_iChangeState; }
  int GetFlashA() const { return m_iFlashA; }
  int GetFlashB() const { return m_iFlashB; }
  float GetFacing() const { return m_fFacing; }
  int GetIdleState() const { return m_iIdleState; }
  CAnimator* GetCurrentAnim() const { return m_pCurrentAnim; }
  CDressingCloth* GetBody() const { return m_pBody; }
  CDressingCloth* GetCloth(int group, int style) const { return m_apCloth[group * STYLES + style]; }
  CDressingCloth* GetTopBody(int style) const { return m_apTopBody[style]; }
  CDressingCloth* GetShoesBody(int style) const { return m_apShoesBody[style]; }
  bool IsWhirlOn() const { return m_bWhirlOn; }
  const CWhirlParticles* GetWhirl() const { return m_pWhirl; }
  const SOutfitRecord& GetPending() const { return m_Pending; }
  // The skin part of the top (1) or the shoes (3) drawn now, or null.
  CDressingCloth* GetShownSkinPart(int group) const;
  // The item under the flash of a running change, or null.
  CDressingCloth* GetFlashedItem() const;

 private:
  void UpdateChange(float time);
  void RotateByMouse();
  void UpdateIdle(float time);
  void PlayIdleAnimation(CAnimator* animation);
  void PlayBaseAnimation(CAnimator* animation);
  void RenderWornClothes();
  // Body, skin parts and the worn items (but the changing group's).
  void RenderBody();
  void RenderChange();
  // Body, the existing skin parts and items, in that order.
  template <class F>
  void ForEachModel(F f);
  CDressingCloth* SkinPart(int group, int style) const;

  CDressingCloth* m_pBody = nullptr;
  CDressingCloth* m_apTopBody[STYLES] = {};
  CDressingCloth* m_apShoesBody[STYLES] = {};
  CDressingCloth* m_apCloth[ITEMS] = {};
  SOutfitRecord m_aCatalogue[ITEMS];
  SOutfitRecord m_aWorn[GROUPS];
  SOutfitRecord m_Pending;
  bool m_bChanging = false;
  int m_iChangeState = STATE_IDLE;
  int m_iFlashA = 0, m_iFlashB = 0;
  float m_afPhaseTime[4] = {0.32f, 0.08f, 0.08f, 0.32f};
  float m_afPhaseStart[4] = {};
  QVec3 m_vPosition{-15, 100, 0};
  QMatrix m_mRotation;
  float m_fFacing = 5.2359877f;
  float m_fTurnFactor = 0.1f;
  int m_iIdleState = 1;
  CLightPair* m_pLights = nullptr;
  const QMatrix* m_pViewProjection = nullptr;
  CDressingShadow* m_pShadow = nullptr;
  int m_iIdleWaitMin = 8, m_iIdleWaitMax = 15;
  float m_fIdleWait;
  float m_fLastIdleTime;
  CAnimator* m_apAnim[ANIMS] = {};
  CAnimator* m_pCurrentAnim = nullptr;
  CWhirlParticles* m_pWhirl = nullptr;
  bool m_bWhirlOn = false;
  std::function<void(bool)> m_Recolour;
  bool m_bMouseWasDown = false;
  int m_iMouseDownX = 0;
};
