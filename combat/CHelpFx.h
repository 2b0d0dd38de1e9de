// The effects shown on a fighter when a support action is played on it: a buff
// model that fades in and then lets a sprite-sheet shine run over it (the shine
// lights only where the model was drawn, through the destination alpha), a debuff
// model that fades out under an explosion sheet, and the potion effect (its own
// file). The battle owns one of each, creates them at load and restarts them for
// every action. Models, animations and textures come from the resource groups; an
// effect missing any of them is not created and never runs. Main thread only.
#pragma once
#include <cstdint>
#include <memory>

#include "effects/CSpriteSheetQuad.h"
#include "platform/d3d/PlatMath.h"
#include "scene/lightpair.h"

class CAnimatedObj;
class CAnimRes;
class CModelInstance;
class CQWCamera;

class CHelpFx {
 public:
  CHelpFx() = default;
  virtual ~CHelpFx() = default;
  CHelpFx(const CHelpFx&) = delete;
  CHelpFx& operator=(const CHelpFx&) = delete;

  virtual void Update(float) {}
  virtual void Render() {}
  virtual bool Create(CQWCamera*, CLightPair*) { return m_bCreated; }
  virtual void Destroy() { m_bCreated = false; }
  virtual void Start(int, float) {}
  virtual void SetSize(float size) { m_fSize = size; }

  void SetPosition(const QVec3& position) { m_vPosition = position; }
  const QVec3& GetPosition() const { return m_vPosition; }
  bool IsRunning() const { return m_bRunning; }
  bool IsCreated() const { return m_bCreated; }
  float GetProgress() const { return m_fProgress; }
  int GetType() const { return m_iType; }
  uint8_t GetAlpha() const { return m_byAlpha; }
  float GetLightLimit() const { return m_fLightLimit; }

  // The scene's light pair with each colour channel scaled so that the two lights
  // add up to 255, the scale kept at most at the light limit; both lights at the eye.
  CLightPair GetLimitedLights() const;
  // Lights `model` with GetLimitedLights at level 128, then depth test and write on
  // and ordinary alpha blending.
  void ApplyLights(CModelInstance* model) const;

 protected:
  CQWCamera* m_pCamera = nullptr;  // not owned
  CLightPair* m_pLights = nullptr;  // not owned
  QVec3 m_vPosition{0, 0, 0};
  QVec3 m_vModelScale{0.13f, 0.13f, 0.13f};
  int m_iType = 0;
  bool m_bCreated = false;
  float m_fDuration = 0;
  float m_fElapsed = 0;
  bool m_bRunning = false;
  float m_fProgress = 0;
  float m_fSize = 0;
  float m_fLightLimit = 1.0f;
  uint8_t m_byAlpha = 128;
};

// The buff and debuff effects: four models, one per action of the category, each
// with its animation, and one shine sheet.
class CCombatModelFx : public CHelpFx {
 public:
  // The category's resource names and values.
  struct SSetup {
    const char* models[4];
    int firstType;
    int objectOfType[4];  // index into models for firstType + 0..3
    const char* shine;
    int columns, rows;
    float shineSize;
    float frameRate;
  };
  ~CCombatModelFx() override;
  bool Create(CQWCamera* camera, CLightPair* lights) override;
  void Destroy() override;
  // Ignored while running, for a type outside the category or when not created.
  void Start(int type, float duration) override;

  const CSpriteSheetQuad* GetShine() const { return m_pShine.get(); }
  bool IsShineStarted() const { return m_bShineStarted; }
  CAnimatedObj* GetCurrentObject() const { return m_pCurrent; }
  CAnimRes* GetCurrentAnimation() const { return m_pCurrentAnim; }

 protected:
  explicit CCombatModelFx(const SSetup& setup);
  // Places the current object and the shine at the effect centre.
  void Place();
  // Holds the current animation at its first pose.
  void HoldFirstPose();
  // Ends the run at the duration; the progress.
  void EndTest();
  // The object's alpha; the shine's step.
  void Advance(float dt);
  // Lights and draws the current object in colour.
  void DrawObject();

  const SSetup& m_Setup;
  std::unique_ptr<CAnimatedObj> m_apObjects[4];
  CAnimatedObj* m_pCurrent = nullptr;
  CAnimRes* m_apAnims[4] = {};
  CAnimRes* m_pCurrentAnim = nullptr;
  std::unique_ptr<CSpriteSheetQuad> m_pShine;
  float m_fFadeInTime = 1.0f;
  bool m_bShineStarted = false;
};

// Types 5 fire claws, 6 heroic motivation, 7 stone skin, 8 wind stroke: the model
// fades in over the first second, holding its first pose; then the "buff_shine"
// sheet plays once, added where the model covers the screen.
class CCombatBuffFx : public CCombatModelFx {
 public:
  CCombatBuffFx();
  void Update(float dt) override;
  void Render() override;
};

// Types 9 blinding fog, 10 infernal weakness, 11 stinky swamp, 12 tribal curse:
// the model fades out over the whole run, its animation held for the first second;
// then the "debuff_explosion" sheet plays once.
class CCombatDebuffFx : public CCombatModelFx {
 public:
  CCombatDebuffFx();
  void Update(float dt) override;
  void Render() override;
};
