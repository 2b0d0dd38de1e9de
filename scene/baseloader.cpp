// The level scene loader: tag-text and binary scenes, the tag scanner and the
// number conversions.
#include "scene/baseloader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "platform/win/PlatRand.h"
#include "platform/win/PlatTime.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "scene/property.h"
#include "scene/scenematrix.h"
#include "scene/staticobj.h"
#include "world/modelobj.h"

namespace {

// Turns a level scene, tag text or binary, into placed render objects, marker points and lists of
// those points. LoadText runs three passes of CTagScanner over one string, while LoadBlv reads its
// records in file order; both append to the same members and share the helpers that check, animate
// and place an object. Groups come last because SetDummyGroup first notes membership as a number
// on the dummy, and BuildGroups then gathers the dummies by that number. Loading does not empty
// the lists, so Clear belongs between two scenes.
const char kBaseloaderFile[] = ".\\baseloader";

// Lets the loading screen's thread draw.
void Yield() { Plat_Sleep(0); }

// The value of the first entry "<tag _="value"/>" of the block, or false.
bool FindEntry(CTagScanner& scanner, const char* block, const char* tag, std::string* value) {
  // The bracket in front of the tag is part of the marker, so a search for "name" does not stop at
  // a "filename" entry. The first match wins, and `value` stays as it was when there is none.
  const std::string open = std::string("<") + tag + " _=\"";
  if (scanner.Scan(block, open.c_str(), "\"/>") == 0)
    return false;
  *value = scanner.Get(0);
  return true;
}

// The pairs of the block's first properties block, when names and values pair up.
void ReadTextProperties(const char* block, CPropertySet* set) {
  CTagScanner blocks, names, values;
  if (blocks.Scan(block, "<properties>", "</properties>") == 0)
    return;
  const std::string properties = blocks.Get(0);
  // Names and values come from two separate scans and are paired by index, so their counts must
  // agree. With three names and two values the whole block is dropped, as nothing tells which name
  // lost its value.
  const int count = names.Scan(properties.c_str(), "<", " _=\"");
  if (count == 0 || values.Scan(properties.c_str(), "_=\"", "\"/>") != count)
    return;
  for (int i = 0; i < count; ++i)
    set->Add(names.Get(i).c_str(), values.Get(i).c_str());
}

// The block's matrix entry when it holds exactly 16 numbers; else the identity.
QMatrix ReadTextMatrix(const char* block) {
  QMatrix matrix;
  MatrixIdentity(&matrix);
  CTagScanner entry, pieces;
  std::string text;
  // Split counts pieces, not numbers: sixteen numbers with a comma after the last give seventeen
  // pieces and so the identity. A piece that is no number still counts and becomes 0.
  if (!FindEntry(entry, block, "matrix", &text) || pieces.Split(text.c_str(), ",") != 16)
    return matrix;
  // Stored row by row: piece 7 goes to m[1][3].
  for (int i = 0; i < 16; ++i)
    matrix.m[i / 4][i % 4] = TextToFloat(pieces.Get(i).c_str());
  return matrix;
}

}  // namespace

CSceneClone::~CSceneClone() { delete object; }

CSceneDummy::CSceneDummy() : properties(new CPropertySet) { MatrixIdentity(&rotation); }

CSceneDummy::~CSceneDummy() { delete properties; }

// ---------------------------------------------------------------------------
// Tag scanner

int CTagScanner::Scan(const char* text, const char* open, const char* close) {
  // Scan and Split share one result list, so a call drops the ranges of the one before, and a call
  // that finds nothing leaves a count of 0.
  m_results.clear();
  const size_t L = std::strlen(text), A = std::strlen(open), B = std::strlen(close);
  if (L < A || L < B)
    return 0;
  // The ranges index this copy, so the caller's text may be gone by the time Get is called.
  m_text.assign(text, L);
  const std::string_view t(m_text);
  // Open markers start at most at min(L - A, L - 1); a block's close marker at
  // most at min(L - B, L - 1).
  const size_t lastOpen = std::min(L - A, L - 1), lastClose = std::min(L - B, L - 1);
  size_t i = 0;
  while (i <= lastOpen) {
    const size_t at = t.find(open, i, A);
    // An open marker with no room for a close marker after it: neither has any later one.
    if (at == std::string_view::npos || at > lastOpen || L - at <= B)
      break;
    // With "aXXbYYcXXdYY" and the markers XX and YY, the first pass stores start 3, length 1 and
    // moves i to 6; the second stores start 9, length 1.
    const size_t from = at + A;
    const size_t j = t.find(close, from, B);
    // The search for a close marker never reaches beyond lastClose, so once one is
    // missing no later open marker can find one either.
    if (j == std::string_view::npos || j > lastClose)
      break;
    m_results.push_back({from, j - from});
    i = std::max(j + B, at + 1);  // two empty markers still move on
  }
  return GetCount();
}

