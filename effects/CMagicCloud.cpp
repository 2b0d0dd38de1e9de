/*
 * Keeps a fixed pool of sparkles per cloud, with the live ones packed at the front. Each update
 * ages them, rebuilds their eye-facing quads, fills the gaps left by expired ones from the end and
 * then may spawn one more. Rendering draws the quads as the last update left them, so the update
 * has to come first. The manager builds clouds from level dummies, owns them and passes both calls
 * on to each.
 */
#include "effects/CMagicCloud.h"

#include <cmath>

#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "effects/EffectSupport.h"
#include "platform/win/PlatRand.h"
#include "scene/MathHelpers.h"
#include "scene/baseloader.h"
#include "scene/leveldata.h"
#include "scene/property.h"

namespace {
const char kMagicCloudFile[] = ".\\effects\\CMagicCloud";
constexpr float kMagicCloudPi = 3.1415927f;
constexpr float kMagicCloudTwoPi = 6.2831855f;

float Random01MagicCloud() { return static_cast<float>(Plat_Rand()) / QW_RAND_MAX; }
}  // namespace

void CMagicCloud::Init(const QVec3& centre, CTexture* texture, float upRadius, float rightRadius, float moveToCamera,
                       int count, float size, float visibleDistance) {
  m_vCentre = centre;
  m_pTexture = texture;
  m_fUpRadius = upRadius;
  m_fRightRadius = rightRadius;
  m_fMoveToCamera = moveToCamera;
  m_fSize = size;
  m_fVisibleDistance = visibleDistance;
  m_fLifeMin = 1.5f;
  m_fLifeMax = 2.0f;
  m_fSpawnMin = 2.0f / static_cast<float>(count);
  m_fSpawnMax = 1.3f * m_fSpawnMin;
  m_fSpawnTimer = 0;
  m_iLive = 0;
  m_sparkles.assign(count > 0 ? static_cast<size_t>(count) : 0, SSparkle());
}

QVec3 CMagicCloud::SpawnPosition(const QVec3& eye) const {
  QVec3 d = eye - m_vCentre;
  // An eye exactly at the centre gives no direction, so the x axis is used.
  if (d.x == 0 && d.y == 0 && d.z == 0)
    d = QVec3(1, 0, 0);
  QVec3 m = Vec3Normalize(d) * m_fMoveToCamera;
  QVec3 axis;
  // The cross product with a vertical vector is horizontal and square to the eye direction.
  // Together with the vertical it spans the upright ellipse; normalising removes the length so
  // that only m_fRightRadius sets the width.
  Vec3Cross(QVec3(0, 0, m_fUpRadius), axis, m);
  Vec3Normalize(axis);
  const float theta = Random01MagicCloud() * kMagicCloudTwoPi;
  // The square root spreads the sparkles evenly over the area. A draw of 0.25 gives 0.5, so a
  // quarter of them fall within half the radius, which holds a quarter of the area.
  const float rho = std::sqrt(Random01MagicCloud());
  const QVec3 offset = m + QVec3(0, 0, m_fUpRadius * rho * TableSin(theta)) +
                       axis * (m_fRightRadius * rho * TableSin(theta + kMagicCloudPi / 2));
  return m_vCentre + offset;
}

void CMagicCloud::Spawn(float dt, const QVec3& eye) {
  m_fSpawnTimer -= dt;
  if (m_fSpawnTimer > 0)
    return;
  // Every record live: the attempt is made again at the next update.
  if (m_iLive >= static_cast<int>(m_sparkles.size()))
    return;
  // The new gap replaces the timer rather than being added to it, so lost time is not made up: at
  // most one sparkle appears per update, however long dt is.
  m_fSpawnTimer = m_fSpawnMin + Random01MagicCloud() * (m_fSpawnMax - m_fSpawnMin);
  const QVec3 position = SpawnPosition(eye);
  SSparkle& s = m_sparkles[static_cast<size_t>(m_iLive)];
  s = SSparkle();  // no quad until the next update
  s.position = position;
  s.life = s.remaining = m_fLifeMin + Random01MagicCloud() * (m_fLifeMax - m_fLifeMin);
  s.fullSize = m_fSize;
  s.spin = Random01MagicCloud() * kMagicCloudTwoPi;
  // Between 0.3 and 1.3 times pi radians a second, so no sparkle stands still; the next draw picks
  // the direction.
  s.spinSpeed = (Random01MagicCloud() + 0.3f) * kMagicCloudPi;
  if (2.0f * static_cast<float>(Plat_Rand()) / QW_RAND_MAX - 1 < 0)
    s.spinSpeed = -s.spinSpeed;
  ++m_iLive;
}

