// Sector and level loaders: decoration building, the per-frame decoration passes
// and level files.
#include "scene/levelloader.h"

#include "Ostrel_src/CVFS.h"
#include "platform/win/PlatTime.h"
#include "scene/frustum.h"
#include "scene/niceobjectbase.h"
#include "scene/property.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"

// Loads level sectors, turns their dummy groups into decorations and takes those through the
// frame's update and draw passes. A load fills the base loader's groups and clones; BuildEffects
// then offers each non-empty group to the builders in this table, and a refused group waits in
// m_groups for HandOffGroups. The table is shared by all sectors, so a builder must be installed
// before the load that needs it. Volume lights and reflections have their own loops, the other
// passes go through UpdateAndQueue. CEditorLevelLoader keeps several sectors and repeats the calls
// on each.
CSectorEffectBuilder* CLevelLoaderSector::s_apBuilders[EFFECT_KIND_COUNT] = {};

namespace {

void DeleteAll(std::vector<CNiceObjectBase*>* objects) {
  for (CNiceObjectBase* o : *objects)
    delete o;
  // Emptying the array after the deletes lets Clear run twice, as when the destructor follows an
  // explicit Clear.
  objects->clear();
}

}  // namespace

CLevelLoaderSector::CLevelLoaderSector() {
  // Capacity only: the arrays start empty and may grow past these figures.
  m_waterFalls.reserve(5);
  m_volumeLights.reserve(30);
  m_reflected.reserve(50);
  m_niceObjects.reserve(50);
  m_grass.reserve(50);
  m_staticQuads.reserve(25);
  m_waterSputters.reserve(25);
  m_butterflies.reserve(20);
}

// The class is named outright because an override in a derived class can't be reached from here:
// that part of the object is already gone.
CLevelLoaderSector::~CLevelLoaderSector() { CLevelLoaderSector::Clear(); }

bool CLevelLoaderSector::LoadText(const char* fileName) {
  const bool loaded = CBaseLoader::LoadText(fileName);
  // Runs even when the base load failed, so any groups read by then are still offered; the caller
  // gets the base result unchanged.
  BuildEffects();
  return loaded;
}

bool CLevelLoaderSector::LoadBlv(const char* fileName) {
  const bool loaded = CBaseLoader::LoadBlv(fileName);
  BuildEffects();
  return loaded;
}

void CLevelLoaderSector::Clear() {
  CBaseLoader::Clear();
  // Each array deletes its own pointers, so a builder must put a decoration into just one of the
  // eight; an object entered in two would be deleted twice.
  DeleteAll(&m_niceObjects);
  DeleteAll(&m_grass);
  DeleteAll(&m_waterFalls);
  DeleteAll(&m_staticQuads);
  DeleteAll(&m_waterSputters);
  DeleteAll(&m_butterflies);
  DeleteAll(&m_volumeLights);
  DeleteAll(&m_reflected);
}

void CLevelLoaderSector::SetEffectBuilder(int kind, CSectorEffectBuilder* builder) {
  // A kind out of range is ignored here, and GetEffectBuilder answers it with null.
  if (kind >= 0 && kind < EFFECT_KIND_COUNT)
    s_apBuilders[kind] = builder;
}

CSectorEffectBuilder* CLevelLoaderSector::GetEffectBuilder(int kind) {
  return kind >= 0 && kind < EFFECT_KIND_COUNT ? s_apBuilders[kind] : nullptr;
}

bool CLevelLoaderSector::Offer(int kind, CDummyGroup* group) {
  // The index isn't checked: the Build... wrappers pass enum constants below EFFECT_KIND_COUNT.
  CSectorEffectBuilder* builder = s_apBuilders[kind];
  return builder && builder->Build(this, group);
}

int CLevelLoaderSector::HandOffGroups(const std::function<bool(CDummyGroup*)>& take) {
  // While `take` runs, LevelDataFatal can name this sector's file. `take` must not change m_groups
  // itself, since the loop holds an iterator into it.
  const CLevelDataScope scope(m_strFileName.c_str());
  int taken = 0;
  for (auto it = m_groups.begin(); it != m_groups.end();) {
    CDummyGroup* group = *it;
    if (take(group)) {
      // RemoveGroup needs the group alive, so it comes before the delete. erase then gives the
      // next position, which is why the iterator isn't advanced: with A, B, C and only B taken,
      // the loop goes on at C and returns 1.
      RemoveGroup(group);
      delete group;
      it = m_groups.erase(it);
      ++taken;
    } else {
      ++it;
    }
  }
  return taken;
}

