/*
 * Turns dummy positions into a chain of cubic segments and answers position queries by distance
 * along it. A build makes one provisional segment starting at each dummy, orders them with
 * ChainNearest and gives them their real ends and tangents in LinkSegments; Finish then sums the
 * chords and marks the path built. Queries wrap the distance, walk the list to the segment that
 * holds it and evaluate that segment. The closed loop reuses these steps and then joins its two
 * ends.
 */
#include "scene/dummypath.h"

#include <cmath>
#include <utility>

#include "scene/property.h"

namespace {

float DistanceSq(const QVec3& a, const QVec3& b) {
  const QVec3 d = a - b;
  return Vec3LengthSq(&d);
}

}  // namespace

// ---------------------------------------------------------------- segment

CDummyPath::CSegment::CSegment(const QVec3& p0, const QVec3& p1, const QVec3& p2, const QVec3& p3) {
  Init(p0, p1, p2, p3);
}

// p0 and p3 only shape the tangents. For x = 0, 1, 3, 4 the segment runs from 1 to 3 with both
// tangents 1.5 and length 2.
void CDummyPath::CSegment::Init(const QVec3& p0, const QVec3& p1, const QVec3& p2, const QVec3& p3) {
  m_vStart = p1;
  m_vEnd = p2;
  m_vStartTangent = (p2 - p0) * 0.5f;
  m_vEndTangent = (p3 - p1) * 0.5f;
  const QVec3 chord = p2 - p1;
  m_fLength = Vec3Length(&chord);
}

void CDummyPath::CSegment::SetStartTangent(const QVec3& previous) { m_vStartTangent = (m_vEnd - previous) * 0.5f; }

void CDummyPath::CSegment::SetEndTangent(const QVec3& next) { m_vEndTangent = (next - m_vStart) * 0.5f; }

QVec3* CDummyPath::CSegment::GetPoint(QVec3* out, float t) const {
  // Whole parts of t are dropped, so 2.25 acts as 0.25. A t of 1 would become 0 and jump back to
  // the start, hence the exception below.
  float s = t - std::trunc(t);
  if (t == 1.0f)
    s = 1.0f;
  const float s2 = s * s, s3 = s2 * s;
  // The Hermite weights of start, end and the two tangents; at s = 0.5 they are 0.5, 0.5, 0.125
  // and -0.125.
  const float h1 = 2 * s3 - 3 * s2 + 1;
  const float h2 = 3 * s2 - 2 * s3;
  const float h3 = s3 - 2 * s2 + s;
  const float h4 = s3 - s2;
  *out = m_vStart * h1 + m_vEnd * h2 + m_vStartTangent * h3 + m_vEndTangent * h4;
  return out;
}

QVec3* CDummyPath::CSegment::GetPointAtDistance(QVec3* out, float distance) const {
  // A segment of length 0 has no parameter to speak of: its start answers.
  if (m_fLength <= 0) {
    *out = m_vStart;
    return out;
  }
  return GetPoint(out, distance / m_fLength);
}

// ---------------------------------------------------------------- path

CDummyPath::~CDummyPath() {
  // Clear does nothing unless the path is built, and it empties the list when it runs, so the loop
  // below cannot delete a segment twice.
  CDummyPath::Clear();
  // Segments of a Build that never finished.
  for (CSegment* segment : m_segments)
    delete segment;
}

CDummyPath::CSegment* CDummyPath::CreateSegment(const QVec3& p0, const QVec3& p1, const QVec3& p2,
                                                const QVec3& p3) {
  return new CSegment(p0, p1, p2, p3);
}

int CDummyPath::AddSegments(const std::vector<CSceneDummy*>& dummies, const QVec3& centre) {
  // Ending each segment at the centre makes its length the dummy's distance from there, which
  // Build compares.
  for (CSceneDummy* dummy : dummies)
    m_segments.push_back(CreateSegment(centre, dummy->position, centre, centre));
  return static_cast<int>(dummies.size());
}