void CMagicCloud::BuildQuad(SSparkle* s, const QVec3& eye) {
  QVec3 d = s->position - eye;
  Vec3Normalize(d);
  const float h = s->size / 2;
  // The corners are sums of the two half edges, so turning the edges turns the quad.
  QMatrix rotation;
  MatrixRotationAxis(&rotation, &d, -s->spin);
  // The horizontal edge keeps the length of the horizontal part of d, so a sparkle seen from
  // steeply above or below gets narrower: for d = (0.6, 0, 0.8) it is 0.6 of its height.
  const QVec3 across = QVec3(-d.y, d.x, 0) * h, up(0, 0, h);
  QVec3 r, u;
  Vec3TransformNormal(&r, &across, &rotation);
  Vec3TransformNormal(&u, &up, &rotation);
  const QVec3 corners[4] = {u - r, u + r, -u - r, -u + r};
  static const float kUv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    const QVec3 c = corners[i] + s->position;
    SVertex& v = s->vertices[i];
    v.position[0] = c.x;
    v.position[1] = c.y;
    v.position[2] = c.z;
    v.position[3] = 1;
    v.u = kUv[i][0];
    v.v = kUv[i][1];
    // Drawn anew for each channel and corner at each rebuild, from 84 to 127, which makes the
    // sparkles twinkle.
    v.r = static_cast<uint8_t>(Plat_Rand() % 44 + 84);
    v.g = static_cast<uint8_t>(Plat_Rand() % 44 + 84);
    v.b = static_cast<uint8_t>(Plat_Rand() % 44 + 84);
    v.a = static_cast<uint8_t>(Plat_Rand() % 44 + 84);
  }
}

void CMagicCloud::Update(float dt, const QVec3& eye) {
  for (int i = 0; i < m_iLive; ++i) {
    SSparkle& s = m_sparkles[static_cast<size_t>(i)];
    s.remaining -= dt;
    s.spin += dt * s.spinSpeed;
    // Half a sine wave over the life: nothing at birth, full size halfway, nothing at the end.
    // With a life of 2 s and 0.5 s left, a full size of 8.5 gives about 6.
    s.size = TableSin(s.remaining / s.life * kMagicCloudPi) * s.fullSize;
    BuildQuad(&s, eye);
  }
  // The record moved into a freed place is looked at in the next update.
  for (int i = 0; i < m_iLive; ++i)
    if (m_sparkles[static_cast<size_t>(i)].remaining <= 0) {
      // The last live record fills the gap, so order is not kept but the live ones stay at 0 to
      // m_iLive - 1, as Spawn and Render require.
      if (i != m_iLive - 1)
        m_sparkles[static_cast<size_t>(i)] = m_sparkles[static_cast<size_t>(m_iLive - 1)];
      --m_iLive;
    }
  // Distance stops only the spawning; sparkles already live run out normally. Spawning after the
  // removal lets a place freed in this update be used at once.
  const QVec3 toEye = eye - m_vCentre;
  if (Vec3LengthSq(&toEye) < m_fVisibleDistance * m_fVisibleDistance)
    Spawn(dt, eye);
}

void CMagicCloud::Render(const QMatrix& viewProjection) {
  if (m_iLive == 0)
    return;
  SetTransformMatrix(&viewProjection);
  g_Triangle3D.Begin(m_pTexture, false);
  // Two triangles that share the diagonal between corners 1 and 2.
  static const int kOrder[6] = {0, 1, 2, 3, 2, 1};
  for (int i = 0; i < m_iLive; ++i)
    for (int k : kOrder) {
      const SVertex& v = m_sparkles[static_cast<size_t>(i)].vertices[k];
      g_Triangle3D.AddVertex(v.u, v.v, v.position, v.r, v.g, v.b, v.a);
    }
  g_Triangle3D.DrawList();
}

// ---------------------------------------------------------------- manager

CMagicCloudManager::~CMagicCloudManager() {
  for (CMagicCloud* cloud : m_clouds)
    delete cloud;
}

bool CMagicCloudManager::AddFromObject(const CSceneDummy* dummy) {
  const CPropertySet* p = dummy->properties;
  if (!PropertyNameEquals(p->GetString("Loader", "Unknown"), "magic"))
    return false;
  const float upRadius = p->GetFloat("upradius", 100);
  const float rightRadius = p->GetFloat("rightradius", 100);
  const float size = p->GetFloat("size", 8.5f);
  const float visible = p->GetFloat("visibledist", 1500);
  const float moveToCamera = p->GetFloat("movetocamera", 20);
  const float count = p->GetFloat("count", 100);
  // A cloud without a single record would have nothing to show.
  if (!(count >= 1))
    return false;
  // Checked while count is still a float, so that the conversion to int below is in range; a
  // fraction is then cut off, 99.7 giving 99.
  if (!(count <= kMaxLevelEffectRecords))
    LevelDataFatal(kMagicCloudFile, __LINE__, "Magic cloud of %g sparkles", static_cast<double>(count));
  CTexture* texture = FindEffectTexture(p->GetString("texture", "Unknown"), kMagicCloudFile, __LINE__);
  auto* cloud = new CMagicCloud;
  cloud->Init(dummy->position, texture, upRadius, rightRadius, moveToCamera, static_cast<int>(count), size,
              visible);
  m_clouds.push_back(cloud);
  return true;
}

void CMagicCloudManager::Update(float dt, const QVec3& eye) {
  for (CMagicCloud* cloud : m_clouds)
    cloud->Update(dt, eye);
}

void CMagicCloudManager::Render(const QMatrix& viewProjection) {
  for (CMagicCloud* cloud : m_clouds)
    cloud->Render(viewProjection);
}
