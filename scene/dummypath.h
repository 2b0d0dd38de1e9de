// Paths through groups of level dummies. CDummyPath turns a dummy group into an
// open cubic (Hermite, Catmull-Rom tangents) spline that starts at the dummy
// farthest from the group's centre and then always visits the nearest remaining
// dummy; CCircularPath builds a closed loop that starts and ends at a given point.
// Distances along a path are sums of the segments' chord lengths. Main thread only.
#pragma once
#include <list>
#include <vector>

#include "platform/d3d/PlatMath.h"
#include "scene/baseloader.h"

class CDummyPath {
 public:
  // One cubic Hermite segment.
  class CSegment {
   public:
    // start = p1, end = p2, tangents (p2 - p0) / 2 and (p3 - p1) / 2, length |p2 - p1|.
    CSegment(const QVec3& p0, const QVec3& p1, const QVec3& p2, const QVec3& p3);
    virtual ~CSegment() = default;

    void Init(const QVec3& p0, const QVec3& p1, const QVec3& p2, const QVec3& p3);
    // start tangent = (end - previous) / 2.
    void SetStartTangent(const QVec3& previous);
    // end tangent = (next - start) / 2.
    void SetEndTangent(const QVec3& next);
    // The cubic point at the fractional part of t (t of exactly 1 gives the end).
    QVec3* GetPoint(QVec3* out, float t) const;
    // The point `distance` along the chord's parameter; the start for a zero length.
    QVec3* GetPointAtDistance(QVec3* out, float distance) const;
    float GetLength() const { return m_fLength; }

    QVec3 m_vStart{0, 0, 0};
    QVec3 m_vEnd{0, 0, 0};
    QVec3 m_vStartTangent{0, 0, 0};
    QVec3 m_vEndTangent{0, 0, 0};
    float m_fLength = 0;
  };

  CDummyPath() = default;
  // Clear.
  virtual ~CDummyPath();
  CDummyPath(const CDummyPath&) = delete;
  CDummyPath& operator=(const CDummyPath&) = delete;

  // An open path from the dummies (see the header comment); `centre` is where the
  // search for the farthest dummy starts from.
  virtual void Build(const std::vector<CSceneDummy*>& dummies, const QVec3& centre);
  virtual CSegment* CreateSegment(const QVec3& p0, const QVec3& p1, const QVec3& p2, const QVec3& p3);
  // One provisional segment per dummy, from the dummy to `centre`; returns the count.
  virtual int AddSegments(const std::vector<CSceneDummy*>& dummies, const QVec3& centre);
  // False when already built, for fewer than two dummies, or when no dummy has
  // "Loader" "path" (any case); else Build through the mean point and true.
  virtual bool CreateFromDummies(const std::vector<CSceneDummy*>& dummies);
  // Deletes the segments of a built path; it can be built again.
  virtual void Clear();

  // The segment containing distance d (wrapped into [0, total)) and its start
  // distance; past the last segment the first, `start` untouched.
  CSegment* FindSegment(float d, float* start) const;
  float GetSegmentStart(float d) const;
  float GetSegmentEnd(float d) const;
  QVec3* GetPoint(QVec3* out, float d) const;
  QVec3* GetPointByFraction(QVec3* out, float f) const { return GetPoint(out, f * m_fTotalLength); }
  QVec3* GetChordPoint(QVec3* out, float d) const;
  QVec3* GetChordPointByFraction(QVec3* out, float f) const { return GetChordPoint(out, f * m_fTotalLength); }
  QVec3* GetChordDirection(QVec3* out, float d) const;
  QVec3* GetChordDirectionByFraction(QVec3* out, float f) const {
    return GetChordDirection(out, f * m_fTotalLength);
  }
  // The start or end of the segment containing d, whichever is nearer to the spline
  // point (the end on a tie).
  const QVec3* GetNearestSegmentEnd(float d) const;
  const QVec3* GetNearestSegmentEndByFraction(float f) const { return GetNearestSegmentEnd(f * m_fTotalLength); }

  float GetTotalLength() const { return m_fTotalLength; }
  bool IsBuilt() const { return m_bBuilt; }
  const std::list<CSegment*>& GetSegments() const { return m_segments; }

 protected:
  // Orders the segments from `first` on by always moving the segment whose start is
  // nearest to the current one into the next place.
  void ChainNearest();
  // Re-initialises every segment but the last from its neighbours' starts.
  void LinkSegments();
  float Wrap(float d) const;
  void Finish();

  float m_fTotalLength = 0;
  bool m_bBuilt = false;
  std::list<CSegment*> m_segments;  // owned, in path order
};

class CCircularPath : public CDummyPath {
 public:
  CCircularPath() = default;
  ~CCircularPath() override = default;

  // A closed loop from `start` through the dummies (nearest first) back to `start`.
  void Build(const std::vector<CSceneDummy*>& dummies, const QVec3& start) override;
  // False when already built or for fewer than two dummies; else Build from `start`.
  bool CreateLoop(const std::vector<CSceneDummy*>& dummies, const QVec3& start);
};

// Paths built from dummy groups; only those that built are kept.
class CDummyPathList {
 public:
  CDummyPathList() = default;
  ~CDummyPathList() { Clear(); }
  CDummyPathList(const CDummyPathList&) = delete;
  CDummyPathList& operator=(const CDummyPathList&) = delete;

  // A new path from the group, kept on success; returns whether it built.
  bool Add(const std::vector<CSceneDummy*>& dummies);
  void Clear();
  int GetCount() const { return static_cast<int>(m_paths.size()); }

 private:
  std::list<CDummyPath*> m_paths;
};
