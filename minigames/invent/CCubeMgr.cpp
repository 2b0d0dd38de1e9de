/*
 * Holds one grid of cubes, lets the player edit it with a cursor that sits on a cube face, and
 * decides when it equals the target. Each Update goes through a member pointer: UpdateInput
 * handles keys and then calls UpdateView, which turns, fades and rebuilds the geometry. Create and
 * Destroy finish by recentring the cells and recomputing the centroid, so the shape has room to
 * grow and turns about its middle. A successful edit is compared with the target, and a match
 * switches both grids to UpdateView alone. The cell array owns the cubes, and each cube owns its
 * six face planes.
 */
#include "minigames/invent/CCubeMgr.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "game/CKeySet.h"
#include "platform/win/PlatKeyboard.h"
#include "platform/win/PlatWindow.h"
#include "resources/qwresource.h"
#include "scene/mouseinput.h"
#include "scene/smartrender.h"

namespace {

constexpr float kCubeMgrPi = 3.14159265358979f;

// Unit step of each face (direction) and its opposite.
const int kStep[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
// Opposite directions sit in pairs in kStep, so flipping the lowest bit swaps them: 2 becomes 3
// and 5 becomes 4. Reordering the table would break this.
int Opposite(int face) { return face ^ 1; }

// The edge directions of a face, in edge order, as direction numbers.
const int kEdgeDirs[3][4] = {{2, 3, 4, 5}, {0, 1, 4, 5}, {0, 1, 2, 3}};
// Half the face number is its axis, and the row lists the four directions on the other two axes.
// Face 3 (+y) with edge 2 gives row 1, entry 2: direction 4, which is -z.
int EdgeDirection(int face, int edge) { return kEdgeDirs[face / 2][edge]; }

// The corners of each face, in drawing order.
const int kFaceCorners[6][4] = {{0, 1, 3, 2}, {6, 7, 5, 4}, {4, 5, 1, 0}, {2, 3, 7, 6}, {0, 2, 6, 4}, {5, 7, 3, 1}};

struct SCell {
  int x, y, z;
};
const SCell kShape1[] = {{4, 4, 4}, {5, 4, 4}, {5, 4, 5}, {5, 4, 6}, {5, 5, 4},
                         {5, 5, 6}, {5, 6, 4}, {5, 6, 5}, {5, 6, 6}, {6, 6, 6}};
const SCell kShape2[] = {{4, 4, 4}, {4, 4, 5}, {4, 4, 6}, {4, 5, 4}, {4, 5, 6}, {4, 6, 4}, {4, 6, 6}, {5, 6, 4},
                         {5, 6, 6}, {6, 4, 4}, {6, 4, 6}, {6, 5, 4}, {6, 5, 6}, {6, 6, 4}, {6, 6, 6}};
const SCell kShape3[] = {{3, 4, 4}, {3, 4, 6}, {3, 5, 4}, {3, 5, 5}, {3, 5, 6}, {4, 5, 5},
                         {5, 5, 4}, {5, 5, 5}, {5, 5, 6}, {5, 6, 4}, {5, 6, 6}, {6, 5, 5},
                         {7, 4, 4}, {7, 4, 6}, {7, 5, 4}, {7, 5, 5}, {7, 5, 6}};
const SCell kShape4[] = {{3, 4, 4}, {3, 4, 5}, {3, 4, 6}, {3, 5, 4}, {3, 5, 6}, {3, 6, 4}, {3, 6, 5},
                         {3, 6, 6}, {4, 4, 4}, {4, 4, 6}, {4, 6, 4}, {4, 6, 6}, {5, 4, 4}, {5, 4, 5},
                         {5, 4, 6}, {5, 5, 4}, {5, 5, 6}, {5, 6, 4}, {5, 6, 5}, {5, 6, 6}, {6, 4, 6},
                         {6, 6, 4}, {7, 4, 6}, {7, 5, 4}, {7, 5, 6}, {7, 6, 4}};

// A level outside 0..4 gives an empty shape.
std::vector<SCell> TargetShape(int level) {
  switch (level) {
    case 0: {
      std::vector<SCell> block;
      for (int x = 4; x <= 5; ++x)
        for (int y = 4; y <= 5; ++y)
          for (int z = 4; z <= 5; ++z)
            block.push_back({x, y, z});
      return block;
    }
    case 1:
      return {std::begin(kShape1), std::end(kShape1)};
    case 2:
      return {std::begin(kShape2), std::end(kShape2)};
    case 3:
      return {std::begin(kShape3), std::end(kShape3)};
    case 4:
      return {std::begin(kShape4), std::end(kShape4)};
    default:
      return {};
  }
}

void PlayOnce(CSoundRes* sound) {
  if (sound)
    sound->Play(1, 1.0f);
}

// An action that is not set counts as not pressed.
bool Pressed(const CKeyAction* action) { return action && action->IsPressed(); }

QMatrix Translation(const QVec3& v) {
  QMatrix m;
  MatrixTranslation(&m, v.x, v.y, v.z);
  return m;
}

int ColorKindOf(int kind) { return kind == CCube::KIND_BUILT ? 1 : kind == CCube::KIND_CURSOR ? 2 : 0; }

}  // namespace

// Each limit equals the cube count of that level's target shape, from 2 * 2 * 2 = 8 up to 26.
// Matches demands equal counts, so a limit below its shape's count would make the level
// unsolvable.
const int g_aiCubeLimits[5] = {8, 10, 15, 17, 26};

CSoundRes* g_pCubeSoundChangeFace = nullptr;
CSoundRes* g_pCubeSoundCreate = nullptr;
CSoundRes* g_pCubeSoundDestroy = nullptr;

void LookUpCubeSounds() {
  g_pCubeSoundChangeFace = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "changeface");
  g_pCubeSoundCreate = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "create");
  g_pCubeSoundDestroy = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "destroy");
}

