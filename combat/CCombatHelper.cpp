/*
 * Turns per-slot counts and blocks into support actions, by key input for one helper and by random
 * draw for the other. Both Update methods run in the same order: clear the action flag, note
 * whether a slot is playable, choose, then clear the blocks. Choices go through Use, which has the
 * final say and can refuse. Menu pages are changed through the shared ICombatPages pointer, and a
 * newly opened page is acted on at the next Update.
 */
#include "combat/CCombatHelper.h"


#include "combat/ICombatPages.h"
#include "game/CKeySet.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"

namespace {

CSoundRes* Sound(const char* name) { return FindResource<CSoundRes>(CResManager::GROUP_SOUND, name); }

// A key action that is not set reads as not pressed.
bool Pressed(CKeyAction* key) { return key && key->IsPressed(); }

// A random fraction 0..1.
float Draw01() { return static_cast<float>(Plat_Rand()) / 32767.0f; }

// Order means nothing to AnyCount; in ChooseFrom it decides which slot gets which part of the
// random range.
constexpr int kBuffSlots[4] = {5, 7, 8, 6};
constexpr int kDebuffSlots[4] = {10, 9, 11, 12};
constexpr int kPotionSlots[4] = {4, 3, 1, 2};

// The action slot of each leaf (index = leaf) on Luna's buff, debuff and potion pages.
constexpr int kLeafSlots[3][4] = {{6, 8, 7, 5}, {12, 11, 9, 10}, {2, 1, 3, 4}};

}  // namespace

CCombatHelper::CCombatHelper() {
  m_pBuffSound = Sound("UseBuff");
  m_pDebuffSound = Sound("UseDebuff");
  m_pPotionSound = Sound("UsePotion");
  m_pHealSound = Sound("UseHeal");
}

// A refusal changes nothing: count, last action and sound are left alone. Only potions have their
// count tested here, so callers must check the count of a heal, buff or debuff themselves.
bool CCombatHelper::Use(int slot) {
  if (!IsSlot(slot) || m_abBlocked[slot])
    return false;
  if (slot >= SLOT_SPEED_POTION && slot <= SLOT_STRENGTH_POTION) {
    if (m_aiCount[slot] < 1)
      return false;
    --m_aiCount[slot];
  }
  m_iLastAction = slot;
  if (CSoundRes* sound = GetActionSound(slot))
    sound->Play(1, 1.0f);
  return true;
}

// The flag therefore lasts from the Update that played an action until the next one.
void CCombatHelper::Update(bool) { m_bActionTaken = false; }

void CCombatHelper::SetCount(int slot, int count) {
  if (IsSlot(slot))
    m_aiCount[slot] = count;
}

int CCombatHelper::GetCount(int slot) const { return IsSlot(slot) ? m_aiCount[slot] : 0; }

void CCombatHelper::Block(int slot) {
  if (IsSlot(slot))
    m_abBlocked[slot] = true;
}

bool CCombatHelper::IsBlocked(int slot) const { return IsSlot(slot) && m_abBlocked[slot]; }

CSoundRes* CCombatHelper::GetActionSound(int slot) const {
  if (slot == SLOT_HEAL)
    return m_pHealSound;
  if (slot >= SLOT_SPEED_POTION && slot <= SLOT_STRENGTH_POTION)
    return m_pPotionSound;
  if (slot >= SLOT_FIRE_CLAWS && slot <= SLOT_WIND_STROKE)
    return m_pBuffSound;
  if (slot >= SLOT_BLINDING_FOG && slot <= SLOT_TRIBAL_CURSE)
    return m_pDebuffSound;
  return nullptr;
}

void CCombatHelper::ClearBlocked() {
  for (bool& b : m_abBlocked)
    b = false;
}

bool CCombatHelper::AnyCount(const int* slots, int n) const {
  for (int i = 0; i < n; ++i)
    if (m_aiCount[slots[i]] > 0)
      return true;
  return false;
}