bool ReadLeafStream(const CDummyGroup& group, SLeafStreamDesc* out) {
  if (group.size() != 2)
    return false;
  const bool firstIsLeaf = PropertyNameEquals(group[0]->properties->GetString("loader", "Unknown"), "leaf");
  const bool secondIsLeaf = PropertyNameEquals(group[1]->properties->GetString("loader", "Unknown"), "leaf");
  // Equal flags mean two leaves or none, and neither shows which end is which. A refusal leaves
  // `out` untouched.
  if (firstIsLeaf == secondIsLeaf)
    return false;
  const CSceneDummy* leaf = firstIsLeaf ? group[0] : group[1];
  const CSceneDummy* other = firstIsLeaf ? group[1] : group[0];
  // All settings come from the leaf dummy; the other one gives just its position, as the start of
  // the stream.
  const CPropertySet* set = leaf->properties;
  QVec3 colour;
  set->GetVector(&colour, "color", QVec3(128, 128, 128));
  out->from = other->position;
  out->to = leaf->position;
  // The default 128 becomes 64 and a full 255 becomes 127.5.
  out->colour = QVec4(colour.x / 2, colour.y / 2, colour.z / 2, 1.0f);
  // The whole base name, however long.
  out->texture = set->GetString("texture", "leaf.bmp");
  // Cuts at the last dot: "leaf.bmp" gives "leaf", "a.b.bmp" gives "a.b", and a name without a dot
  // stays whole.
  const size_t dot = out->texture.rfind('.');
  if (dot != std::string::npos)
    out->texture.erase(dot);
  out->frequency = set->GetFloat("frequency", 1);
  out->sizeX = set->GetFloat("sizex", 10);
  out->sizeY = set->GetFloat("sizey", 10);
  return true;
}

void CLevelLoaderSector::BuildEffects() {
  const CLevelDataScope scope(m_strFileName.c_str());
  // The order here is the priority: a group that two builders would accept goes to the earlier
  // one. It follows the EFFECT_ enum, so a new kind needs an entry in both.
  bool (CLevelLoaderSector::*const builders[])(CDummyGroup*) = {
      &CLevelLoaderSector::BuildNiceObject3,   &CLevelLoaderSector::BuildNiceObjectGrass,
      &CLevelLoaderSector::BuildWaterFall,     &CLevelLoaderSector::BuildStaticQuad,
      &CLevelLoaderSector::BuildWaterSputter,  &CLevelLoaderSector::BuildButterFly,
      &CLevelLoaderSector::BuildVolumeLight};
  for (auto it = m_groups.begin(); it != m_groups.end();) {
    CDummyGroup* group = *it;
    bool built = false;
    if (!group->empty())
      for (auto build : builders) {
        built = (this->*build)(group);
        // Yields after every attempt, up to seven times for a group nobody takes, so a long load
        // still lets the other thread run.
        Plat_Sleep(0);
        if (built)
          break;
      }
    if (built) {
      RemoveGroup(group);
      delete group;
      it = m_groups.erase(it);
    } else {
      ++it;
    }
  }
}

void CLevelLoaderSector::CollectObjects(CObjectList<CObj>* list) {
  for (CSceneClone* clone : m_clones)
    list->PushFront(clone->object);
}

void CLevelLoaderSector::UpdateAndQueue(const std::vector<CNiceObjectBase*>& objects, CSmartRenderer* renderer,
                                        const QVec3& eye, const QVec3& target, const QMatrix& viewProjection,
                                        float dt, const CFrustum* frustum, bool storeFrameTime) {
  for (CNiceObjectBase* o : objects) {
    // Without a frustum every object is updated and queued. With one, a rejected object misses its
    // Update too, so it gets no frame time while out of view.
    if (frustum) {
      CBoundingSphere sphere;
      o->GetBoundingSphere(&sphere.m_vCentre, &sphere.m_fRadius);
      if (!frustum->IsSphereVisible(sphere))
        continue;
    }
    if (storeFrameTime)
      o->m_fFrameTime = dt;
    o->Update(eye, target, viewProjection, dt);
    renderer->Push(o);
  }
}

