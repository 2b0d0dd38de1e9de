// Magic sparkle clouds: flat, eye-facing patches of twinkling sparkles hanging at a
// point. Each sparkle pops up at a random place of an upright ellipse turned toward
// the eye, spins, swells and shrinks over 1.5 to 2 s and is replaced while the eye
// is within the cloud's visible distance. A level places clouds as single dummies
// whose "Loader" is "magic"; the manager takes them from the sector loader.
//
// Render sets only the transform and the texture: the caller chooses blend, depth
// and alpha-test states. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d/PlatMath.h"

class CTexture;
struct CSceneDummy;

class CMagicCloud {
 public:
  struct SVertex {
    float position[4];  // x, y, z, w = 1
    uint8_t r, g, b, a;  // 0..128 scale
    float u, v;
  };
  struct SSparkle {
    QVec3 position{0, 0, 0};
    float life = 0;
    float remaining = 0;
    float spin = 0;       // radians
    float spinSpeed = 0;  // radians per second
    float size = 0;       // current edge length
    float fullSize = 8.5f;
    SVertex vertices[4] = {{{0, 0, 0, 1}, 128, 128, 128, 128, 0, 0},
                           {{0, 0, 0, 1}, 128, 128, 128, 128, 0, 0},
                           {{0, 0, 0, 1}, 128, 128, 128, 128, 0, 0},
                           {{0, 0, 0, 1}, 128, 128, 128, 128, 0, 0}};
  };

  CMagicCloud() = default;
  CMagicCloud(const CMagicCloud&) = delete;
  CMagicCloud& operator=(const CMagicCloud&) = delete;

  // Count records (none for a count below 1), spawn every 2 / count to 2.6 / count s,
  // lives 1.5 to 2 s. The texture is not owned.
  void Init(const QVec3& centre, CTexture* texture, float upRadius, float rightRadius, float moveToCamera, int count,
            float size, float visibleDistance);
  // Ages the live sparkles and rebuilds their quads for the eye, drops the expired
  // ones and, within the visible distance, makes one spawn attempt. A spawn with
  // every record live waits for the next update.
  void Update(float dt, const QVec3& eye);
  // The live sparkles as one textured triangle list under the matrix; nothing when
  // none is live.
  void Render(const QMatrix& viewProjection);

  int GetLiveCount() const { return m_iLive; }
  int GetCapacity() const { return static_cast<int>(m_sparkles.size()); }
  const SSparkle& GetSparkle(int i) const { return m_sparkles[static_cast<size_t>(i)]; }
  float GetSpawnTimer() const { return m_fSpawnTimer; }
  float GetSpawnIntervalMin() const { return m_fSpawnMin; }
  float GetSpawnIntervalMax() const { return m_fSpawnMax; }
  const QVec3& GetCentre() const { return m_vCentre; }
  float GetUpRadius() const { return m_fUpRadius; }
  float GetRightRadius() const { return m_fRightRadius; }
  float GetMoveToCamera() const { return m_fMoveToCamera; }
  float GetSize() const { return m_fSize; }
  float GetVisibleDistance() const { return m_fVisibleDistance; }
  CTexture* GetTexture() const { return m_pTexture; }

 private:
  void Spawn(float dt, const QVec3& eye);
  QVec3 SpawnPosition(const QVec3& eye) const;
  static void BuildQuad(SSparkle* s, const QVec3& eye);

  CTexture* m_pTexture = nullptr;
  QVec3 m_vCentre{0, 0, 0};
  float m_fUpRadius = 0;
  float m_fRightRadius = 0;
  std::vector<SSparkle> m_sparkles;
  int m_iLive = 0;
  float m_fSpawnMin = 0;
  float m_fSpawnMax = 0;
  float m_fLifeMin = 1.5f;
  float m_fLifeMax = 2.0f;
  float m_fSpawnTimer = 0;
  float m_fMoveToCamera = 0;
  float m_fSize = 0;
  float m_fVisibleDistance = 0;
};

class CMagicCloudManager {
 public:
  CMagicCloudManager() { m_clouds.reserve(10); }
  ~CMagicCloudManager();
  CMagicCloudManager(const CMagicCloudManager&) = delete;
  CMagicCloudManager& operator=(const CMagicCloudManager&) = delete;

  // A cloud from a dummy whose "Loader" is "magic" (any case), with "upradius"
  // (100), "rightradius" (100), "size" (8.5), "visibledist" (1500),
  // "movetocamera" (20), "count" (100) and "texture". False, nothing kept, for any
  // other dummy and for a count below 1. A texture that is not in the Texture group
  // is fatal "Texture %s not found"; a count above kMaxLevelEffectRecords is fatal,
  // naming the level file.
  bool AddFromObject(const CSceneDummy* dummy);
  void Update(float dt, const QVec3& eye);
  void Render(const QMatrix& viewProjection);

  int GetCount() const { return static_cast<int>(m_clouds.size()); }
  CMagicCloud* GetCloud(int i) const { return m_clouds[static_cast<size_t>(i)]; }

 private:
  std::vector<CMagicCloud*> m_clouds;  // owned, in adding order
};
