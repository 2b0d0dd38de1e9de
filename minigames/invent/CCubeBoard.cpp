/*
 * Owns the built grid and the target grid of one level and drives them as a pair. Update sways
 * both and passes the target to the built grid, which compares itself with it after an edit;
 * Render merges the faces of both into one sorted queue. Changing the level deletes and recreates
 * the grids, so pointers taken from GetBuilt or GetTarget do not survive it.
 */
#include "minigames/invent/CCubeBoard.h"

#include <algorithm>

#include "minigames/invent/CCubePlane.h"
#include "resources/qwresource.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"

int CCubeBoard::LimitOf(int levelIndex) { return g_aiCubeLimits[std::clamp(levelIndex, 0, 4)]; }

CCubeBoard::CCubeBoard(int levelIndex, const QVec3& offset, const QVec3& centre)
    : m_pWaveTexture(FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "in_wave")),
      m_pQueue(new CSmartRenderer),
      m_pBatch(new CCubeBatch),
      m_iLevelIndex(levelIndex),
      m_vOffset(offset),
      m_vCentre(centre) {
  m_pBuilt = new CCubeMgr(false, LimitOf(levelIndex), offset, centre);
  m_pTarget = new CCubeMgr(true, LimitOf(levelIndex), offset, centre);
  m_pTarget->BuildTarget(levelIndex);
}

CCubeBoard::~CCubeBoard() {
  delete m_pQueue;
  delete m_pBatch;
  delete m_pBuilt;
  delete m_pTarget;
}

void CCubeBoard::Update(float delta, CQWCamera* camera) {
  const float step = delta / 1.5f;
  m_BuiltWobble.Update(step * 0.8f);
  // Only the change since the last frame is applied, so the sway does not add up: outputs 0, 0.3,
  // 0.1 move the grid by 0.3 and then by -0.2.
  m_pBuilt->Translate(m_BuiltWobble.m_vOutput - m_vBuiltWobbleLast);
  m_vBuiltWobbleLast = m_BuiltWobble.m_vOutput;
  m_TargetWobble.Update(step * 1.2f);
  m_pTarget->Translate(m_TargetWobble.m_vOutput - m_vTargetWobbleLast);
  m_vTargetWobbleLast = m_TargetWobble.m_vOutput;
  UpdateWaveUV(delta);
  // Without a camera the sway goes on, but input, fading and geometry stand still.
  if (!camera)
    return;
  QVec3 up, right;
  camera->GetUp(&up);
  camera->GetRight(&right);
  const QVec3 position = camera->GetPosition();
  m_pBuilt->Update(delta, up, right, position, m_pTarget);
  m_pTarget->Update(delta, up, right, position, nullptr);
}

void CCubeBoard::Render(const QMatrix& viewProjection, const QVec3& cameraPosition, const QVec3& targetPoint) {
  // Both grids go into the same queue before sorting, so that faces of one are ordered correctly
  // against faces of the other.
  for (CCubeMgr* grid : {m_pBuilt, m_pTarget})
    if (grid->IsInView(cameraPosition, targetPoint))
      grid->SubmitVisibleFaces(m_pQueue);
  m_pQueue->ComputeKeys(cameraPosition);
  m_pQueue->Sort();
  m_pBatch->Draw(m_pQueue, m_pWaveTexture ? m_pWaveTexture->m_pTexture : nullptr, viewProjection);
  m_pQueue->Reset();
}

void CCubeBoard::SetLevel(int levelIndex) {
  // Stored first, because ReplaceBuiltGrid takes the cube limit from it.
  m_iLevelIndex = levelIndex;
  ReplaceBuiltGrid();
  delete m_pTarget;
  m_pTarget = new CCubeMgr(true, LimitOf(levelIndex), m_vOffset, m_vCentre);
  m_pTarget->BuildTarget(levelIndex);
  // The new grids stand at their places; the wobbles run on from where they were,
  // so the next update moves them only by the wobbles' change since the last one.
}

void CCubeBoard::ReplaceBuiltGrid() {
  // The new grid starts with creation enabled, whatever SetCreateEnabled set on the old one.
  delete m_pBuilt;
  m_pBuilt = new CCubeMgr(false, LimitOf(m_iLevelIndex), m_vOffset, m_vCentre);
}

void CCubeBoard::SetShown(bool shown) {
  m_pBuilt->SetShown(shown);
  m_pTarget->SetShown(shown);
}

void CCubeBoard::ShowGrids() {
  m_pBuilt->FadeIn();
  m_pTarget->FadeIn();
}

void CCubeBoard::HideGrids() {
  m_pBuilt->FadeOut();
  m_pTarget->FadeOut();
}

void CCubeBoard::SetCreateEnabled(bool enabled) {
  m_pBuilt->SetCreateEnabled(enabled);
  m_pTarget->SetCreateEnabled(enabled);
}

bool CCubeBoard::IsFinished() const { return m_pBuilt->IsSolved(); }
int CCubeBoard::GetGridState() const { return m_pBuilt->GetFadeState(); }
int CCubeBoard::GetTargetCubeCount() const { return m_pTarget->CountCubes(); }
int CCubeBoard::GetBuiltCubeCount() const { return m_pBuilt->CountCubes(); }
