// The level loaders every game mode uses. CLevelLoaderSector is a scene loader
// that, after loading, offers its dummy groups to the decoration builders and keeps
// the decorations built in eight arrays, which it updates and queues for drawing
// each frame (trees and water sputters only when their bounding sphere is in the
// frustum). CEditorLevelLoader holds several sectors read from a level file (lines
// of "<sector file=" tags) and forwards the per-frame operations to each in turn.
//
// The builders belong to the effects layer, which installs them with
// CLevelLoaderSector::SetEffectBuilder; a kind without a builder accepts no group,
// so such groups stay in the loader for the hand-offs.
//
// Main thread only (loading yields so the loading screen's thread can draw).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Ostrel_src/CObjectList.h"
#include "scene/baseloader.h"
#include "scene/leveldata.h"

class CFrustum;
class CNiceObjectBase;
class CQWCamera;
class CSmartRenderer;
class CLevelLoaderSector;

// One decoration kind's builder: turns a group into a decoration kept in the
// sector's array of that kind and returns true, or returns false and leaves the
// group (and the sector) unchanged.
class CSectorEffectBuilder {
 public:
  virtual ~CSectorEffectBuilder() = default;
  virtual bool Build(CLevelLoaderSector* sector, CDummyGroup* group) = 0;
};

// A leaf stream read from a group of two dummies: leaves fly from the other dummy
// toward the leaf dummy.
struct SLeafStreamDesc {
  QVec3 from{0, 0, 0};
  QVec3 to{0, 0, 0};
  QVec4 colour{64, 64, 64, 1.0f};  // "color" halved, alpha 1
  std::string texture;             // base name of "texture"
  float frequency = 1;
  float sizeX = 10, sizeY = 10;
};
// True when the group is a leaf stream: exactly two dummies, exactly one of them
// with "loader" "leaf" (any case).
bool ReadLeafStream(const CDummyGroup& group, SLeafStreamDesc* out);

// The record type a lightning receiver takes its groups in.
template <class C, class R>
R LightningRecordOf(bool (C::*)(const R*, int));

class CLevelLoaderSector : public CBaseLoader {
 public:
  // The decoration kinds in the order the builders are tried.
  enum {
    EFFECT_NICEOBJECT3,
    EFFECT_NICEOBJECTGRASS,
    EFFECT_WATERFALL,
    EFFECT_STATICQUAD,
    EFFECT_WATERSPUTTER,
    EFFECT_BUTTERFLY,
    EFFECT_VOLUMELIGHT,
    EFFECT_KIND_COUNT
  };

  CLevelLoaderSector();
  // Clear.
  ~CLevelLoaderSector() override;

  // The base load, then BuildEffects; the result is the base load's.
  bool LoadText(const char* fileName) override;
  bool LoadBlv(const char* fileName) override;
  // The base Clear, then every decoration deleted.
  void Clear() override;

  // Installs the builder of one kind for every sector (null removes it). The builder
  // is not owned and must outlive the loads that use it.
  static void SetEffectBuilder(int kind, CSectorEffectBuilder* builder);
  static CSectorEffectBuilder* GetEffectBuilder(int kind);

  // Offers every group with dummies to the builders in kind order, stopping at the
  // first that accepts; an accepted group is removed with its dummies.
  void BuildEffects();
  bool BuildNiceObject3(CDummyGroup* group) { return Offer(EFFECT_NICEOBJECT3, group); }
  bool BuildNiceObjectGrass(CDummyGroup* group) { return Offer(EFFECT_NICEOBJECTGRASS, group); }
  bool BuildWaterFall(CDummyGroup* group) { return Offer(EFFECT_WATERFALL, group); }
  bool BuildStaticQuad(CDummyGroup* group) { return Offer(EFFECT_STATICQUAD, group); }
  bool BuildWaterSputter(CDummyGroup* group) { return Offer(EFFECT_WATERSPUTTER, group); }
  bool BuildButterFly(CDummyGroup* group) { return Offer(EFFECT_BUTTERFLY, group); }
  bool BuildVolumeLight(CDummyGroup* group) { return Offer(EFFECT_VOLUMELIGHT, group); }

  // Hands every clone's object, in clone order, to the game mode's AddObject. The
  // objects stay owned by the sector.
  template <class TGame>
  void AddObjectsToGame(TGame* game) {
    for (CSceneClone* clone : m_clones)
      game->AddObject(clone->object);
  }
  // Offers every group in list order to `take`; a group it takes is removed with its
  // dummies, deleted and unlinked, the others stay. Returns how many were taken.
  int HandOffGroups(const std::function<bool(CDummyGroup*)>& take);

