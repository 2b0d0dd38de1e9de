// The rail repair puzzle of the kitten game, shown when the train has been damaged
// at a red signal: a tunnel winds through a board of 5 rows by 11 columns from a
// start piece on the left to a finish piece on the right, and the player steers a
// small repair point through it with the mouse. Leaving the tunnel or the board
// sends the point back to the start; reaching the finish fades the point out and
// reports the train repaired. Each Start lays a new random tunnel. Main thread only.
#pragma once
#include "Common/Render/Primitives/ScreenRect.h"

class CSoundRes;
class CTexture;

class CRailRepairGUI {
 public:
  enum EPiece { PIECE_START, PIECE_FINISH, PIECE_STRAIGHT, PIECE_BENT, PIECE_EMPTY };
  static constexpr int ROWS = 5;
  static constexpr int COLUMNS = 11;
  static constexpr float CELL = 25.0f;
  static constexpr float HALF_WIDTH = 137.5f;
  static constexpr float HALF_HEIGHT = 62.5f;
  static constexpr float SCALE = 0.0038834952f;
  static constexpr float FADE_TIME = 1.0f;

  struct SCell {
    int row = 0;
    int column = 0;
    int piece = PIECE_EMPTY;
    int turn = 3;
  };

  CRailRepairGUI();
  // Textures "repair_bg", "repair_tunnel_straight", "repair_tunnel_bent",
  // "repair_tunnel_start", "repair_tunnel_finish", "repair_point" (loaded only when
  // all six exist) and Sounds "RepairFailed", "TrainRepaired".
  bool Load();
  void Unload();
  // A new tunnel and the point at the start (nothing when already active).
  void Start();
  void Reset() { m_bActive = m_bRepaired = false; }
  bool IsActive() const { return m_bActive; }
  bool IsRepaired() const { return m_bRepaired; }
  void Update(float dt);
  void Render();

  // Lays a random tunnel (rand()).
  void GenerateTunnel();
  const SCell& GetCell(int row, int column) const { return m_aCells[row * COLUMNS + column]; }
  // The drawing angle of a turn 0..3.
  static float GetTurnAngle(int turn);
  float GetPointX() const { return m_fPointX; }
  float GetPointY() const { return m_fPointY; }
  bool IsWaitingForStill() const { return m_bWaitStill; }
  bool IsFinishing() const { return m_bFinishing; }
  int GetPointAlpha() const { return m_iPointAlpha; }
  bool IsLoaded() const { return m_bLoaded; }
  const CScreenRect& GetPointRect() const { return m_PointRect; }
  // Where a cell's piece is drawn.
  static CScreenRect GetCellRect(int row, int column);

 private:
  SCell& Cell(int row, int column) { return m_aCells[row * COLUMNS + column]; }
  bool IsRunFree(int from, int to, int column) const;
  int ChooseNextRow(int row, int column) const;
  void MarkStep(int row, int column, int to);
  void ResetPoint();
  void ReadMouse();

  SCell m_aCells[ROWS * COLUMNS];
  bool m_bLoaded = false;
  bool m_bActive = false;
  bool m_bRepaired = false;
  CTexture* m_pBackground = nullptr;
  CTexture* m_pStraight = nullptr;
  CTexture* m_pBent = nullptr;
  CTexture* m_pStart = nullptr;
  CTexture* m_pFinish = nullptr;
  CTexture* m_pPoint = nullptr;
  CScreenRect m_BackgroundRect;
  CScreenRect m_PointRect;
  float m_fFadeTimer = 0;
  bool m_bFinishing = false;
  int m_iPointAlpha = 128;
  float m_fPointX = 0, m_fPointY = 0;
  float m_fMoveX = 0, m_fMoveY = 0;
  bool m_bWaitStill = false;
  CSoundRes* m_pSndRepairFailed = nullptr;
  CSoundRes* m_pSndTrainRepaired = nullptr;
};