int CTagScanner::Split(const char* text, const char* delimiter) {
  m_results.clear();
  const size_t L = std::strlen(text), D = std::strlen(delimiter);
  if (L == 0 || D == 0 || D > L)
    return 0;
  m_text.assign(text, L);
  const std::string_view t(m_text);
  // Holds the position just past each delimiter. For "1,2,3" these are 2 and 4, which gives the
  // ranges (0, 1), (2, 1) and (4, 1).
  std::vector<size_t> after;
  for (size_t i = t.find(delimiter, 0, D); i != std::string_view::npos; i = t.find(delimiter, i + 1, D))
    after.push_back(i + D);
  // Text without a delimiter gives no piece rather than one: "5" split at "," returns 0.
  if (after.empty())
    return 0;
  m_results.push_back({0, after[0] - D});
  for (size_t k = 0; k + 1 < after.size(); ++k)
    m_results.push_back({after[k], after[k + 1] - D - after[k]});
  // A single delimiter at the very end gives no empty last piece.
  if (!(after.size() == 1 && after[0] == L))
    m_results.push_back({after.back(), L - after.back()});
  return GetCount();
}

// The index is not checked: it must be below the count the last Scan or Split returned.
std::string CTagScanner::Get(int i) const {
  const SRange& r = m_results[static_cast<size_t>(i)];
  return m_text.substr(r.start, r.length);
}

float TextToFloat(const char* text) { return static_cast<float>(std::strtod(text, nullptr)); }

// An id written 010 is therefore read as 8, and 0x10 as 16.
int TextToInt(const char* text) { return static_cast<int>(std::strtol(text, nullptr, 0)); }

// ---------------------------------------------------------------------------
// Loader

CBaseLoader::CBaseLoader() { m_clones.reserve(150); }

// The class is named because a derived override of Clear cannot run here: the derived part is
// already destroyed. A derived loader has to release its own state in its own destructor.
CBaseLoader::~CBaseLoader() { CBaseLoader::Clear(); }

// The groups can go last because deleting one frees just its array of pointers and does not touch
// the dummies, which are gone by then.
void CBaseLoader::Clear() {
  for (CSceneDummy* d : m_dummies)
    delete d;
  m_dummies.clear();
  for (CSceneClone* c : m_clones)
    delete c;
  m_clones.clear();
  for (CDummyGroup* g : m_groups)
    delete g;
  m_groups.clear();
}

bool CBaseLoader::LoadText(const char* fileName) {
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(fileName) : nullptr;
  if (!file)
    return false;
  // Set once the file is open, so a failed load keeps the earlier name.
  m_strFileName = fileName;
  std::string text(static_cast<size_t>(file->GetSize()), '\0');
  if (!text.empty())
    file->Read(text.data(), static_cast<int>(text.size()), true);
  g_pFileOpener->Close(file);
  // The text ends at its first zero byte, as a terminated buffer would.
  const char* t = text.c_str();
  // The dummies must be parsed before the groups: a group names its members by id, and
  // SetDummyGroup looks those ids up in the dummy list.
  ParseTextClones(t);
  ParseTextDummies(t);
  ParseTextGroups(t);
  return true;
}