// Must run before ClearBlocked, or blocked slots would count as free. With withBuffs false, a lone
// count in slot 6 leaves the result false.
void CCombatHelper::NotePlayable(bool withBuffs) {
  m_bPlayable = false;
  for (int slot = SLOT_HEAL; slot < SLOTS; ++slot)
    if ((withBuffs || slot < SLOT_FIRE_CLAWS || slot > SLOT_WIND_STROKE) && m_aiCount[slot] > 0 &&
        !m_abBlocked[slot])
      m_bPlayable = true;
}

CPetHelper::CPetHelper() { m_pMoveSound = Sound("CombatMove"); }

// Leaves are added from 3 down to 0, so moving right in the list goes to lower leaf numbers. If
// leaves 3, 1 and 0 are offered and present, they become entries 0, 1 and 2.
void CPetHelper::BuildEntries() {
  m_iEntryCount = 0;
  const int page = m_pPages ? m_pPages->GetLunaPage() : ICombatPages::PAGE_NONE;
  if (page < ICombatPages::PAGE_MAIN || page > ICombatPages::PAGE_POTIONS)
    return;
  // The index is the leaf on the main page: heal, potions, debuffs, buffs. The switch in Update
  // relies on the same order.
  const bool available[4] = {m_aiCount[SLOT_HEAL] > 0, AnyCount(kPotionSlots, 4), AnyCount(kDebuffSlots, 4),
                             AnyCount(kBuffSlots, 4)};
  for (int leaf = 3; leaf >= 0; --leaf) {
    int slot = -1;
    bool offered;
    if (page == ICombatPages::PAGE_MAIN) {
      offered = available[leaf];
      if (leaf == 0)
        slot = SLOT_HEAL;
    } else {
      // The rows of kLeafSlots must follow the page numbers: page 3, leaf 0 reads row 1 and gives
      // slot 12.
      slot = kLeafSlots[page - 2][leaf];
      offered = m_aiCount[slot] > 0;
    }
    if (offered && m_pPages->IsLunaLeafPresent(page, leaf))
      m_aEntries[m_iEntryCount++] = {leaf, slot};
  }
}

void CPetHelper::Update(bool active) {
  CCombatHelper::Update(active);
  NotePlayable(true);
  BuildEntries();
  // A list that shrank since the last frame keeps the cursor on its last entry.
  if (m_iSelection >= m_iEntryCount)
    m_iSelection = m_iEntryCount > 0 ? m_iEntryCount - 1 : 0;
  // ResetSelection accepts any value, so a negative cursor is possible here.
  if (m_iSelection < 0)
    m_iSelection = 0;
  if (active) {
    // Read once before the keys are handled, so a Select that opens a page cannot be undone by
    // Escape in the same call.
    const int page = m_pPages ? m_pPages->GetLunaPage() : ICombatPages::PAGE_NONE;
    if (Pressed(g_KeysBattles.Left)) {
      // The cursor wraps at both ends: with three entries, left from 0 goes to 2. The sound plays
      // even when the list is empty.
      if (m_iEntryCount > 0)
        m_iSelection = m_iSelection <= 0 ? m_iEntryCount - 1 : m_iSelection - 1;
      if (m_pMoveSound)
        m_pMoveSound->Play(1, 1.0f);
    }
    if (Pressed(g_KeysBattles.Right)) {
      if (m_iEntryCount > 0)
        m_iSelection = m_iSelection >= m_iEntryCount - 1 ? 0 : m_iSelection + 1;
      if (m_pMoveSound)
        m_pMoveSound->Play(1, 1.0f);
    }
    if (Pressed(g_KeysBattles.Select) && m_iEntryCount > 0) {
      const SEntry& entry = m_aEntries[m_iSelection];
      if (page == ICombatPages::PAGE_MAIN) {
        switch (entry.leaf) {
          case 0: m_bActionTaken = Use(SLOT_HEAL); break;
          case 1: m_pPages->OpenLunaPotionPage(); break;
          case 2: m_pPages->OpenLunaDebuffPage(); break;
          default: m_pPages->OpenLunaBuffPage(); break;
        }
        // The new page has its own list, which is built at the next Update, so the cursor restarts
        // at the first entry.
        if (entry.leaf != 0)
          m_iSelection = 0;
      } else {
        m_bActionTaken = Use(entry.slot);
      }
    }
    if (Pressed(g_KeysBattles.Escape) && page >= ICombatPages::PAGE_BUFFS && page <= ICombatPages::PAGE_POTIONS) {
      m_pPages->OpenLunaMainPage();
      m_iSelection = 0;
    }
  }
  // The interface needs the leaf number, not the list index: entry 0 may be leaf 3.
  m_iHighlightedLeaf = m_iEntryCount > 0 && m_iSelection < m_iEntryCount ? m_aEntries[m_iSelection].leaf : 0;
  // Comes last because NotePlayable and Use above still need the blocks.
  ClearBlocked();
}