int CLevelLoaderSector::Render(CSmartRenderer* renderer, const QVec3& eye, const QVec3& target,
                               const QMatrix& viewProjection, float dt, const CFrustum* frustum) {
  RenderNiceObjects(renderer, eye, target, viewProjection, dt, frustum);
  RenderGrass(renderer, eye, target, viewProjection, dt, frustum);
  RenderStaticQuads(renderer, eye, target, viewProjection, dt, frustum);
  RenderButterflies(renderer, eye, target, viewProjection, dt, frustum);
  return 0;
}

void CLevelLoaderSector::RenderNiceObjects(CSmartRenderer* renderer, const QVec3& eye, const QVec3& target,
                                           const QMatrix& viewProjection, float dt, const CFrustum* frustum) {
  UpdateAndQueue(m_niceObjects, renderer, eye, target, viewProjection, dt, frustum, false);
}

void CLevelLoaderSector::RenderGrass(CSmartRenderer* renderer, const QVec3& eye, const QVec3& target,
                                     const QMatrix& viewProjection, float dt, const CFrustum*) {
  // The caller's frustum is dropped on purpose of the null argument: grass outside the view is
  // updated and queued as well. Static quads, butterflies and water falls do the same.
  UpdateAndQueue(m_grass, renderer, eye, target, viewProjection, dt, nullptr, false);
}

void CLevelLoaderSector::RenderStaticQuads(CSmartRenderer* renderer, const QVec3& eye, const QVec3& target,
                                           const QMatrix& viewProjection, float dt, const CFrustum*) {
  UpdateAndQueue(m_staticQuads, renderer, eye, target, viewProjection, dt, nullptr, false);
}

void CLevelLoaderSector::RenderButterflies(CSmartRenderer* renderer, const QVec3& eye, const QVec3& target,
                                           const QMatrix& viewProjection, float dt, const CFrustum*) {
  UpdateAndQueue(m_butterflies, renderer, eye, target, viewProjection, dt, nullptr, true);
}

void CLevelLoaderSector::RenderWaterSputters(CSmartRenderer* renderer, const QVec3& eye, const QVec3& target,
                                             const QMatrix& viewProjection, float dt, const CFrustum* frustum) {
  UpdateAndQueue(m_waterSputters, renderer, eye, target, viewProjection, dt, frustum, true);
}

void CLevelLoaderSector::RenderWaterFalls(CSmartRenderer* renderer, const QVec3& eye, const QVec3& target,
                                          const QMatrix& viewProjection, float dt, const CFrustum*) {
  UpdateAndQueue(m_waterFalls, renderer, eye, target, viewProjection, dt, nullptr, false);
}

void CLevelLoaderSector::UpdateVolumeLights(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection) {
  for (CNiceObjectBase* o : m_volumeLights)
    o->Update(eye, target, viewProjection, 0.02f);
}

void CLevelLoaderSector::RenderReflections(CQWCamera* camera, float dt) {
  // Works on a copy, so the caller's camera keeps its position and target.
  CQWCamera mirrored(*camera);
  QVec3 eye = mirrored.GetPosition(), target;
  mirrored.GetTargetPoint(&target);
  // Mirroring in z = 0 flips the heights alone: an eye at (0, 0, 10) looking at (0, 5, 2) becomes
  // (0, 0, -10) looking at (0, 5, -2). The up vector stays (0, 0, 1).
  eye.z = -eye.z;
  target.z = -target.z;
  mirrored.SetPosition(eye);
  mirrored.LookAt(target, QVec3(0, 0, 1));
  const QMatrix& viewProjection = mirrored.GetViewProjection();
  for (CNiceObjectBase* o : m_reflected) {
    o->Update(eye, target, viewProjection, dt);
    CSmartRenderer::GetInstance()->Push(o);
  }
}