// Drops the pointers without freeing anything. PlayOnce ignores null, so the grids stay usable and
// merely fall silent.
void ForgetCubeSounds() {
  g_pCubeSoundChangeFace = nullptr;
  g_pCubeSoundCreate = nullptr;
  g_pCubeSoundDestroy = nullptr;
}

// ---- CCube -----------------------------------------------------------------------------

CCube::CCube(int x, int y, int z, int kind) : m_iX(x), m_iY(y), m_iZ(z), m_iKind(kind) {
  for (CCubePlane*& face : m_apFaces)
    face = new CCubePlane("in_wave", ColorKindOf(kind));
  // Kind -1 keeps the kind just stored and only applies its colours to the new faces.
  SetKind(-1, 0);
}

CCube::~CCube() {
  for (CCubePlane* face : m_apFaces)
    delete face;
}

void CCube::SetKind(int kind, int face) {
  if (kind != -1)
    m_iKind = kind;
  // Recolouring all six faces first wipes the highlight of an earlier cursor face before the new
  // one is set.
  for (CCubePlane* plane : m_apFaces)
    plane->SetColorKind(ColorKindOf(m_iKind));
  if (m_iKind == KIND_CURSOR && face >= 0 && face < 6)
    m_apFaces[face]->SetColorKind(CCubePlane::KIND_CURSOR_FACE);
}

void CCube::BuildGeometry(const QMatrix& transform, float size, const QVec3& cameraPosition, uint8_t alpha) {
  QMatrix cell;
  MatrixTranslation(&cell, static_cast<float>(m_iX) * size, static_cast<float>(m_iY) * size,
                    static_cast<float>(m_iZ) * size);
  // Vectors are rows here, so the left matrix acts first: the cube is placed in its cell, then the
  // whole grid is transformed.
  const QMatrix t = cell * transform;
  const float h = size / 2;
  for (int k = 0; k < 8; ++k) {
    // The bits of k choose the side on x (4), y (2) and z (1), so corner 5 is (+h, -h, +h).
    // kFaceCorners depends on this numbering: face 0 lists 0, 1, 3, 2, the corners without bit 4.
    const QVec3 local((k & 4) ? h : -h, (k & 2) ? h : -h, (k & 1) ? h : -h);
    Vec3TransformCoord(&m_avCorners[k], &local, &t);
  }
  for (int f = 0; f < 6; ++f) {
    for (int i = 0; i < 4; ++i)
      m_apFaces[f]->SetCorner(i, m_avCorners[kFaceCorners[f][i]], alpha);
    m_apFaces[f]->UpdateNormal(cameraPosition);
  }
}

// ---- CCubeMgr --------------------------------------------------------------------------

CCubeMgr::CCubeMgr(bool target, int maxCubes, const QVec3& offset, const QVec3& centre)
    : m_iMaxCubes(maxCubes), m_bTarget(target) {
  const float s = target ? 1.0f : -1.0f;
  m_vPivot = centre + offset * s;
  // With a cube size of 5, the shift of 25 puts the centre of cell (5, 5, 5) on the pivot.
  // UpdateCentroid measures from the same cell, so the two have to change together.
  MatrixTranslation(&m_mWorld, m_vPivot.x - 25, m_vPivot.y - 25, m_vPivot.z - 25);
  if (!target) {
    AddCube(5, 5, 5);
    // START_CELL has to be the index of (5, 5, 5), since the entry is dereferenced right after the
    // cube is added there.
    m_apCells[START_CELL]->SetKind(CCube::KIND_CURSOR, 0);
    m_iCursorCell = START_CELL;
    m_iCursorFace = 0;
  }
  m_bCreateEnabled = true;
}

