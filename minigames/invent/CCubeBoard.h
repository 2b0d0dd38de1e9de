// The two cube grids of the invention game side by side: the construction the
// player builds and the level's target shape. The board picks the level's shape
// and cube limit, sways both grids gently (the target faster), hands them the
// camera every frame and draws their visible faces far to near through its own
// render queue into one triangle batch. Main thread only.
#pragma once
#include "minigames/invent/CCubeMgr.h"
#include "platform/d3d/PlatMath.h"
#include "scene/camerascript.h"

class CCubeBatch;
class CQWCamera;
class CSmartRenderer;
class CTexRes;

class CCubeBoard {
 public:
  // The grids of a level index 0..4 about centre -/+ offset (the construction at
  // centre - offset); "in_wave" from the Texture group.
  CCubeBoard(int levelIndex, const QVec3& offset, const QVec3& centre);
  ~CCubeBoard();
  CCubeBoard(const CCubeBoard&) = delete;
  CCubeBoard& operator=(const CCubeBoard&) = delete;

  // Sway, the faces' swirl, both grids' updates.
  void Update(float delta, CQWCamera* camera);
  // The visible faces of the grids in view, far to near, in one batch.
  void Render(const QMatrix& viewProjection, const QVec3& cameraPosition, const QVec3& targetPoint);
  // New hidden grids for that level, unswayed.
  void SetLevel(int levelIndex);
  // A fresh construction of one cube for the current level.
  void ReplaceBuiltGrid();
  void SetShown(bool shown);
  void ShowGrids();
  void HideGrids();
  void SetCreateEnabled(bool enabled);
  bool IsFinished() const;
  int GetGridState() const;
  int GetTargetCubeCount() const;
  int GetBuiltCubeCount() const;
  int GetLevelIndex() const { return m_iLevelIndex; }
  CCubeMgr* GetBuilt() const { return m_pBuilt; }
  CCubeMgr* GetTarget() const { return m_pTarget; }
  CCubeBatch* GetBatch() const { return m_pBatch; }
  // The cube limit of a level index (clamped to 0..4).
  static int LimitOf(int levelIndex);

 private:
  CTexRes* m_pWaveTexture;
  CCubeMgr* m_pBuilt = nullptr;
  CCubeMgr* m_pTarget = nullptr;
  CSmartRenderer* m_pQueue;
  CCubeBatch* m_pBatch;
  int m_iLevelIndex;
  CSineWobble m_BuiltWobble{2};
  QVec3 m_vBuiltWobbleLast{0, 0, 0};
  CSineWobble m_TargetWobble{2};
  QVec3 m_vTargetWobbleLast{0, 0, 0};
  QVec3 m_vOffset;
  QVec3 m_vCentre;
};
