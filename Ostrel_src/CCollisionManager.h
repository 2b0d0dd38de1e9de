// The collision manager: collects collision spheres every frame, tests each pair of
// spheres of different owners whose group masks match, tests spheres against their
// owner's floor height, and reports contacts to the owners. Per frame: BeginFrame,
// AddSphere for every sphere, Process, EndFrame. Main thread only.
#pragma once
#include <vector>

#include "Ostrel_src/CObjectList.h"
#include "platform/d3d/PlatMath.h"

// An owner of collision shapes.
class CCollidable {
 public:
  CCollidable(int groups, int mask) : m_iGroups(groups), m_iMask(mask) {}
  virtual ~CCollidable() = default;

  virtual void StartFrame() {}
  // A contact at the point, pushing along the direction by the depth, with the other
  // owner. Returns true when the owner accepts it (no more contacts this frame).
  virtual bool Contact(const QVec3& point, const QVec3& direction, float depth, CCollidable* other) { return false; }
  virtual void EndFrame() {}

  int m_iFrameStamp = 0;  // collision frame in which a contact was last accepted
  int m_iGroups;          // groups the owner belongs to
  int m_iMask;            // groups the owner reacts to; bit 0 also enables the floor test
  float m_fFloorHeight = -1e10f;
};

// The floor, handed to owners as the other party of a floor contact.
class CFloor : public CCollidable {
 public:
  CFloor() : CCollidable(1, 0) {}
  bool Contact(const QVec3&, const QVec3&, float, CCollidable*) override { return true; }
};

struct SCollisionSphere {
  QVec3 centre;
  float radius;
  CCollidable* owner;
};

struct SCollisionBox {
  QVec3 centre;
  QVec3 axes[3];        // unit length
  QVec3 halfExtents;
  CCollidable* owner;
};

// Records kept between frames; grows by a fixed number of records when full.
template <class T>
class CGrowingArray {
 public:
  explicit CGrowingArray(int step) : m_iStep(step) {}
  void Add(const T& record) {
    if (m_records.size() == m_records.capacity())
      m_records.reserve(m_records.capacity() + m_iStep);
    m_records.push_back(record);
  }
  void Clear() { m_records.clear(); }
  int GetCount() const { return static_cast<int>(m_records.size()); }
  int GetCapacity() const { return static_cast<int>(m_records.capacity()); }
  const T& operator[](int i) const { return m_records[i]; }

 private:
  int m_iStep;
  std::vector<T> m_records;
};

class CCollisionManager {
 public:
  // Creates the floor (g_pFloor) with the manager.
  CCollisionManager();
  // Deletes the floor; registered collidables are not deleted.
  ~CCollisionManager();
  CCollisionManager(const CCollisionManager&) = delete;
  CCollisionManager& operator=(const CCollisionManager&) = delete;

  // Returns the number of registered collidables.
  int Register(CCollidable* collidable);
  void Unregister(CCollidable* collidable);

  // Forgets last frame's shapes, advances the collision frame and tells every
  // registered collidable that a frame starts.
  void BeginFrame();
  void EndFrame();
  void AddSphere(const QVec3& centre, float radius, CCollidable* owner);
  // A box from a corner and its three edges; an edge of length 0 is fatal. Boxes
  // are kept for the frame but take no part in the tests.
  void AddBox(const QVec3& corner, const QVec3& edge1, const QVec3& edge2, const QVec3& edge3, CCollidable* owner);
  // Reports the contacts of this frame's spheres.
  void Process();

  const CGrowingArray<SCollisionSphere>& GetSpheres() const { return m_spheres; }
  const CGrowingArray<SCollisionBox>& GetBoxes() const { return m_boxes; }

 private:
  CGrowingArray<SCollisionSphere> m_spheres{20};
  CGrowingArray<SCollisionBox> m_boxes{20};
  CObjectList<CCollidable> m_collidables;
};

extern CCollisionManager* g_pCollisionManager;
extern CFloor* g_pFloor;
extern int g_iCollisionFrame;
