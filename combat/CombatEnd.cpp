// The end of a battle: the stakes settled on Luna's record and mirrored in the
// battle's copies of it (the grid and the helper's potion counts), the end banner,
// the pet card with experience and rewards, the game-over choice of the arena and
// the way out of the mode.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "combat/CCombatGUI.h"
#include "combat/CCombatHelper.h"
#include "combat/CCombatRewards.h"
#include "combat/CCombatTimeBar.h"
#include "combat/CCombatant.h"
#include "combat/CGameOverScreen.h"
#include "combat/Combat.h"
#include "dialog/CDialogManager.h"
#include "dialog/CInventoryManager.h"
#include "dialog/CLunaData.h"
#include "dialog/CLunaInventory.h"
#include "dialog/CPetCard.h"
#include "game/CExecutor.h"
#include "game/CGameLogic.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CPetStats.h"
#include "game/CPhraseManager.h"
#include "platform/win/PlatKeyboard.h"

namespace {

const char* Phrase(const char* name) {
  const char* p = CPhraseManager::GetInstance()->GetPhrase(name);
  return p ? p : name;
}

// The helper slot of a potion name, or -1.
int PotionSlotOf(const char* name) {
  if (!name)
    return -1;
  for (int i = 0; i < 4; ++i)
    if (strcasecmp(name, CCombat::POTION_NAMES[i]) == 0)
      return 4 - i;
  return -1;
}

bool Continues() {
  return (g_KeysMenu.Select && g_KeysMenu.Select->IsPressed());
}

}  // namespace

int CCombat::GetKindExperience(int kind) {
  static const int kPoints[9] = {40, 50, 60, 70, 80, 90, 110, 120, 130};
  return kind >= 0 && kind <= 8 ? kPoints[kind] : 0;
}

float CCombat::GetLevelFactor(int level) {
  return level < 30 ? static_cast<float>(3.0 - level * 0.06666667) : 1.0f;
}

int CCombat::GetExperiencePoints(int level, int kind) {
  // The float factor widened: a product rounded to a float would gain a point
  // where the factor lies just below its decimal value.
  return static_cast<int>(static_cast<double>(GetLevelFactor(level)) * GetKindExperience(kind));
}

void CCombat::ApplyRewards(bool won) {
  const CCombatRewards::SChange change = m_pRewards->Apply(won);
  m_WonChange = CCombatRewards::SChange{};
  if (won) {
    m_WonChange = change;
    return;
  }
  // The battle holds two copies of Luna's record, the grid and the helper's potion
  // counts, and both are written back at Unload: the loss must reach them too.
  CLunaInventory* grid = m_pInventory ? m_pInventory->GetLunaGrid() : nullptr;
  if (grid && change.moons != 0) {
    grid->SetPendingMoney(false);
    grid->AddMoney(change.moons);
    grid->SetPendingMoney(true);
  }
  if (change.itemCount < 0 && !change.item.empty()) {
    if (grid)
      for (int i = 0; i < grid->GetCellCount(); ++i) {
        CInventory2::CCell& cell = grid->GetCell(i);
        if (cell.m_iCount > 0 && strcasecmp(cell.m_name.c_str(), change.item.c_str()) == 0) {
          --cell.m_iCount;
          break;
        }
      }
    const int slot = PotionSlotOf(change.item.c_str());
    if (slot >= 0)
      m_pLunaHelper->SetCount(slot, std::max(0, m_pLunaHelper->GetCount(slot) - 1));
  }
}

bool CCombat::GridHasRoom(const char* item) {
  CLunaInventory* grid = m_pInventory ? m_pInventory->GetLunaGrid() : nullptr;
  if (!grid || !item)
    return false;
  for (int i = 0; i < grid->GetCellCount(); ++i) {
    const CInventory2::CCell& cell = grid->GetCell(i);
    if (cell.m_iCount > 0 && strcasecmp(cell.m_name.c_str(), item) == 0)
      return true;
  }
  for (int i = 0; i < grid->GetCellCount(); ++i) {
    const CInventory2::CCell& cell = grid->GetCell(i);
    if (cell.IsActive() && cell.m_iCount == 0)
      return true;
  }
  return false;
}

void CCombat::WritePotionsBack() {
  CGirlData* record = CLunaData::GetInstance()->GetInventory();
  // A won item the full grid could not take stays in the record.
  if (m_bKeepWonItem && m_WonChange.itemCount > 0 && record->GetCount(m_WonChange.item.c_str()) == 0)
    record->AddItem(m_WonChange.item.c_str(), 1);
  m_bKeepWonItem = false;
  for (int i = 0; i < 4; ++i) {
    record->RemoveAll(POTION_NAMES[i]);
    const int count = m_pLunaHelper->GetCount(4 - i);
    if (count > 0)
      record->AddItem(POTION_NAMES[i], count);
  }
}

void CCombat::GiveExperience() {
  if (m_bRewardsGiven)
    return;
  CPetStats* pet = CPetStats::GetInstance();
  const int points = GetExperiencePoints(pet->GetLevel(), g_iCombatLevel);
  const int skillPoints = pet->GetSkillPoints();
  const float experience = pet->GetExperience();
  pet->AddExperience(points);
  if (pet->GetSkillPoints() == skillPoints && pet->GetExperience() == experience && m_pInventory)
    if (CPetCard* card = m_pInventory->GetPetCard())
      card->RaiseNextStat(true);
  m_bRewardsGiven = true;
}

