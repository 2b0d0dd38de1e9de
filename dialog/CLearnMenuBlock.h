// The teachers' menu items. "Learn" opens a submenu of skills that the heroine
// learns level by level for moons (the heroine's buffs and curses and the pet's
// attacks, by their names in the skill table); "Perk" lets the pet learn one perk
// of the perk grid. Chats show the offer through the string variables
// "CurrentSpell.Name" and "CurrentSpell.NiceName" and the int variable
// "CurrentSpell.Price"; each skill's next level is kept in "<skill>.NextGrade".
// Main thread only.
#pragma once
#include <string>

#include "dialog/CMenuBlock.h"

class CXMLTag;

// One skill of a Learn submenu: "Name" (the skill table's key), "NiceName" (a
// phrase, the skill name by default) and the offer chats "Cost", "Limit" and
// "NoMoney" of the Menu element, shared by its skills.
class CLearnStatetment : public CMenuItemBlock {
 public:
  static constexpr size_t NAME_SIZE = 127;

  CLearnStatetment(const CXMLTag* menu, const CXMLTag* skill);
  // The skill is below its highest level; at Isyla no skill is offered while any
  // curse is above level 1.
  bool IsAvailable(CStatetmentPath& path) override;
  // Plays the offer; a yes (answer 0) to the Cost chat buys the next level. Always
  // false afterwards, so the submenu shows again with the new state.
  bool Execute(CStatetmentPath& path, float dt) override;
  // Limit at the highest level, else (with "CurrentSpell.Price" set to the next
  // level's price) NoMoney when the heroine cannot pay, else Cost.
  CShowStatetment* ChooseChat();
  // One level up, paid by the heroine ("Luna.Moons" follows), the next grade set.
  void Buy();
  void SetNextGrade();

  const std::string& GetName() const { return m_name; }
  const std::string& GetNiceName() const { return m_niceName; }

 private:
  std::string m_name;
  std::string m_niceName;
  CShowStatetment m_cost;
  CShowStatetment m_limit;
  CShowStatetment m_noMoney;
};

// The submenu of a Learn item: the "Dialog" of its Menu element and one skill per
// "Skill" child. Its chat has one more answer than it has skills: the last one
// leaves the submenu and shows the enclosing menu again.
class CLearnSubMenuBlock : public CMenuBlock {
 public:
  explicit CLearnSubMenuBlock(const CXMLTag* menu);
  bool Execute(CStatetmentPath& path, float dt) override;
  // No skill of the submenu is available.
  bool AllUnavailable(CStatetmentPath& path);
  // "<skill>.NextGrade" = current level + 1 for every skill.
  void RefreshNextGrades();
};

// "Learn": a standard item owning the submenu of its required child "Menu"; the
// first use with an NPC plays "FirstTime" before the submenu.
class CLearnMenuBlock : public CStdMenuItemBlock {
 public:
  // Fatal when the element has no "Menu".
  explicit CLearnMenuBlock(const CXMLTag* element);
  // The standard conditions hold and some skill can be learned.
  bool IsAvailable(CStatetmentPath& path) override;
  bool Execute(CStatetmentPath& path, float dt) override;

  CLearnSubMenuBlock& GetSubMenu() { return m_sub; }

 private:
  CLearnSubMenuBlock m_sub;
};

// "Perk": one pet perk, named by the phrase of "Name" (the perk grid's name), and
// the chats "ConfirmDialog", "RepeatDialog", "NoLevelsDialog" and "NoPerksDialog";
// all five are required.
class CPerkMenuBlock : public CMenuItemBlock {
 public:
  static constexpr size_t NAME_SIZE = 127;
  static constexpr int MAX_PERKS = 10;
  static constexpr int LEVELS_PER_POINT = 4;

  // Fatal when a required attribute is missing.
  explicit CPerkMenuBlock(const CXMLTag* element);
  // The perk can be learned now (and is not learned yet).
  bool IsAvailable(CStatetmentPath& path) override;
  // Asks; yes learns the perk and plays the follow-up chat: NoPerksDialog at ten
  // learned perks, NoLevelsDialog without a free perk point, else RepeatDialog. An
  // answer other than yes (0) or no (1) is fatal.
  bool Execute(CStatetmentPath& path, float dt) override;

  const std::string& GetName() const { return m_name; }

 private:
  std::string m_name;
  CShowStatetment m_confirm;
  CShowStatetment m_repeat;
  CShowStatetment m_noLevels;
  CShowStatetment m_noPerks;
};
