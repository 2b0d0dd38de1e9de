// The two small effects over the lab floor: CLabCleanBubbles lets soap bubbles rise
// over the dirty tiles, and CLabCleanShine sends a glint across the clean tiles
// every six seconds, diagonal by diagonal from the near left corner to the far
// right one. Both are flip-books of a 4 x 2 sheet. Texture, camera and level
// belong to the caller. Main thread only.
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "effects/CSpriteSheetQuad.h"

class CLabCleanLevel;
class CQWCamera;
class CTexture;

// Diagonal a of a width x height grid: its tiles (column, row), row - column =
// height - 1 - a, from the near end.
std::vector<std::pair<unsigned, unsigned>> GetLabDiagonal(unsigned width, unsigned height, unsigned a);

class CLabCleanBubbles {
 public:
  static constexpr float kSpawnInterval = 0.35f;  // per dirty tile

  CLabCleanBubbles(CTexture* texture, CQWCamera* camera, CLabCleanLevel* level);
  ~CLabCleanBubbles();
  CLabCleanBubbles(const CLabCleanBubbles&) = delete;
  CLabCleanBubbles& operator=(const CLabCleanBubbles&) = delete;

  void Start();
  void Stop() { m_bActive = false; }
  void Update(float dt);
  // Live bubbles, farthest from the camera first.
  void Render();

  int GetLiveCount() const;
  int GetSlotCount() const { return static_cast<int>(m_Quads.size()); }
  // How many bubbles were started since Start.
  int GetSpawnedCount() const { return m_iSpawned; }
  const std::vector<int>& GetDrawOrder() const { return m_Order; }
  const CSpriteSheetQuad* GetQuad(int slot) const { return m_Quads[static_cast<size_t>(slot)].get(); }
  std::pair<unsigned, unsigned> GetSlotTile(int slot) const { return m_Tiles[static_cast<size_t>(slot)]; }
  float GetSlotDistance(int slot) const { return m_Distances[static_cast<size_t>(slot)]; }
  bool IsActive() const { return m_bActive; }

 private:
  void Spawn();

  int m_iAlpha = 128;
  CTexture* m_pTexture;
  CQWCamera* m_pCamera;
  CLabCleanLevel* m_pLevel;
  std::vector<std::unique_ptr<CSpriteSheetQuad>> m_Quads;
  std::vector<float> m_Distances;
  std::vector<int> m_Order;
  std::vector<std::pair<unsigned, unsigned>> m_Tiles;
  std::vector<int> m_Free;
  bool m_bActive = false;
  float m_fTime = 0;
  float m_fLastSpawn = 0;
  int m_iDue = 0;
  int m_iSpawned = 0;
};

class CLabCleanShine {
 public:
  static constexpr float kSweepInterval = 6.0f;
  static constexpr float kFrameRate = 45.0f;

  CLabCleanShine(CTexture* texture, CQWCamera* camera, CLabCleanLevel* level);
  ~CLabCleanShine();
  CLabCleanShine(const CLabCleanShine&) = delete;
  CLabCleanShine& operator=(const CLabCleanShine&) = delete;

  void Start();
  void Stop() { m_bActive = false; }
  void Update(float dt);
  void Render();

  int GetLiveCount() const;
  const CSpriteSheetQuad* GetQuad(int slot) const { return m_Quads[static_cast<size_t>(slot)].get(); }
  int GetSlotCount() const { return static_cast<int>(m_Quads.size()); }
  std::pair<unsigned, unsigned> GetSlotTile(int slot) const { return m_Tiles[static_cast<size_t>(slot)]; }
  float GetLastSweepStart() const { return m_fLastSweep; }
  int GetSweepCount() const { return m_iSweeps; }
  bool IsActive() const { return m_bActive; }

 private:
  // From diagonal `from` on, the clean tiles of the first diagonal that has any;
  // the next diagonal becomes the one after it.
  void CollectFrom(unsigned from);

  int m_iAlpha = 128;
  CTexture* m_pTexture;
  CQWCamera* m_pCamera;
  CLabCleanLevel* m_pLevel;
  std::vector<std::unique_ptr<CSpriteSheetQuad>> m_Quads;
  std::vector<std::pair<unsigned, unsigned>> m_Tiles;
  std::vector<int> m_Free;
  std::vector<std::pair<unsigned, unsigned>> m_Collected;
  bool m_bActive = false;
  float m_fTime = 0;
  float m_fLastSweep = 0;
  unsigned m_uDiagonals = 0;
  unsigned m_uNextDiagonal = 0;
  CSpriteSheetQuad* m_pLast = nullptr;
  int m_iSweeps = 0;
};