  // The group hand-offs to the game's managers, which decide from the properties.
  template <class TBirds>
  void ExtractBirdPaths(TBirds* birds) {
    HandOffGroups([birds](CDummyGroup* g) { return birds->AddPath(g); });
  }
  template <class TDandelions>
  void ExtractDandelions(TDandelions* dandelions) {
    HandOffGroups([dandelions](CDummyGroup* g) { return dandelions->AddFromObject(g); });
  }
  template <class TPlasmaBalls>
  void ExtractPlasmaBalls(TPlasmaBalls* balls) {
    HandOffGroups([balls](CDummyGroup* g) { return balls->AddFromLevelObject(g); });
  }
  template <class TBorders>
  void ExtractTerrainBorders(TBorders* borders) {
    HandOffGroups([borders](CDummyGroup* g) { return borders->AddFromGroup(g); });
  }
  template <class TPears>
  void ExtractMagicPears(TPears* pears) {
    HandOffGroups([pears](CDummyGroup* g) { return pears->AddFromObject(g); });
  }
  // Each group goes as records of position and property set.
  template <class TLightning>
  void ExtractLightning(TLightning* lightning) {
    HandOffGroups([lightning](CDummyGroup* g) {
      std::vector<decltype(LightningRecordOf(&TLightning::AddFromObjects))> records;
      for (CSceneDummy* d : *g)
        records.push_back({d->position, d->properties});
      return lightning->AddFromObjects(records.data(), static_cast<int>(records.size()));
    });
  }
  // Every leaf-stream group becomes a stream and is removed.
  template <class TLeafStreams>
  void CreateLeafStreams(TLeafStreams* streams) {
    HandOffGroups([streams](CDummyGroup* g) {
      SLeafStreamDesc desc;
      if (!ReadLeafStream(*g, &desc))
        return false;
      streams->AddStream(desc.from, desc.to, desc.colour, desc.texture.c_str(), desc.frequency, desc.sizeX,
                         desc.sizeY);
      return true;
    });
  }
  // Dummy hand-offs: every dummy in list order; the dummies stay.
  template <class TClouds>
  void AddMagicClouds(TClouds* clouds) {
    const CLevelDataScope scope(m_strFileName.c_str());
    for (CSceneDummy* d : m_dummies)
      clouds->AddFromObject(d);
  }
  template <class TStones>
  void OfferDummiesToStones(TStones* stones) {
    for (CSceneDummy* d : m_dummies)
      stones->AddLevelObject(d->position, d->properties);
  }

  // Object hand-offs: every clone's object in clone order (the objects stay the
  // sector's, so what is made from them must go before the sector is cleared). The
  // creature list makes a creature by the object's name, which may take one of the
  // groups as its loop; the villager list makes a villager of an animated object
  // named after one.
  template <class TCreatures>
  void CreateCreatures(TCreatures* creatures) {
    for (CSceneClone* clone : m_clones)
      creatures->AddFromObject(clone->object, m_groups);
  }
  template <class TNPCs>
  void CreateNPCs(TNPCs* npcs) {
    for (CSceneClone* clone : m_clones)
      npcs->AddFromObject(clone->object);
  }

  // Puts every clone's object at the head of the list (the list ends in reverse
  // clone order).
  void CollectObjects(CObjectList<CObj>* list);

  // Trees, grass, static quads and butterflies in that order; returns 0. Water
  // falls, water sputters and volume lights have their own passes.
  int Render(CSmartRenderer* renderer, const QVec3& eye, const QVec3& target, const QMatrix& viewProjection,
             float dt, const CFrustum* frustum);
  void RenderNiceObjects(CSmartRenderer* renderer, const QVec3& eye, const QVec3& target,
                         const QMatrix& viewProjection, float dt, const CFrustum* frustum);
  void RenderGrass(CSmartRenderer* renderer, const QVec3& eye, const QVec3& target, const QMatrix& viewProjection,
                   float dt, const CFrustum* frustum);
  void RenderStaticQuads(CSmartRenderer* renderer, const QVec3& eye, const QVec3& target,
                         const QMatrix& viewProjection, float dt, const CFrustum* frustum);
  void RenderButterflies(CSmartRenderer* renderer, const QVec3& eye, const QVec3& target,
                         const QMatrix& viewProjection, float dt, const CFrustum* frustum);
  void RenderWaterSputters(CSmartRenderer* renderer, const QVec3& eye, const QVec3& target,
                           const QMatrix& viewProjection, float dt, const CFrustum* frustum);
  void RenderWaterFalls(CSmartRenderer* renderer, const QVec3& eye, const QVec3& target,
                        const QMatrix& viewProjection, float dt, const CFrustum* frustum);
  // Updates every volume light with the fixed frame time 0.02 s (they draw as they
  // update and are never queued).
  void UpdateVolumeLights(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection);
  // The reflected companions seen through the camera mirrored in the plane z = 0.
  void RenderReflections(CQWCamera* camera, float dt);

  int GetWaterFallCount() const { return static_cast<int>(m_waterFalls.size()); }
  // A new array of the water falls (the caller frees it with delete[]); null and 0
  // when there are none.
  CNiceObjectBase** GetWaterFalls(int* count) const;

