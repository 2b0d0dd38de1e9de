// Learn items, their skill submenus and skills, and Perk items.
#include "dialog/CLearnMenuBlock.h"

#include <strings.h>

#include "Common/Debug/VarManager/CDebugConsole.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "dialog/CInventoryData.h"
#include "game/CPerkTable.h"
#include "game/CPetStats.h"
#include "game/CPhraseManager.h"
#include "game/CSkillTable.h"
#include "resources/xml.h"

namespace {

// Runs the menu items that sell skill levels for money and teach pet perks. Execute() works in
// passes: the first starts a chat, and a later one, with the path resuming, looks at
// path.GetCurrent() to see which chat ended and acts on the player's choice. A Learn item hands
// control to its submenu, whose items are the skills. Results go to the skill or perk table and to
// dialog variables, and the variables an offer shows must be set before its chat starts.
std::string Cut(std::string text, size_t size) {
  if (text.size() > size)
    text.resize(size);
  return text;
}

// A required attribute's text; fatal at load when the element lacks it.
const char* Require(const CXMLTag* element, const char* name) {
  const char* text = element->GetString(name, nullptr);
  if (!text)
    OSTREL_FATAL_AT("perkmenublock", __LINE__, "Statetment %s needs its %s", element->GetName(), name);
  return text;
}

const CXMLTag* RequireMenu(const CXMLTag* element) {
  const CXMLTag* menu = element->GetChild("Menu");
  if (!menu)
    OSTREL_FATAL_AT("learnmenublock", __LINE__, "Statetment %s needs its Menu", element->GetName());
  return menu;
}

CDialogVars* Vars() { return CDialogVars::GetInstance(); }

}  // namespace

// ---------------------------------------------------------------- a skill

CLearnStatetment::CLearnStatetment(const CXMLTag* menu, const CXMLTag* skill)
    : m_name(Cut(skill->GetString("Name", "Unknown"), NAME_SIZE)),
      m_niceName(Cut(CPhraseManager::GetInstance()->GetPhrase(skill->GetString("NiceName", m_name.c_str())),
                     NAME_SIZE)),
      m_cost(menu->GetString("Cost", "Unknown")),
      m_limit(menu->GetString("Limit", "Unknown")),
      m_noMoney(menu->GetString("NoMoney", "Unknown")) {}

// The name check ignores case and is skipped when no conversation name is known.
bool CLearnStatetment::IsAvailable(CStatetmentPath&) {
  const CSkillTable* skills = CSkillTable::GetInstance();
  CDialogManager* manager = CDialogManager::GetInstance();
  const char* npc = manager ? manager->GetConversationName() : nullptr;
  if (npc && strcasecmp(npc, "Isyla") == 0 && skills->HasCurseAboveLevel1())
    return false;
  return skills->GetLevel(m_name.c_str()) < skills->GetMaxLevel(m_name.c_str());
}

CShowStatetment* CLearnStatetment::ChooseChat() {
  const CSkillTable* skills = CSkillTable::GetInstance();
  const int level = skills->GetLevel(m_name.c_str());
  if (level >= skills->GetMaxLevel(m_name.c_str()))
    return &m_limit;
  // The offer is for the level after the current one. Having exactly the price is enough: at a
  // price of 50, 49 moons lead to NoMoney and 50 to Cost.
  const int price = skills->GetPrice(level + 1);
  Vars()->SetInt("CurrentSpell.Price", price);
  return GetLunaInventory()->GetMoney() < price ? &m_noMoney : &m_cost;
}

void CLearnStatetment::SetNextGrade() {
  Vars()->SetInt((m_name + ".NextGrade").c_str(), CSkillTable::GetInstance()->GetLevel(m_name.c_str()) + 1);
}

void CLearnStatetment::Buy() {
  CSkillTable* skills = CSkillTable::GetInstance();
  // Raised first, so that the price is read at the new level, the one ChooseChat() announced: from
  // level 2 both ask for the price of level 3. Money and highest level are not checked here;
  // Execute() calls this only after the Cost chat, which ChooseChat() picks when both allow it.
  skills->Increase(m_name.c_str());
  const int price = skills->GetPrice(skills->GetLevel(m_name.c_str()));
  CGirlData* luna = GetLunaInventory();
  luna->AddMoney(-price);
  Vars()->SetInt("Luna.Moons", luna->GetMoney());
  SetNextGrade();
}

bool CLearnStatetment::Execute(CStatetmentPath& path, float dt) {
  CStatetmentPath::CScope scope(path, this);
  if (!path.IsResuming()) {
    CShowStatetment* chat = ChooseChat();
    Vars()->SetString("CurrentSpell.Name", m_name.c_str());
    Vars()->SetString("CurrentSpell.NiceName", m_niceName.c_str());
    return chat->Execute(path, dt);
  }
  // Read before Leave(), which changes the path. A choice of 0 counts only for the Cost chat;
  // ending Limit or NoMoney buys nothing.
  CStatetment* current = path.GetCurrent();
  path.SetResume(false);
  path.Leave();
  if (current == &m_cost && CDialogManager::GetInstance()->GetChoice() == 0)
    Buy();
  return false;
}

// ---------------------------------------------------------------- the submenu

CLearnSubMenuBlock::CLearnSubMenuBlock(const CXMLTag* menu) : CMenuBlock(menu, SDialogOnly{}) {
  // Children with other names are skipped. The items added here are CLearnStatetment objects,
  // which the cast in RefreshNextGrades() relies on.
  for (auto* node = menu->GetChildren().GetHead(); node; node = node->next)
    if (strcasecmp(node->item->GetName(), "Skill") == 0)
      AddItem(std::make_unique<CLearnStatetment>(menu, node->item));
}