void CBaseLoader::ParseTextClones(const char* text) {
  // Two scanners are needed: `entry` is overwritten by each lookup inside a block, while `blocks`
  // must keep its ranges until the loop ends.
  CTagScanner blocks, entry;
  const int count = blocks.Scan(text, "<clone>", "</clone>");
  for (int b = 0; b < count; ++b) {
    const std::string block = blocks.Get(b);
    // Nothing owns this set until SetPropertySet hands it to the object, so both skip paths below
    // must delete it themselves.
    auto* properties = new CPropertySet;
    ReadTextProperties(block.c_str(), properties);
    std::string model;
    if (!FindEntry(entry, block.c_str(), "filename", &model)) {
      g_pTextConsole->Printf("Level clone %d skipped: it names no model\n", b);
      delete properties;
      continue;
    }
    // The name "box1" stands for the model "dummy", but just for creating the object. The
    // animation lookup and the clone's modelName still use "box1".
    const char* objectModel = model == "box1" ? "dummy" : model.c_str();
    CObj* object = CreateModelObj(objectModel, objectModel, true);
    if (!object) {
      g_pTextConsole->Printf("Level clone %s skipped: no such model\n", model.c_str());
      delete properties;
      continue;
    }
    // Must come before StartAnimation, which casts to CAnimatedObj without checking.
    CheckObjectClass(object, 79, 84);
    auto* clone = new CSceneClone;
    clone->object = object;
    clone->properties = properties;
    object->SetPropertySet(properties);
    if (!object->m_bStatic)
      StartAnimation(object, model.c_str(), false);
    clone->modelName = model;
    std::string name;
    object->m_strInstanceName = FindEntry(entry, block.c_str(), "name", &name) ? name : "unnamed";
    clone->levelMatrix = ReadTextMatrix(block.c_str());
    PlaceObject(object, clone->levelMatrix);
    m_clones.push_back(clone);
  }
}

void CBaseLoader::ParseTextDummies(const char* text) {
  CTagScanner blocks, entry;
  const int count = blocks.Scan(text, "<dummy>", "</dummy>");
  for (int b = 0; b < count; ++b) {
    const std::string block = blocks.Get(b);
    auto* dummy = new CSceneDummy;
    std::string value;
    if (FindEntry(entry, block.c_str(), "name", &value))
      dummy->name = value;
    if (FindEntry(entry, block.c_str(), "id", &value))
      dummy->id = TextToInt(value.c_str());
    ReadTextProperties(block.c_str(), dummy->properties);
    // Unlike a clone, a dummy keeps just the decomposed parts and not the matrix itself.
    const QMatrix level = ReadTextMatrix(block.c_str());
    DecomposeSceneMatrix(&dummy->rotation, &dummy->position, &dummy->scale, level);
    m_dummies.push_back(dummy);
  }
}

void CBaseLoader::ParseTextGroups(const char* text) {
  CTagScanner blocks, members;
  const int count = blocks.Scan(text, "<group>", "</group>");
  for (int k = 0; k < count; ++k) {
    const std::string block = blocks.Get(k);
    // Block k becomes group k + 1, because 0 on a dummy means that it is in no group.
    const int n = members.Scan(block.c_str(), "<group_elem id=\"", "\"/>");
    for (int i = 0; i < n; ++i)
      SetDummyGroup(TextToInt(members.Get(i).c_str()), k + 1);
  }
  // An empty text still yields one group, while a text that has content but no group blocks yields
  // none.
  BuildGroups(text[0] == '\0' ? 1 : count);
}

QMatrix CBaseLoader::ReadBinaryMatrix(CBufferedFile* file) {
  QMatrix matrix;
  for (int i = 0; i < 16; ++i)
    matrix.m[i / 4][i % 4] = file->ReadFloat();
  return matrix;
}

void CBaseLoader::ReadBinaryProperties(CBufferedFile* file, CPropertySet* set) {
  // The comparison below is done in 64 bits because twice a large 32-bit count would wrap around
  // and could pass as small.
  const uint32_t count = file->ReadDword();
  // Each pair takes two bytes at least (two empty strings): a count the rest of the
  // file cannot hold is damage.
  if (2 * static_cast<int64_t>(count) > static_cast<int64_t>(file->GetSize()) - file->GetPosition())
    file->FatalWhileReading(kBaseloaderFile, __LINE__, "Property count beyond the end of the file");
  // The strings are read even without a set, so that the file position ends up behind the block
  // and the next record starts in the right place.
  for (uint32_t i = 0; i < count; ++i) {
    const std::string name = file->ReadString();
    const std::string value = file->ReadString();
    if (set)
      set->Add(name.c_str(), value.c_str());
  }
}