CCubeMgr::~CCubeMgr() { Clear(); }

void CCubeMgr::Clear() {
  for (CCube*& cube : m_apCells) {
    delete cube;
    cube = nullptr;
  }
}

// Coordinates outside 0..10 give null, so callers can look past the edge of the grid and treat it
// as empty.
CCube* CCubeMgr::CubeAt(int x, int y, int z) const {
  if (x < 0 || x > 10 || y < 0 || y > 10 || z < 0 || z > 10)
    return nullptr;
  return m_apCells[CellIndex(x, y, z)];
}

// Gives the face of the cube stepped to that looks back at the start: a step of +1 on x gives face
// 0 (-x). The first non-zero axis decides.
int CCubeMgr::FaceBackFromStep(int dx, int dy, int dz) {
  if (dx < 0)
    return 1;
  if (dx > 0)
    return 0;
  if (dy < 0)
    return 3;
  if (dy > 0)
    return 2;
  if (dz < 0)
    return 5;
  if (dz > 0)
    return 4;
  return 0;
}

int CCubeMgr::CountCubes() const {
  return static_cast<int>(std::count_if(std::begin(m_apCells), std::end(m_apCells), [](CCube* c) { return c; }));
}

// 0 is hidden, 1 shown, 2 fading in and 3 fading out.
int CCubeMgr::GetFadeState() const {
  if (m_bShown)
    return m_fFadeTime > 0 ? 2 : 1;
  return m_fFadeTime > 0 ? 3 : 0;
}

void CCubeMgr::SetShown(bool shown) {
  m_bShown = shown;
  // With no time left, the next UpdateView goes straight to the final alpha, 128 or 0.
  m_fFadeTime = 0;
}

// Ignored when already shown, so repeated calls do not restart the fade. Otherwise it runs its
// full time from alpha 0, even if a fade-out was still under way.
void CCubeMgr::FadeIn() {
  if (m_bShown)
    return;
  m_bShown = true;
  m_fFadeTime = m_fFadeInTime;
}

void CCubeMgr::FadeOut() {
  if (!m_bShown)
    return;
  m_bShown = false;
  m_fFadeTime = m_fFadeOutTime;
}

void CCubeMgr::Translate(const QVec3& v) {
  m_mWorld = m_mWorld * Translation(v);
  // The pivot moves along with the matrix; otherwise the next turn would swing the grid around its
  // old place.
  m_vPivot = m_vPivot + v;
}

bool CCubeMgr::IsInView(const QVec3& cameraPosition, const QVec3& targetPoint) const {
  const QVec3 toPivot = m_vPivot - cameraPosition;
  const QVec3 ahead = targetPoint - cameraPosition;
  // The pivot must be more than 5 cube sizes away and in the half-space ahead of the camera. The
  // sides of the view are not tested.
  return Vec3Length(&toPivot) > 5 * m_fCubeSize && Vec3Dot(&toPivot, &ahead) > 0;
}

void CCubeMgr::SubmitVisibleFaces(CSmartRenderer* queue) {
  for (CCube* cube : m_apCells) {
    if (!cube)
      continue;
    for (int f = 0; f < 6; ++f) {
      const int x = cube->m_iX + kStep[f][0], y = cube->m_iY + kStep[f][1], z = cube->m_iZ + kStep[f][2];
      // A face that touches another cube is skipped, so two joined cubes push 10 faces instead of
      // 12. The queue receives the cubes' own planes, which must stay alive until it has been
      // drawn and reset.
      if (!IsValid(x, y, z) || !CubeAt(x, y, z))
        queue->Push(cube->m_apFaces[f]);
    }
  }
}

void CCubeMgr::Update(float delta, const QVec3& up, const QVec3& right, const QVec3& cameraPosition,
                      CCubeMgr* target) {
  (this->*m_pfnUpdate)(delta, up, right, cameraPosition, target);
}

// Called after an edit that succeeded, when Recentre has already restored the cursor colour; the
// recolouring below therefore lasts and the solved shape shows no cursor. The new update pointers
// take effect from each grid's next Update call.
void CCubeMgr::TestSolved(CCubeMgr* target) {
  if (!target)
    return;
  m_bSolved = Matches(*target);
  if (!m_bSolved)
    return;
  m_pfnUpdate = &CCubeMgr::UpdateView;
  target->m_pfnUpdate = &CCubeMgr::UpdateView;
  if (CCube* cursor = GetCube(m_iCursorCell))
    cursor->SetKind(CCube::KIND_BUILT, 0);
}

