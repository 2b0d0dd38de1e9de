// Menus, the submenu item and the standard items: Action, Trade and Play.
#include "dialog/CMenuBlock.h"

#include <cmath>
#include <string>

#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "dialog/CXMLFactory.h"
#include "resources/xml.h"

namespace {

std::string ReadText(const CXMLTag* element, const char* name, size_t size) {
  std::string text = element->GetString(name, "Unknown");
  if (text.size() > size)
    text.resize(size);
  return text;
}

// The element's child of that name; fatal at load when it is missing.
const CXMLTag* RequireChild(const CXMLTag* element, const char* name, const char* file) {
  const CXMLTag* child = element->GetChild(name);
  if (!child)
    OSTREL_FATAL_AT(file, __LINE__, "Statetment %s needs its %s", element->GetName(), name);
  return child;
}

std::unique_ptr<CConditionsBlock> ReadConditions(const CXMLTag* element, const char* name) {
  const CXMLTag* child = element->GetChild(name);
  return child ? std::make_unique<CConditionsBlock>(child) : nullptr;
}

// Conditions run on a path of their own with dt 0; none hold.
bool Holds(CConditionsBlock* conditions) {
  if (!conditions)
    return true;
  CStatetmentPath local;
  return conditions->Execute(local, 0);
}

// The required "BadMood" child of a standard item.
const CXMLTag* BadMoodOf(const CXMLTag* element) {
  const CXMLTag* badMood = element->GetChild("BadMood");
  if (!badMood)
    OSTREL_FATAL_AT("stdmenuitemblock", 25, "Bad mood tag for dialog menu item not found");
  return badMood;
}

CMenuItemBlock* CreateMenuItemFromXML(const CXMLTag* element) {
  // A negative index means the tag is no menu item; the caller skips that null and takes ownership
  // of any other result.
  const int index = FindMenuItemFactoryIndex(element->GetName());
  return index < 0 ? nullptr : GetMenuItemFactoryRegistry()[static_cast<size_t>(index)].factory->Create(element);
}

}  // namespace

int GetConversationNPCMood() {
  CDialogManager* manager = CDialogManager::GetInstance();
  const char* name = manager ? manager->GetConversationName() : nullptr;
  if (!name)
    return 0;
  // For a villager named Joe this reads "Joe.Mood". Without a conversation or a stored value the
  // mood is 0, which a threshold above 0 refuses.
  return CDialogVars::GetInstance()->GetInt((std::string(name) + ".Mood").c_str(), 0);
}

uint8_t* GetMenuNPCRecord(uint8_t* blank) {
  CDialogManager* manager = CDialogManager::GetInstance();
  if (uint8_t* record = manager ? manager->GetCurrentNPCRecord() : nullptr)
    return record;
  // Without a current NPC the caller's array is used, which must have room for NPC_FLAG_COUNT
  // bytes. A flag set in it is lost when the caller returns, so a first-use chat plays again next
  // time.
  for (int i = 0; i < CDialogManager::NPC_FLAG_COUNT; ++i)
    blank[i] = 0;
  return blank;
}

// ---------------------------------------------------------------- Menu

CMenuBlock::CMenuBlock(const CXMLTag* element, SDialogOnly) : m_dialog(ReadText(element, "Dialog", DIALOG_SIZE)) {
  m_items.reserve(4);
}

CMenuBlock::CMenuBlock(const CXMLTag* element) : CMenuBlock(element, SDialogOnly{}) {
  for (auto* node = element->GetChildren().GetHead(); node; node = node->next)
    if (CMenuItemBlock* item = CreateMenuItemFromXML(node->item))
      m_items.emplace_back(item);
}

CMenuBlock::~CMenuBlock() = default;

// Callers enter the path and set its resume flag first, since the false returned here means
// "paused" only while that flag is set.
bool CMenuBlock::ShowMenu(CStatetmentPath& path) {
  std::vector<int> flags(m_items.size());
  for (size_t i = 0; i < m_items.size(); ++i)
    flags[i] = m_items[i]->IsAvailable(path) ? 1 : 0;
  CDialogManager::GetInstance()->PlayChatWithChoices(GetDialog(), flags.data(), GetItemCount());
  return false;
}

CMenuItemBlock* CMenuBlock::FindItem(const CStatetment* statetment) const {
  // Compares identity, not content. The cast brings both sides to the shared base, because an item
  // with several bases can have differing addresses.
  for (const auto& item : m_items)
    if (static_cast<CStatetment*>(item.get()) == statetment)
      return item.get();
  return nullptr;
}

int CMenuBlock::TakeChoice() {
  m_iLastChoice = CDialogManager::GetInstance()->GetChoice();
  return m_iLastChoice;
}

