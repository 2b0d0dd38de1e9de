/*
 * Turns elapsed time into moving billboards. In each pool the flying birds fill the front slots up
 * to a counter, and the slots behind it are free for the next start. A bird's own Update sets its
 * position from elapsed time over duration, then CBirdFx::Update picks the animation frame and
 * rebuilds the quad at that position. CBirdPath supplies the curve, the sheet and the launch
 * rhythm of the birds that follow it. Drawing only sends the vertices of the last Update, so
 * Update has to run before the birds are handed to the renderer.
 */
#include "effects/CBirdManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "effects/EffectSupport.h"
#include "platform/win/PlatRand.h"
#include "scene/MathHelpers.h"
#include "scene/leveldata.h"
#include "scene/property.h"
#include "scene/smartrender.h"

namespace {
const char kBirdManagerFile[] = ".\\effects\\CBirdManager";
constexpr float kBirdManagerPi = 3.1415927f;
constexpr int kGreaterEqual = 5;

float Random01BirdManager() { return static_cast<float>(Plat_Rand()) / QW_RAND_MAX; }
float Uniform(float a, float b) { return a + static_cast<float>(Plat_Rand()) * (b - a) / QW_RAND_MAX; }

// v turned about the vertical axis by `angle`.
QVec3 RotateZ(const QVec3& v, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return QVec3(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
}
}  // namespace

// ---------------------------------------------------------------- one bird

int CBirdFx::GetSortKey(float distanceSq, float minimum, float maximum) {
  return ComputeSortKey(distanceSq, minimum, maximum, 0);
}

float CBirdFx::GetDistanceSq(const QVec3& eye) {
  const QVec3 d = eye - m_vPosition;
  return Vec3LengthSq(&d);
}

// The steps are the size of one sheet cell in texture units: 4 columns give 0.25. The timer starts
// at 0, so the first AdvanceFrame already moves on to frame 1.
void CBirdFx::Start(CTexture* texture, const SBirdSheet& sheet, float size) {
  m_vPosition = m_vPrevious = QVec3(0, 0, 0);
  m_iFrame = 0;
  m_fFrameTimer = 0;
  m_pTexture = texture;
  m_fUStep = 1.0f / static_cast<float>(sheet.columns);
  m_fVStep = 1.0f / static_cast<float>(sheet.rows);
  m_iRow = sheet.row;
  m_iFrameCount = sheet.frames;
  m_fSize = size;
}

// At most one frame is turned per call, however long dt is, and the overshoot is dropped rather
// than carried over. The wrap tests for equality, which needs a frame count of at least 1: four
// frames run 0, 1, 2, 3, 0.
void CBirdFx::AdvanceFrame(float dt) {
  m_fFrameTimer -= dt;
  if (m_fFrameTimer > 0)
    return;
  if (++m_iFrame == m_iFrameCount)
    m_iFrame = 0;
  m_fFrameTimer = kFrameTime;
}

void CBirdFx::Update(float dt, const QVec3& eye) {
  AdvanceFrame(dt);
  const QVec3& p = m_vPosition;
  const QVec3 fromEye = p - eye;
  const QVec3 moved = p - m_vPrevious;
  // The horizontal line of sight turned a quarter, pointing to the viewer's left. With the bird
  // 100 ahead on x and moved by 5 in y, side is (0, 100, 0) and the dot product 500, so it flies
  // leftwards. A bird that has not moved gives 0 and counts as leftwards too.
  const QVec3 side(-fromEye.y, fromEye.x, 0);
  m_bLeftwards = Vec3Dot(&moved, &side) >= 0;
  m_vPrevious = p;

  QVec3 v = fromEye;
  Vec3Normalize(v);
  // r has no vertical part, so the top and bottom edges stay level wherever the bird is. up is
  // perpendicular to both r and the line of sight, which tilts the quad to face the eye.
  QVec3 r(-v.y, v.x, 0);
  Vec3Normalize(r);
  QVec3 up;
  Vec3Cross(v, up, r);
  const float k = m_fSize / 2;
  const QVec3 corners[4] = {p + up * k - r * k, p + up * k + r * k, p - up * k - r * k, p - up * k + r * k};
  // Frame 2 of 4 columns spans u from 0.5 to 0.75.
  const float u0 = static_cast<float>(m_iFrame) * m_fUStep, u1 = u0 + m_fUStep;
  // Rows are counted from the v = 1 end downwards: row 1 of 4 runs from 0.75 to 0.5.
  const float w0 = 1 - static_cast<float>(m_iRow) * m_fVStep, w1 = w0 - m_fVStep;
  // Corners 0 and 2 form the quad's left side, 1 and 3 its right: each side keeps
  // one u, so the frame is shown whole (mirrored or not), never sheared.
  const float leftwards[4][2] = {{u1, w0}, {u0, w0}, {u1, w1}, {u0, w1}};
  const float mirrored[4][2] = {{u0, w0}, {u1, w0}, {u0, w1}, {u1, w1}};
  const float(*uv)[2] = m_bLeftwards ? leftwards : mirrored;
  for (int i = 0; i < 4; ++i) {
    SVertex& out = m_aVertices[i];
    out.position[0] = corners[i].x;
    out.position[1] = corners[i].y;
    out.position[2] = corners[i].z;
    out.position[3] = 1;
    out.u = uv[i][0];
    out.v = uv[i][1];
  }
}

void CBirdFx::SetViewProj(const QMatrix& matrix) { SetTransformMatrix(&matrix); }

void CBirdFx::Draw() {
  SetBlendAlpha();
  SetZFunc(kGreaterEqual);
  SetZBufferState(true, false);
  g_Triangle3D.Begin(m_pTexture, false);
  for (const SVertex& v : m_aVertices)
    g_Triangle3D.AddVertex(v.u, v.v, v.position, 128, 128, 128, 128);
  // The corners were built in zigzag order, so the strip's two triangles, 0-1-2 and 1-2-3, cover
  // the quad.
  g_Triangle3D.DrawStrip();
}

// ---------------------------------------------------------------- the two kinds

void CRandomBird::Start(CTexture* texture, const SBirdSheet& sheet, const QVec3& start, const QVec3& end) {
  // The base Start zeroes the position, so it has to come before the start point is stored below.
  CBirdFx::Start(texture, sheet, kSize);
  m_vStart = start;
  m_vEnd = end;
  m_fElapsed = 0;
  const QVec3 chord = end - start;
  m_fDuration = Vec3Length(&chord) / kSpeed;
  m_vPosition = start;
}

void CRandomBird::Update(float dt, const QVec3& eye) {
  m_fElapsed += dt;
  // A chord of no length would divide by zero; it counts as finished instead. The clamp puts the
  // last step exactly on the end point.
  const float t = m_fDuration > 0 ? std::clamp(m_fElapsed / m_fDuration, 0.0f, 1.0f) : 1.0f;
  m_vPosition = m_vStart + (m_vEnd - m_vStart) * t;
  CBirdFx::Update(dt, eye);
}

// The path is kept as a bare pointer and has to outlive the flight. The position stays at 0 until
// the first Update reads it from the path. A path of 1000 units takes about 5.08 s.
void CTrolleyBird::Start(CTexture* texture, const SBirdSheet& sheet, const CBirdPath* path, float size) {
  CBirdFx::Start(texture, sheet, size);
  m_pPath = path;
  m_fElapsed = 0;
  m_fDuration = path->GetTotalLength() / kSpeed;
}

void CTrolleyBird::Update(float dt, const QVec3& eye) {
  m_fElapsed += dt;
  const float t = m_fDuration > 0 ? std::clamp(m_fElapsed / m_fDuration, 0.0f, 1.0f) : 1.0f;
  m_pPath->GetPointByFraction(&m_vPosition, t);
  CBirdFx::Update(dt, eye);
}

// ---------------------------------------------------------------- path

bool CBirdPath::CreateFromDummies(const std::vector<CSceneDummy*>& dummies) {
  // The spline comes first because the launch interval below is derived from its total length.
  if (!CDummyPath::CreateFromDummies(dummies))
    return false;
  const char* texture = "birds";
  for (CSceneDummy* d : dummies) {
    const CPropertySet* p = d->properties;
    if (!PropertyNameEquals(p->GetString("Loader", "Unknown"), "path"))
      continue;
    // A later "path" member without a given key puts the default back, not the earlier member's
    // value. Only the size falls back to what is already set.
    texture = p->GetString("texture", "birds");
    m_iRow = static_cast<int>(p->GetFloat("row", 0));
    m_iRows = static_cast<int>(p->GetFloat("rows", 4));
    // A sheet without columns never turns a frame, and with fewer than no birds on
    // it the launch interval has no end: such a path is damage.
    const float columns = p->GetFloat("columns", 4);
    const float count = p->GetFloat("count", 3);
    // Written as a negated range so that a NaN, which fails both comparisons, is refused as well.
    // The casts to int come only after these checks.
    if (!(columns >= 1 && columns <= kMaxLevelEffectRecords))
      LevelDataFatal(kBirdManagerFile, __LINE__, "Bird path with %g columns", static_cast<double>(columns));
    if (!(count >= 0 && count <= kMaxLevelEffectRecords))
      LevelDataFatal(kBirdManagerFile, __LINE__, "Bird path with a count of %g", static_cast<double>(count));
    m_iColumns = static_cast<int>(columns);
    m_iCount = static_cast<int>(count);
    m_fSize = p->GetFloat("size", m_fSize);
  }
  m_pTexture = FindEffectTexture(texture, kBirdManagerFile, __LINE__);
  // With 1000 units and a count of 3, the interval is 250 / 196.85, about 1.27 s.
  m_fLaunchInterval = (GetTotalLength() / static_cast<float>(m_iCount + 1)) / CTrolleyBird::kSpeed;
  return true;
}

// The timer starts at 0, so the first call launches a bird at once. The bird is touched only when
// true is returned.
bool CBirdPath::TryLaunch(float dt, CTrolleyBird* bird) {
  m_fLaunchTimer -= dt;
  if (m_fLaunchTimer > 0)
    return false;
  // The column count is passed as the frame count too: the animation uses the whole row.
  bird->Start(m_pTexture, SBirdSheet{m_iRows, m_iColumns, m_iRow, m_iColumns}, this, m_fSize);
  m_fLaunchTimer = m_fLaunchInterval + Random01BirdManager();
  return true;
}

// ---------------------------------------------------------------- manager

CBirdManager::CBirdManager() {
  for (int i = 0; i < kPoolSize; ++i) {
    m_apRandom[i] = new CRandomBird;
    m_apPath[i] = new CTrolleyBird;
  }
  m_paths.reserve(20);
}

// Removing birds only swaps pointers within a pool, so each bird is still there exactly once to be
// deleted.
CBirdManager::~CBirdManager() {
  for (int i = 0; i < kPoolSize; ++i) {
    delete m_apRandom[i];
    delete m_apPath[i];
  }
  for (CBirdPath* path : m_paths)
    delete path;
}

bool CBirdManager::AddPath(CDummyGroup* group) {
  auto* path = new CBirdPath;
  if (!path->Load(*group)) {
    delete path;
    return false;
  }
  // Birds hold pointers to the path objects, which stay put when this vector grows.
  m_paths.push_back(path);
  return true;
}

void CBirdManager::SpawnRandomBird(float dt, const QVec3& camera) {
  m_fSpawnTimer -= dt;
  // The timer keeps falling while the pool is full, so a bird starts as soon as a slot is free.
  if (m_fSpawnTimer > 0 || m_iRandomFlying >= kPoolSize)
    return;
  const float theta = kBirdManagerPi * Random01BirdManager();
  const float d = Uniform(3000, 4000);
  const float h = Uniform(400, 500);
  const QVec3 s = RotateZ(QVec3(d, 0, h), theta);
  // Turning the start point by 150 degrees either way makes the chord pass near the camera but not
  // over it. For d = 3500 and theta 0, a positive turn leads from (3500, 0) to about (-3031,
  // 1750), some 6760 units or 14.3 s, at constant height.
  const float turn = (Plat_Rand() & 1) ? 150 * kBirdManagerPi / 180 : -150 * kBirdManagerPi / 180;
  const QVec3 e = RotateZ(s, turn);
  m_fSpawnTimer = kSpawnTime;
  CTexture* texture = FindEffectTexture("birds", kBirdManagerFile, __LINE__);
  m_apRandom[m_iRandomFlying]->Start(texture, SBirdSheet{4, 4, 0, 4}, camera + s, camera + e);
  ++m_iRandomFlying;
}

void CBirdManager::SpawnPathBirds(float dt) {
  // The pool test has to come first: it keeps the index within the array, and a path that is not
  // asked does not count its timer down.
  for (CBirdPath* path : m_paths)
    if (m_iPathFlying < kPoolSize && path->TryLaunch(dt, m_apPath[m_iPathFlying]))
      ++m_iPathFlying;
}

namespace {
// Keeps the flying birds packed at the front. With 5 flying and slot 1 finished, slots 1 and 4
// swap and the counter drops to 4; the finished object stays allocated for reuse. The order of the
// birds is not preserved.
template <class T>
void RemoveFinishedOf(T** pool, int* flying) {
  for (int i = 0; i < *flying; ++i)
    if (!pool[i]->IsFlying()) {
      std::swap(pool[i], pool[*flying - 1]);
      --*flying;
    }
}
}  // namespace

void CBirdManager::RemoveFinished() {
  RemoveFinishedOf(m_apRandom, &m_iRandomFlying);
  RemoveFinishedOf(m_apPath, &m_iPathFlying);
}

void CBirdManager::Update(float dt, const QVec3& camera) {
  // Spawning before moving gives a new bird its position and quad in the same frame; otherwise it
  // would be pushed with the vertices of its slot's previous flight.
  SpawnRandomBird(dt, camera);
  SpawnPathBirds(dt);
  for (int i = 0; i < m_iRandomFlying; ++i)
    m_apRandom[i]->Update(dt, camera);
  for (int i = 0; i < m_iPathFlying; ++i)
    m_apPath[i]->Update(dt, camera);
  RemoveFinished();
}

void CBirdManager::SetViewProj(const QMatrix& matrix) {
  for (int i = 0; i < m_iRandomFlying; ++i)
    m_apRandom[i]->SetViewProj(matrix);
  for (int i = 0; i < m_iPathFlying; ++i)
    m_apPath[i]->SetViewProj(matrix);
}

void CBirdManager::AddToRenderer(CSmartRenderer* renderer) {
  for (int i = 0; i < m_iRandomFlying; ++i)
    renderer->Push(m_apRandom[i]);
  for (int i = 0; i < m_iPathFlying; ++i)
    renderer->Push(m_apPath[i]);
}
