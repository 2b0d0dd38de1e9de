// CLabCleanLevel: the laboratory of one level of the lab cleaning game. It holds
// the tile grid the puzzle runs on (states, the five built-in layouts, cleaning,
// the fall check), the board that draws the dirt, the three room scenes, the
// animated equipment with its timing from "LabClean\Config\anim_params.xml", and
// the bubbles and shine over the floor. CLabCleanSounds holds the game's eight
// sounds in left/right pairs. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "minigames/labclean/CLabCleanBoard.h"
#include "minigames/labclean/LabLayouts.h"

class CLabCleanAnimObj;
class CLabCleanBubbles;
class CLabCleanShine;
class CLightPair;
class CQWCamera;
class CScene;
class CSoundRes;
struct QMatrix;

// Tile states of the grid.
enum ELabTile { LAB_CLEAN = 0, LAB_DIRTY = 1, LAB_BLOCKED = 2, LAB_START = 3, LAB_FREE = 4 };

// Timing of the equipment, 5 levels x 17 objects.
struct SLabAnimParams {
  bool continuous[5][17];
  float waitInterval[5][17];
  float duration[5][17];
  SLabAnimParams();
  // Reads the file (entries in level order; beyond the 63rd ignored). False when it
  // cannot be read: every slot keeps its default.
  bool Load(const char* file);
};

class CLabCleanSounds {
 public:
  enum { PAIR_WASH = 0, PAIR_WASH1 = 1, PAIR_ALARM = 2, PAIR_VICTORY = 3 };
  // The eight sounds from the Sound group.
  CLabCleanSounds();
  void PlayPair(int pair);
  CSoundRes* Get(int index) const { return index >= 0 && index < 8 ? m_apSounds[index] : nullptr; }

 private:
  CSoundRes* m_apSounds[8] = {};
};

// The first of the resources the game takes by name that is missing from the
// resource groups (board, effect and cloud-free textures, the equipment's clips of
// every level, the eight sounds); empty when all are there.
std::string FindMissingLabResource();

class CLabCleanLevel {
 public:
  static constexpr int kMaxSide = 9;
  static constexpr float kCellSize = kLabCellSize;
  static constexpr const char* kAnimParamsFile = "LabClean\\Config\\anim_params.xml";

  // Level -1, no board; reads the timing file.
  CLabCleanLevel();
  ~CLabCleanLevel();
  CLabCleanLevel(const CLabCleanLevel&) = delete;
  CLabCleanLevel& operator=(const CLabCleanLevel&) = delete;

  // Level 1..5: the grid, the equipment, the scenes and the effects.
  void SetLevel(int level);
  // The same layout again: grid, board and effects; scenes and equipment stay.
  void ReplayLayout();
  // The grid and its board of level 1..5 alone (what both of the above start with).
  void LoadLayout(int level);
  void Update(float time, float dt);
  void Render(const QMatrix* viewProjection, CLightPair* lights);
  void SetCamera(CQWCamera* camera) { m_pCamera = camera; }
  void LoadAnimParams();

  // The grid. Tiles outside the level count as blocked.
  void ReadGrid();
  int GetTile(unsigned column, unsigned row) const;
  bool IsWalkable(unsigned column, unsigned row) const { return GetTile(column, row) != LAB_BLOCKED; }
  bool IsDirty(unsigned column, unsigned row) const { return GetTile(column, row) == LAB_DIRTY; }
  bool IsClean(unsigned column, unsigned row) const { return GetTile(column, row) == LAB_CLEAN; }
  // True when the destination's floor is intact; else sets the fall flag.
  bool CheckStep(unsigned fromColumn, unsigned fromRow, unsigned toColumn, unsigned toRow);
  void OnStep(unsigned, unsigned, unsigned, unsigned) {}
  void BeginClean(unsigned column, unsigned row);
  void FinishClean(unsigned column, unsigned row);
  bool IsCleared() const { return m_iDirtyCount == 0; }
  bool HasFallen() const { return m_bFallen; }
  int GetDirtAlpha(unsigned column, unsigned row) const;
  bool IsFloorIntact(unsigned column, unsigned row) const;

  int GetDirtyCount() const { return m_iDirtyCount; }
  int GetCleanedCount() const { return m_iCleanedCount; }
  unsigned GetWidth() const { return m_uWidth; }
  unsigned GetHeight() const { return m_uHeight; }
  float GetOriginX() const { return m_fOriginX; }
  float GetOriginY() const { return m_fOriginY; }
  float GetCellSize() const { return m_fCellSize; }
  void GetStartTile(int* column, int* row) const {
    *column = m_iStartColumn;
    *row = m_iStartRow;
  }
  int GetLevelNumber() const { return m_iLevel; }
  void SetLevelNumber(int level) { m_iLevel = level; }
  // Centre of a tile on the floor (z 0).
  void GetTileCentre(unsigned column, unsigned row, float* x, float* y) const;

  const SLabAnimParams& GetAnimParams() const { return m_Params; }
  const std::vector<CLabCleanAnimObj*>& GetObjects() const { return m_Objects; }
  CLabCleanBoard* GetBoard() const { return m_pBoard.get(); }
  CLabCleanBubbles* GetBubbles() const { return m_pBubbles.get(); }
  CLabCleanShine* GetShine() const { return m_pShine.get(); }
  CQWCamera* GetCamera() const { return m_pCamera; }
  CScene* GetScene(int index) const { return m_apScenes[index].get(); }

 private:
  int BoardTile(unsigned column, unsigned row) const { return static_cast<int>(column + row * m_uWidth); }
  bool Inside(unsigned column, unsigned row) const { return column < m_uWidth && row < m_uHeight; }
  void BuildBoard();
  void RestartEffects();
  void LoadScenes();
  void DeleteScenes();
  void CreateObjects();
  void DeleteObjects();
  void ApplyAnimParams();

  // Grid.
  int m_aTiles[kMaxSide * kMaxSide];  // column x 9 + row
  int m_iLevel = -1;
  unsigned m_uWidth = 0, m_uHeight = 0;
  float m_fOriginX = 0, m_fOriginY = 0;
  int m_iDirtyCount = 0;
  int m_iStartColumn = 0, m_iStartRow = 0;
  float m_fCellSize = kCellSize;
  int m_iCleanedCount = 0;
  bool m_bFallen = false;

  // Room (room, front, back), equipment, effects.
  std::unique_ptr<CScene> m_apScenes[3];
  std::vector<CLabCleanAnimObj*> m_Objects;
  std::unique_ptr<CLabCleanBubbles> m_pBubbles;
  std::unique_ptr<CLabCleanShine> m_pShine;
  CQWCamera* m_pCamera = nullptr;
  SLabAnimParams m_Params;
  std::unique_ptr<CLabCleanBoard> m_pBoard;
  float m_fTime = 0, m_fDelta = 0;
};