void CCubeMgr::UpdateInput(float delta, const QVec3& up, const QVec3& right, const QVec3& cameraPosition,
                           CCubeMgr* target) {
  int direction = -1;
  if (Pressed(g_KeysInvention.Up))
    direction = 0;
  else if (Pressed(g_KeysInvention.Down))
    direction = 1;
  else if (Pressed(g_KeysInvention.Right))
    direction = 3;
  else if (Pressed(g_KeysInvention.Left))
    direction = 2;
  // A direction key takes precedence, so nothing is created or destroyed in that frame. The sounds
  // below play even when the edit is refused.
  if (direction < 0 && !m_bTarget) {
    if (Pressed(g_KeysInvention.Destroy)) {
      const bool removed = Destroy();
      PlayOnce(g_pCubeSoundDestroy);
      if (removed)
        TestSolved(target);
    }
    // Destroy runs first and may already have solved the shape, hence the test of m_bSolved before
    // another cube is added.
    if (m_bCreateEnabled && !m_bSolved && Pressed(g_KeysInvention.Create)) {
      const bool added = Create();
      PlayOnce(g_pCubeSoundCreate);
      if (added)
        TestSolved(target);
    }
  }
  // Has to come before MoveCursor, which reads the face centres and facing built here. It also
  // gives a cube created above its first geometry.
  UpdateView(delta, up, right, cameraPosition, target);
  if (direction >= 0 && !m_bTarget)
    MoveCursor(direction, cameraPosition, up);
}

void CCubeMgr::TurnWithMouse(float delta, const QVec3& up, const QVec3& cameraPosition) {
  PLAT_RECT client{};
  if (!g_Engine.hWnd || !Plat_GetClientRect(g_Engine.hWnd, &client))
    return;
  const int width = client.right - client.left, height = client.bottom - client.top;
  if (height <= 0)
    return;
  const int button = m_bTarget ? PLAT_VK_RBUTTON : PLAT_VK_LBUTTON;
  // Pressing either button puts the mouse in the middle of the window, so the offset measured
  // below starts near 0 and the grid does not jump.
  if (CKeyboard::IsPressed(PLAT_VK_LBUTTON) || CKeyboard::IsPressed(PLAT_VK_RBUTTON))
    SetCursorClientPos(width / 2, height / 2);
  if (!CKeyboard::IsDown(button))
    return;
  const PLAT_POINT p = GetCursorClientPos();
  // The mouse is not recentred while the button is held, so its distance from the middle sets a
  // turning speed. In a window 600 high, an offset of 150 with delta 0.02 turns by pi * 150 * 0.02
  // / 300, or 1.8 degrees. Both axes divide by half the height and so turn equally fast.
  const float dx = static_cast<float>(p.x - width / 2), dy = static_cast<float>(p.y - height / 2);
  const float half = static_cast<float>(height) / 2;
  QVec3 toCamera = cameraPosition - m_vPivot, d;
  Vec3Normalize(&d, &toCamera);
  QVec3 axis;
  Vec3Cross(&axis, &d, &up);
  QMatrix r1, r2;
  MatrixRotationAxis(&r1, &up, kCubeMgrPi * dx * delta / half);
  MatrixRotationAxis(&r2, &axis, -kCubeMgrPi * dy * delta / half);
  Turn(r1 * r2);
}

void CCubeMgr::Turn(const QMatrix& rotation) {
  // Moves the pivot to the origin, rotates and moves back. As the rotation follows the existing
  // matrix, its axes are those of the world and not of the grid, which suits the camera vectors
  // passed in.
  m_mWorld = m_mWorld * Translation(m_vPivot * -1.0f) * rotation * Translation(m_vPivot);
}

void CCubeMgr::UpdateView(float delta, const QVec3& up, const QVec3& right, const QVec3& cameraPosition,
                          CCubeMgr* other) {
  TurnWithMouse(delta, up, cameraPosition);
  // Stopping at 0 keeps v from passing 128.
  m_fFadeTime = std::max(0.0f, m_fFadeTime - delta);
  const float k = m_bShown ? m_fFadeInTime : m_fFadeOutTime;
  // Progress runs from 0 to 128, and fading out uses it reversed. With a quarter of the time left
  // v is 96, so alpha is 96 when fading in and 32 when fading out. Both fade times must be above
  // 0, as they are divisors.
  const int v = static_cast<int>((k - m_fFadeTime) / k * 128);
  const uint8_t alpha = static_cast<uint8_t>(m_bShown ? v : 128 - v);
  // The centroid is taken off in grid space, before the world matrix, so the middle of the shape
  // lands on the pivot and stays there while turning.
  const QMatrix transform = Translation(m_vCentroid * -1.0f) * m_mWorld;
  for (CCube* cube : m_apCells)
    if (cube)
      cube->BuildGeometry(transform, m_fCubeSize, cameraPosition, alpha);
}

