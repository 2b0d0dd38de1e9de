// CButterFly: a swarm of butterflies wandering between a few points of a level.
// Each flies straight legs at 48 units per second from a random spot near one
// point to a random spot near another, bobbing five times along each leg, and
// flaps two wings hinged on its body. The whole swarm is one triangle strip, its
// butterflies joined by degenerate triangles. A sector builds one from a dummy
// group ("loader" "ButterFly"). Main thread only.
#pragma once
#include <memory>
#include <vector>

#include "scene/niceobjectbase.h"

class CGPTri3D;
class CTexture;

class CButterFly : public CNiceObjectBase {
 public:
  static constexpr int SAMPLES = 400;  // per point, 20 x 20 on a sphere
  static constexpr float SPEED = 48;   // units per second
  static constexpr float MAX_FLAP = 1.0466667f;
  static constexpr float FLAP_SPEED = 20.44f;

  struct SPoint {
    std::vector<QVec3> samples;
    QVec3 position;
  };
  struct SButterfly {
    QVec3 start, direction, end;
    float length;
    float time;      // seconds on the leg
    float duration;  // length / 48 (0 for a leg of no length)
    float wingSize, bodyLength;
    bool started;
    float flapAngle, flapSpeed;
  };

  // A strip for 8 x count - 2 vertices; fatal "Texture %s not found" without the
  // texture. The count must be at least 1.
  CButterFly(const char* textureName, int count, const QVec4& colour = QVec4(128, 128, 128, 128));
  ~CButterFly() override;
  CButterFly(const CButterFly&) = delete;
  CButterFly& operator=(const CButterFly&) = delete;

  void AddPoint(float x, float y, float z, float radius);
  // Creates the butterflies, each on its first leg (needs a point).
  void CreateButterflies(int count);
  // Only the visible distance is used.
  void SetFadeDistances(float visible, float fadeStart) { m_fVisibleDistance = visible; }

  void Update(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection, float dt) override;
  void Draw() override;
  void SortSprites() override {}

  // Starts the next leg (the first one from a random spot) at time 0. A leg of no
  // length is chosen again, a few times at most.
  void ChooseLeg(SButterfly* b);
  // Where the butterfly is at fraction t of its leg.
  static QVec3 PositionOnLeg(const SButterfly& b, float t);

  int GetPointCount() const { return static_cast<int>(m_Points.size()); }
  const SPoint& GetPoint(int i) const { return m_Points[static_cast<size_t>(i)]; }
  int GetButterflyCount() const { return static_cast<int>(m_Butterflies.size()); }
  SButterfly& GetButterfly(int i) { return m_Butterflies[static_cast<size_t>(i)]; }
  int GetDrawnCount() const { return m_iDrawn; }
  // The eight vertex slots of the drawn butterfly i.
  const QVec4* GetDrawnVertices(int i) const { return m_Drawn[static_cast<size_t>(i)].v; }
  float GetVisibleDistance() const { return m_fVisibleDistance; }
  int GetStripCapacity() const { return m_iStripCapacity; }
  const CGPTri3D& GetBatch() const { return *m_pBatch; }

 private:
  struct SVertices {
    QVec4 v[8];
  };
  QVec3 RandomSpot() const;

  CTexture* m_pTexture;
  QVec4 m_vColour;
  int m_iStripCapacity;
  std::unique_ptr<CGPTri3D> m_pBatch;
  std::vector<SButterfly> m_Butterflies;
  std::vector<SPoint> m_Points;
  float m_fVisibleDistance = 1000;
  float m_fOwnConeCos;
  QMatrix m_mViewProjection;
  std::vector<SVertices> m_Drawn;
  int m_iDrawn = 0;
};
