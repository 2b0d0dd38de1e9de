// The perk grid: file reader, cell states and learning.
#include "game/CPerkTable.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

#include "Ostrel_src/Ostrel_Error.h"
#include "game/CPhraseManager.h"
#include "resources/xml.h"

namespace {
// Builds a grid of perks from an XML file and keeps a learned, available or locked state for its
// cells. Load fills the cells with texts fetched from the phrase manager, so the phrases must be
// loaded before the first GetInstance call. Learning by name goes through FindPerk to
// LearnByIndex, which marks one cell and reruns UpdateStates, because one learned cell can open
// the next level of its type and close its own level for the other types.
const char kFile[] = "perks";

// A phrase's text with the words "skipme" dropped and the rest joined by single
// blanks, copied into a field of `size` bytes.
void CopyDisplayText(char* field, size_t size, const char* phraseName) {
  // The file's attribute is a phrase name, not the text itself. GetPhrase is fatal on an unknown
  // name, so even the "Unknown" default needs a phrase of that name.
  std::istringstream words(CPhraseManager::GetInstance()->GetPhrase(phraseName));
  std::string joined, word;
  while (words >> word) {
    if (strcasecmp(word.c_str(), "skipme") == 0)
      continue;
    if (!joined.empty())
      joined += ' ';
    joined += word;
  }
  // One byte is kept for the terminator: a NAME_SIZE field takes at most 63 bytes. `size` must be
  // at least 1, or the subtraction wraps.
  size_t n = std::min(joined.size(), size - 1);
  std::memcpy(field, joined.data(), n);
  field[n] = 0;
}
}  // namespace

CPerkTable* CPerkTable::GetInstance() {
  // The lambda runs once, so a failed Load is not retried here and leaves an empty grid, where
  // FindPerk gives -1 and GetState gives locked.
  static CPerkTable* instance = [] {
    static CPerkTable table;
    table.Load("World\\Config\\perks.xml");
    return &table;
  }();
  return instance;
}

bool CPerkTable::Load(const char* fileName) {
  CXMLDocument document;
  if (!document.LoadFile(fileName, true))
    return false;
  CXMLTag* root = document.GetTag("Perks");
  if (!root)
    return false;
  float types = root->GetFloat("Types", 0.0f);
  float levels = root->GetFloat("Levels", 0.0f);
  // Compared as floats first so that a huge value cannot overflow the conversion.
  if (!(types >= 0.0f && levels >= 0.0f && types * levels <= MAX_CELLS))
    OSTREL_FATAL_AT(kFile, __LINE__, "Malformed file %s: a grid of %g x %g perks", fileName, types, levels);
  m_iTypes = static_cast<int>(types);
  m_iLevels = static_cast<int>(levels);
  m_cells.clear();
  m_cells.resize(static_cast<size_t>(m_iTypes) * m_iLevels);

  int type = 0;
  for (auto* node = root->GetChildren().GetHead(); node; node = node->next) {
    if (strcasecmp(node->item->GetName(), "Type") != 0)
      continue;
    int level = 0;
    for (auto* perkNode = node->item->GetChildren().GetHead(); perkNode; perkNode = perkNode->next) {
      const CXMLTag* element = perkNode->item;
      if (strcasecmp(element->GetName(), "Perk") != 0)
        continue;
      // Tested for each perk before its index is formed: with 5 levels, a sixth perk in a type
      // would otherwise land in the first cell of the next type.
      if (type >= m_iTypes || level >= m_iLevels)
        OSTREL_FATAL_AT(kFile, __LINE__, "Malformed file %s: more than %d types or %d perks in a type", fileName,
                        m_iTypes, m_iLevels);
      SCell& cell = m_cells[static_cast<size_t>(level + type * m_iLevels)];
      cell.perk = std::make_unique<SPerk>();
      CopyDisplayText(cell.perk->name, NAME_SIZE, element->GetString("Name", "Unknown"));
      CopyDisplayText(cell.perk->effect1, EFFECT_SIZE, element->GetString("Effect1", "Unknown"));
      const char* effect2 = element->GetString("Effect2", nullptr);
      if (effect2)
        CopyDisplayText(cell.perk->effect2, EFFECT_SIZE, effect2);
      else
        std::strcpy(cell.perk->effect2, " ");
      // A perk marked learned in the file is taken as it is; the other cells get their final state
      // from UpdateStates below.
      cell.state = element->GetBool("Learned", false) ? STATE_LEARNED : STATE_LOCKED;
      ++level;
    }
    ++type;
  }
  UpdateStates();
  return true;
}

const CPerkTable::SPerk* CPerkTable::GetPerk(int cell) const {
  return cell >= 0 && cell < GetCellCount() ? m_cells[static_cast<size_t>(cell)].perk.get() : nullptr;
}

int CPerkTable::GetState(int cell) const {
  return cell >= 0 && cell < GetCellCount() ? m_cells[static_cast<size_t>(cell)].state : STATE_LOCKED;
}

int CPerkTable::FindPerk(const char* name) const {
  for (int cell = 0; cell < GetCellCount(); ++cell) {
    const SPerk* perk = m_cells[static_cast<size_t>(cell)].perk.get();
    if (perk && strcasecmp(perk->name, name) == 0)
      return cell;
  }
  return -1;
}

bool CPerkTable::IsPerkAvailable(const char* name) const { return IsAvailable(FindPerk(name)); }

// An unknown name gives -1, which GetState reads as locked, so LearnByIndex returns false.
bool CPerkTable::Learn(const char* name) { return LearnByIndex(FindPerk(name)); }

bool CPerkTable::LearnByIndex(int cell) {
  if (!IsAvailable(cell))
    return false;
  m_cells[static_cast<size_t>(cell)].state = STATE_LEARNED;
  UpdateStates();
  return true;
}

int CPerkTable::CountLearned() const {
  int count = 0;
  for (const SCell& cell : m_cells)
    count += cell.state == STATE_LEARNED;
  return count;
}

int CPerkTable::CountLearnedAtLevel(int level) const {
  if (level < 0 || level >= m_iLevels)
    return 0;
  int count = 0;
  for (int type = 0; type < m_iTypes; ++type)
    count += IsLearned(level + type * m_iLevels);
  return count;
}

int CPerkTable::GetFreePerkPoints(int level, int levelsPerPoint) const {
  // Level 25 with 3 levels per point gives 8, so 5 learned perks leave 3 points.
  int q = levelsPerPoint > 0 ? level / levelsPerPoint : -1;
  if (q < 0)
    return -CountLearned();
  return std::min(q, 10) - CountLearned();
}

void CPerkTable::ResetAll() {
  for (SCell& cell : m_cells)
    cell.state = STATE_LOCKED;
  UpdateStates();
}

void CPerkTable::UpdateStates() {
  for (int level = 0; level < m_iLevels; ++level) {
    // Counted once per level: the pass changes only cells that are not learned, so the order of
    // the types does not affect the result.
    int k = CountLearnedAtLevel(level);
    for (int type = 0; type < m_iTypes; ++type) {
      SCell& cell = m_cells[static_cast<size_t>(level + type * m_iLevels)];
      if (cell.state == STATE_LEARNED)
        continue;
      bool previousLearned = level == 0 || IsLearned(level - 1 + type * m_iLevels);
      // With 5 types, level 1 closes at 5 - 1 - 1 = 3 learned perks. Level 4 has a limit of 0, so
      // its cells that are not learned stay locked.
      cell.state = (!previousLearned || k >= m_iTypes - level - 1) ? STATE_LOCKED : STATE_AVAILABLE;
    }
  }
}
