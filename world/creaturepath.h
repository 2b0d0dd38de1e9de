// The ambient creatures' common parts: the routine that loads an animation as a
// paused track, the creature lit from the camera, the creature that follows a loop
// of level dummies (CCreaturePath: a closed loop whose segments know whether they
// run on the ground or in the air), the factory registry that decides by name which
// level objects become creatures, and the list a level keeps them in.
// Main thread only.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "game/CNameTable.h"
#include "scene/baseloader.h"
#include "scene/dummypath.h"
#include "scene/lightpair.h"
#include "world/CCreature.h"

class CAnimator;
class CModelInstance;
class CObj;

// Adds the animation named by the file part of `path` (after the last backslash,
// without its extension: "World\Models\lion\lion_roar.ban" gives "lion_roar") to the
// instance as a track of weight 1, weight change 1 per second, the loop flag,
// playing forward, and pauses it. Returns its animator. An animation the Anim group
// lacks adds no track, prints a debug-console line naming it and gives null; the
// track operations of the instance do nothing for null and a null track counts as
// finished.
CAnimator* AddAnimationTrack(CModelInstance* model, const char* path, bool loop);

// A creature that stays in place and is lit from where the camera stands.
class CCameraLitCreature : public CCreature {
 public:
  explicit CCameraLitCreature(CAnimatedObj* object) : CCreature(object) {}

  // Both lights at the current camera, colours 51.2 and 76.8; the object gets the
  // camera's view-projection and the pair. Nothing without a current camera.
  void LightFromCamera();
  const CLightPair& GetLights() const { return m_Lights; }

 protected:
  CLightPair m_Lights;
};

// A closed loop of level dummies whose segments carry a type.
class CCreaturePath : public CCircularPath {
 public:
  enum { TYPE_UNKNOWN = 0, TYPE_GROUND = 1, TYPE_AIR = 2 };

  class CCreatureSegment : public CDummyPath::CSegment {
   public:
    using CSegment::CSegment;
    // "ground" 1, "air" 2 (any case), anything else 0.
    void SetTypeFromProperty(const char* value);
    int m_iType = TYPE_UNKNOWN;
  };

  // The circular build, then the first segment of the loop is air.
  void Build(const std::vector<CSceneDummy*>& dummies, const QVec3& start) override;
  CSegment* CreateSegment(const QVec3& p0, const QVec3& p1, const QVec3& p2, const QVec3& p3) override;
  // One segment per dummy, typed by the dummy's "type"; a segment that is no creature
  // segment is fatal "Creature path construction error".
  int AddSegments(const std::vector<CSceneDummy*>& dummies, const QVec3& centre) override;

  // (type of the segment at fraction f of the length, type of the one after it; the
  // first follows the last). (0, 0) for a loop without segments.
  std::pair<int, int> GetSegmentTypes(float f) const;
};

// A creature that runs along the loop whose dummies name it.
class CPathedCreature : public CCreature {
 public:
  static constexpr int HISTORY = 10;

  // Finds the loop: the first group with a dummy whose "creature" equals the object's
  // property "name" (any case), built from the object's position. Without one (or
  // with a loop of no length) the creature has no loop.
  CPathedCreature(CAnimatedObj* object, const CGroupList& groups);

  // v / loop length with a loop, else 0.
  float SpeedFor(float unitsPerSecond) const;
  // Keeps the last ten positions and turns the object to face away from the oldest:
  // forward row = normalised (oldest - newest), side row = forward x (0, 0, 1). When
  // the object has not moved (or the way points straight up) the facing stays.
  void UpdateFacing();

  bool HasLoop() const { return m_Path.IsBuilt() && m_Path.GetTotalLength() > 0; }
  const CCreaturePath& GetPath() const { return m_Path; }
  float GetPathPosition() const { return m_fPosition; }
  // For set-ups and tests: the position as a fraction of the loop.
  void SetPathPosition(float f) { m_fPosition = f; }
  const QVec3& GetHistory(int i) const { return m_avHistory[i]; }

 protected:
  // position += fraction per second x dt, wrapped into 0..1.
  void Advance(float fractionPerSecond, float dt);
  // The object to the spline (or chord) point of the current position.
  void PlaceOnLoop(bool chord);
  QVec3 GetObjectPosition() const;
  // The end of the segment at the current position, in units along the loop.
  float GetSegmentEnd() const;

  CCreaturePath m_Path;
  float m_fPosition = 0;
  QVec3 m_avHistory[HISTORY];
};

// Makes one kind of creature; constructing a factory registers it by name.
class CCreatureFactory {
 public:
  explicit CCreatureFactory(const char* name);
  // Takes the factory out of the table again.
  virtual ~CCreatureFactory();
  CCreatureFactory(const CCreatureFactory&) = delete;
  CCreatureFactory& operator=(const CCreatureFactory&) = delete;

  // A creature for the level object, or null. The caller owns it.
  virtual CCreature* Create(CObj* object, const CGroupList& groups) = 0;

 private:
  std::string m_strName;
};

// The factory table: 5 buckets, names compared without case.
CNameTable<CCreatureFactory>* GetCreatureFactories();
// The creature of the factory registered under the object's name, or null.
CCreature* CreateCreature(CObj* object, const CGroupList& groups);

class CLevelLoaderSector;

// The creatures of a level, owned, in creation order.
class CCreatureList {
 public:
  CCreatureList() = default;
  ~CCreatureList() { Clear(); }
  CCreatureList(const CCreatureList&) = delete;
  CCreatureList& operator=(const CCreatureList&) = delete;

  // CreateCreature for each of the sector's objects in load order with its groups.
  void Load(CLevelLoaderSector* sector);
  // The sector's hand-off: CreateCreature, and the creature made (if any) appended.
  void AddFromObject(CObj* object, const CGroupList& groups);
  // Appends a creature (null is ignored); the list owns it.
  void Add(CCreature* creature);
  void Update(float dt, const QVec3& listener);
  void Clear();

  int GetCount() const { return static_cast<int>(m_creatures.size()); }
  CCreature* Get(int i) const { return m_creatures[static_cast<size_t>(i)]; }

 private:
  std::vector<CCreature*> m_creatures;
};
