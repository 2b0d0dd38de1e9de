// Quest logs, objectives and their minimap targets.
#include "dialog/CQuestLog.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CFont.h"
#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/Utils.h"
#include "dialog/CDialogVars.h"
#include "dialog/CWordArray.h"
#include "game/CPhraseManager.h"
#include "resources/xml.h"
#include "world/minimap.h"

namespace {

// Loads a log's title and objectives from XML and keeps them in step with integer script
// variables. Refresh compares an objective's cached state with its variable, moves minimap marks
// on a transition and flags a fresh completion. UpdateCounter writes the remaining count of a
// counting objective and swaps its marks between primary and secondary targets. Reset adopts the
// variables quietly, without touching marks or flags. Drawing reads the variable itself, so the
// text can change before the cached state does.
void Console(const char* format, const char* name) {
  if (g_pTextConsole)
    g_pTextConsole->Printf(format, name);
}

// First match in any letter case. The tag comes from the document's own list, so the document must
// outlive its use.
const CXMLTag* FindRoot(const CXMLDocument& document, const char* name) {
  for (auto* node = document.GetTopLevelTags().GetHead(); node; node = node->next)
    if (strcasecmp(node->item->GetName(), name) == 0)
      return node->item;
  return nullptr;
}

}  // namespace

// ---- targets ----

void CQuestTargets::Load(const CXMLTag* element) {
  if (!element)
    return;
  for (auto* node = element->GetChildren().GetHead(); node; node = node->next)
    m_names.emplace_back(node->item->GetString("ID", "Unknown"));
}

// The flag is raised inside the loop, so an empty list keeps reporting its marks as not set, which
// UpdateCounter relies on when it swaps.
void CQuestTargets::SetMarks(int bit) {
  if (m_bMarksSet)
    return;
  for (const std::string& name : m_names) {
    GetMiniMapMarks()->SetMark(name.c_str(), bit);
    Console("Set minimap mark %s\n", name.c_str());
    m_bMarksSet = true;
  }
}

void CQuestTargets::ClearMarks(int bit) {
  for (const std::string& name : m_names) {
    GetMiniMapMarks()->ClearMark(name.c_str(), bit);
    Console("Clear minimap mark %s\n", name.c_str());
  }
  m_bMarksSet = false;
}

// ---- objectives ----

CQuestObjective::CQuestObjective(const CXMLTag* element, int markBit) : m_iMarkBit(markBit) {
  StrCopyField(m_szID, sizeof m_szID, element->GetString("ID", "Unknown"));
  CPhraseManager* phrases = CPhraseManager::GetInstance();
  m_pText = std::make_unique<CWordArray>(phrases->GetPhrase(element->GetString("Text", "Unknown")));
  if (element->GetChild("FinalText"))
    m_pFinal = std::make_unique<CWordArray>(phrases->GetPhrase(element->GetString("FinalText", "Unknown")));
  // The fraction is cut off, so 2.9 counts to 2. A result of 0 makes this a plain objective: both
  // variable names stay empty and UpdateCounter returns at once.
  m_iMaxCount = static_cast<int>(element->GetFloat("MaxCount", 0.0f));
  if (m_iMaxCount > 0) {
    StrCopyField(m_szReferenceVar, sizeof m_szReferenceVar, element->GetString("ReferenceVar", "Unknown"));
    StrCopyField(m_szQuestVar, sizeof m_szQuestVar, element->GetString("QuestVar", "Unknown"));
  }
  m_primary.Load(element->GetChild("PrimaryTargets"));
  m_secondary.Load(element->GetChild("SecondaryTargets"));
}

CQuestObjective::~CQuestObjective() = default;

int CQuestObjective::ReadState() const { return CDialogVars::GetInstance()->GetInt(m_szID, -2); }

void CQuestObjective::ChangeState(EState state, const char* from, const char* to) {
  m_eState = state;
  if (g_pTextConsole)
    g_pTextConsole->Printf("Objective %s state change: %s->%s\n", m_szID, from, to);
}