// Finds where the cursor would go across each of the four edges of its face. The cell must hold a
// cube, which MoveCursor checks beforehand.
void CCubeMgr::GetEdgeCandidates(int face, int cell, SCandidate out[4]) const {
  CCube* cursor = GetCube(cell);
  for (int edge = 0; edge < 4; ++edge) {
    const int dir = EdgeDirection(face, edge);
    const int fx = cursor->m_iX + kStep[dir][0], fy = cursor->m_iY + kStep[dir][1], fz = cursor->m_iZ + kStep[dir][2];
    const int gx = fx + kStep[face][0], gy = fy + kStep[face][1], gz = fz + kStep[face][2];
    SCandidate& c = out[edge];
    c.valid = true;
    // The raised cell comes first because a cube there covers the flat neighbour's face. From (5,
    // 5, 5), face 1, direction 3, the choices in order are (6, 6, 5) on face 2, (5, 6, 5) on face
    // 1, and the same cube's face 3.
    if (CCube* diagonal = CubeAt(gx, gy, gz)) {
      c.cell = CellIndex(gx, gy, gz);
      c.face = FaceBackFromStep(kStep[dir][0], kStep[dir][1], kStep[dir][2]);
      (void)diagonal;
    } else if (CubeAt(fx, fy, fz)) {
      c.cell = CellIndex(fx, fy, fz);
      c.face = face;
    } else {
      c.cell = cell;
      c.face = dir;
    }
    const CCubePlane* cursorFace = cursor->m_apFaces[face];
    // The step points from the face centre to the crossed edge in world space, so it can be
    // compared with the camera's directions.
    c.step = cursorFace->GetSharedEdgeMidpoint(*cursor->m_apFaces[dir]) - cursorFace->GetCentre();
  }
}

void CCubeMgr::MoveCursor(int direction, const QVec3& cameraPosition, const QVec3& up) {
  PlayOnce(g_pCubeSoundChangeFace);
  CCube* cursor = GetCube(m_iCursorCell);
  if (!cursor)
    return;
  SCandidate candidates[4];
  GetEdgeCandidates(m_iCursorFace, m_iCursorCell, candidates);
  for (SCandidate& c : candidates) {
    // Faces turned away from the camera are dropped, so the cursor does not move out of sight.
    if (!m_apCells[c.cell]->m_apFaces[c.face]->IsFrontFacing()) {
      c.valid = false;
      continue;
    }
    QVec3 n;
    Vec3Normalize(&n, &c.step);
    c.step = n;
  }
  QVec3 toCamera = cameraPosition - cursor->m_apFaces[m_iCursorFace]->GetCentre(), r;
  Vec3Normalize(&r, &toCamera);
  QVec3 side;
  // Perpendicular to both the up vector and the line to the camera, so the keys follow the
  // player's view however the grid is turned.
  Vec3Cross(&side, &up, &r);
  QVec3 wanted;
  switch (direction) {
    case 0:
      wanted = up;
      break;
    case 1:
      wanted = up * -1.0f;
      break;
    case 3:
      wanted = side;
      break;
    default:
      wanted = side * -1.0f;
      break;
  }
  float best = -1;
  int chosen = -1;
  for (int i = 0; i < 4; ++i) {
    if (!candidates[i].valid)
      continue;
    const float dot = Vec3Dot(&candidates[i].step, &wanted);
    if (dot > best) {
      best = dot;
      chosen = i;
    }
  }
  // An edge at right angles to the wanted direction has a product near 0 and is refused, so the
  // cursor stays put rather than slipping sideways.
  if (chosen >= 0 && best > 0.01f)
    SetCursor(candidates[chosen].cell, candidates[chosen].face);
}