bool CLearnSubMenuBlock::Execute(CStatetmentPath& path, float dt) {
  path.Enter(this);
  // Answers 0 to count - 1 belong to the skills, so with three skills choice 3 leaves.
  if (path.IsResuming() && path.GetCurrent() == this &&
      CDialogManager::GetInstance()->GetChoice() == GetItemCount()) {
    // The last answer: the player leaves the submenu.
    path.SetResume(false);
    path.Leave();
    path.Leave();
    return false;
  }
  // Takes back the Enter() above, which served only the check, before the base class handles the
  // path itself.
  path.Leave();
  return CMenuBlock::Execute(path, dt);
}

// An empty submenu also counts as unavailable, which hides its Learn item.
bool CLearnSubMenuBlock::AllUnavailable(CStatetmentPath& path) {
  for (int i = 0; i < GetItemCount(); ++i)
    if (GetItem(i)->IsAvailable(path))
      return false;
  return true;
}

void CLearnSubMenuBlock::RefreshNextGrades() {
  for (int i = 0; i < GetItemCount(); ++i)
    static_cast<CLearnStatetment*>(GetItem(i))->SetNextGrade();
}

// ---------------------------------------------------------------- Learn

CLearnMenuBlock::CLearnMenuBlock(const CXMLTag* element)
    : CStdMenuItemBlock(element), m_sub(RequireMenu(element)) {}

bool CLearnMenuBlock::IsAvailable(CStatetmentPath& path) {
  return CStdMenuItemBlock::IsAvailable(path) && !m_sub.AllUnavailable(path);
}

bool CLearnMenuBlock::Execute(CStatetmentPath& path, float dt) {
  CStatetmentPath::CScope scope(path, this);
  uint8_t blank[CDialogManager::NPC_FLAG_COUNT];
  uint8_t* record = GetMenuNPCRecord(blank);
  if (!path.IsResuming()) {
    // A refusal comes before anything else, so the shown flag stays untouched and a FirstTime not
    // yet played is kept for a later visit.
    if (CStatetment* refusal = GetRefusal())
      return refusal->Execute(path, dt);
    m_sub.RefreshNextGrades();
    if (record[CDialogManager::NPC_LEARN_SHOWN])
      return m_sub.Execute(path, dt);
    const bool result = m_firstTime.Execute(path, dt);
    // Set as soon as FirstTime has been started, not when it ends; the submenu then follows in the
    // resuming pass below.
    record[CDialogManager::NPC_LEARN_SHOWN] = 1;
    return result;
  }
  CStatetment* current = path.GetCurrent();
  if (IsRefusal(current)) {
    path.SetResume(false);
    path.Leave();
    return false;
  }
  if (current == &m_firstTime) {
    path.SetResume(false);
    path.Leave();
    return m_sub.Execute(path, dt);
  }
  // The resume flag stays set here, since the submenu tests it to handle the player's answer.
  // After FirstTime it is cleared instead, so that the submenu opens afresh.
  if (current == static_cast<CStatetment*>(&m_sub))
    return m_sub.Execute(path, dt);
  return false;
}

// ---------------------------------------------------------------- Perk

CPerkMenuBlock::CPerkMenuBlock(const CXMLTag* element)
    : m_name(Cut(CPhraseManager::GetInstance()->GetPhrase(Require(element, "Name")), NAME_SIZE)),
      m_confirm(Require(element, "ConfirmDialog")),
      m_repeat(Require(element, "RepeatDialog")),
      m_noLevels(Require(element, "NoLevelsDialog")),
      m_noPerks(Require(element, "NoPerksDialog")) {}

bool CPerkMenuBlock::IsAvailable(CStatetmentPath&) {
  const CPerkTable* perks = CPerkTable::GetInstance();
  const int cell = perks->FindPerk(m_name.c_str());
  return perks->IsAvailable(cell) && !perks->IsLearned(cell);
}

bool CPerkMenuBlock::Execute(CStatetmentPath& path, float dt) {
  CStatetmentPath::CScope scope(path, this);
  if (!path.IsResuming())
    return m_confirm.Execute(path, dt);
  CStatetment* current = path.GetCurrent();
  if (current == &m_repeat || current == &m_noLevels || current == &m_noPerks) {
    // A follow-up chat has ended: the menu again.
    path.SetResume(false);
    path.Leave();
    return false;
  }
  if (current != &m_confirm)
    return false;
  // Cleared and left before the follow-up chat starts, so that it begins as a new chat and not as
  // a resumed one.
  path.SetResume(false);
  path.Leave();
  switch (CDialogManager::GetInstance()->GetChoice()) {
    case 0: {
      CPerkTable* perks = CPerkTable::GetInstance();
      // Learned before counting, so the new perk is included: the tenth one leads to NoPerksDialog
      // even if points remain.
      perks->Learn(m_name.c_str());
      GetDebugConsole()->Printf("Learn perk %s", m_name.c_str());
      CShowStatetment* next = &m_noPerks;
      if (perks->CountLearned() < MAX_PERKS)
        next = perks->GetFreePerkPoints(CPetStats::GetInstance()->GetLevel(), LEVELS_PER_POINT) < 1 ? &m_noLevels
                                                                                                   : &m_repeat;
      const bool result = next->Execute(path, dt);
      Vars()->ImportPetData();
      Vars()->ExportPetData();
      return result;
    }
    case 1:
      return false;
    default:
      OSTREL_FATAL_AT("perkmenublock", __LINE__, "Invalid dialog call result");
  }
}