// Makes at most one transition per call and touches marks only then. The just-done flag is raised
// on entering DONE and lowered by the next call that starts in DONE, so callers must read it right
// after Refresh. A variable outside -2..1 matches no branch and leaves the state alone.
void CQuestObjective::Refresh() {
  static const char* const kNames[] = {"NotDone", "Done", "Invisible/Impossible"};
  const int v = ReadState();
  const bool hidden = v == -1 || v == -2;
  switch (m_eState) {
    case NOT_DONE:
      if (v == 1) {
        m_bJustDone = true;
        m_primary.ClearMarks(m_iMarkBit);
        m_secondary.ClearMarks(m_iMarkBit);
        ChangeState(DONE, kNames[NOT_DONE], kNames[DONE]);
      } else if (hidden) {
        m_primary.ClearMarks(m_iMarkBit);
        m_secondary.ClearMarks(m_iMarkBit);
        ChangeState(INVISIBLE_IMPOSSIBLE, kNames[NOT_DONE], kNames[INVISIBLE_IMPOSSIBLE]);
      }
      break;
    case DONE:
      m_bJustDone = false;
      if (v == 0) {
        m_primary.SetMarks(m_iMarkBit);
        ChangeState(NOT_DONE, kNames[DONE], kNames[NOT_DONE]);
      } else if (hidden) {
        // No marks to clear here: both transitions into DONE in this switch have already cleared
        // them.
        ChangeState(INVISIBLE_IMPOSSIBLE, kNames[DONE], kNames[INVISIBLE_IMPOSSIBLE]);
      }
      break;
    case INVISIBLE_IMPOSSIBLE:
      if (v == 1) {
        m_bJustDone = true;
        m_primary.ClearMarks(m_iMarkBit);
        m_secondary.ClearMarks(m_iMarkBit);
        ChangeState(DONE, kNames[INVISIBLE_IMPOSSIBLE], kNames[DONE]);
      } else if (v == 0) {
        m_primary.SetMarks(m_iMarkBit);
        ChangeState(NOT_DONE, kNames[INVISIBLE_IMPOSSIBLE], kNames[NOT_DONE]);
      }
      break;
  }
}

// Lets an objective whose variable is already 1 start in DONE, so the next Refresh does not
// announce it as newly done.
void CQuestObjective::Reset() {
  const int v = ReadState();
  if (v == 0)
    m_eState = NOT_DONE;
  else if (v == 1)
    m_eState = DONE;
  else if (v == -1 || v == -2)
    m_eState = INVISIBLE_IMPOSSIBLE;
}

void CQuestObjective::UpdateCounter() {
  if (m_iMaxCount <= 0)
    return;
  CDialogVars* vars = CDialogVars::GetInstance();
  // With a maximum of 5, a reference value of 2 leaves 3, 7 gives -2 and is raised to 0, and -1
  // gives 6 and is lowered to 5.
  const int remaining = std::clamp(m_iMaxCount - vars->GetInt(m_szReferenceVar, 0), 0, m_iMaxCount);
  // Written before the state test, so the count stays current for done and hidden objectives too.
  vars->SetInt(m_szQuestVar, remaining);
  if (m_eState != NOT_DONE)
    return;
  // The mark flags remember which target set is showing. With a maximum of 3, reaching 3 moves the
  // marks to the secondary targets, and dropping back to 2 returns them to the primary ones.
  if (m_primary.AreMarksSet() && remaining <= 0) {
    m_primary.ClearMarks(m_iMarkBit);
    m_secondary.SetMarks(m_iMarkBit);
  } else if (m_secondary.AreMarksSet() && remaining > 0) {
    m_primary.SetMarks(m_iMarkBit);
    m_secondary.ClearMarks(m_iMarkBit);
  }
}

float CQuestObjective::GetTextWidth(CFontLayout* font) const {
  float width = 0;
  for (int i = 0; i < m_pText->GetCount(); ++i)
    width += m_pText->GetWidth(i, font);
  return width;
}