bool CCubeMgr::Create() {
  CCube* cursor = GetCube(m_iCursorCell);
  if (m_bTarget || !cursor)
    return false;
  const int* step = kStep[m_iCursorFace];
  const int dx = cursor->m_iX + step[0], dy = cursor->m_iY + step[1], dz = cursor->m_iZ + step[2];
  // The shape stays centred in the box, so a new cell never leaves 1..10.
  if (!IsValid(dx, dy, dz) || CubeAt(dx, dy, dz))
    return false;
  if (CountCubes() >= m_iMaxCubes)
    return false;
  int minimum[3], size[3];
  GetBounds(minimum, size);
  const int d[3] = {dx, dy, dz};
  for (int axis = 0; axis < 3; ++axis) {
    // A cell inside the present bounds is accepted even at full size. With minimum 2 and size 7
    // the shape covers 2..8, so 8 is allowed, while 9 would make the size 8 and is refused.
    const bool grows = d[axis] < minimum[axis] || d[axis] >= minimum[axis] + size[axis];
    if (grows && size[axis] + 1 > 7)
      return false;
  }
  int face = m_iCursorFace;
  // The cursor normally keeps its face on the new cube. If the next cell in that direction is
  // taken, that face would be covered, so the best open sideways face is chosen instead.
  if (CubeAt(dx + step[0], dy + step[1], dz + step[2])) {
    float best = -1;
    face = -1;
    for (int f = 0; f < 6; ++f) {
      if (f == m_iCursorFace || f == Opposite(m_iCursorFace))
        continue;
      const int nx = dx + kStep[f][0], ny = dy + kStep[f][1], nz = dz + kStep[f][2];
      if (IsValid(nx, ny, nz) && CubeAt(nx, ny, nz))
        continue;
      // The new cube has no geometry yet, so the normals of the cursor cube stand in; cubes of one
      // grid are turned alike.
      const float score = -cursor->m_apFaces[f]->GetNormal().z;
      if (score > best) {
        best = score;
        face = f;
      }
    }
    // Refused before anything has changed, so a failed Create leaves the grid as it was.
    if (face < 0)
      return false;
  }
  AddCube(dx, dy, dz);
  // The cube must exist before the cursor can move to it, and the index is valid only until
  // Recentre shifts the cells. Recentre carries the cursor along.
  SetCursor(CellIndex(dx, dy, dz), face);
  Recentre();
  UpdateCentroid();
  return true;
}

bool CCubeMgr::FindCursorAfterDestroy(int* cell, int* face) const {
  const CCube* cursor = GetCube(m_iCursorCell);
  const int back = Opposite(m_iCursorFace);
  const int bx = cursor->m_iX + kStep[back][0], by = cursor->m_iY + kStep[back][1], bz = cursor->m_iZ + kStep[back][2];
  // The cube behind is preferred: removing the cursor cube uncovers its face in the same
  // direction, so the cursor just sinks by one cell.
  if (CubeAt(bx, by, bz)) {
    *cell = CellIndex(bx, by, bz);
    *face = m_iCursorFace;
    return true;
  }
  float best = -1;
  bool found = false;
  for (int edge = 0; edge < 4; ++edge) {
    const int dir = EdgeDirection(m_iCursorFace, edge);
    // The diagonal cell seen from the cell behind is the cursor cube's neighbour.
    const int x = bx + kStep[dir][0] + kStep[m_iCursorFace][0], y = by + kStep[dir][1] + kStep[m_iCursorFace][1],
              z = bz + kStep[dir][2] + kStep[m_iCursorFace][2];
    // The steps cancel out to the cell beside the cursor cube. For (5, 5, 5), face 1, direction 3,
    // the cell behind is (4, 5, 5) and this one (5, 6, 5), whose face 2 is uncovered by the
    // removal.
    const CCube* neighbour = CubeAt(x, y, z);
    if (!neighbour)
      continue;
    const int back2 = FaceBackFromStep(kStep[dir][0], kStep[dir][1], kStep[dir][2]);
    const float score = -neighbour->m_apFaces[back2]->GetNormal().z;
    if (score > best) {
      best = score;
      *cell = CellIndex(x, y, z);
      *face = back2;
      found = true;
    }
  }
  return found;
}

bool CCubeMgr::Destroy() {
  CCube* cursor = GetCube(m_iCursorCell);
  if (m_bTarget || !cursor || !IsConnectedWithout(m_iCursorCell))
    return false;
  int cell = 0, face = 0;
  // A lone cube passes the connection test but has no neighbour to take the cursor, so the last
  // cube cannot be destroyed.
  if (!FindCursorAfterDestroy(&cell, &face))
    return false;
  const int x = cursor->m_iX, y = cursor->m_iY, z = cursor->m_iZ;
  // The cursor leaves first, since SetCursor needs the old cube in place to recolour it.
  SetCursor(cell, face);
  RemoveCube(x, y, z);
  Recentre();
  UpdateCentroid();
  return true;
}

