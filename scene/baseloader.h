// The level scene loader: turns one level scene file into clones (render objects
// placed from models), dummies (named marker points with properties) and groups
// (sets of dummies). Two formats give the same collections: tag-text scenes (plain
// text of marker tags, scanned for substrings rather than parsed) and binary scenes
// with the magic "BLV ". Also the tag scanner and the number conversions that all
// level loaders use.
//
// Loading runs on the main thread while the loading screen draws from its own
// thread: the binary path yields after every record, the group building after
// every step. Nothing is shared with that thread. The loader owns its clones (and
// their objects) and its dummies; whoever received objects must drop them before
// the loader is cleared or destroyed.
#pragma once
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "platform/d3d/PlatMath.h"

class CObj;
class CPropertySet;
class CBufferedFile;

// One clone of a scene file.
struct CSceneClone {
  CSceneClone() { MatrixIdentity(&levelMatrix); }
  // Deletes the object (which owns the property set).
  ~CSceneClone();
  CSceneClone(const CSceneClone&) = delete;
  CSceneClone& operator=(const CSceneClone&) = delete;

  int32_t id = 0;             // binary scenes only
  QMatrix levelMatrix;        // as stored, before decomposition (identity when absent)
  std::string modelName;      // as written ("box1" stays "box1")
  CPropertySet* properties = nullptr;  // owned by the object; a reference here
  CObj* object = nullptr;     // owned
};

// One dummy of a scene file.
struct CSceneDummy {
  CSceneDummy();
  ~CSceneDummy();
  CSceneDummy(const CSceneDummy&) = delete;
  CSceneDummy& operator=(const CSceneDummy&) = delete;

  int32_t id = 0;      // 0 when the text gives none
  int32_t group = 0;   // 1-based; 0: in no group
  QMatrix rotation;    // the rotation part of the level matrix
  std::string name;    // empty when the text gives none
  CPropertySet* properties;  // owned, always present
  QVec3 position{0, 0, 0};
  QVec3 scale{1, 1, 1};
};

// A group: its dummies in dummy-list order (owned by the dummy list).
using CDummyGroup = std::vector<CSceneDummy*>;
using CDummyList = std::list<CSceneDummy*>;
using CGroupList = std::list<CDummyGroup*>;

// Substrings between markers and pieces between delimiters, kept as (start,
// length) pairs into the scanner's own copy of the text. Markers compare
// case-sensitively; blocks of one kind do not nest.
class CTagScanner {
 public:
  // Every substring between an open and the first following close marker. Returns
  // the count (0 when the text is shorter than either marker).
  int Scan(const char* text, const char* open, const char* close);
  // The pieces between delimiters (none when there is no delimiter; a delimiter at
  // the end gives an empty last piece only when there are two or more).
  int Split(const char* text, const char* delimiter);
  int GetCount() const { return static_cast<int>(m_results.size()); }
  // Result i as a string.
  std::string Get(int i) const;

 private:
  struct SRange {
    size_t start, length;
  };
  std::string m_text;
  std::vector<SRange> m_results;
};

// strtod narrowed to float; text that is no number gives 0.
float TextToFloat(const char* text);
// strtol with automatic base ("0x" hexadecimal, leading 0 octal, else decimal).
int TextToInt(const char* text);

class CBaseLoader {
 public:
  CBaseLoader();
  // Clear.
  virtual ~CBaseLoader();
  CBaseLoader(const CBaseLoader&) = delete;
  CBaseLoader& operator=(const CBaseLoader&) = delete;

  // A tag-text scene through the file opener. False (loader unchanged) when the file
  // cannot be opened; otherwise true.
  virtual bool LoadText(const char* fileName);
  // A binary scene. False when the file cannot be opened; a wrong magic is fatal
  // "not a BLV file!", a file that ends inside a number "End of file passed!", a
  // property count more than the rest of the file can hold "Property count beyond
  // the end of the file".
  virtual bool LoadBlv(const char* fileName);
  // Deletes every dummy, clone (with its object) and group; the loader can load again.
  virtual void Clear();

  // The object of one binary clone: CreateModelObj from the resources, checked
  // against its class; an animated object starts its Anim resource of the same name
  // looping at a random phase. Null when the model names no Model resource.
  CObj* CreateObject(const char* modelName);
  // Puts the object where the level matrix says; fatal "Error loading obj %s" for an
  // object of neither leaf class.
  void PlaceObject(CObj* object, const QMatrix& levelMatrix);
  // The first dummy with that id joins that group; nothing when none has it.
  void SetDummyGroup(int32_t dummyId, int32_t group);
  // Appends `count` empty groups and fills the i-th group of the list with every
  // dummy of group number i + 1, in dummy order.
  void BuildGroups(int count);
  // Takes every dummy of the group out of the dummy list and deletes it, then
  // empties the group (the caller deletes and unlinks the group itself).
  void RemoveGroup(CDummyGroup* group);
  // Appends every dummy (every clone's object) holding a property of that name with
  // that value, names and values compared without regard to case; returns how many
  // were appended (0 for a null array).
  int FindDummiesByProperty(const char* name, const char* value, std::vector<CSceneDummy*>* out) const;
  int FindObjectsByProperty(const char* name, const char* value, std::vector<CObj*>* out) const;
  // The first clone holding `oldObject` takes `newObject` (and its property set);
  // the old object is deleted. Nothing when no clone holds it.
  void ReplaceObject(CObj* oldObject, CObj* newObject);

  // The name of the file last loaded (empty before a load), for messages.
  const std::string& GetFileName() const { return m_strFileName; }
  CDummyList& GetDummies() { return m_dummies; }
  CGroupList& GetGroups() { return m_groups; }
  const std::vector<CSceneClone*>& GetClones() const { return m_clones; }

 protected:
  CGroupList m_groups;     // groups own their arrays, not their dummies
  CDummyList m_dummies;    // owned, in file order
  std::vector<CSceneClone*> m_clones;  // owned, in file order
  std::string m_strFileName;

 private:
  void ParseTextClones(const char* text);
  void ParseTextDummies(const char* text);
  void ParseTextGroups(const char* text);
  // Checks the class of a freshly made object against its static flag.
  static void CheckObjectClass(CObj* object, int staticLine, int animatedLine);
  static void StartAnimation(CObj* object, const char* animName, bool randomPhase);
  static void ReadBinaryProperties(CBufferedFile* file, CPropertySet* set);
  static QMatrix ReadBinaryMatrix(CBufferedFile* file);
};
