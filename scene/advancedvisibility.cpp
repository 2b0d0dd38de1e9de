// Advanced visibility: sampling the designer's angle/distance pairs into sectors
// and intersecting the eye direction with the sector polygon.
#include "scene/advancedvisibility.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Ostrel_src/Ostrel_Error.h"
#include "scene/property.h"

namespace {
// Turns a few designer-given angle and distance pairs into a closed ring of evenly spaced sectors,
// then answers distance queries from that ring. Load does the slower work once: it parses the
// properties, finds two nearby pairs for each sector with FindNearestAngles and blends their
// distances by angle. GetDistance then reads only the sectors, so it never touches the properties
// again. It does not check the enabled flag; that is left to the caller.
const char kAdvancedvisibilityFile[] = ".\\advancedvisibility";
constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kSectorStep = 0.3926991f;  // pi / 8
}  // namespace

void CAdvancedVisibility::SSector::Set(float angle, float distance) {
  fCos = std::cos(angle);
  fSin = std::sin(angle);
  fZero = 0;
  fDistance = distance;
}

float AngleDistance(float a, float b) {
  float d = std::fabs(a - b);
  // Takes the short way round: 6.0 and 0.2 differ by 5.8, which folds to about 0.48.
  return d > kPi ? 2 * kPi - d : d;
}

void FindNearestAngles(float angle, const SAngleDistance* pairs, int count, int* first, int* second) {
  if (count <= 1) {
    *first = *second = 0;
    return;
  }
  int best[2] = {0, 1};
  float dist[2] = {AngleDistance(angle, pairs[0].fAngle), AngleDistance(angle, pairs[1].fAngle)};
  for (int i = 2; i < count; ++i) {
    // Replacing the farther of the two kept places leaves the best pair in no particular order, so
    // first may be farther away than second.
    int worse = dist[0] > dist[1] ? 0 : 1;  // the second place when both are equal
    float d = AngleDistance(angle, pairs[i].fAngle);
    if (d < dist[worse]) {
      best[worse] = i;
      dist[worse] = d;
    }
  }
  *first = best[0];
  *second = best[1];
}

void CAdvancedVisibility::Load(const CPropertySet* properties) {
  const std::vector<const CProperty*> found = properties->FindAll("Visibility");
  if (found.empty()) {
    m_bEnabled = false;
    return;
  }
  std::vector<SAngleDistance> pairs;
  pairs.reserve(found.size());
  for (const CProperty* p : found) {
    const char* text = p->GetValue();
    SAngleDistance pair;
    // The shift makes a property angle of pi/2 point along +x, where sector 0 lies.
    pair.fAngle = static_cast<float>(std::strtod(text, nullptr)) - kHalfPi;
    const char* blank = std::strchr(text, ' ');
    if (!blank)
      OSTREL_FATAL_AT(kAdvancedvisibilityFile, 46, "Invalid property for advanced visibility");
    pair.fDistance = static_cast<float>(std::strtod(blank + 1, nullptr));
    pairs.push_back(pair);
  }
  const int count = static_cast<int>(pairs.size());
  for (int i = 0; i < SECTOR_COUNT; ++i) {
    const float t = static_cast<float>(i) * kSectorStep;
    int j, k;
    FindNearestAngles(t, pairs.data(), count, &j, &k);
    // The nearer pair weighs more: gaps of 0.1 and 0.3 give weights 0.75 and 0.25. With a single
    // pair j equals k, both weights are 0.5 and every sector gets that pair's distance.
    const float e = AngleDistance(t, pairs[j].fAngle);
    const float u = AngleDistance(t, pairs[k].fAngle);
    // Both given angles on the sector itself: no angular weighting, the two count alike.
    const float weightJ = e + u > 0 ? 1 - e / (e + u) : 0.5f;
    const float weightK = 1 - weightJ;
    m_aSectors[i].Set(t, weightK * pairs[k].fDistance + weightJ * pairs[j].fDistance);
  }
  m_bEnabled = true;
}

float CAdvancedVisibility::GetDistance(const QVec3& direction) const {
  float largest = 0;
  for (const SSector& s : m_aSectors)
    largest = std::fmax(largest, s.fDistance);
  QVec3 w(direction.x, direction.y, 0);
  const float length = Vec3Length(&w);
  // Written as a negated test so that a NaN length also takes this exit.
  if (!(length > 0))
    return largest;
  w /= length;

  int place[2] = {-1, -1};
  float align[2] = {-1, -1};
  for (int i = 0; i < SECTOR_COUNT; ++i) {
    // Both vectors have unit length, so this is the cosine of the angle between them, and the two
    // largest values mark the sectors closest to the direction.
    const float a = w.x * m_aSectors[i].fCos + w.y * m_aSectors[i].fSin;
    int smaller = align[0] <= align[1] ? 0 : 1;  // the first place when both are equal
    if (a > align[smaller]) {
      place[smaller] = i;
      align[smaller] = a;
    }
  }
  if (place[0] < 0 || place[1] < 0)
    return largest;
  const SSector& A = m_aSectors[place[0]];
  const SSector& B = m_aSectors[place[1]];
  const float pax = A.fDistance * A.fCos, pay = A.fDistance * A.fSin;
  const float pbx = B.fDistance * B.fCos, pby = B.fDistance * B.fSin;
  // (nx, ny) is perpendicular to the edge from A to B. The ray point s * w lies on the edge's line
  // when n . (s * w) = n . A, which gives the quotient returned below. With both distances 10 and
  // a direction midway between the sectors, the result is about 9.81, because the edge cuts inside
  // the circle.
  const float nx = pby - pay, ny = pax - pbx;
  const float denominator = nx * w.x + ny * w.y;
  // A degenerate edge (both sector points at the object) has no crossing.
  if (denominator == 0)
    return std::fmax(A.fDistance, B.fDistance);
  return (nx * pax + ny * pay) / denominator;
}