// The candidate array holds four slots, so n must not exceed 4.
void CEnemyHelper::ChooseFrom(const int* slots, int n) {
  int candidates[4];
  int k = 0;
  bool playable = false;
  for (int i = 0; i < n; ++i)
    if (m_aiCount[slots[i]] >= 1) {
      candidates[k++] = slots[i];
      // A blocked slot stays a candidate and may be drawn, in which case Use refuses it; it just
      // does not make the page playable by itself.
      playable = playable || !m_abBlocked[slots[i]];
    }
  if (!playable) {
    m_pPages->OpenMattMainPage();
    return;
  }
  const float r = Draw01();
  // Adds up equal shares until they reach r. With three candidates and r = 0.5 the sums are 0.33
  // and 0.67, so the second is chosen.
  const float weight = 1.0f / static_cast<float>(k);
  float sum = 0;
  int chosen = candidates[k - 1];  // a sum that rounds below r still picks the last
  for (int i = 0; i < k; ++i) {
    sum += weight;
    if (sum >= r) {
      chosen = candidates[i];
      break;
    }
  }
  m_bActionTaken = Use(chosen);
}

void CEnemyHelper::Update(bool active) {
  CCombatHelper::Update(active);
  m_bBuffs = AnyCount(kBuffSlots, 4);
  m_bDebuffs = AnyCount(kDebuffSlots, 4);
  m_bPotions = AnyCount(kPotionSlots, 4);
  m_bHeal = m_aiCount[SLOT_HEAL] > 0;
  // Buffs are left out because the choice below does not open the buff page.
  NotePlayable(false);
  if (m_iControl == 1 && active && m_pPages) {
    switch (m_pPages->GetMattPage()) {
      case ICombatPages::PAGE_MAIN: {
        const float r = Draw01();
        // Debuffs have one share, potions and heal one more each if available. With both, r up to
        // 0.33 opens debuffs, up to 0.67 potions, and above that heals; with heal alone the limit
        // is 0.5.
        const int n = 1 + (m_bPotions ? 1 : 0) + (m_bHeal ? 1 : 0);
        if (r <= 1.0f / static_cast<float>(n))
          m_pPages->OpenMattDebuffPage();
        else if (m_bPotions && r <= 2.0f / static_cast<float>(n))
          m_pPages->OpenMattPotionPage();
        else if (m_bHeal)
          m_bActionTaken = Use(SLOT_HEAL);
        break;
      }
      case ICombatPages::PAGE_DEBUFFS: ChooseFrom(kDebuffSlots, 4); break;
      case ICombatPages::PAGE_POTIONS: ChooseFrom(kPotionSlots, 4); break;
      // The number is discarded, but the draw advances the generator, so removing it would shift
      // later random choices.
      case ICombatPages::PAGE_BUFFS: Plat_Rand(); break;
      default: break;
    }
  }
  ClearBlocked();
}
