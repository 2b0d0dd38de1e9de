// CArrowGround: the archery meadow (CMeadowGround) with the four targets of the
// level: three round targets (0..2) and the apple of the bonus round (3). Only the
// current target is shown. The level "ArrowWorld\Config\ArrowWorld.blv" marks:
//
//   target placeholder object   "Target" = "0".."3"  (replaced by a CArrowTarget)
//   centre dummy                "TargetCenter" = "0" and "Target" = index
//   border dummies              "TargetBorder" = "Left", "Right", "Top", "Bottom"
//                               and "Target" = index (the ring radius on the target)
//   shooting mark dummy         "ArrowStart" = "0"   (Luna's place and facing)
//
// When the apple is hit every target hides and the animated apple plays in its
// place. The mode keeps two of these layers: one on screen, one drawn only into
// the scope's zoomed picture. CArrowTarget is a target object, drawn twice while
// it fades so that it does not thin out. Main thread only.
#pragma once
#include <memory>

#include "minigames/common/CMeadowGround.h"
#include "scene/animatedobj.h"

class CAnimator;

class CArrowTarget : public CAnimatedObj {
 public:
  // The model's clip of the same name plays from its start.
  CArrowTarget(const char* name, const char* modelName, bool fromResources);
  ~CArrowTarget() override;
  // Drawn twice in a row while m_bDrawTwice; ordinary alpha blending afterwards.
  void Draw(bool textureAlpha, bool override, uint8_t overrideLevel) override;

  bool m_bDrawTwice = false;
};

class CArrowGround : public CMeadowGround {
 public:
  static constexpr const char* LEVEL_FILE = "ArrowWorld\\Config\\ArrowWorld.blv";
  static constexpr const char* LIGHTS_FILE = "ArrowWorld\\Config\\shader_light.xml";
  static constexpr int TARGET_COUNT = 4;
  static constexpr int APPLE = 3;
  enum EPoint { POINT_CENTRE = 0, POINT_LEFT = 1, POINT_RIGHT = 2, POINT_TOP = 3, POINT_BOTTOM = 4 };

  // Neither is owned; the camera is replaced by the current one at every Render.
  CArrowGround(CQWCamera* camera, CLightPair* lights);
  ~CArrowGround() override;

  // The meadow with the level's targets and the apple; loaded when the apple is there too.
  bool Activate() override;
  // The meadow from the current camera, then the apple once shot.
  void Render() override;

  // Indices 0..3 only: every target hidden, then this one shown at full alpha.
  void ShowTarget(int index);
  int GetTarget() const { return m_iTarget; }
  // A point of the current target (EPoint); (0, 0, 0) without its dummy.
  QVec3 GetTargetPoint(int kind) const;
  // The current target's rotation turned by -pi/2 about z (identity without it).
  QMatrix GetTargetMatrix() const;
  QVec3 GetArrowStart() const { return FindDummyPosition("ArrowStart", "0"); }
  QMatrix GetArrowStartMatrix() const { return FindDummyMatrix("ArrowStart", "0"); }
  QVec3 GetApplePosition() const;
  QMatrix GetAppleMatrix() const;
  void BeginTargetFade();
  void EndTargetFade();
  void SetTargetAlpha(uint8_t alpha);
  void ShootApple();
  void ClearAppleShot() { m_bAppleShot = false; }
  bool IsAppleShot() const { return m_bAppleShot; }
  // The level's object "Target" = index replaced by a target of its own.
  void CreateTarget(int index);

  // The first level object with "Target" = index (null when none).
  CObj* FindTargetObject(int index) const;
  CArrowTarget* GetCurrentTarget() const { return m_pTarget; }
  CAnimatedObj* GetAnimatedApple() const { return m_pAnimatedApple.get(); }

 private:
  // Each level target placeholder replaced by a target of its own.
  void PrepareLevel() override;
  bool LoadExtras() override;
  void UnloadExtras() override;
  // Every object in one pass.
  void RenderObjects(const SView& view) override;

  int m_iTarget = 0;
  bool m_bAppleShot = false;
  CArrowTarget* m_pTarget = nullptr;
  std::unique_ptr<CAnimatedObj> m_pAnimatedApple;
  CAnimator* m_pAppleAnim = nullptr;
};
