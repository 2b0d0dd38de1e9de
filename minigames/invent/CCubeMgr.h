// One grid of cubes of the invention game: the player's construction or the
// level's target shape. A grid holds up to 1331 cubes in 11 x 11 x 11 cells
// (index x x 121 + y x 11 + z) of which cells 1..10 on each axis are used. On the
// construction a cursor walks over the outer faces; "Create" adds a cube on the
// cursor face and "Destroy" removes the cube under it, keeping the construction
// one connected piece inside a 7 x 7 x 7 box and re-centred after every change.
// The construction matches the target in any of the 48 axis-aligned orientations,
// mirror images included. Both grids turn under the mouse (the left button the
// construction, the right one the target) and fade in and out.
//
// Faces and directions: 0 -x, 1 +x, 2 -y, 3 +y, 4 -z, 5 +z. Main thread only.
#pragma once
#include <cstdint>

#include "minigames/invent/CCubePlane.h"
#include "platform/d3d/PlatMath.h"

class CSmartRenderer;
class CSoundRes;

class CCube {
 public:
  enum { KIND_TARGET = 0, KIND_BUILT = 1, KIND_CURSOR = 2 };
  // The six faces (texture "in_wave") tinted by the kind; visited cleared.
  CCube(int x, int y, int z, int kind);
  ~CCube();
  CCube(const CCube&) = delete;
  CCube& operator=(const CCube&) = delete;

  // -1 keeps the kind. Faces get colour kind 1 or 2 for those kinds, else 0; on the
  // cursor cube the face `face` then gets 3.
  void SetKind(int kind, int face);
  // Corners and faces for the grid transform, cube size, camera and alpha.
  void BuildGeometry(const QMatrix& transform, float size, const QVec3& cameraPosition, uint8_t alpha);

  int m_iX, m_iY, m_iZ;
  int m_iKind;
  CCubePlane* m_apFaces[6];
  QVec3 m_avCorners[8];
  bool m_bVisited = false;
};

// The three cube sounds both grids play; looked up by the mode's load.
extern CSoundRes* g_pCubeSoundChangeFace;
extern CSoundRes* g_pCubeSoundCreate;
extern CSoundRes* g_pCubeSoundDestroy;
// "changeface", "create" and "destroy" from the Sound group.
void LookUpCubeSounds();
void ForgetCubeSounds();

// Cube counts of the five target shapes, by level index.
extern const int g_aiCubeLimits[5];

class CCubeMgr {
 public:
  static constexpr int CELLS = 1331;
  static constexpr int START_CELL = 665;  // (5, 5, 5)

  // Cube size 5; the pivot is centre + offset for the target, centre - offset for
  // the construction, with cell (5, 5, 5) on it; the construction starts with one
  // cube at cell 665 under the cursor (face 0).
  CCubeMgr(bool target, int maxCubes, const QVec3& offset, const QVec3& centre);
  ~CCubeMgr();
  CCubeMgr(const CCubeMgr&) = delete;
  CCubeMgr& operator=(const CCubeMgr&) = delete;

  // The per-frame update: keys and mouse while building, the mouse only once solved.
  void Update(float delta, const QVec3& up, const QVec3& right, const QVec3& cameraPosition, CCubeMgr* target);
  // The target shape of level index 0..4 (others do nothing), re-centred.
  void BuildTarget(int levelIndex);
  int CountCubes() const;
  // 0 hidden, 1 shown, 2 fading in, 3 fading out.
  int GetFadeState() const;
  void SetShown(bool shown);
  void FadeIn();
  void FadeOut();
  void SetFadeInTime(float seconds) { m_fFadeInTime = seconds; }
  void SetFadeOutTime(float seconds) { m_fFadeOutTime = seconds; }
  void SetCreateEnabled(bool enabled) { m_bCreateEnabled = enabled; }
  bool IsCreateEnabled() const { return m_bCreateEnabled; }
  bool IsSolved() const { return m_bSolved; }
  bool IsBuilding() const { return m_pfnUpdate == &CCubeMgr::UpdateInput; }
  void Translate(const QVec3& v);
  // Farther than 25 from the camera and in front of it.
  bool IsInView(const QVec3& cameraPosition, const QVec3& targetPoint) const;
  // Every face with no cube beside it.
  void SubmitVisibleFaces(CSmartRenderer* queue);
  void Clear();

