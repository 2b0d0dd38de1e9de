// Collision manager: sphere pairs with group masks, acceptance per frame, the
// floor test, boxes and the frame protocol.
#include "Ostrel_src/CCollisionManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Recording collidables are given to a CCollisionManager as owners of spheres and boxes, and the
// contacts they receive are compared with worked values. A frame runs in a fixed order: BeginFrame
// drops the old shapes and advances g_iCollisionFrame, AddSphere fills the list, Process tests
// pairs and the floor and calls Contact on the owners, and EndFrame closes the frame. What Contact
// returns steers the manager: true ends the owner's sphere contacts for that frame. SContact keeps
// the arguments of one such call.
struct SContact {
  QVec3 point, direction;
  float depth;
  CCollidable* other;
};

// Records its contacts; accepts them when told to.
class CRecorder : public CCollidable {
 public:
  // With accept false the recorder refuses each contact and so goes on hearing of further ones in
  // the same frame.
  CRecorder(int groups, int mask, bool accept = true) : CCollidable(groups, mask), m_bAccept(accept) {}
  void StartFrame() override { ++m_iStarts; }
  bool Contact(const QVec3& p, const QVec3& d, float depth, CCollidable* other) override {
    m_contacts.push_back({p, d, depth, other});
    return m_bAccept;
  }
  void EndFrame() override { ++m_iEnds; }

  bool m_bAccept;
  int m_iStarts = 0, m_iEnds = 0;
  std::vector<SContact> m_contacts;
};

class CollisionTest : public testing::Test {
 protected:
  CCollisionManager m_manager;
};