void CDummyPath::ChainNearest() {
  std::vector<CSegment*> order(m_segments.begin(), m_segments.end());
  // Starts at x = 0, 5, 2, 3 come out as 0, 2, 3, 5. Adding to i, not subtracting from the
  // unsigned size, keeps the bound right for very short lists.
  for (size_t i = 0; i + 2 < order.size(); ++i) {
    const QVec3 here = order[i]->m_vStart;
    float best = DistanceSq(here, order[i + 1]->m_vStart);
    for (size_t j = i + 2; j < order.size(); ++j) {
      const float d = DistanceSq(here, order[j]->m_vStart);
      if (d < best) {
        std::swap(order[i + 1], order[j]);
        best = d;
      }
    }
  }
  m_segments.assign(order.begin(), order.end());
}

void CDummyPath::LinkSegments() {
  std::vector<CSegment*> order(m_segments.begin(), m_segments.end());
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    const QVec3 p = order[i]->m_vStart;
    const QVec3 n = order[i + 1]->m_vStart;
    // A missing neighbour is mirrored through the end point: with p = 1 and n = 4, previous is -2
    // and the start tangent (4 + 2) / 2 = 3, the chord itself. Init leaves each start as it was,
    // so later rounds still read dummy positions.
    const QVec3 previous = i > 0 ? order[i - 1]->m_vStart : p * 2.0f - n;
    const QVec3 nextNext = i + 2 < order.size() ? order[i + 2]->m_vStart : n * 2.0f - p;
    order[i]->Init(previous, p, n, nextNext);
  }
}

void CDummyPath::Build(const std::vector<CSceneDummy*>& dummies, const QVec3& centre) {
  AddSegments(dummies, centre);
  if (m_segments.empty())
    return;
  // The dummy farthest from the centre (the earliest of equals) goes first.
  auto first = m_segments.begin();
  float farthest = (*first)->m_fLength;
  for (auto it = std::next(first); it != m_segments.end(); ++it) {
    if ((*it)->m_fLength > farthest) {
      farthest = (*it)->m_fLength;
      std::swap(*first, *it);
    }
  }
  ChainNearest();
  // Runs last because it takes neighbours in list order and overwrites the centre distances
  // compared above.
  LinkSegments();
  // The last provisional segment only served as the end of the previous one.
  delete m_segments.back();
  m_segments.pop_back();
}

void CDummyPath::Finish() {
  m_fTotalLength = 0;
  for (CSegment* segment : m_segments)
    m_fTotalLength += segment->m_fLength;
  m_bBuilt = true;
}

bool CDummyPath::CreateFromDummies(const std::vector<CSceneDummy*>& dummies) {
  if (m_bBuilt || dummies.size() < 2)
    return false;
  bool isPath = false;
  for (CSceneDummy* dummy : dummies)
    if (PropertyNameEquals(dummy->properties->GetString("Loader", "Unknown"), "path"))
      isPath = true;
  if (!isPath)
    return false;
  QVec3 centre(0, 0, 0);
  for (CSceneDummy* dummy : dummies)
    centre = centre + dummy->position;
  centre = centre * (1.0f / static_cast<float>(dummies.size()));
  Build(dummies, centre);
  Finish();
  return true;
}

void CDummyPath::Clear() {
  if (!m_bBuilt)
    return;
  for (CSegment* segment : m_segments)
    delete segment;
  m_segments.clear();
  m_bBuilt = false;
}

float CDummyPath::Wrap(float d) const {
  // A path without length has nowhere to go but its first point.
  if (!(m_fTotalLength > 0))
    return 0;
  // With a total of 10, 12 becomes 2 and -3 becomes 7; 10 itself becomes 0, so the full length
  // lands on the first point.
  return d - m_fTotalLength * std::floor(d / m_fTotalLength);
}

CDummyPath::CSegment* CDummyPath::FindSegment(float d, float* start) const {
  if (m_segments.empty())
    return nullptr;
  d = Wrap(d);
  float base = 0;
  for (CSegment* segment : m_segments) {
    // A joint belongs to the earlier segment: with lengths 4 and 6, distance 4 is in the first and
    // 5 in the second, whose start is 4.
    if (d <= base + segment->m_fLength) {
      *start = base;
      return segment;
    }
    base += segment->m_fLength;
  }
  return m_segments.front();
}

float CDummyPath::GetSegmentStart(float d) const {
  float start = 0;
  FindSegment(d, &start);
  return start;
}