CNiceObjectBase** CLevelLoaderSector::GetWaterFalls(int* count) const {
  *count = static_cast<int>(m_waterFalls.size());
  if (m_waterFalls.empty())
    return nullptr;
  auto** out = new CNiceObjectBase*[m_waterFalls.size()];
  // Copies pointers, not objects: the water falls remain the sector's, and the entries dangle once
  // it is cleared.
  for (size_t i = 0; i < m_waterFalls.size(); ++i)
    out[i] = m_waterFalls[i];
  return out;
}

// ---------------------------------------------------------------------------
// Level files

CEditorLevelLoader::CEditorLevelLoader() { m_sectors.reserve(6); }

CEditorLevelLoader::~CEditorLevelLoader() = default;

bool CEditorLevelLoader::LoadLevel(const char* fileName) {
  // A missing file opener counts as a file that can't be opened.
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(fileName) : nullptr;
  if (!file)
    return false;
  std::string text(static_cast<size_t>(file->GetSize()), '\0');
  // An empty file skips the read; the scan then finds no tag and the result is false.
  if (!text.empty())
    file->Read(text.data(), static_cast<int>(text.size()), true);
  // The text is in memory by now, so the level file is closed before the sectors open theirs.
  g_pFileOpener->Close(file);
  CTagScanner sectors;
  const int count = sectors.Scan(text.c_str(), "<sector file=\"", "\"/>");
  // Path and name are joined as they are, so the base path must end in its own separator:
  // "levels/" and "a.txt" give "levels/a.txt".
  for (int i = 0; i < count; ++i)
    LoadSectorText((m_strBasePath + sectors.Get(i)).c_str());
  return count > 0;
}

bool CEditorLevelLoader::LoadSectorText(const char* fileName) {
  auto* sector = new CLevelLoaderSector;
  // BuildEffects has run by the time this returns, even on failure; deleting the sector then also
  // deletes the decorations it built.
  const bool loaded = sector->LoadText(fileName);
  if (loaded)
    m_sectors.push_back(sector);
  else
    delete sector;
  return loaded;
}

bool CEditorLevelLoader::LoadSectorBlv(const char* fileName) {
  auto* sector = new CLevelLoaderSector;
  const bool loaded = sector->LoadBlv(fileName);
  if (loaded)
    m_sectors.push_back(sector);
  else
    delete sector;
  return loaded;
}

void CEditorLevelLoader::Clear() {
  // Sectors own their objects, decorations and dummy lists, so pointers got from GetSector,
  // GetDummyLists or GetWaterFalls must be dropped before this.
  for (CLevelLoaderSector* sector : m_sectors)
    delete sector;
  m_sectors.clear();
}

int CEditorLevelLoader::Render(CSmartRenderer* renderer, const QVec3& eye, const QVec3& target,
                               const QMatrix& viewProjection, float dt, const CFrustum* frustum) {
  int sum = 0;
  for (CLevelLoaderSector* sector : m_sectors)
    sum += sector->Render(renderer, eye, target, viewProjection, dt, frustum);
  return sum;
}

void CEditorLevelLoader::UpdateVolumeLights(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection) {
  for (CLevelLoaderSector* sector : m_sectors)
    sector->UpdateVolumeLights(eye, target, viewProjection);
}

CDummyList** CEditorLevelLoader::GetDummyLists(int* count) {
  *count = static_cast<int>(m_sectors.size());
  if (m_sectors.empty())
    return nullptr;
  auto** out = new CDummyList*[m_sectors.size()];
  // These point into the sectors, not into m_sectors, so loading a further sector doesn't move
  // them.
  for (size_t i = 0; i < m_sectors.size(); ++i)
    out[i] = &m_sectors[i]->GetDummies();
  return out;
}

CNiceObjectBase** CEditorLevelLoader::GetWaterFalls(int* count) const {
  std::vector<CNiceObjectBase*> all;
  // Joined in sector order: sectors with 2, 0 and 3 water falls give a count of 5, with no gap for
  // the second.
  for (CLevelLoaderSector* sector : m_sectors)
    all.insert(all.end(), sector->m_waterFalls.begin(), sector->m_waterFalls.end());
  *count = static_cast<int>(all.size());
  if (all.empty())
    return nullptr;
  auto** out = new CNiceObjectBase*[all.size()];
  for (size_t i = 0; i < all.size(); ++i)
    out[i] = all[i];
  return out;
}
