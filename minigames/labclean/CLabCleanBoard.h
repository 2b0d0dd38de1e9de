// CLabCleanBoard: one drawing record per tile of the lab floor. It knows which
// tiles show dirt and which have lost their intact floor, fades a tile's dirt out
// over one second once cleaning starts, and draws the dirt as two transparent
// layers of "lab_fx" swirling slowly in opposite senses. The textures belong to the
// Texture group. Main thread only.
#pragma once
#include <vector>

class CTexture;
struct QMatrix;

class CLabCleanBoard {
 public:
  struct SVertex {
    float pos[4];
    float tex[4];
  };
  struct CCell {
    SVertex quads[3][4];
    bool floorIntact = true;
    bool dirty = false;
    bool fading = false;
    float fadeProgress = 0;
    float angle1 = 0, angle2 = 0;
  };

  CLabCleanBoard() = default;
  CLabCleanBoard(const CLabCleanBoard&) = delete;
  CLabCleanBoard& operator=(const CLabCleanBoard&) = delete;

  // The board from corner (x0, y0, z0) to (x1, y1, z1) in columns x rows cells,
  // then the three textures by name. Always true.
  bool Init(float x0, float y0, float z0, float x1, float y1, float z1, unsigned columns, unsigned rows,
            const char* offTexture, const char* onTexture, const char* fxTexture);
  void LoadTextures(const char* offTexture, const char* onTexture, const char* fxTexture);
  void SetFloor(int tile, bool intact);
  bool IsFloorIntact(int tile) const;
  // Off on a dirty tile starts its fade; a fading tile ignores every call.
  void SetDirt(int tile, bool dirty);
  // 0..128: full while dirty, falling during the fade, 0 once clean.
  int GetDirtAlpha(int tile) const;
  // Keeps the frame delta and draws the dirt when any tile is dirty or fading.
  void Render(const QMatrix* viewProjection, float dt);
  void Destroy();

  // The texture vector (u, v) of a dirt layer through the swirl of angles a1, a2.
  static void SwirlTexCoord(float u, float v, float a1, float a2, float out[2]);

  unsigned GetColumns() const { return m_uColumns; }
  unsigned GetRows() const { return m_uRows; }
  const CCell* GetCell(int tile) const;
  CTexture* GetFxTexture() const { return m_pFx; }

 private:
  void RenderDirt(const QMatrix* viewProjection);
  CCell* Cell(int tile);

  std::vector<CCell> m_Cells;  // row-major: column + row x columns
  float m_fX0 = 0, m_fY0 = 0, m_fZ0 = 0;
  float m_fX1 = 0, m_fY1 = 0, m_fZ1 = 0;
  float m_fSpare = 0;
  unsigned m_uColumns = 0, m_uRows = 0;
  float m_fExtentX = 0, m_fExtentY = 0;
  float m_fStepX = 0, m_fStepY = 0;
  CTexture* m_pOn = nullptr;
  CTexture* m_pOff = nullptr;
  CTexture* m_pFx = nullptr;
  float m_fDelta = 0;
};