float CDummyPath::GetSegmentEnd(float d) const {
  float start = 0;
  const CSegment* segment = FindSegment(d, &start);
  return segment ? start + segment->m_fLength : start;
}

QVec3* CDummyPath::GetPoint(QVec3* out, float d) const {
  *out = QVec3(0, 0, 0);
  if (m_segments.empty())
    return out;
  d = Wrap(d);
  float base = 0;
  for (CSegment* segment : m_segments) {
    if (d <= base + segment->m_fLength)
      return segment->GetPointAtDistance(out, d - base);
    base += segment->m_fLength;
  }
  *out = m_segments.front()->m_vStart;
  return out;
}

QVec3* CDummyPath::GetChordPoint(QVec3* out, float d) const {
  *out = QVec3(0, 0, 0);
  float start = 0;
  const CSegment* segment = FindSegment(d, &start);
  if (!segment)
    return out;
  // FindSegment wrapped only its own copy of d, while `start` is measured in the wrapped range.
  d = Wrap(d);
  if (segment->m_fLength <= 0) {
    *out = segment->m_vStart;
    return out;
  }
  *out = segment->m_vStart + (segment->m_vEnd - segment->m_vStart) * ((d - start) / segment->m_fLength);
  return out;
}

QVec3* CDummyPath::GetChordDirection(QVec3* out, float d) const {
  *out = QVec3(0, 0, 0);
  float start = 0;
  // The result is not normalised: its length is the chord's. It stays zero for an empty path.
  if (const CSegment* segment = FindSegment(d, &start))
    *out = segment->m_vEnd - segment->m_vStart;
  return out;
}

const QVec3* CDummyPath::GetNearestSegmentEnd(float d) const {
  float start = 0;
  const CSegment* segment = FindSegment(d, &start);
  if (!segment)
    return nullptr;
  QVec3 point;
  GetPoint(&point, d);
  // The pointer refers into the segment, so it is valid only until the path is cleared or
  // destroyed.
  return DistanceSq(point, segment->m_vStart) < DistanceSq(point, segment->m_vEnd) ? &segment->m_vStart
                                                                                   : &segment->m_vEnd;
}

// ---------------------------------------------------------------- closed loop

void CCircularPath::Build(const std::vector<CSceneDummy*>& dummies, const QVec3& start) {
  AddSegments(dummies, start);
  // ChainNearest never moves the front segment, so the loop begins at `start`. No segment is
  // dropped afterwards: two dummies give three segments.
  m_segments.push_front(CreateSegment(start, start, start, start));
  ChainNearest();
  LinkSegments();
  if (m_segments.size() < 3)
    return;
  // The last segment runs from the last dummy back to the start; the tangents wrap
  // around there.
  CSegment* first = m_segments.front();
  CSegment* last = m_segments.back();
  CSegment* beforeLast = *std::prev(m_segments.end(), 2);
  // LinkSegments skipped this segment and mirrored the tangents beside it. Now both segments
  // meeting at `start` get the tangent (first dummy - last dummy) / 2 there, so the curve passes
  // it without a kink; SetEndTangent does the same at the last dummy.
  last->Init(beforeLast->m_vStart, beforeLast->m_vEnd, first->m_vStart, first->m_vEnd);
  first->SetStartTangent(last->m_vStart);
  beforeLast->SetEndTangent(last->m_vEnd);
}

bool CCircularPath::CreateLoop(const std::vector<CSceneDummy*>& dummies, const QVec3& start) {
  if (m_bBuilt || dummies.size() < 2)
    return false;
  Build(dummies, start);
  Finish();
  return true;
}

// ---------------------------------------------------------------- path list

bool CDummyPathList::Add(const std::vector<CSceneDummy*>& dummies) {
  auto* path = new CDummyPath;
  if (!path->CreateFromDummies(dummies)) {
    delete path;
    return false;
  }
  m_paths.push_back(path);
  return true;
}

void CDummyPathList::Clear() {
  // Deleting a path also frees its segments, so no segment pointer taken from it may be used
  // afterwards.
  for (CDummyPath* path : m_paths)
    delete path;
  m_paths.clear();
}
