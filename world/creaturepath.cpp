/*
 * Supplies what the ambient creatures share: loading clips, lighting from the camera, moving along
 * a loop of level dummies, and the registry and list that create and own them. A pathed creature
 * finds its loop at construction and keeps its place as a fraction of the loop's length. Each
 * frame a subclass turns its speed into a fraction, advances, places the object and then updates
 * the facing; that order matters, because the facing is worked out from the positions already
 * reached. Factories enter themselves in a shared table, and the list fills itself through
 * callbacks from the level sector.
 */
#include "world/creaturepath.h"

#include <strings.h>

#include <cmath>
#include <string>

#include "Common/Debug/VarManager/CDebugConsole.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "scene/MathHelpers.h"
#include "scene/levelloader.h"
#include "scene/property.h"
#include "scene/qwcamera.h"

namespace {

const char kCreaturePathFile[] = "creaturepath";

}  // namespace

// ---------------------------------------------------------------- animations

CAnimator* AddAnimationTrack(CModelInstance* model, const char* path, bool loop) {
  std::string name = path ? path : "";
  const size_t slash = name.rfind('\\');
  if (slash != std::string::npos)
    name.erase(0, slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos)
    name.erase(dot);
  CAnimRes* res = FindResource<CAnimRes>(CResManager::GROUP_ANIM, name.c_str());
  // A missing clip is not fatal here, so callers may hold a null animator and pass it on to the
  // model's track calls.
  if (!res || !res->m_pAnimator) {
    GetDebugConsole()->Printf("Missing animation %s", name.c_str());
    return nullptr;
  }
  CAnimator* animator = res->m_pAnimator;
  model->AddTrack(animator, 1, 1, loop, PLAY_FORWARD);
  model->SetPaused(animator, true);
  return animator;
}

// ---------------------------------------------------------------- camera light

void CCameraLitCreature::LightFromCamera() {
  CQWCamera* camera = CQWCamera::GetCurrent();
  if (!camera || !m_pObject)
    return;
  // The lights take the camera's position at the moment of the call, so a creature has to call
  // this every frame to stay lit as the camera moves.
  m_Lights.SetPositions(camera->GetPosition());
  m_Lights.m_vFirstColour = QVec3(51.2f, 51.2f, 51.2f);
  m_Lights.m_vSecondColour = QVec3(76.8f, 76.8f, 76.8f);
  m_pObject->SetViewProjection(&camera->GetViewProjection(), &m_Lights);
}

// ---------------------------------------------------------------- loop

void CCreaturePath::CCreatureSegment::SetTypeFromProperty(const char* value) {
  // `value` must not be null; AddSegments passes "Unknown" for a dummy without a type, which ends
  // as TYPE_UNKNOWN.
  if (strcasecmp(value, "ground") == 0)
    m_iType = TYPE_GROUND;
  else if (strcasecmp(value, "air") == 0)
    m_iType = TYPE_AIR;
  else
    m_iType = TYPE_UNKNOWN;
}

// The typed segment made here is what the casts in AddSegments, Build and GetSegmentTypes expect.
// An override returning another kind ends in the fatal error of AddSegments.
CDummyPath::CSegment* CCreaturePath::CreateSegment(const QVec3& p0, const QVec3& p1, const QVec3& p2,
                                                   const QVec3& p3) {
  return new CCreatureSegment(p0, p1, p2, p3);
}

int CCreaturePath::AddSegments(const std::vector<CSceneDummy*>& dummies, const QVec3& centre) {
  for (CSceneDummy* dummy : dummies) {
    // Only the second control point comes from the dummy; the other three start at the centre.
    CSegment* segment = CreateSegment(centre, dummy->position, centre, centre);
    auto* typed = dynamic_cast<CCreatureSegment*>(segment);
    if (!typed) {
      delete segment;
      OSTREL_FATAL_AT(kCreaturePathFile, 34, "Creature path construction error");
    }
    typed->SetTypeFromProperty(dummy->properties->GetString("type", "Unknown"));
    m_segments.push_back(typed);
  }
  return static_cast<int>(dummies.size());
}

void CCreaturePath::Build(const std::vector<CSceneDummy*>& dummies, const QVec3& start) {
  CCircularPath::Build(dummies, start);
  if (m_segments.empty())
    return;
  // Runs after the base build because it needs the finished segments, and overrides whatever type
  // the first dummy gave. The first segment, and the last one whose successor it is, therefore
  // never count as ground followed by ground.
  if (auto* first = dynamic_cast<CCreatureSegment*>(m_segments.front()))
    first->SetTypeFromProperty("air");
}

std::pair<int, int> CCreaturePath::GetSegmentTypes(float f) const {
  if (m_segments.empty())
    return {TYPE_UNKNOWN, TYPE_UNKNOWN};
  float start = 0;
  // The fraction becomes a distance along the loop for the search. The list is then walked to find
  // the segment's place, since its successor is needed too.
  const CSegment* segment = FindSegment(f * m_fTotalLength, &start);
  auto it = m_segments.begin();
  while (it != m_segments.end() && *it != segment)
    ++it;
  // A segment that is not in the list falls back to the first. In a loop of three, a position in
  // the third gives the types of the third and the first; a single segment is its own successor.
  if (it == m_segments.end())
    it = m_segments.begin();
  auto next = std::next(it);
  if (next == m_segments.end())
    next = m_segments.begin();
  auto type = [](const CSegment* s) {
    auto* typed = dynamic_cast<const CCreatureSegment*>(s);
    return typed ? typed->m_iType : static_cast<int>(TYPE_UNKNOWN);
  };
  return {type(*it), type(*next)};
}