// An owner is told of a contact when its mask shares a bit with the other's groups, and each side
// is decided alone. With maskB 1 against groupsA 2 nothing is shared, so B hears nothing while A
// still does. Spheres that just touch, 8 apart with radii 3 and 5, do not collide.
TEST_F(CollisionTest, SpherePairsReportContactsToOwnersWhoseMasksMatch) {
  struct Case {
    const char* name;
    int groupsA, maskA, groupsB, maskB;
    QVec3 centreB;
    int contactsA, contactsB;
  } cases[] = {
      {"overlapping", 2, 4, 4, 2, {6, 0, 0}, 1, 1},
      {"separate", 2, 4, 4, 2, {9, 0, 0}, 0, 0},
      {"touching", 2, 4, 4, 2, {8, 0, 0}, 0, 0},
      {"only A reacts to B", 2, 4, 4, 1, {6, 0, 0}, 1, 0},
      {"only B reacts to A", 2, 1, 4, 2, {6, 0, 0}, 0, 1},
      {"masks exclude both", 2, 8, 4, 8, {6, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRecorder a(c.groupsA, c.maskA), b(c.groupsB, c.maskB);
    m_manager.BeginFrame();
    m_manager.AddSphere({0, 0, 0}, 3, &a);
    m_manager.AddSphere(c.centreB, 5, &b);
    m_manager.Process();
    // The counts are asserted because the lines below index the first contact.
    ASSERT_EQ(static_cast<int>(a.m_contacts.size()), c.contactsA);
    ASSERT_EQ(static_cast<int>(b.m_contacts.size()), c.contactsB);
    // Centres 6 apart, radii 3 and 5: midpoint (3, 0, 0), half the centre line, half the overlap.
    if (c.contactsA) {
      // The overlap is 3 + 5 - 6 = 2, of which each side gets half as its depth. The direction is
      // not of unit length: it keeps half the distance between the centres.
      EXPECT_EQ(a.m_contacts[0].point, QVec3(3, 0, 0));
      EXPECT_EQ(a.m_contacts[0].direction, QVec3(3, 0, 0));
      EXPECT_FLOAT_EQ(a.m_contacts[0].depth, 1.0f);
      EXPECT_EQ(a.m_contacts[0].other, &b);
    }
    if (c.contactsB) {
      // The direction points from the told owner toward the other, so B sees A's vector reversed.
      EXPECT_EQ(b.m_contacts[0].direction, QVec3(-3, 0, 0));
      EXPECT_FLOAT_EQ(b.m_contacts[0].depth, 1.0f);
      EXPECT_EQ(b.m_contacts[0].other, &a);
    }
  }
}

TEST_F(CollisionTest, SpheresOfOneOwnerNeverCollide) {
  // Group 1 and mask 1 match each other, so only the shared owner keeps these overlapping spheres
  // apart. Mask 1 also turns on the floor test, so the empty list further needs the default floor
  // height to lie below their bottom at -3.
  CRecorder a(1, 1);
  m_manager.BeginFrame();
  m_manager.AddSphere({0, 0, 0}, 3, &a);
  m_manager.AddSphere({1, 0, 0}, 3, &a);
  m_manager.Process();
  EXPECT_TRUE(a.m_contacts.empty());
}

TEST_F(CollisionTest, AnAcceptedContactEndsTheOwnersContactsForTheFrame) {
  // The masks of b and c are 0, so only a and picky can be told. Those two overlap as well, but
  // their mask 2 does not match their group 1.
  CRecorder a(1, 2), b(2, 0), c(2, 0), picky(1, 2, false);
  m_manager.BeginFrame();
  for (CRecorder* r : {&a, &picky})
    m_manager.AddSphere({0, 0, 0}, 2, r);
  m_manager.AddSphere({1, 0, 0}, 2, &b);
  m_manager.AddSphere({0, 1, 0}, 2, &c);
  m_manager.Process();
  ASSERT_EQ(a.m_contacts.size(), 1u);
  // The first contact follows the order in which the spheres were added: b before c.
  EXPECT_EQ(a.m_contacts[0].other, &b);
  EXPECT_EQ(picky.m_contacts.size(), 2u);  // it refused the first, so it hears of the second

  // The next frame starts afresh.
  m_manager.BeginFrame();
  m_manager.AddSphere({0, 0, 0}, 2, &a);
  m_manager.AddSphere({0, 1, 0}, 2, &c);
  m_manager.Process();
  // The recorder's list is not emptied between frames, so the new contact is the second entry.
  ASSERT_EQ(a.m_contacts.size(), 2u);
  EXPECT_EQ(a.m_contacts[1].other, &c);
}

// A contact that adds spheres (a thrown object, say) moves the sphere array while
// the pair being tested is still in use.
TEST_F(CollisionTest, ContactThatAddsSpheresLeavesThePairIntact) {
  class CSpawner : public CRecorder {
   public:
    // Mask 3 joins bit 1, which matches b's group, and bit 0, which turns on the floor test.
    CSpawner(CCollisionManager* manager) : CRecorder(1, 3, false), m_pManager(manager) {}
    bool Contact(const QVec3& p, const QVec3& d, float depth, CCollidable* other) override {
      // The array grows by 20 records at a time, so 45 more are certain to outgrow its room during
      // the call. They lie 10 apart with radius 1, far from the pair, and so touch nothing.
      for (int i = 0; i < 45; ++i)
        m_pManager->AddSphere({100.0f + 10 * i, 0, 0}, 1, this);
      return CRecorder::Contact(p, d, depth, other);
    }
    CCollisionManager* m_pManager;
  };
  CSpawner a(&m_manager);
  CRecorder b(2, 0);
  a.m_fFloorHeight = -2;  // the floor test reads the sphere again after the contact
  m_manager.BeginFrame();
  m_manager.AddSphere({0, 0, 0}, 3, &a);
  m_manager.AddSphere({6, 0, 0}, 5, &b);
  m_manager.Process();
  ASSERT_EQ(a.m_contacts.size(), 2u);
  EXPECT_EQ(a.m_contacts[0].point, QVec3(3, 0, 0));
  EXPECT_EQ(a.m_contacts[0].other, &b);
  EXPECT_EQ(a.m_contacts[1].point, QVec3(0, 0, -2));  // below the first sphere's centre
  // Floor depth is measured from the sphere's centre, 0 - (-2) = 2, and is not the overlap, which
  // would be 1.
  EXPECT_FLOAT_EQ(a.m_contacts[1].depth, 2.0f);
  EXPECT_EQ(a.m_contacts[1].other, g_pFloor);
  EXPECT_EQ(m_manager.GetSpheres().GetCount(), 2 + 2 * 45);  // the new spheres wait for the next frame
}

// The floor counts as reached when it is at or above the sphere's bottom: at z 12 with radius 2
// that is 10, so floor 10 gives a contact and 9.5 none. Unlike a pair of spheres, mere touching is
// enough.
TEST_F(CollisionTest, FloorTestNeedsBitZeroAndAReachedFloor) {
  struct Case {
    int mask;
    float floor, z;
    bool contact;
  } cases[] = {
      {1, 10, 12, true},    // floor exactly at the sphere's bottom
      {3, 11, 12, true},
      {1, 9.5f, 12, false}, // floor below the sphere
      {2, 11, 12, false},   // no floor bit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mask << " " << c.floor);
    CRecorder a(0, c.mask);
    a.m_fFloorHeight = c.floor;
    // Set before BeginFrame, which raises the frame number by one, hence the + 1.
    a.m_iFrameStamp = g_iCollisionFrame + 1;  // accepted before in this frame: the floor test ignores that
    m_manager.BeginFrame();
    m_manager.AddSphere({4, 5, c.z}, 2, &a);
    m_manager.Process();
    ASSERT_EQ(a.m_contacts.size(), c.contact ? 1u : 0u);
    if (c.contact) {
      EXPECT_EQ(a.m_contacts[0].point, QVec3(4, 5, c.floor));
      EXPECT_EQ(a.m_contacts[0].direction, QVec3(0, 0, -1));
      EXPECT_FLOAT_EQ(a.m_contacts[0].depth, c.z - c.floor);
      EXPECT_EQ(a.m_contacts[0].other, g_pFloor);
    }
  }
}

TEST_F(CollisionTest, FrameProtocolReachesRegisteredCollidables) {
  CRecorder a(1, 1), b(1, 1);
  EXPECT_EQ(m_manager.Register(&a), 1);
  EXPECT_EQ(m_manager.Register(&b), 2);
  // Registration decides only who gets StartFrame and EndFrame. Spheres can still be added for an
  // owner that is not registered, as happens with a below.
  m_manager.Unregister(&a);
  const int frame = g_iCollisionFrame;
  m_manager.BeginFrame();
  m_manager.EndFrame();
  EXPECT_EQ(g_iCollisionFrame, frame + 1);
  EXPECT_EQ(a.m_iStarts + a.m_iEnds, 0);
  EXPECT_EQ(b.m_iStarts, 1);
  EXPECT_EQ(b.m_iEnds, 1);

  // Spheres live for one frame; the array grows 20 records at a time.
  for (int i = 0; i < 21; ++i)
    m_manager.AddSphere({0, 0, 0}, 1, &a);
  // 21 spheres do not fit in the first 20 records, so a second step brings the room to 40.
  EXPECT_EQ(m_manager.GetSpheres().GetCapacity(), 40);
  m_manager.BeginFrame();
  EXPECT_EQ(m_manager.GetSpheres().GetCount(), 0);
}

TEST_F(CollisionTest, BoxesAreCentredOnTheirEdges) {
  CRecorder a(1, 1);
  m_manager.AddBox({1, 2, 3}, {4, 0, 0}, {0, 0, 6}, {0, -2, 0}, &a);
  ASSERT_EQ(m_manager.GetBoxes().GetCount(), 1);
  const SCollisionBox& box = m_manager.GetBoxes()[0];
  // The box is given by a corner and three edges. Its centre is the corner plus half of each edge:
  // (1 + 2, 2 - 1, 3 + 3).
  EXPECT_EQ(box.centre, QVec3(3, 1, 6));
  EXPECT_EQ(box.axes[0], QVec3(1, 0, 0));
  EXPECT_EQ(box.axes[1], QVec3(0, 0, 1));
  EXPECT_EQ(box.axes[2], QVec3(0, -1, 0));
  // Half the edge lengths 4, 6 and 2, in the same order as the axes.
  EXPECT_EQ(box.halfExtents, QVec3(2, 3, 1));
  EXPECT_EQ(box.owner, &a);
  m_manager.BeginFrame();
  EXPECT_EQ(m_manager.GetBoxes().GetCount(), 0);
}

TEST_F(CollisionTest, FloorLivesWithTheManager) {
  EXPECT_NE(g_pFloor, nullptr);
  EXPECT_TRUE(g_pFloor->Contact({}, {}, 0, nullptr));
  // Group 1 is the bit that owners need in their mask for the floor test; with mask 0 the floor
  // itself reacts to nothing.
  EXPECT_EQ(g_pFloor->m_iGroups, 1);
  EXPECT_EQ(g_pFloor->m_iMask, 0);
}

using CollisionDeathTest = CollisionTest;

// An edge of length zero has no direction to make an axis from. The number in the message differs
// for each edge, so every check is seen to fire by itself.
TEST_F(CollisionDeathTest, BoxWithAZeroEdgeIsFatal) {
  const QVec3 e(1, 0, 0), zero(0, 0, 0);
  EXPECT_EXIT(m_manager.AddBox({}, zero, e, e, nullptr), testing::ExitedWithCode(1), "CCollisionManager:84>");
  EXPECT_EXIT(m_manager.AddBox({}, e, zero, e, nullptr), testing::ExitedWithCode(1), "CCollisionManager:85>");
  EXPECT_EXIT(m_manager.AddBox({}, e, e, zero, nullptr), testing::ExitedWithCode(1), "CCollisionManager:86>");
}

}  // namespace