// A fresh call plays the chat and pauses; the resumed call finds this menu as current, takes the
// choice and starts that item. If the item pauses, later calls find it as current and resume it. A
// true result ends the menu, false with the resume flag set means paused, and false with the flag
// clear means stopped, which shows the menu again.
bool CMenuBlock::Execute(CStatetmentPath& path, float dt) {
  CStatetmentPath::CScope scope(path, this);
  if (!path.IsResuming()) {
    path.Enter(this);
    path.SetResume(true);
    return ShowMenu(path);
  }
  CStatetment* current = path.GetCurrent();
  bool result = false;
  if (current == this) {
    // The menu chat has ended.
    path.SetResume(false);
    path.Leave();
    // The resume flag is already clear, so the chosen item starts from its beginning. With three
    // items the valid choices are 0 to 2; an empty menu simply ends.
    const int choice = TakeChoice();
    if (choice < 0 || choice >= GetItemCount()) {
      if (!m_items.empty())
        OSTREL_FATAL_AT("menublock", 105, "Invalid dialog call result");
      return true;
    }
    result = m_items[static_cast<size_t>(choice)]->Execute(path, dt);
  } else if (CMenuItemBlock* item = FindItem(current)) {
    result = item->Execute(path, dt);
  }
  if (result)
    return true;
  if (path.IsResuming())
    return false;
  // The item stopped: the menu again.
  path.Leave();
  // The qualified call stays in this class even if a derived menu overrides Execute; with the flag
  // clear it takes the fresh branch.
  return CMenuBlock::Execute(path, dt);
}

// ---------------------------------------------------------------- standard items

CStdMenuItemBlock::CStdMenuItemBlock(const CXMLTag* element)
    : m_firstTime(element->GetString("FirstTime", "Unknown")),
      m_badMood(BadMoodOf(element)->GetString("Dialog", "Unknown")),
      m_iBadMood(static_cast<int>(std::trunc(BadMoodOf(element)->GetFloat("Mood", 0)))),
      m_pConditions(ReadConditions(element, "Conditions")),
      m_pCanUse(ReadConditions(element, "CanUse")) {
  // m_pCanUse exists only when the child does, so GetChild finds it here.
  if (m_pCanUse)
    m_pCannotUse = std::make_unique<CShowStatetment>(element->GetChild("CanUse")->GetString("Dialog", "Unknown"));
}

CStdMenuItemBlock::~CStdMenuItemBlock() = default;

bool CStdMenuItemBlock::IsAvailable(CStatetmentPath&) { return Holds(m_pConditions.get()); }

bool CStdMenuItemBlock::CanUse() { return Holds(m_pCanUse.get()); }

CStatetment* CStdMenuItemBlock::GetRefusal() {
  if (!CanUse() && m_pCannotUse)
    return m_pCannotUse.get();
  // The threshold was truncated at load, so a "Mood" of 40.7 becomes 40: a mood of 39 is refused,
  // 40 is accepted.
  if (GetConversationNPCMood() < m_iBadMood)
    return &m_badMood;
  return nullptr;
}

// ---------------------------------------------------------------- Menu2

CMenu2Block::CMenu2Block(const CXMLTag* element)
    : CMenuBlock(RequireChild(element, "Menu", "menu2block")),
      m_success(element->GetString("SuccessDialog", "Unknown")),
      m_fail(element->GetString("FailDialog", "Unknown")),
      m_pEntry(ReadConditions(element, "Conditions")),
      m_pShow(ReadConditions(element, "ShowConditions")) {}

CMenu2Block::~CMenu2Block() = default;

bool CMenu2Block::EntryHolds() const { return Holds(m_pEntry.get()); }

bool CMenu2Block::IsAvailable(CStatetmentPath&) { return Holds(m_pShow.get()); }

// Plays the entry chat, then the submenu, and shows the submenu again when an item stops while the
// entry conditions hold. To go back it returns false with the resume flag clear, which the
// enclosing menu takes as a stopped item.
bool CMenu2Block::Execute(CStatetmentPath& path, float dt) {
  CStatetmentPath::CScope scope(path, this);
  if (!path.IsResuming())
    return EntryHolds() ? m_success.Execute(path, dt) : m_fail.Execute(path, dt);

  CStatetment* current = path.GetCurrent();
  bool result = false;
  if (current == &m_success) {
    path.SetResume(false);
    path.Leave();
    path.Enter(this);
    path.SetResume(true);
    return ShowMenu(path);
  }
  if (current == &m_fail) {
    path.SetResume(false);
    path.Leave();
  } else if (current == static_cast<CStatetment*>(this)) {
    // The submenu chat has ended.
    path.SetResume(false);
    path.Leave();
    const int choice = TakeChoice();
    if (choice < 0 || choice >= GetItemCount()) {
      if (GetItemCount() > 0)
        OSTREL_FATAL_AT("menu2block", 102, "Invalid dialog call result");
      // An empty submenu counts as finished and so goes back to the enclosing menu.
      result = true;
    } else {
      result = GetItem(choice)->Execute(path, dt);
    }
  } else if (CMenuItemBlock* item = FindItem(current)) {
    result = item->Execute(path, dt);
  }
  if (result)
    // A finished submenu item hands control back to the enclosing menu.
    return path.IsResuming();
  // The entry conditions are tested again because their variables may have changed since entry. If
  // they hold now, the submenu opens without its success chat, even after the fail chat.
  if (path.IsResuming() || !EntryHolds())
    return false;
  path.Enter(this);
  path.SetResume(true);
  return ShowMenu(path);
}

