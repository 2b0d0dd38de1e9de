// CArrowGround: the archery meadow, a scene layer with its sky, clouds, layered
// terrain, level objects, birds and ambient creatures, and the four targets of the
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

#include "effects/CSkyGradient.h"
#include "game/CMiniGame.h"
#include "scene/animatedobj.h"
#include "scene/frustum.h"
#include "world/creaturepath.h"

class CBirdManager;
class CCloudRing;
class CLayeredTerrain;
class CLevelLoaderSector;
class CLightPair;
class CQWCamera;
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

class CArrowGround : public CMiniGame {
 public:
  static constexpr const char* LEVEL_FILE = "ArrowWorld\\Config\\ArrowWorld.blv";
  static constexpr const char* LIGHTS_FILE = "ArrowWorld\\Config\\shader_light.xml";
  static constexpr int TARGET_COUNT = 4;
  static constexpr int APPLE = 3;
  enum EPoint { POINT_CENTRE = 0, POINT_LEFT = 1, POINT_RIGHT = 2, POINT_TOP = 3, POINT_BOTTOM = 4 };

  // Neither is owned; the camera is replaced by the current one at every Render.
  CArrowGround(CQWCamera* camera, CLightPair* lights);
  ~CArrowGround() override;

  // Terrain, clouds, the level with its targets, birds, creatures and the apple.
  // Loaded when the clouds, the level, the birds and the apple are there.
  bool Load() override;
  void Unload() override;
  bool Activate() override;
  void Deactivate() override {}
  void Update() override;
  void Render() override;

  void SetFrameTime(float dt) { m_fFrameTime = dt; }
  // Indices 0..3 only: every target hidden, then this one shown at full alpha.
  void ShowTarget(int index);
  int GetTarget() const { return m_iTarget; }
  // A point of the current target (EPoint); (0, 0, 0) without its dummy.
  QVec3 GetTargetPoint(int kind) const;
  // The current target's rotation turned by -pi/2 about z (identity without it).
  QMatrix GetTargetMatrix() const;
  QVec3 GetArrowStart() const;
  QMatrix GetArrowStartMatrix() const;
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
  CLevelLoaderSector* GetLevel() const { return m_pLevel.get(); }
  CLayeredTerrain* GetTerrain() const { return m_pTerrain.get(); }

 private:
  std::unique_ptr<CLayeredTerrain> m_pTerrain;
  float m_fFrameTime = 0;
  int m_iTarget = 0;
  bool m_bAppleShot = false;
  CArrowTarget* m_pTarget = nullptr;
  CLightPair* m_pLights;
  CQWCamera* m_pCamera;
  CSkyGradient m_Sky;
  std::unique_ptr<CCloudRing> m_pClouds;
  std::unique_ptr<CBirdManager> m_pBirds;
  std::unique_ptr<CLevelLoaderSector> m_pLevel;
  CFrustum m_Frustum;
  std::unique_ptr<CAnimatedObj> m_pAnimatedApple;
  CAnimator* m_pAppleAnim = nullptr;
  CCreatureList m_Creatures;
};
