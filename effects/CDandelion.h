// Dandelion seeds: seeds leave a set of release points high up, drift with the one
// wind of the game, (1, 1, 0), sink slowly while wobbling, tilt with their sideways
// motion and fade out shortly before they reach the ground, near the eye and far
// from it. A level places an emitter as a dummy group: the dummy with "Loader"
// "dandelion" carries the settings and marks the ground level, every other dummy is
// a release point.
//
// The seeds are drawn as one textured, alpha-blended triangle list per emitter,
// depth tested without depth writes. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "platform/d3d/PlatMath.h"
#include "scene/baseloader.h"

class CTexture;

class CDandelionEmitter {
 public:
  struct SVertex {
    float position[4];  // x, y, z, w = 1
    uint8_t r, g, b, a;  // 0..127
    float u, v;
  };
  struct SSeed {
    QVec3 position{0, 0, 0};  // without the wobble
    QVec3 wobble{0, 0, 0};
    QVec3 previous{0, 0, 0};  // the drawn position of the last update
    QVec3 wind{0, 0, 0};
    float size = 0;
    float ground = 0;
    float horizontalSpeed = 0;
    float verticalSpeed = 0;
    float phase[3] = {0, 0, 0};
    float tilt = 0;
    float age = 0;
    SVertex vertices[4] = {{{0, 0, 0, 1}, 127, 127, 127, 127, 0, 1},
                           {{0, 0, 0, 1}, 127, 127, 127, 127, 1, 1},
                           {{0, 0, 0, 1}, 127, 127, 127, 127, 0, 0},
                           {{0, 0, 0, 1}, 127, 127, 127, 127, 1, 0}};
  };
  static constexpr float kFarSq = 1000000;  // 1000 units
  static constexpr float kMaxTilt = 3.1415927f / 8;

  CDandelionEmitter() { m_releasePoints.reserve(30); }
  CDandelionEmitter(const CDandelionEmitter&) = delete;
  CDandelionEmitter& operator=(const CDandelionEmitter&) = delete;

  // From a group of two or more dummies: the last one with "Loader" "dandelion"
  // (any case) gives "texture" ("birds"), "count" (0), "size" (20), "horspeed"
  // (19.685), "vertspeed" (7.874) and the ground; the others are release points.
  // False when already loaded, for fewer than two dummies or without such a dummy.
  // A texture that is not in the Texture group leaves none: the emitter draws nothing.
  bool Load(const CDummyGroup& group);
  // Moves and rebuilds every seed, drops the seeds within 5 units of the ground and
  // makes one release attempt.
  void Update(float dt, const QVec3& eye);
  // The visible seeds as one triangle list under the matrix.
  void Render(const QMatrix& viewProjection);

  // Appends a seed at a release point (what a release does).
  void Release(const QVec3& point);

  int GetCount() const { return m_iCount; }
  const std::list<SSeed>& GetSeeds() const { return m_seeds; }
  const QVec3& GetGround() const { return m_vGround; }
  const std::vector<QVec3>& GetReleasePoints() const { return m_releasePoints; }
  float GetReleaseInterval() const { return m_fReleaseInterval; }
  float GetReleaseTimer() const { return m_fReleaseTimer; }
  float GetSize() const { return m_fSize; }
  float GetHorizontalSpeed() const { return m_fHorizontalSpeed; }
  float GetVerticalSpeed() const { return m_fVerticalSpeed; }
  CTexture* GetTexture() const { return m_pTexture; }
  bool IsLoaded() const { return m_bLoaded; }

 private:
  void UpdateSeed(SSeed* s, float dt, const QVec3& eye);
  void BuildQuad(SSeed* s, const QVec3& drawn, const QVec3& eye, float dt);
  void TryRelease(float dt, const QVec3& eye);

  int m_iCount = 0;
  std::list<SSeed> m_seeds;
  QVec3 m_vGround{0, 0, 0};
  CTexture* m_pTexture = nullptr;
  std::vector<QVec3> m_releasePoints;
  float m_fReleaseInterval = 0;
  float m_fReleaseTimer = 0;
  float m_fSize = 20;
  float m_fHorizontalSpeed = 19.685f;
  float m_fVerticalSpeed = 7.874f;
  bool m_bLoaded = false;
};

class CDandelionManager {
 public:
  CDandelionManager() { m_emitters.reserve(30); }
  ~CDandelionManager();
  CDandelionManager(const CDandelionManager&) = delete;
  CDandelionManager& operator=(const CDandelionManager&) = delete;

  // An emitter from the group, kept when it loads.
  bool AddFromObject(CDummyGroup* group);
  void Update(float dt, const QVec3& eye);
  void Render(const QMatrix& viewProjection);

  int GetCount() const { return static_cast<int>(m_emitters.size()); }
  CDandelionEmitter* GetEmitter(int i) const { return m_emitters[static_cast<size_t>(i)]; }

 private:
  std::vector<CDandelionEmitter*> m_emitters;  // owned, in adding order
};