// ---------------------------------------------------------------- Action

CActionMenuBlock::CActionMenuBlock(const CXMLTag* element) : m_actions(element) {}

bool CActionMenuBlock::Execute(CStatetmentPath& path, float dt) {
  CStatetmentPath::CScope scope(path, this);
  // The result goes straight to the menu: true ends it, false with nothing paused shows it again.
  return m_actions.Execute(path, dt);
}

// ---------------------------------------------------------------- Trade

CTradeMenuBlock::CTradeMenuBlock(const CXMLTag* element) : CStdMenuItemBlock(element) {}

bool CTradeMenuBlock::RunTrade(CStatetmentPath& path, float dt) {
  // A finished trade gives true with the flag clear, hence false here; a paused one gives false
  // with the flag set. The menu tells the two apart by the flag.
  const bool result = m_trade.Execute(path, dt);
  // A trade that has finished shows the menu again.
  return result && path.IsResuming();
}

bool CTradeMenuBlock::Execute(CStatetmentPath& path, float dt) {
  CStatetmentPath::CScope scope(path, this);
  uint8_t blank[CDialogManager::NPC_FLAG_COUNT];
  uint8_t* record = GetMenuNPCRecord(blank);
  if (!path.IsResuming()) {
    if (GetConversationNPCMood() < m_iBadMood)
      return m_badMood.Execute(path, dt);
    if (!record[CDialogManager::NPC_TRADE_SHOWN]) {
      const bool result = m_firstTime.Execute(path, dt);
      // Marked as soon as the chat has been started, not when it ends: the resumed call goes by
      // the current statement, so the mark matters only for later entries.
      record[CDialogManager::NPC_TRADE_SHOWN] = 1;
      return result;
    }
    return RunTrade(path, dt);
  }
  CStatetment* current = path.GetCurrent();
  // False with the flag clear brings the menu back after the refusal, whereas Play ends it.
  if (current == &m_badMood) {
    path.SetResume(false);
    path.Leave();
    return false;
  }
  if (current == &m_firstTime) {
    path.SetResume(false);
    path.Leave();
    return RunTrade(path, dt);
  }
  if (current == &m_trade)
    return RunTrade(path, dt);
  return false;
}

// ---------------------------------------------------------------- Play

CPlayMenuBlock::CPlayMenuBlock(const CXMLTag* element)
    : CStdMenuItemBlock(element), m_play(element->GetString("MiniGame", "Unknown"), 0) {}

bool CPlayMenuBlock::Execute(CStatetmentPath& path, float dt) {
  CStatetmentPath::CScope scope(path, this);
  uint8_t blank[CDialogManager::NPC_FLAG_COUNT];
  uint8_t* record = GetMenuNPCRecord(blank);
  if (!path.IsResuming()) {
    // Tested before the first-use chat, so a refused try leaves NPC_PLAY_SHOWN as it was and the
    // greeting still waits for the first accepted one.
    if (CStatetment* refusal = GetRefusal())
      return refusal->Execute(path, dt);
    if (!record[CDialogManager::NPC_PLAY_SHOWN]) {
      const bool result = m_firstTime.Execute(path, dt);
      record[CDialogManager::NPC_PLAY_SHOWN] = 1;
      return result;
    }
    return m_play.Execute(path, dt);
  }
  CStatetment* current = path.GetCurrent();
  // Goes by the paused statement instead of calling GetRefusal again, whose conditions may have
  // changed during the chat.
  if (IsRefusal(current) || current == &m_play) {
    // The refusal chat has ended, or the game is over: the menu ends.
    path.SetResume(false);
    path.Leave();
    return true;
  }
  if (current == &m_firstTime) {
    path.SetResume(false);
    path.Leave();
    // Mood and use conditions are not tested again after the greeting.
    return m_play.Execute(path, dt);
  }
  return false;
}
