// Collision spheres and boxes of one frame, pair and floor tests.
#include "Ostrel_src/CCollisionManager.h"

#include <cmath>

#include "Ostrel_src/Ostrel_Error.h"

namespace {
const char kFile[] = ".\\Ostrel_src\\CCollisionManager";
}

CCollisionManager* g_pCollisionManager = nullptr;
CFloor* g_pFloor = nullptr;
int g_iCollisionFrame = 0;

CCollisionManager::CCollisionManager() { g_pFloor = new CFloor(); }

CCollisionManager::~CCollisionManager() {
  delete g_pFloor;
  g_pFloor = nullptr;
}

int CCollisionManager::Register(CCollidable* collidable) { return m_collidables.PushFront(collidable); }

void CCollisionManager::Unregister(CCollidable* collidable) { m_collidables.Remove(collidable); }

void CCollisionManager::BeginFrame() {
  m_spheres.Clear();
  // Boxes live for one frame as well; kept longer they would pile up without end.
  m_boxes.Clear();
  // Advancing the counter outdates every accepted-contact stamp at once, without resetting the
  // owners. The first frame is 1, which differs from the initial stamp of 0.
  ++g_iCollisionFrame;
  for (auto* n = m_collidables.GetHead(); n; n = n->next)
    n->item->StartFrame();
}

void CCollisionManager::EndFrame() {
  for (auto* n = m_collidables.GetHead(); n; n = n->next)
    n->item->EndFrame();
}

void CCollisionManager::AddSphere(const QVec3& centre, float radius, CCollidable* owner) {
  m_spheres.Add({centre, radius, owner});
}

void CCollisionManager::AddBox(const QVec3& corner, const QVec3& edge1, const QVec3& edge2, const QVec3& edge3,
                               CCollidable* owner) {
  const QVec3* edges[3] = {&edge1, &edge2, &edge3};
  SCollisionBox box;
  // The centre lies half of each edge away from the corner: edges of 4, 2 and 6 along the axes
  // from the origin give (2, 1, 3).
  box.centre = corner + (edge1 + edge2 + edge3) / 2;
  for (int i = 0; i < 3; ++i) {
    // The length is checked before it divides the edge; the reported line, 84 plus the index,
    // tells which edge was zero.
    float length = Vec3Length(edges[i]);
    if (length == 0)
      OSTREL_FATAL_AT(kFile, 84 + i, "%s", "");
    box.axes[i] = *edges[i] / length;
    (&box.halfExtents.x)[i] = length / 2;
  }
  box.owner = owner;
  m_boxes.Add(box);
}

void CCollisionManager::Process() {
  const int frame = g_iCollisionFrame;
  // Contacts may add spheres and so move the array: the spheres are copied, and
  // those added meanwhile wait for the next frame.
  const int count = m_spheres.GetCount();
  for (int i = 0; i < count; ++i) {
    const SCollisionSphere si = m_spheres[i];
    CCollidable* a = si.owner;
    for (int j = i + 1; j < count; ++j) {
      const SCollisionSphere sj = m_spheres[j];
      CCollidable* b = sj.owner;
      // The pair is skipped only when both owners have accepted a contact this frame. An owner
      // that has accepted one can still be the other party for an owner that has not.
      if (b == a || (a->m_iFrameStamp == frame && b->m_iFrameStamp == frame))
        continue;
      // Each direction is decided separately: if a has mask 2 and b has groups 2 but mask 0, only
      // a is told.
      const int f = a->m_iMask & b->m_iGroups;
      const int g = b->m_iMask & a->m_iGroups;
      if (f == 0 && g == 0)
        continue;
      QVec3 between = sj.centre - si.centre;
      // Squared distances spare the root for pairs that do not overlap. Spheres that merely touch
      // do not count, and the negated test also rejects NaN.
      float d2 = Vec3LengthSq(&between);
      float reach = si.radius + sj.radius;
      if (!(d2 < reach * reach))
        continue;
      QVec3 point = (si.centre + sj.centre) / 2;
      // The direction points from a towards b and is not normalised. Radii 3 and 2 at distance 4
      // give a direction of length 2 and a depth of 0.5, half of the overlap, for each side.
      QVec3 direction = between / 2;
      float depth = (reach - std::sqrt(d2)) / 2;
      if (f != 0 && a->m_iFrameStamp != frame && a->Contact(point, direction, depth, b))
        a->m_iFrameStamp = frame;
      if (g != 0 && b->m_iFrameStamp != frame && b->Contact(point, -direction, depth, a))
        b->m_iFrameStamp = frame;
    }
    // The floor test runs per sphere after its pairs and neither reads nor sets the stamp.
    if ((a->m_iMask & 1) && a->m_fFloorHeight >= si.centre.z - si.radius)
      a->Contact(QVec3(si.centre.x, si.centre.y, a->m_fFloorHeight), QVec3(0, 0, -1),
                 si.centre.z - a->m_fFloorHeight, g_pFloor);
  }
}
