// CMenuItemBlock: the base of every item of a dialog menu (trade, play a game,
// learn, a submenu, plain actions, leave). An item is also a statement: the
// statement part is a virtual base, so a class that is both a menu and an item
// (the submenu) has one statement part. Items are made by the menu-item factories
// of their tags. Main thread only.
#pragma once
#include <cstdint>

#include "dialog/CStatetment.h"

class CMenuItemBlock : public virtual CStatetment {
 public:
  // Whether the item's choice is enabled in the menu chat.
  virtual bool IsAvailable(CStatetmentPath& path) = 0;
};

// The mood variable of the NPC in conversation ("<name>.Mood", the mood x 100),
// 0 when no conversation runs.
int GetConversationNPCMood();

// The six flags of the NPC in conversation. A conversation that is not a
// villager's has none: `blank` is cleared and returned, so the flags read as clear
// and writes to them go nowhere.
uint8_t* GetMenuNPCRecord(uint8_t* blank);
