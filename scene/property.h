// Property sets: the named text properties that every clone and dummy of a level
// file carries ("Loader", "ObjectColor", "VisibleDistance", "Visibility", "light",
// ...), kept in file order, with typed lookups that fall back to defaults.
//
// Names are compared without regard to ASCII letter case. Duplicate names are
// allowed; single-value lookups answer the first. Main thread (and the loading
// code that fills a set before handing it on); no locks.
#pragma once
#include <list>
#include <memory>
#include <vector>

#include "platform/d3d/PlatMath.h"

// One property: an id unique within its set, an owned name and an owned value.
class CProperty {
 public:
  CProperty() = default;
  ~CProperty();
  CProperty(const CProperty&) = delete;
  CProperty& operator=(const CProperty&) = delete;

  // Replace the text with a fresh copy (the old one is freed).
  void SetName(const char* name);
  void SetValue(const char* value);

  int GetId() const { return m_iId; }
  const char* GetName() const { return m_szName ? m_szName : ""; }
  const char* GetValue() const { return m_szValue ? m_szValue : ""; }

  int m_iId = 0;
  char* m_szName = nullptr;
  char* m_szValue = nullptr;
};

class CPropertySet {
 public:
  CPropertySet() = default;
  // A fresh set holding copies of every property of `other` in its order, numbered
  // 1, 2, 3 ... (the ids of `other` are not kept).
  CPropertySet(const CPropertySet& other);
  CPropertySet& operator=(const CPropertySet&) = delete;
  ~CPropertySet();

  // Appends a copy of name and value with the next id; always true.
  bool Add(const char* name, const char* value);
  // The first property with that id gets copies of the new name and value; false when none.
  bool SetById(int id, const char* name, const char* value);
  // Unlinks and frees the first property with that id; false when none. Ids are not reused.
  bool RemoveById(int id);

  // The first property of that name / id, or null. The pointer stays valid while the
  // property is in the set.
  const CProperty* Find(const char* name) const;
  const CProperty* FindById(int id) const;

  // The value of the first property of that name, else `fallback` (returned as given).
  const char* GetString(const char* name, const char* fallback) const;
  // The value's leading decimal number (0 for text that starts with none), else `fallback`.
  float GetFloat(const char* name, float fallback) const;
  // Three numbers: the first token split off at blanks and commas, the next two at
  // blanks only; more tokens are ignored. Absent: `fallback` is copied. Fewer than
  // three tokens: fatal "Property %s value %s is not vector". Returns out.
  float* GetVector(float* out, const char* name, const float* fallback) const;
  QVec3* GetVector(QVec3* out, const char* name, const QVec3& fallback) const;
  // True only for the exact value "true"; any other value is false; absent: `fallback`.
  bool GetBool(const char* name, bool fallback) const;

  // Every property of that name, in list order (empty when none match).
  std::vector<const CProperty*> FindAll(const char* name) const;
  // Every property whose name and value both match, each without regard to case.
  std::vector<const CProperty*> FindAllWithValue(const char* name, const char* value) const;
  // Every property in list order.
  std::vector<const CProperty*> GetAll() const;

  int GetCount() const { return static_cast<int>(m_properties.size()); }
  bool IsEmpty() const { return m_properties.empty(); }

 private:
  CProperty* FindMutableById(int id);

  std::list<std::unique_ptr<CProperty>> m_properties;
  int m_iLastId = 0;  // id of the property added last; never lowered
};

// Case-insensitive equality of two names, folding ASCII letters only.
bool PropertyNameEquals(const char* a, const char* b);
