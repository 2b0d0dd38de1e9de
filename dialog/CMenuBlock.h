// Dialog menus: a chat whose answers are menu items. "Menu" is a statement; its
// children are items made by the menu-item factories: "Trade", "Play", "Action",
// "Menu2" (a submenu), "Exit" and the Learn and Perk items. An item whose
// conditions fail is offered disabled; the standard items refuse in a bad mood or
// when their use conditions fail and greet their first use with a chat of their
// own. After an item has done its work the menu either ends or shows itself again,
// which keeps a trader's menu open until the player leaves it. Main thread only.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "dialog/CActionsBlock.h"
#include "dialog/CFlowStatetments.h"
#include "dialog/CMenuItemBlock.h"
#include "dialog/CPlayBlock.h"
#include "dialog/CWorldStatetments.h"

class CXMLTag;

// "Menu": the chat of "Dialog" and one item per child element with a menu-item tag
// (other children are skipped). Choice i of the chat is item i.
class CMenuBlock : public virtual CStatetment {
 public:
  static constexpr size_t DIALOG_SIZE = 127;

  explicit CMenuBlock(const CXMLTag* element);
  ~CMenuBlock() override;
  // Shows the menu and pauses; runs the chosen item. An item that finishes ends the
  // menu; one that stops shows the menu again. A choice outside the items is fatal
  // when the menu has items.
  bool Execute(CStatetmentPath& path, float dt) override;
  virtual const char* GetDialog() const { return m_dialog.c_str(); }
  // Plays the menu chat with one enabled flag per item; false.
  bool ShowMenu(CStatetmentPath& path);

  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  CMenuItemBlock* GetItem(int index) const { return m_items[static_cast<size_t>(index)].get(); }
  int GetLastChoice() const { return m_iLastChoice; }

 protected:
  // Only the chat of "Dialog"; the derived menu adds its items.
  struct SDialogOnly {};
  CMenuBlock(const CXMLTag* element, SDialogOnly);
  void AddItem(std::unique_ptr<CMenuItemBlock> item) { m_items.push_back(std::move(item)); }
  // The item that is this statement, or null.
  CMenuItemBlock* FindItem(const CStatetment* statetment) const;
  // The chosen answer of the menu chat, kept as the last choice.
  int TakeChoice();

 private:
  std::string m_dialog;
  std::vector<std::unique_ptr<CMenuItemBlock>> m_items;
  int m_iLastChoice = 0;
};

// An item with the standard checks: a first-use chat ("FirstTime"), the required
// child "BadMood" (its "Dialog" and the "Mood" below which the NPC refuses, on the
// scale of the mood variables), availability conditions ("Conditions") and use
// conditions ("CanUse", whose "Dialog" is played when they fail).
class CStdMenuItemBlock : public CMenuItemBlock {
 public:
  // Fatal when the element has no "BadMood".
  explicit CStdMenuItemBlock(const CXMLTag* element);
  ~CStdMenuItemBlock() override;
  // True without availability conditions, else their result on a path of their own.
  bool IsAvailable(CStatetmentPath& path) override;
  // True without use conditions, else their result on a path of their own.
  virtual bool CanUse();
  int GetMoodThreshold() const { return m_iBadMood; }

 protected:
  // The chat that refuses the item on entry: "CannotUse" when the use conditions
  // fail (a failing CanUse wins over a bad mood), else the bad-mood chat when the
  // villager's mood is below the threshold; null when the item may be used.
  CStatetment* GetRefusal();
  // True for a chat GetRefusal returns.
  bool IsRefusal(const CStatetment* statement) const {
    return statement == &m_badMood || (m_pCannotUse && statement == m_pCannotUse.get());
  }

  CShowStatetment m_firstTime;
  CShowStatetment m_badMood;
  int m_iBadMood;
  std::unique_ptr<CConditionsBlock> m_pConditions;
  std::unique_ptr<CConditionsBlock> m_pCanUse;
  std::unique_ptr<CShowStatetment> m_pCannotUse;  // only with "CanUse"
};

// "Menu2": a submenu item. Its required child "Menu" gives the submenu's chat and
// items. Entering plays "SuccessDialog" when "Conditions" hold, then the submenu,
// else "FailDialog" and back to the enclosing menu; "ShowConditions" decide whether
// the item is offered. A submenu item that finishes also hands back to the
// enclosing menu.
class CMenu2Block : public CMenuBlock, public CMenuItemBlock {
 public:
  // Fatal when the element has no "Menu".
  explicit CMenu2Block(const CXMLTag* element);
  ~CMenu2Block() override;
  bool Execute(CStatetmentPath& path, float dt) override;
  bool IsAvailable(CStatetmentPath& path) override;

 private:
  bool EntryHolds() const;

  CShowStatetment m_success;
  CShowStatetment m_fail;
  std::unique_ptr<CConditionsBlock> m_pEntry;  // none holds
  std::unique_ptr<CConditionsBlock> m_pShow;   // none holds
};

// "Action": the item's children run as an Actions block; always offered.
class CActionMenuBlock : public CMenuItemBlock {
 public:
  explicit CActionMenuBlock(const CXMLTag* element);
  bool Execute(CStatetmentPath& path, float dt) override;
  bool IsAvailable(CStatetmentPath&) override { return true; }

 private:
  CActionsBlock m_actions;
};

// "Trade": opens the trade screen with the NPC; the menu comes back after every
// trade and after the bad-mood chat. Its use conditions are not consulted.
class CTradeMenuBlock : public CStdMenuItemBlock {
 public:
  explicit CTradeMenuBlock(const CXMLTag* element);
  bool Execute(CStatetmentPath& path, float dt) override;

 private:
  bool RunTrade(CStatetmentPath& path, float dt);

  CTradeStatetment m_trade;
};

// "Play": starts the mini-game "MiniGame" at level 0; the menu ends when the game
// is over, and also after the bad-mood or cannot-use chat.
class CPlayMenuBlock : public CStdMenuItemBlock {
 public:
  explicit CPlayMenuBlock(const CXMLTag* element);
  bool Execute(CStatetmentPath& path, float dt) override;

 private:
  CPlayStatetment m_play;
};