// Floods from one remaining cube through shared faces, with the given cell marked as visited so
// that the search cannot pass through it. That cell is expected to hold a cube.
bool CCubeMgr::IsConnectedWithout(int cell) {
  int count = CountCubes();
  if (count < 2)
    return true;
  for (CCube* cube : m_apCells)
    if (cube)
      cube->m_bVisited = false;
  if (CCube* given = GetCube(cell))
    given->m_bVisited = true;
  int start = -1;
  for (int i = 0; i < CELLS && start < 0; ++i)
    if (m_apCells[i] && i != cell)
      start = i;
  std::deque<int> queue;
  m_apCells[start]->m_bVisited = true;
  queue.push_back(start);
  while (!queue.empty()) {
    const CCube* cube = m_apCells[queue.front()];
    queue.pop_front();
    --count;
    for (const auto& step : kStep) {
      const int x = cube->m_iX + step[0], y = cube->m_iY + step[1], z = cube->m_iZ + step[2];
      if (!IsValid(x, y, z))
        continue;
      CCube* next = CubeAt(x, y, z);
      if (next && !next->m_bVisited) {
        // Marked when queued, not when taken out, so a cube reached from two sides is counted
        // once.
        next->m_bVisited = true;
        queue.push_back(CellIndex(x, y, z));
      }
    }
  }
  // Only the left-out cube may remain uncounted. In a row of three, leaving out an end gives 3 - 2
  // = 1, while leaving out the middle gives 3 - 1 = 2 and fails.
  return count == 1;
}

int CCubeMgr::GetBounds(int minimum[3], int size[3]) const {
  int lo[3] = {11, 11, 11}, hi[3] = {-1, -1, -1}, n = 0;
  for (int x = 1; x <= 10; ++x)
    for (int y = 1; y <= 10; ++y)
      for (int z = 1; z <= 10; ++z) {
        if (!m_apCells[CellIndex(x, y, z)])
          continue;
        ++n;
        const int c[3] = {x, y, z};
        for (int a = 0; a < 3; ++a) {
          lo[a] = std::min(lo[a], c[a]);
          hi[a] = std::max(hi[a], c[a]);
        }
      }
  for (int a = 0; a < 3; ++a) {
    // An empty grid returns 0 with sizes 0, but its minimum is then 11 and marks no real cell.
    minimum[a] = lo[a];
    size[a] = n ? hi[a] - lo[a] + 1 : 0;
  }
  return n;
}

void CCubeMgr::Recentre() {
  int minimum[3], size[3];
  if (GetBounds(minimum, size) == 0)
    return;
  int shift[3];
  for (int a = 0; a < 3; ++a) {
    const int maximum = minimum[a] + size[a] - 1;
    // Brings the middle of the extent to 5: cells 5..7 give (10 - 5 - 7) / 2 = -1 and become 4..6.
    // Division drops the half, so 5..6 stays put. A shape 7 long ends up at 2..8, which leaves a
    // free cell on either side.
    int s = (10 - minimum[a] - maximum) / 2;
    if (s > 0 && 11 - maximum < s)
      s = 11 - maximum;
    if (s < 0 && minimum[a] < -s)
      s = -minimum[a];
    shift[a] = s;
  }
  CCube* cursor = m_bTarget ? nullptr : GetCube(m_iCursorCell);
  if (cursor)
    cursor->SetKind(CCube::KIND_BUILT, 0);
  if (shift[0] || shift[1] || shift[2]) {
    // Each axis walked against its shift, so that no cube lands on one not yet moved.
    auto order = [](int s, int i) { return s > 0 ? 10 - i : i; };
    for (int i = 0; i <= 10; ++i)
      for (int j = 0; j <= 10; ++j)
        for (int k = 0; k <= 10; ++k) {
          const int x = order(shift[0], i), y = order(shift[1], j), z = order(shift[2], k);
          CCube* cube = m_apCells[CellIndex(x, y, z)];
          if (!cube)
            continue;
          const int nx = x + shift[0], ny = y + shift[1], nz = z + shift[2];
          // Stops the program before a cube would leave the array or overwrite another, which
          // would lose the owned pointer.
          if (nx < 0 || nx > 10 || ny < 0 || ny > 10 || nz < 0 || nz > 10 || m_apCells[CellIndex(nx, ny, nz)])
            OSTREL_FATAL_AT("cubemgr", 524, "Trying to overwrite existing cube");
          m_apCells[CellIndex(x, y, z)] = nullptr;
          m_apCells[CellIndex(nx, ny, nz)] = cube;
          cube->m_iX = nx;
          cube->m_iY = ny;
          cube->m_iZ = nz;
        }
    if (cursor)
      m_iCursorCell += shift[0] * 121 + shift[1] * 11 + shift[2];
  }
  if (CCube* moved = m_bTarget ? nullptr : GetCube(m_iCursorCell))
    moved->SetKind(CCube::KIND_CURSOR, m_iCursorFace);
}

