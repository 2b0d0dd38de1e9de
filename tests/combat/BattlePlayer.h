// A player fighting a battle of the sample game out on the "Battles" keys: Select
// for the start, Luna's menus and the continue prompts; on Komi's turn Right until
// the strongest attack its energy pays for is marked, then Select; in defence the
// kind the sample's first monster brings next (it attacks fast, fast, strong, over
// and over). A new player's quick play takes the first choice every time instead:
// the quick strike and the quick defence. Header only, for the game test program.
#pragma once
#include "combat/CCombatant.h"
#include "platform/win/PlatKeyboard.h"

class CBattlePlayer {
 public:
  explicit CBattlePlayer(const CCombatant* komi, bool quickOnly = false) : m_pKomi(komi), m_bQuickOnly(quickOnly) {}
  // The key of this frame (0: none); every other frame releases all keys.
  int Key(int frame) {
    if (m_pKomi->IsDefending() && !m_bDefending)
      ++m_iDefences;
    m_bDefending = m_pKomi->IsDefending();
    if (frame % 2 != 0)
      return 0;
    if (!m_pKomi->HasTurnMark() || m_pKomi->HasChosen())
      return PLAT_VK_RETURN;
    const int energy = m_pKomi->GetEnergy();
    const int wanted = m_bQuickOnly             ? 0
                       : m_pKomi->IsDefending() ? (m_iDefences % 3 == 0 ? 1 : 0)
                       : energy >= 10           ? 2
                       : energy >= 2            ? 1
                                                : 0;
    return m_pKomi->GetMenuSelection() != wanted ? PLAT_VK_RIGHT : PLAT_VK_RETURN;
  }

 private:
  const CCombatant* m_pKomi;
  bool m_bQuickOnly;
  int m_iDefences = 0;
  bool m_bDefending = false;
};