std::vector<CQuestObjective::SPlace> CQuestObjective::Layout(CFontLayout* font, float y, float x,
                                                             const CWordArray** shown) const {
  const int v = CDialogVars::GetInstance()->GetInt(m_szID, 0);
  const CWordArray& words = v <= 0 || !m_pFinal ? *m_pText : *m_pFinal;
  *shown = &words;
  std::vector<float> widths;
  float total = 0;
  int split = -1;  // the first word at which the running width reaches the limit
  for (int i = 0; i < words.GetCount(); ++i) {
    widths.push_back(words.GetWidth(i, font));
    total += widths.back();
    // Widths 200, 150 and 100 total 200, 350 and 450, so the split is at word 2. A total of
    // exactly 416.4 also splits. The lower row is not split again, however long it gets.
    if (split < 0 && !(total < MAX_LINE_WIDTH))
      split = i;
  }
  std::vector<SPlace> places;
  float pen = x;
  for (int i = 0; i < words.GetCount(); ++i) {
    if (split < 0) {
      places.push_back({pen, y});
    } else {
      if (i == split)
        pen = x;
      // With y at 1984 the upper row lies at 1979.625 and the lower at 1988.375, keeping the pair
      // centred on y.
      places.push_back({pen, i < split ? y - HALF_ROW : y + HALF_ROW});
    }
    pen += widths[static_cast<size_t>(i)];
  }
  return places;
}

void CQuestObjective::Draw(CFont* font, int r, int g, int b, int a, float y, float x, int checkBox) const {
  SetBlendAlpha();
  const int alignH = font->m_iAlignH;
  font->m_iAlignH = 0;
  font->SetColor(r, g, b, a);
  font->m_fPenX = x - 30.0f;
  font->m_fPenY = y;
  // The code is the index plus one, so index 0 cannot end the string early.
  const char glyph[3] = {4, static_cast<char>(CheckBoxCode(checkBox)), 0};
  font->Printf("%s", glyph);
  const CWordArray* words = nullptr;
  const std::vector<SPlace> places = Layout(font, y, x, &words);
  for (int i = 0; i < words->GetCount(); ++i) {
    font->m_fPenX = places[static_cast<size_t>(i)].x;
    font->m_fPenY = places[static_cast<size_t>(i)].y;
    words->Draw(i, font, nullptr);
  }
  font->Render(false);
  font->m_iAlignH = alignH;
}

// ---- logs ----

CQuestLog::CQuestLog(const char* name) : m_name(name ? name : "") {
  m_objectives.reserve(4);
  CXMLDocument document;
  const std::string file = "Dialogs\\QuestLogs\\" + m_name + ".xml";
  if (!document.LoadFile(file.c_str(), true))
    return;
  const CXMLTag* root = FindRoot(document, "Quest");
  if (!root)
    return;
  StrCopyField(m_szTitle, sizeof m_szTitle,
               CPhraseManager::GetInstance()->GetPhrase(root->GetString("Name", "Unknown")));
  // A log without a Type, or with one other than "Quest" in any letter case, gets the mission bit.
  const int bit = strcasecmp(root->GetString("Type", "Mission"), "Quest") == 0 ? 1 : 2;
  if (const CXMLTag* objectives = root->GetChild("Objectives"))
    for (auto* node = objectives->GetChildren().GetHead(); node; node = node->next)
      m_objectives.push_back(std::make_unique<CQuestObjective>(node->item, bit));
}

CQuestLog::~CQuestLog() = default;

void CQuestLog::Reset() {
  for (auto& objective : m_objectives)
    objective->Reset();
}

void CQuestLog::UpdateCounters() {
  // Must come first, because the counters read their reference values from these variables and
  // would otherwise lag behind the inventory.
  CDialogVars::GetInstance()->ExportInventory();
  for (auto& objective : m_objectives)
    objective->UpdateCounter();
}

void CQuestLog::Refresh() {
  for (auto& objective : m_objectives)
    objective->Refresh();
}

// With duplicate IDs the first objective wins; a null ID finds nothing.
CQuestObjective* CQuestLog::FindObjective(const char* id) const {
  for (const auto& objective : m_objectives)
    if (id && strcasecmp(objective->GetID(), id) == 0)
      return objective.get();
  return nullptr;
}
