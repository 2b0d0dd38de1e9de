// The two support helpers of a battle. Each side may play one support action
// whenever its support bar is full: Luna (CPetHelper) walks the action menu with
// the "Battles" keys, Matt (CEnemyHelper) chooses at random in arena battles.
// Slots 0..12: 0 heal, 1..4 the speed, health, defence and strength potions, 5..8
// the buffs fire claws, heroic motivation, stone skin, wind stroke, 9..12 the
// debuffs blinding fog, infernal weakness, stinky swamp, tribal curse. A slot's
// count says whether the action is available; only potion counts fall with use.
// The battle mode blocks the slots whose effect is still pending, every frame
// before Update. Main thread only.
#pragma once

class CSoundRes;
class ICombatPages;

class CCombatHelper {
 public:
  static constexpr int SLOTS = 13;
  enum {
    SLOT_HEAL = 0,
    SLOT_SPEED_POTION = 1,
    SLOT_HEALTH_POTION = 2,
    SLOT_DEFENCE_POTION = 3,
    SLOT_STRENGTH_POTION = 4,
    SLOT_FIRE_CLAWS = 5,
    SLOT_HEROIC_MOTIVATION = 6,
    SLOT_STONE_SKIN = 7,
    SLOT_WIND_STROKE = 8,
    SLOT_BLINDING_FOG = 9,
    SLOT_INFERNAL_WEAKNESS = 10,
    SLOT_STINKY_SWAMP = 11,
    SLOT_TRIBAL_CURSE = 12
  };

  // Looks up "UseBuff", "UseDebuff", "UsePotion" and "UseHeal" in the sound group.
  CCombatHelper();
  // The one way an action is played: refused (false) for a blocked slot, a slot
  // outside 0..12 or an exhausted potion; a potion's count falls by one. Remembers
  // the slot and plays its sound.
  virtual bool Use(int slot);
  virtual ~CCombatHelper() = default;
  // The base clears the action-taken flag.
  virtual void Update(bool active);

  void SetInterface(ICombatPages* pages) { m_pPages = pages; }
  // 0 battle in the world, 1 in the arena.
  void SetControl(int control) { m_iControl = control; }
  int GetControl() const { return m_iControl; }
  // Slots outside 0..12 are ignored (read as 0).
  void SetCount(int slot, int count);
  int GetCount(int slot) const;
  // Refuses the slot until the end of the next Update.
  void Block(int slot);
  bool IsBlocked(int slot) const;
  bool WasActionTaken() const { return m_bActionTaken; }
  int GetLastAction() const { return m_iLastAction; }
  void ResetSelection(int value) { m_iHighlightedLeaf = m_iSelection = value; }
  int GetHighlightedLeaf() const { return m_iHighlightedLeaf; }
  int GetSelection() const { return m_iSelection; }
  // "UseHeal" 0, "UsePotion" 1..4, "UseBuff" 5..8, "UseDebuff" 9..12, else null.
  CSoundRes* GetActionSound(int slot) const;
  // False when, at the last Update, none of the helper's playable slots had a count
  // and was free: the side cannot play anything and the battle ends its turn.
  bool HasPlayableAction() const { return m_bPlayable; }

 protected:
  static bool IsSlot(int slot) { return slot >= 0 && slot < SLOTS; }
  void ClearBlocked();
  // Whether any of the slots has a count above 0.
  bool AnyCount(const int* slots, int n) const;
  // Notes whether a slot with a count is free, the buff slots 5..8 included or not.
  void NotePlayable(bool withBuffs);

  int m_aiCount[SLOTS] = {};
  int m_iLastAction = 1;
  bool m_bActionTaken = false;
  bool m_abBlocked[SLOTS] = {};
  ICombatPages* m_pPages = nullptr;  // not owned
  int m_iControl = 0;
  int m_iHighlightedLeaf = 0;
  int m_iSelection = 0;
  bool m_bPlayable = true;
  CSoundRes* m_pBuffSound = nullptr;
  CSoundRes* m_pDebuffSound = nullptr;
  CSoundRes* m_pPotionSound = nullptr;
  CSoundRes* m_pHealSound = nullptr;
};

// Luna's helper: the selectable leaves of her current page, walked with "Left"
// and "Right", chosen with "Select", left with "Escape".
class CPetHelper : public CCombatHelper {
 public:
  // One selectable leaf: its position 0..3 and, on the buff, debuff and potion
  // pages and for the heal, the action slot (-1 for a leaf that opens a page).
  struct SEntry {
    int leaf;
    int slot;
  };

  // Also looks up "CombatMove".
  CPetHelper();
  ~CPetHelper() override = default;
  // Builds the list of the current page; with `active` reads the keys.
  void Update(bool active) override;

  int GetEntryCount() const { return m_iEntryCount; }
  const SEntry& GetEntry(int i) const { return m_aEntries[i]; }

 private:
  void BuildEntries();

  CSoundRes* m_pMoveSound = nullptr;
  SEntry m_aEntries[4] = {};
  int m_iEntryCount = 0;
};

// Matt's helper: in arena battles picks a page and then an action at random (the
// game's generator, Plat_Rand, seeded by the battle mode). A refused choice is
// drawn again on the next frame; on a page where nothing can be played he goes
// back to his main page.
class CEnemyHelper : public CCombatHelper {
 public:
  CEnemyHelper() = default;
  ~CEnemyHelper() override = default;
  void Update(bool active) override;

  bool HasBuffs() const { return m_bBuffs; }
  bool HasDebuffs() const { return m_bDebuffs; }
  bool HasPotions() const { return m_bPotions; }
  bool HasHeal() const { return m_bHeal; }

 private:
  // Plays one of the slots with a count of at least 1, drawn with equal weights;
  // back to the main page when none of them could be played.
  void ChooseFrom(const int* slots, int n);

  bool m_bBuffs = false;
  bool m_bDebuffs = false;
  bool m_bPotions = false;
  bool m_bHeal = false;
};