void CCombat::ShowContinueHint() {
  CHintMessage::GetInstance()->Show(Phrase("presstocontinue"), false);
  m_bContinueHint = true;
}

void CCombat::HideHint() {
  CHintMessage::GetInstance()->Hide();
  m_bContinueHint = false;
}

void CCombat::UpdateEndSequence() {
  m_pGUI->HideLunaSupportBar();
  if (m_iMode == 1)
    m_pGUI->HideMattSupportBar();
  if (m_bKomiLost)
    UpdateLost(Continues() || CKeyboard::IsPressed(PLAT_VK_LBUTTON));
  else
    UpdateWon(Continues());
  UpdateLeaving();
  if (m_bRestart && !g_DebugVarManager.IsVisible()) {
    for (auto& bar : m_apBars)
      bar->SetFraction(0);
    Activate();
    m_bRestart = false;
  }
}

void CCombat::RequestLeave(int reason, int value, bool stopScripts) {
  if (m_bLeaving)
    return;
  m_bLeaving = true;
  m_iLeaveReason = reason;
  m_iLeaveValue = value;
  m_bStopScriptsOnLeave = stopScripts;
  m_pGUI->StartClosing();
}

void CCombat::UpdateLeaving() {
  if (!m_bLeaving || m_iPhase == PHASE_LEAVING || m_pGUI->GetState() != CCombatGUI::STATE_CLOSED)
    return;
  if (!LeaveWithResult(m_iLeaveReason, m_iLeaveValue))
    return;
  m_iPhase = PHASE_LEAVING;
  if (m_bStopScriptsOnLeave) {
    if (CDialogManager* dialogs = CDialogManager::GetInstance()) {
      dialogs->StopScripts();
      dialogs->Update(0);
      dialogs->Update(0);
    }
  }
}

void CCombat::UpdateLost(bool proceed) {
  if (m_bLeaving)
    return;
  if (m_bBannerUp && !m_bContinueHint)
    ShowContinueHint();
  if (!proceed)
    return;
  if (m_bBannerUp) {
    if (m_pRewards)
      m_pRewards->Hide();
    HideHint();
    m_bBannerUp = false;
  }
  if (!m_pGameOver) {
    RequestLeave(2, -1);
  } else if (!m_pGameOver->IsActive()) {
    m_pGameOver->SetActive(true);
  } else {
    const int choice = m_pGameOver->GetSelectedChoice();
    if (choice == 0)
      RequestLeave(2, 0);
    else if (choice == 1)
      RequestLeave(1, 0, true);
  }
}

void CCombat::UpdateWon(bool proceed) {
  CPetCard* card = m_pInventory ? m_pInventory->GetPetCard() : nullptr;
  CLunaInventory* grid = m_pInventory ? m_pInventory->GetLunaGrid() : nullptr;
  const bool cardHidden = !card || card->GetFadeState() == 0;
  if (m_bBannerUp && cardHidden && proceed) {
    m_iPhase = PHASE_BANNER_CLOSED;
    if (m_pRewards)
      m_pRewards->Hide();
    HideHint();
    m_bBannerUp = false;
    proceed = false;  // the same press does not also leave
  }
  if (!m_bBannerUp && cardHidden && card && !m_bLeaving) {
    card->FadeIn();
    if (grid)
      grid->FadeIn();
  }
  // Without a card (no inventory screen) the rewards are still settled.
  const bool cardIn = card ? card->GetFadeState() == 1 : !m_bBannerUp;
  if (m_bBannerUp || !cardIn)
    return;
  const bool animating = card && card->IsExperienceAnimating();
  if (!animating && m_bRewardsGiven && !m_bLeaving) {
    if (!m_bContinueHint)
      ShowContinueHint();
    if (proceed) {
      RequestLeave(2, 1);
      HideHint();
      if (card)
        card->FadeOut();
      if (grid)
        grid->FadeOut();
    }
  }
  if (!animating && !m_bRewardsGiven) {
    GiveExperience();
    if (grid)
      grid->AddMoney(m_WonChange.moons);
    const char* item = m_pRewards ? m_pRewards->GetItem() : nullptr;
    if (item) {
      if (GridHasRoom(item)) {
        for (int i = 0; i < 4; ++i)
          if (std::strstr(item, POTION_NAMES[i]))
            m_pLunaHelper->SetCount(4 - i, m_pLunaHelper->GetCount(4 - i) + 1);
        if (grid)
          grid->AddItem(item, m_pInventory->GetCellFont(), 1);
      } else {
        // The grid would drop it and overwrite the record at Unload: the record's
        // copy is kept and the player told.
        m_bKeepWonItem = true;
        std::string text = std::string(Phrase("inventoryfull")) + " " + Phrase("presstocontinue");
        CHintMessage::GetInstance()->Show(text.c_str(), false);
        m_bContinueHint = true;
      }
      PlaySound(SND_GOT_ITEM_AND_MONEY);
    } else {
      PlaySound(SND_GOT_ONLY_MONEY);
    }
    m_bRewardsGiven = true;
  }
  if (card && card->IsBurstRunning() && !m_pKomi->HasSkillPointBurstStarted()) {
    m_pKomi->StartSkillPointBurst();
    card->RefreshLevel();
  }
}
