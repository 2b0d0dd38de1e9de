// CCombatRewards: what a decided battle pays or costs. A won fight pays a random
// number of moons of the monster kind's range and maybe one item of its loot
// table; a lost fight costs moons of that range or one of Luna's own items, the
// choice weighted by what her money and her goods are worth. The ranges and loot
// tables come from "Combat\Common\Config\EnemyItems.xml", one row per monster kind:
//
//   <EnemyItems>
//     <Enemy Type="3" MinMoons="20" MaxMoons="40">
//       <Item Name="healthpotion" Probability="0.25" />
//     </Enemy>
//   </EnemyItems>
//
// Random numbers come from the game's generator (Plat_Rand). Main thread only.
#pragma once
#include <string>
#include <vector>

class CFont;

class CCombatRewards {
 public:
  static constexpr const char* FILE_NAME = "Combat\\Common\\Config\\EnemyItems.xml";
  // Loot names are kept to the 63 characters of the game's name fields.
  static constexpr size_t NAME_LENGTH = 63;
  enum { RESULT_NONE = 0, RESULT_WON = 1, RESULT_LOST = 2 };

  struct SLoot {
    std::string name;
    int price = 0;  // the item database's price of the name
    float probability = 0;
  };
  // What Apply changed in Luna's record, for the battle to show and mirror.
  struct SChange {
    int moons = 0;     // money after minus money before: paid (> 0) or taken (< 0)
    std::string item;  // the item won or lost; empty for none
    int itemCount = 0; // +1 the won item went into her inventory (0: no room), -1 one unit taken
  };

  CCombatRewards() = default;
  CCombatRewards(const CCombatRewards&) = delete;
  CCombatRewards& operator=(const CCombatRewards&) = delete;

  // Keeps the kind and the font (not owned), reads the file, no result yet; active
  // when the file was read and a font is given.
  void Init(int kind, CFont* font);
  // The first row whose Type is the kind: its moon range and its "Item" children
  // in file order. False when the file cannot be read; then, as for a kind without
  // a row, the range stays 1..1 with no loot.
  bool Load();
  // Settles the fight on Luna's record (GetLunaInventory) and says what changed.
  // Won: moons trunc((max - min) u + min) and the first loot row at which the
  // running sum of probabilities reaches a random r, if any. Lost: moons of the
  // same range when money / (money + worth of her goods) >= r, else one unit of
  // the item at which the running worth reaches r; nothing when she owns nothing.
  SChange Apply(bool won);
  // Rows freed, every value back to its start.
  void Unload();

  // The moons drawn by the last Apply (won or lost).
  int GetMoons() const { return m_iMoons; }
  // The item won or lost by the last Apply; null for none.
  const char* GetItem() const { return m_strItem.empty() ? nullptr : m_strItem.c_str(); }
  void Show() { m_bShown = true; }
  void Hide() { m_bShown = false; }
  bool IsShown() const { return m_bShown; }
  bool IsActive() const { return m_bActive; }
  int GetResult() const { return m_iResult; }
  int GetKind() const { return m_iKind; }
  int GetMinMoons() const { return m_iMinMoons; }
  int GetMaxMoons() const { return m_iMaxMoons; }
  const std::vector<SLoot>& GetLoot() const { return m_Loot; }
  CFont* GetFont() const { return m_pFont; }

 private:
  // trunc((max - min) x u + min) with a fresh random u.
  int DrawMoons() const;
  SChange ApplyWon();
  SChange ApplyLost();

  bool m_bActive = false;
  int m_iResult = RESULT_NONE;
  bool m_bShown = false;
  int m_iKind = 0;
  int m_iMinMoons = 1;
  int m_iMaxMoons = 1;
  std::vector<SLoot> m_Loot;
  int m_iMoons = 0;
  std::string m_strItem;
  CFont* m_pFont = nullptr;
};