// Averages the cube positions relative to cell 5, in world units: cubes at x 5 and 6 give half a
// cube size. It has to run after Recentre, whose shift changes the cells; an empty grid keeps the
// old value.
void CCubeMgr::UpdateCentroid() {
  QVec3 sum(0, 0, 0);
  int n = 0;
  for (const CCube* cube : m_apCells)
    if (cube) {
      sum = sum + QVec3(static_cast<float>(cube->m_iX - 5), static_cast<float>(cube->m_iY - 5),
                        static_cast<float>(cube->m_iZ - 5));
      ++n;
    }
  if (n > 0)
    m_vCentroid = sum * (m_fCubeSize / static_cast<float>(n));
}

// Compares the shapes regardless of position and orientation. The six axis orders times eight
// direction masks give 48 arrangements, including mirror images, so a mirrored copy of the target
// also counts as a match.
bool CCubeMgr::Matches(const CCubeMgr& other) const {
  if (CountCubes() != other.CountCubes())
    return false;
  int m[3], s[3], om[3], os[3];
  GetBounds(m, s);
  other.GetBounds(om, os);
  static const int kPerms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}};
  for (int mask = 0; mask < 8; ++mask)
    for (const auto& p : kPerms) {
      // p[a] is the other grid's axis laid on this grid's axis a. Sizes 1, 2, 3 here against 3, 1,
      // 2 there fit only the order {1, 2, 0}; the rest are skipped without comparing cells.
      if (os[p[0]] != s[0] || os[p[1]] != s[1] || os[p[2]] != s[2])
        continue;
      bool same = true;
      for (int i = 0; i < s[0] && same; ++i)
        for (int j = 0; j < s[1] && same; ++j)
          for (int k = 0; k < s[2] && same; ++k) {
            // A set mask bit walks the other shape forwards on that axis, a clear one backwards
            // from its far end.
            const int ii = (mask & 1) ? i : s[0] - 1 - i;
            const int jj = (mask & 2) ? j : s[1] - 1 - j;
            const int kk = (mask & 4) ? k : s[2] - 1 - k;
            int c[3] = {om[0], om[1], om[2]};
            c[p[0]] += ii;
            c[p[1]] += jj;
            c[p[2]] += kk;
            if (!IsValid(c[0], c[1], c[2])) {
              same = false;
              break;
            }
            const bool mine = m_apCells[CellIndex(m[0] + i, m[1] + j, m[2] + k)] != nullptr;
            const bool theirs = other.m_apCells[CellIndex(c[0], c[1], c[2])] != nullptr;
            same = mine == theirs;
          }
      if (same)
        return true;
    }
  return false;
}

void CCubeMgr::BuildTarget(int levelIndex) {
  if (levelIndex < 0 || levelIndex > 4)
    return;
  for (const SCell& c : TargetShape(levelIndex))
    if (!CubeAt(c.x, c.y, c.z))
      AddCube(c.x, c.y, c.z);
  Recentre();
  UpdateCentroid();
}

// Neither the cube limit nor the centring is handled here; callers check the limit first and
// recentre afterwards.
void CCubeMgr::AddCube(int x, int y, int z) {
  if (!IsValid(x, y, z) || CubeAt(x, y, z))
    return;
  m_apCells[CellIndex(x, y, z)] = new CCube(x, y, z, m_bTarget ? CCube::KIND_TARGET : CCube::KIND_BUILT);
}

void CCubeMgr::RemoveCube(int x, int y, int z) {
  if (!IsValid(x, y, z))
    return;
  CCube*& cell = m_apCells[CellIndex(x, y, z)];
  delete cell;
  cell = nullptr;
}

void CCubeMgr::SetCursor(int cell, int face) {
  if (m_bTarget || !GetCube(m_iCursorCell) || face < 0 || face > 5)
    return;
  CCube* next = GetCube(cell);
  if (!next || !IsValid(next->m_iX, next->m_iY, next->m_iZ))
    return;
  // The old cube is recoloured before the new highlight is set. When the cursor only changes face
  // on the same cube, the other order would wipe the highlight.
  GetCube(m_iCursorCell)->SetKind(CCube::KIND_BUILT, 0);
  m_iCursorCell = cell;
  m_iCursorFace = face;
  next->SetKind(CCube::KIND_CURSOR, face);
}