bool CBaseLoader::LoadBlv(const char* fileName) {
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(fileName) : nullptr;
  if (!file)
    return false;
  char magic[4] = {};
  file->Read(magic, 4, true);
  if (std::memcmp(magic, "BLV ", 4) != 0)
    OSTREL_FATAL_AT(kBaseloaderFile, 521, "not a BLV file!");
  // Read to step over it; the value is not used.
  file->ReadWord();
  m_strFileName = fileName;

  const uint32_t cloneCount = file->ReadDword();
  for (uint32_t i = 0; i < cloneCount; ++i) {
    const std::string model = file->ReadString();
    CObj* object = CreateObject(model.c_str());
    if (!object) {
      // No object to name, place or give properties: the rest of the record is read
      // and dropped.
      g_pTextConsole->Printf("Level clone %s skipped: no such model\n", model.c_str());
      // These four reads must mirror the fields taken below for a created clone, in the same
      // order: id, name, matrix, properties. If one were left out, the next record would be read
      // from the middle of this one.
      file->ReadDword();
      file->ReadString();
      ReadBinaryMatrix(file);
      ReadBinaryProperties(file, nullptr);
      Yield();
      continue;
    }
    auto* clone = new CSceneClone;
    auto* properties = new CPropertySet;
    clone->modelName = model;
    clone->object = object;
    clone->properties = properties;
    clone->id = static_cast<int32_t>(file->ReadDword());
    object->m_strInstanceName = file->ReadString();
    clone->levelMatrix = ReadBinaryMatrix(file);
    PlaceObject(object, clone->levelMatrix);
    ReadBinaryProperties(file, properties);
    object->SetPropertySet(properties);
    m_clones.push_back(clone);
    Yield();
  }

  const uint32_t dummyCount = file->ReadDword();
  for (uint32_t i = 0; i < dummyCount; ++i) {
    auto* dummy = new CSceneDummy;
    m_dummies.push_back(dummy);  // owned by the list from here on
    dummy->id = static_cast<int32_t>(file->ReadDword());
    dummy->name = file->ReadString();
    const QMatrix level = ReadBinaryMatrix(file);
    DecomposeSceneMatrix(&dummy->rotation, &dummy->position, &dummy->scale, level);
    ReadBinaryProperties(file, dummy->properties);
    Yield();
  }

  const uint32_t groupCount = file->ReadDword();
  for (uint32_t k = 1; k <= groupCount; ++k) {
    file->ReadString();  // the group's name is not kept
    const uint32_t members = file->ReadDword();
    for (uint32_t m = 0; m < members; ++m)
      SetDummyGroup(static_cast<int32_t>(file->ReadDword()), static_cast<int32_t>(k));
    Yield();
  }
  g_pFileOpener->Close(file);
  BuildGroups(static_cast<int>(groupCount));
  return true;
}

// The m_bStatic flag and the real class must agree, since later code picks its cast by the flag
// alone. The two line numbers just go into the fatal message and let the callers be told apart.
void CBaseLoader::CheckObjectClass(CObj* object, int staticLine, int animatedLine) {
  if (object->m_bStatic && !dynamic_cast<CStaticObj*>(object))
    OSTREL_FATAL_AT(kBaseloaderFile, staticLine, "Obj %s declared static but isn't", object->m_strName.c_str());
  if (!object->m_bStatic && !dynamic_cast<CAnimatedObj*>(object))
    OSTREL_FATAL_AT(kBaseloaderFile, animatedLine, "Obj %s declared animated but isn't", object->m_strName.c_str());
}

void CBaseLoader::StartAnimation(CObj* object, const char* animName, bool randomPhase) {
  auto* animated = static_cast<CAnimatedObj*>(object);
  CAnimRes* anim = FindResource<CAnimRes>(CResManager::GROUP_ANIM, animName);
  // A model without an animation of its name is no error: the object stays in the scene without a
  // track.
  if (!anim)
    return;
  CModelInstance* model = animated->GetModel();
  // The track has to be added first, because SetPaused and SetPhase find it by its animator.
  model->AddTrack(anim->m_pAnimator, 1.0f, 1.0f, true, PLAY_FORWARD);
  model->SetPaused(anim->m_pAnimator, false);
  // A random value of 16384 gives a phase of about 0.5, so clones of one model do not all move in
  // step.
  if (randomPhase)
    model->SetPhase(anim->m_pAnimator, static_cast<float>(Plat_Rand() / 32767.0));
}

