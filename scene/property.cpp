// Property sets: records in file order, typed lookups with defaults.
#include "scene/property.h"

#include <cstdlib>
#include <string>

#include "Ostrel_src/Ostrel_Error.h"
#include "Ostrel_src/Utils.h"

namespace {

// Keeps named text records in the order they were added and converts their values to numbers,
// vectors or booleans at each lookup, so a changed value shows on the next read. Name lookups
// ignore ASCII case and take the first match, which lets an earlier record hide later ones of the
// same name; the FindAll methods return them all. The set owns its records, so a record pointer it
// hands out must not be used after that record is removed or the set is destroyed.
const char kPropertyFile[] = ".\\property";

// Folds only a to z, so the comparison does not depend on the locale and other bytes must match
// exactly.
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The standard text-to-number conversion: the leading number, 0 when there is none.
float TextToFloatProperty(const char* text) { return static_cast<float>(std::strtod(text, nullptr)); }

// The next token of `text` from `*pos`: delimiters before it are skipped, the token
// runs to the next delimiter. False when only delimiters are left.
bool NextToken(const std::string& text, size_t* pos, const char* delimiters, std::string* token) {
  // Runs of delimiters count as one, so extra spaces between numbers do no harm.
  size_t start = text.find_first_not_of(delimiters, *pos);
  if (start == std::string::npos)
    return false;
  size_t end = text.find_first_of(delimiters, start);
  if (end == std::string::npos)
    end = text.size();
  *token = text.substr(start, end - start);
  // The delimiter that ended the token is used up with it.
  *pos = end == text.size() ? end : end + 1;
  return true;
}

}  // namespace

bool PropertyNameEquals(const char* a, const char* b) {
  for (;; ++a, ++b) {
    // Comparing before testing for the end means a shorter string fails at its terminator, so
    // neither string is read past its end. Both pointers must be non-null.
    if (FoldAscii(*a) != FoldAscii(*b))
      return false;
    if (*a == '\0')
      return true;
  }
}

CProperty::~CProperty() {
  FreeString(&m_szName);
  FreeString(&m_szValue);
}

void CProperty::SetName(const char* name) { SetString(&m_szName, name); }
void CProperty::SetValue(const char* value) { SetString(&m_szValue, value); }

// Copying through Add keeps the order but numbers the records afresh, so ids can differ from the
// source's once it has had a removal.
CPropertySet::CPropertySet(const CPropertySet& other) {
  for (const CProperty* p : other.GetAll())
    Add(p->GetName(), p->GetValue());
}

CPropertySet::~CPropertySet() = default;

bool CPropertySet::Add(const char* name, const char* value) {
  auto p = std::make_unique<CProperty>();
  // The counter is not lowered on removal, so a removed record's id is not handed out again by
  // later calls.
  p->m_iId = ++m_iLastId;
  p->SetName(name);
  p->SetValue(value);
  m_properties.push_back(std::move(p));
  return true;
}

CProperty* CPropertySet::FindMutableById(int id) {
  for (auto& p : m_properties)
    if (p->m_iId == id)
      return p.get();
  return nullptr;
}

bool CPropertySet::SetById(int id, const char* name, const char* value) {
  CProperty* p = FindMutableById(id);
  if (!p)
    return false;
  p->SetName(name);
  p->SetValue(value);
  return true;
}

bool CPropertySet::RemoveById(int id) {
  for (auto it = m_properties.begin(); it != m_properties.end(); ++it)
    if ((*it)->m_iId == id) {
      // Erasing invalidates the iterator, so the loop must end here.
      m_properties.erase(it);
      return true;
    }
  return false;
}

const CProperty* CPropertySet::Find(const char* name) const {
  for (const auto& p : m_properties)
    if (PropertyNameEquals(p->GetName(), name))
      return p.get();
  return nullptr;
}

const CProperty* CPropertySet::FindById(int id) const {
  for (const auto& p : m_properties)
    if (p->m_iId == id)
      return p.get();
  return nullptr;
}

const char* CPropertySet::GetString(const char* name, const char* fallback) const {
  const CProperty* p = Find(name);
  return p ? p->GetValue() : fallback;
}

float CPropertySet::GetFloat(const char* name, float fallback) const {
  const CProperty* p = Find(name);
  // The fallback covers only a missing property. One that is present without a leading number
  // reads as 0.
  return p ? TextToFloatProperty(p->GetValue()) : fallback;
}

float* CPropertySet::GetVector(float* out, const char* name, const float* fallback) const {
  // Results gather in a local copy and are written at the end, so out and fallback may be the same
  // array.
  float v[3] = {fallback[0], fallback[1], fallback[2]};
  if (const CProperty* p = Find(name)) {
    // No fixed working buffers: values of any length are split in place.
    const std::string text = p->GetValue();
    size_t pos = 0;
    std::string token;
    for (int i = 0; i < 3; ++i) {
      // A comma separates only after the first number; later tokens end at spaces. In "1, 2, 3"
      // the second token is "2,", which still converts to 2 because conversion stops at the comma.
      // The third number needs a space before it.
      if (!NextToken(text, &pos, i == 0 ? " ," : " ", &token))
        OSTREL_FATAL_AT(kPropertyFile, 172, "Property %s value %s is not vector", p->GetName(), p->GetValue());
      v[i] = TextToFloatProperty(token.c_str());
    }
  }
  out[0] = v[0];
  out[1] = v[1];
  out[2] = v[2];
  return out;
}

QVec3* CPropertySet::GetVector(QVec3* out, const char* name, const QVec3& fallback) const {
  const float f[3] = {fallback.x, fallback.y, fallback.z};
  float v[3];
  GetVector(v, name, f);
  *out = QVec3(v[0], v[1], v[2]);
  return out;
}

bool CPropertySet::GetBool(const char* name, bool fallback) const {
  const CProperty* p = Find(name);
  if (!p)
    return fallback;
  // The match is exact and case-sensitive: "TRUE" and "1" both read as false, even when the
  // fallback is true.
  return std::string(p->GetValue()) == "true";
}

std::vector<const CProperty*> CPropertySet::FindAll(const char* name) const {
  std::vector<const CProperty*> found;
  for (const auto& p : m_properties)
    if (PropertyNameEquals(p->GetName(), name))
      found.push_back(p.get());
  return found;
}

std::vector<const CProperty*> CPropertySet::FindAllWithValue(const char* name, const char* value) const {
  std::vector<const CProperty*> found;
  // The value is compared without ASCII case as well, so "Door" matches "DOOR". No match gives an
  // empty vector.
  for (const auto& p : m_properties)
    if (PropertyNameEquals(p->GetName(), name) && PropertyNameEquals(p->GetValue(), value))
      found.push_back(p.get());
  return found;
}

std::vector<const CProperty*> CPropertySet::GetAll() const {
  std::vector<const CProperty*> all;
  for (const auto& p : m_properties)
    all.push_back(p.get());
  return all;
}