  // The decorations by kind, for the builders to fill. Owned by the sector.
  std::vector<CNiceObjectBase*> m_waterFalls;
  std::vector<CNiceObjectBase*> m_volumeLights;
  std::vector<CNiceObjectBase*> m_reflected;
  std::vector<CNiceObjectBase*> m_niceObjects;
  std::vector<CNiceObjectBase*> m_grass;
  std::vector<CNiceObjectBase*> m_staticQuads;
  std::vector<CNiceObjectBase*> m_waterSputters;
  std::vector<CNiceObjectBase*> m_butterflies;

 private:
  bool Offer(int kind, CDummyGroup* group);
  // Updates and queues the objects, skipping those the frustum rejects when given;
  // with `storeFrameTime` the frame time goes into each object before its Update.
  static void UpdateAndQueue(const std::vector<CNiceObjectBase*>& objects, CSmartRenderer* renderer,
                             const QVec3& eye, const QVec3& target, const QMatrix& viewProjection, float dt,
                             const CFrustum* frustum, bool storeFrameTime);

  static CSectorEffectBuilder* s_apBuilders[EFFECT_KIND_COUNT];
};

class CEditorLevelLoader {
 public:
  // Empty base path, no sectors.
  CEditorLevelLoader();
  // Does not delete the sectors: the owner calls Clear first.
  virtual ~CEditorLevelLoader();
  CEditorLevelLoader(const CEditorLevelLoader&) = delete;
  CEditorLevelLoader& operator=(const CEditorLevelLoader&) = delete;

  // Reads a level file and loads every sector it names (base path + name, through
  // LoadSectorText) in file order. False when the file cannot be opened or names
  // no sector; a sector that fails to load does not change the result.
  virtual bool LoadLevel(const char* fileName);
  // Loads one sector and keeps it on success (deleting it otherwise); returns the
  // load's result.
  virtual bool LoadSectorText(const char* fileName);
  virtual bool LoadSectorBlv(const char* fileName);
  // Deletes every sector (with its objects and decorations).
  virtual void Clear();

  void SetBasePath(const char* path) { m_strBasePath = path ? path : ""; }
  const std::string& GetBasePath() const { return m_strBasePath; }

  // The sum of the sectors' Render results (always 0).
  int Render(CSmartRenderer* renderer, const QVec3& eye, const QVec3& target, const QMatrix& viewProjection,
             float dt, const CFrustum* frustum);
  template <class TGame>
  void AddObjectsToGame(TGame* game) {
    for (CLevelLoaderSector* sector : m_sectors)
      sector->AddObjectsToGame(game);
  }
  void UpdateVolumeLights(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection);

  // The sectors' hand-offs, sector by sector in array order.
  template <class T>
  void ExtractBirdPaths(T* m) {
    for (CLevelLoaderSector* s : m_sectors) s->ExtractBirdPaths(m);
  }
  template <class T>
  void ExtractDandelions(T* m) {
    for (CLevelLoaderSector* s : m_sectors) s->ExtractDandelions(m);
  }
  template <class T>
  void ExtractPlasmaBalls(T* m) {
    for (CLevelLoaderSector* s : m_sectors) s->ExtractPlasmaBalls(m);
  }
  template <class T>
  void ExtractTerrainBorders(T* m) {
    for (CLevelLoaderSector* s : m_sectors) s->ExtractTerrainBorders(m);
  }
  template <class T>
  void ExtractLightning(T* m) {
    for (CLevelLoaderSector* s : m_sectors) s->ExtractLightning(m);
  }
  template <class T>
  void AddMagicClouds(T* m) {
    for (CLevelLoaderSector* s : m_sectors) s->AddMagicClouds(m);
  }
  template <class T>
  void OfferDummiesToStones(T* m) {
    for (CLevelLoaderSector* s : m_sectors) s->OfferDummiesToStones(m);
  }
  // Then the pear texture (taken only when a pear exists).
  template <class T>
  void ExtractMagicPears(T* m) {
    for (CLevelLoaderSector* s : m_sectors) s->ExtractMagicPears(m);
    m->LoadTexture();
  }
  // Then ten seconds of leaves (500 steps of 0.02 s, camera at the origin) before the
  // level is first drawn.
  template <class T>
  void CreateLeafStreams(T* streams) {
    for (CLevelLoaderSector* s : m_sectors) s->CreateLeafStreams(streams);
    for (int i = 0; i < 500; ++i)
      streams->Update(0.02f, QVec3(0, 0, 0));
  }

  // A new array of each sector's dummy list, in sector order (the caller frees it
  // with delete[]; the lists stay the sectors'); null and 0 without sectors.
  CDummyList** GetDummyLists(int* count);
  // A new array of every sector's water falls (delete[]); null and 0 without any.
  CNiceObjectBase** GetWaterFalls(int* count) const;

  int GetSectorCount() const { return static_cast<int>(m_sectors.size()); }
  CLevelLoaderSector* GetSector(int i) const { return m_sectors[static_cast<size_t>(i)]; }

 protected:
  std::string m_strBasePath;
  std::vector<CLevelLoaderSector*> m_sectors;
};
