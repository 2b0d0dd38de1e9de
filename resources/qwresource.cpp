// The resource manager, the group base and the file-name helpers of the resource lists.
#include "resources/qwresource.h"

#include <strings.h>

#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "game/CGameData.h"

namespace {

// Indexed by GROUP_*: FindGroup uses a name's position here as the index into m_apGroups, so this
// order, the enum and the constructor's list must change together.
const char* const kTypeNames[CResManager::GROUP_COUNT] = {"Texture", "Model", "Anim", "Sound", "Stereo"};

// Tests existence by opening the file and closing it again, so g_pFileOpener must already be set.
bool DataFileExists(const std::string& name) {
  CBufferedFile* file = g_pFileOpener->Open(name.c_str());
  if (!file)
    return false;
  g_pFileOpener->Close(file);
  return true;
}

// The candidate when that file exists, else the file itself. English (no suffix)
// has no variants to look for.
std::string VariantOrFile(const std::string& file, size_t insertAt) {
  const char* suffix = CGameData::GetInstance()->GetLanguageSuffix();
  if (insertAt == std::string::npos || !*suffix)
    return file;
  // With suffix "_FR" and "Sounds\hit.wav", the dot is at 10, giving "Sounds\hit" + "_FR" +
  // ".wav".
  std::string candidate = file.substr(0, insertAt) + suffix + file.substr(insertAt);
  return DataFileExists(candidate) ? candidate : file;
}

}  // namespace

// ---------------------------------------------------------------------------
// File names

std::string MakeLanguageFileName(const CXMLTag* entry) {
  // A missing "File" stays empty through the variant lookup, and CreateNamed answers an empty file
  // with null.
  std::string file = entry->GetString("File", "");
  if (!entry->GetBool("Multilanguage", false))
    return file;
  return VariantOrFile(file, file.rfind('.'));
}

std::string MakeLanguageFolderFileName(const std::string& file) { return VariantOrFile(file, file.rfind('\\')); }

std::string ReplaceFileName(const char* path, const char* newName) {
  std::string result = path;
  size_t slash = result.rfind('\\');
  // Without this test npos + 1 would wrap to 0 and the whole path would be replaced.
  if (slash != std::string::npos)
    result.replace(slash + 1, std::string::npos, newName);
  return result;
}

// ---------------------------------------------------------------------------
// Groups

CResGroup::~CResGroup() { CResGroup::ReleaseAll(); }

void CResGroup::Remove(const char* name) {
  auto* entry = m_Table.Find(name);
  if (!entry)
    return;
  // Unlinked before it is deleted, so the table never names a deleted resource.
  CQWResource* resource = entry->value;
  m_Table.RemoveEntry(entry);
  delete resource;
}

void CResGroup::ReleaseAll() {
  // Starts again from the first entry on each pass, so it never steps on from an entry already
  // removed.
  while (auto* entry = m_Table.GetNext(nullptr)) {
    CQWResource* resource = entry->value;
    m_Table.RemoveEntry(entry);
    delete resource;
  }
}

void CResGroup::ReloadAll() {
  // Steps from the current entry, so a Reload must not add or remove entries of this table.
  for (auto* entry = m_Table.GetNext(nullptr); entry; entry = m_Table.GetNext(entry))
    if (!entry->value->Reload())
      OSTREL_FATAL_AT("qwresource", 123, "Failed to reload resource");
}

CQWResource* CResGroup::Find(const char* name) { return m_Table.FindValue(name); }

// ---------------------------------------------------------------------------
// Manager

CResManager::CResManager()
    : m_apGroups{new CTexResGroup, new CModelResGroup, new CAnimResGroup, new CSoundResGroup, new CStereoResGroup} {}

CResManager::~CResManager() {
  // Taken by reference so that the null lands in the array, not in a copy.
  for (CResGroup*& group : m_apGroups) {
    delete group;
    group = nullptr;
  }
}

CResGroup* CResManager::GetGroup(int index) const {
  return index >= 0 && index < GROUP_COUNT ? m_apGroups[index] : nullptr;
}

CResGroup* CResManager::FindGroup(const char* typeName) const {
  for (int i = 0; i < GROUP_COUNT; ++i)
    if (strcasecmp(typeName, kTypeNames[i]) == 0)
      return m_apGroups[i];
  // Also the result for "Unknown", which ForEachEntry passes when an entry has no "Type"; that
  // entry is then skipped.
  return nullptr;
}

// RELOAD_MODE_SWITCH, 27 = 1 + 2 + 8 + 16, reloads all but animations (bit 4); RELOAD_SOUNDS_ONLY,
// 24 = 8 + 16, reloads sounds and stereo pairs.
void CResManager::ReloadGroups(unsigned mask) {
  for (int i = 0; i < GROUP_COUNT; ++i)
    if (mask & (1u << i))
      m_apGroups[i]->ReloadAll();
}

// Empties the groups but keeps them, so another list can be loaded afterwards.
void CResManager::ReleaseAll() {
  for (CResGroup* group : m_apGroups)
    group->ReleaseAll();
}