// ---------------------------------------------------------------- pathed creature

CPathedCreature::CPathedCreature(CAnimatedObj* object, const CGroupList& groups) : CCreature(object) {
  m_avHistory[0] = QVec3(1, 0, 0);
  if (!object)
    return;
  const CPropertySet* props = object->GetPropertySet();
  const char* name = props ? props->GetString("name", "") : "";
  // The first group with a matching dummy is used and later ones are not looked at. One matching
  // dummy is enough to claim the whole group.
  for (const CDummyGroup* group : groups) {
    bool named = false;
    for (const CSceneDummy* dummy : *group)
      if (strcasecmp(dummy->properties->GetString("creature", "Unknown"), name) == 0) {
        named = true;
        break;
      }
    if (!named)
      continue;
    m_Path.CreateLoop(*group, GetObjectPosition());
    break;
  }
}

QVec3 CPathedCreature::GetObjectPosition() const {
  if (!m_pObject || !m_pObject->GetModel())
    return QVec3(0, 0, 0);
  return m_pObject->GetModel()->m_vPosition;
}

// At 30 units per second on a loop of 600 units this gives 0.05, a lap in 20 seconds.
float CPathedCreature::SpeedFor(float unitsPerSecond) const {
  // A loop through one point has no length to divide by: the creature stays.
  return HasLoop() ? unitsPerSecond / m_Path.GetTotalLength() : 0.0f;
}

void CPathedCreature::Advance(float fractionPerSecond, float dt) {
  // Wrapping carries the creature over the seam: 0.98 plus a step of 0.05 goes on at 0.03.
  m_fPosition = WrapFloat(m_fPosition + fractionPerSecond * dt, 0, 1);
}

void CPathedCreature::PlaceOnLoop(bool chord) {
  if (!HasLoop() || !m_pObject)
    return;
  QVec3 point;
  if (chord)
    m_Path.GetChordPointByFraction(&point, m_fPosition);
  else
    m_Path.GetPointByFraction(&point, m_fPosition);
  m_pObject->SetPosition(point);
}

// Callers compare this with the value of an earlier frame to notice that a new segment has begun.
float CPathedCreature::GetSegmentEnd() const { return m_Path.GetSegmentEnd(m_fPosition * m_Path.GetTotalLength()); }

void CPathedCreature::UpdateFacing() {
  if (!m_pObject)
    return;
  // The oldest position drops out and the newest goes in last, so the direction spans nine steps.
  // That smooths the turns, but the span depends on frames, not on time.
  for (int i = 0; i + 1 < HISTORY; ++i)
    m_avHistory[i] = m_avHistory[i + 1];
  m_avHistory[HISTORY - 1] = GetObjectPosition();
  const QVec3 back = m_avHistory[0] - m_avHistory[HISTORY - 1];
  const QVec3 up(0, 0, 1);
  QVec3 side;
  // This first cross product only tests for a usable direction. The history is already updated by
  // then, so the facing recovers by itself once the creature moves again.
  Vec3Cross(&side, &back, &up);
  // Standing still, or a way straight up or down, gives no direction to turn to.
  if (!(Vec3LengthSq(&back) > 1e-12f) || !(Vec3LengthSq(&side) > 1e-12f))
    return;
  QVec3 forward;
  Vec3Normalize(&forward, &back);
  // Side is normalised because forward and up are not at right angles on a slope. Moving along +x,
  // back is (-1, 0, 0), side becomes (0, 1, 0) and third (0, 0, 1).
  Vec3Cross(&side, &forward, &up);
  Vec3Normalize(&side, &side);
  QVec3 third;
  Vec3Cross(&third, &side, &forward);
  QMatrix rotation;
  MatrixIdentity(&rotation);
  const QVec3 rows[3] = {side, forward, third};
  for (int r = 0; r < 3; ++r) {
    rotation.m[r][0] = rows[r].x;
    rotation.m[r][1] = rows[r].y;
    rotation.m[r][2] = rows[r].z;
  }
  m_pObject->SetRotation(rotation);
}

// ---------------------------------------------------------------- factories

CNameTable<CCreatureFactory>* GetCreatureFactories() {
  // Built on first use, so factories constructed before the program starts can register from any
  // source file. The table is complete before the first such factory is, and so is destroyed after
  // it, when the factory's destructor has already used it.
  static CNameTable<CCreatureFactory> table(5);
  return &table;
}

// The name is kept because the destructor needs it to take the entry out again.
CCreatureFactory::CCreatureFactory(const char* name) : m_strName(name) {
  GetCreatureFactories()->Insert(name, this);
}

CCreatureFactory::~CCreatureFactory() { GetCreatureFactories()->RemoveValue(m_strName.c_str(), this); }

// ---------------------------------------------------------------- list

void CCreatureList::Load(CLevelLoaderSector* sector) { sector->CreateCreatures(this); }

void CCreatureList::AddFromObject(CObj* object, const CGroupList& groups) { Add(CreateCreature(object, groups)); }

void CCreatureList::Add(CCreature* creature) {
  if (creature)
    m_creatures.push_back(creature);
}

void CCreatureList::Update(float dt, const QVec3& listener) {
  for (CCreature* creature : m_creatures)
    creature->Update(dt, listener);
}

void CCreatureList::Clear() {
  // Pointers handed out by Get are dead after this. The list itself is empty and can be loaded
  // again.
  for (CCreature* creature : m_creatures)
    delete creature;
  m_creatures.clear();
}
