// CPetStats: Luna's pet. Three base statistics, three attack levels, skill points
// earned through experience, three jewelry slots and the perks learned from the
// perk grid. Its 280-byte record is stored whole in the save slot, so the record's
// byte layout is fixed. One static instance; main thread only.
#pragma once
#include <cstdint>

class CPerkTable;

// The pet's record as the save slot stores it (280 bytes).
struct SPetRecord {
  static constexpr int SIZE = 280;
  static constexpr int JEWELRY_SLOTS = 3;
  static constexpr int MAX_LEARNED = 10;
  static constexpr int NAME_SIZE = 64;

  struct SJewelry {
    char name[NAME_SIZE + 1] = {};  // the stored 64 bytes and a forced terminator
    uint8_t used = 0;
  };

  int32_t agility = 1;
  int32_t strength = 1;
  int32_t endurance = 1;
  int32_t fast = 1;
  int32_t strong = 1;
  int32_t mega = 1;
  int32_t skillPoints = 0;
  float experience = 0.0f;  // fraction of the next skill point, 0..0.99
  int32_t statRotation = 0;
  SJewelry jewelry[JEWELRY_SLOTS];
  uint8_t alignment = 0;
  int32_t learnedPerks[MAX_LEARNED] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  float mood = 1.0f;
  float food = 1.0f;

  // Field by field from / into 280 bytes.
  void Read(const uint8_t* bytes);
  void Write(uint8_t* bytes) const;
};

class CPetStats {
 public:
  static CPetStats* GetInstance();

  // A fresh pet. Perk operations use `perks`, or the game's perk table when null.
  explicit CPetStats(CPerkTable* perks = nullptr) : m_pPerks(perks) {}

  SPetRecord& Record() { return m_record; }
  const SPetRecord& Record() const { return m_record; }

  void SetAgility(int value) { m_record.agility = value; }
  void SetStrength(int value) { m_record.strength = value; }
  void SetEndurance(int value) { m_record.endurance = value; }
  // Ignored when n is above 5.
  void SetSkillPoints(int n);
  int GetAgility() const { return m_record.agility; }
  int GetStrength() const { return m_record.strength; }
  int GetEndurance() const { return m_record.endurance; }
  int GetFast() const { return m_record.fast; }
  int GetStrong() const { return m_record.strong; }
  int GetMega() const { return m_record.mega; }
  int GetSkillPoints() const { return m_record.skillPoints; }
  float GetExperience() const { return m_record.experience; }

  // Add 1 with no upper bound; callers check the limits.
  void IncAgility() { ++m_record.agility; }
  void IncStrength() { ++m_record.strength; }
  void IncEndurance() { ++m_record.endurance; }
  void IncFast() { ++m_record.fast; }
  void IncStrong() { ++m_record.strong; }
  void IncMega() { ++m_record.mega; }

  // Bonuses of the jewellery in the used slots, from the item database; a slot
  // whose item is not jewellery adds nothing.
  int GetJewelryAgility() const;
  int GetJewelryStrength() const;
  int GetJewelryEndurance() const;
  // Base value plus the jewellery bonus.
  int GetTotalAgility() const { return GetAgility() + GetJewelryAgility(); }
  int GetTotalStrength() const { return GetStrength() + GetJewelryStrength(); }
  int GetTotalEndurance() const { return GetEndurance() + GetJewelryEndurance(); }

  // Integer part of (agility + strength + endurance) / 3 of the base values.
  int GetLevel() const { return ComputePetLevel(m_record.agility, m_record.strength, m_record.endurance); }
  static int ComputePetLevel(int agility, int strength, int endurance);

  // 100 points make one skill point; the skill points never pass 5, and at the cap
  // the fraction waits at 0.99. The game's pet then exports its data to the
  // script variables.
  void AddExperience(int points);

  // Returns the rotation index and advances it 0, 1, 2, 0, ...
  int NextStatRotation();

  // The same rotation under the name the pet card asks for: 0 agility, 1 strength,
  // 2 endurance, then again.
  int TakeNextRaisedStat() { return NextStatRotation(); }

  // Puts on a jewelry item (type 9 and a CJewelry of the item database): a necklace
  // into slot 1, a ring into slot 0 or else slot 2, each only when free. The name is
  // kept with at most 63 characters. False for anything else or a full slot.
  bool EquipJewelry(const char* name);
  // Clears the slot's used flag (the name stays); other slots change nothing.
  void ClearJewelrySlot(int slot);
  // The item name of a used slot, or null.
  const char* GetJewelryName(int slot) const;

  // Refreshes the learned list from the perk table and returns its 10 entries.
  const int32_t* GetLearnedPerks();
  // The indices of the learned cells in ascending order (at most 10), then -1.
  void CollectLearnedPerks();
  // Every cell locked, then each stored index that names a cell of the grid learned
  // in list order; indices outside the grid are skipped.
  void ApplyLearnedPerks();

  // The record into the live save slot's pet record, and the pet level beside it.
  void SaveToSlot();
  // The record back from the live save slot, then the learned perks applied.
  void LoadFromSlot();

 private:
  CPerkTable* Perks() const;

  CPerkTable* m_pPerks;
  SPetRecord m_record;
};