  // The grid's own operations, which the keys call; public for the mode's tests.
  // The second half of the update: mouse turning, fade, geometry.
  void UpdateView(float delta, const QVec3& up, const QVec3& right, const QVec3& cameraPosition, CCubeMgr* other);
  // The cursor one step toward a screen direction (0 up, 1 down, 2 left, 3 right).
  void MoveCursor(int direction, const QVec3& cameraPosition, const QVec3& up);
  bool Create();
  bool Destroy();
  bool Matches(const CCubeMgr& other) const;
  // A cube of the grid's kind at a valid, empty cell; the cube of a valid cell removed.
  void AddCube(int x, int y, int z);
  void RemoveCube(int x, int y, int z);
  // Turns the grid about its pivot (the mouse's turn, and the viewer's).
  void Turn(const QMatrix& rotation);
  bool IsConnectedWithout(int cell);
  void Recentre();
  // Number of cubes; per axis the smallest coordinate (11 when empty) and the size.
  int GetBounds(int minimum[3], int size[3]) const;

  static int CellIndex(int x, int y, int z) { return x * 121 + y * 11 + z; }
  static bool IsValid(int x, int y, int z) { return x >= 1 && x <= 10 && y >= 1 && y <= 10 && z >= 1 && z <= 10; }
  // The face of a unit step that points back at its origin.
  static int FaceBackFromStep(int dx, int dy, int dz);
  // The cube at a cell; null for an empty cell or coordinates outside 0..10.
  CCube* CubeAt(int x, int y, int z) const;
  CCube* GetCube(int cell) const { return cell >= 0 && cell < CELLS ? m_apCells[cell] : nullptr; }
  int GetCursorCell() const { return m_iCursorCell; }
  int GetCursorFace() const { return m_iCursorFace; }
  const QMatrix& GetWorld() const { return m_mWorld; }
  const QVec3& GetPivot() const { return m_vPivot; }
  const QVec3& GetCentroid() const { return m_vCentroid; }
  float GetCubeSize() const { return m_fCubeSize; }
  bool IsTarget() const { return m_bTarget; }
  int GetMaxCubes() const { return m_iMaxCubes; }

 private:
  using UpdateFn = void (CCubeMgr::*)(float, const QVec3&, const QVec3&, const QVec3&, CCubeMgr*);
  struct SCandidate {
    int cell;
    int face;
    QVec3 step;
    bool valid;
  };

  void UpdateInput(float delta, const QVec3& up, const QVec3& right, const QVec3& cameraPosition, CCubeMgr* target);
  void TurnWithMouse(float delta, const QVec3& up, const QVec3& cameraPosition);
  // After a successful Create or Destroy: solved when the shapes match.
  void TestSolved(CCubeMgr* target);
  void GetEdgeCandidates(int face, int cell, SCandidate out[4]) const;
  bool FindCursorAfterDestroy(int* cell, int* face) const;
  void SetCursor(int cell, int face);
  void UpdateCentroid();

  float m_fCubeSize = 5;
  int m_iMaxCubes;
  CCube* m_apCells[CELLS] = {};
  QMatrix m_mWorld;
  bool m_bTarget;
  int m_iCursorCell = 0;
  int m_iCursorFace = 0;
  bool m_bSolved = false;
  QVec3 m_vCentroid{0, 0, 0};
  float m_fFadeTime = 0;
  float m_fFadeInTime = 1.0f;
  float m_fFadeOutTime = 1.5f;
  bool m_bShown = false;
  QVec3 m_vPivot;
  bool m_bCreateEnabled = false;
  UpdateFn m_pfnUpdate = &CCubeMgr::UpdateInput;
};