CObj* CBaseLoader::CreateObject(const char* modelName) {
  // The name is used as written; the replacement of "box1" belongs to the text path.
  CObj* object = CreateModelObj(modelName, modelName, true);
  if (!object)
    return nullptr;
  CheckObjectClass(object, 454, 458);
  if (!object->m_bStatic)
    StartAnimation(object, modelName, true);
  return object;
}

void CBaseLoader::PlaceObject(CObj* object, const QMatrix& levelMatrix) {
  QMatrix rotation;
  QVec3 position, scale;
  DecomposeSceneMatrix(&rotation, &position, &scale, levelMatrix);
  if (object->m_bStatic) {
    // Checked again although CreateObject has done so, because callers may pass in an object made
    // elsewhere.
    auto* s = dynamic_cast<CStaticObj*>(object);
    if (!s)
      OSTREL_FATAL_AT(kBaseloaderFile, 418, "Error loading obj %s", object->m_strName.c_str());
    s->SetTransform(position, scale, rotation);
    return;
  }
  auto* a = dynamic_cast<CAnimatedObj*>(object);
  if (!a)
    OSTREL_FATAL_AT(kBaseloaderFile, 428, "Error loading obj %s", object->m_strName.c_str());
  a->SetPosition(position);
  a->SetRotation(rotation);
  // The scale has no setter on the object, so it is written straight to the main model.
  a->GetModel()->m_vScale = scale;
}

// With duplicate ids the later dummies stay out of the group. A dummy holds one group number, so
// when groups 1 and 3 both list it, it ends up in 3.
void CBaseLoader::SetDummyGroup(int32_t dummyId, int32_t group) {
  for (CSceneDummy* d : m_dummies)
    if (d->id == dummyId) {
      d->group = group;
      return;
    }
}

void CBaseLoader::BuildGroups(int count) {
  for (int i = 0; i < count; ++i) {
    auto* group = new CDummyGroup;
    group->reserve(50);
    m_groups.push_back(group);
    Yield();
  }
  // Counts through the whole list, including groups that were there before this call. A dummy
  // whose number is above the list's length lands in no group.
  int index = 0;
  for (CDummyGroup* group : m_groups) {
    ++index;
    for (CSceneDummy* d : m_dummies) {
      if (d->group == index)
        group->push_back(d);
      Yield();
    }
  }
}

void CBaseLoader::RemoveGroup(CDummyGroup* group) {
  // The group's pointers are dead after this loop, hence the clear below. Callers holding results
  // of FindDummiesByProperty must drop these dummies too.
  for (CSceneDummy* d : *group) {
    m_dummies.remove(d);
    delete d;
  }
  group->clear();
}

int CBaseLoader::FindDummiesByProperty(const char* name, const char* value, std::vector<CSceneDummy*>* out) const {
  if (!out)
    return 0;
  // Counts what this call adds; entries already in `out` stay. A dummy with several matching
  // properties is added once.
  int found = 0;
  for (CSceneDummy* d : m_dummies)
    if (!d->properties->FindAllWithValue(name, value).empty()) {
      out->push_back(d);
      ++found;
    }
  return found;
}

int CBaseLoader::FindObjectsByProperty(const char* name, const char* value, std::vector<CObj*>* out) const {
  if (!out)
    return 0;
  int found = 0;
  for (CSceneClone* c : m_clones)
    if (c->properties && !c->properties->FindAllWithValue(name, value).empty()) {
      out->push_back(c->object);
      ++found;
    }
  return found;
}

void CBaseLoader::ReplaceObject(CObj* oldObject, CObj* newObject) {
  for (CSceneClone* c : m_clones)
    if (c->object == oldObject) {
      // The new object's property set must be attached before this call. The clone's pointer is
      // switched before the old object is deleted, as that frees the old set. Id, level matrix and
      // model name stay, and the new object is not placed here.
      c->properties = newObject->GetPropertySet();
      c->object = newObject;
      delete oldObject;
      return;
    }
}
