/*
 * Carries one fighter through a battle: choices become strike records, and damage becomes text and
 * falling health. StartAttack or StartDefence sets the role, and BuildRecords turns the chosen
 * kind into a record. TakeDamage only stores a split and React starts the animation; Update later
 * shows the text and drains the health from that split. MakeModel and MakeGlow must run before
 * Update and Draw, which use the model and glow without testing them.
 */
#include "combat/CCombatant.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Ostrel_src/CFont.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "scene/qwcamera.h"
#include "combat/CCombatBuff.h"
#include "game/CPhraseManager.h"
#include "resources/qwresource.h"

namespace {

CSoundRes* Sound(const char* name) { return FindResource<CSoundRes>(CResManager::GROUP_SOUND, name); }

// Falls back to the key itself, so the %s formats below do not receive a null pointer.
const char* Phrase(const char* name) {
  const char* p = CPhraseManager::GetInstance()->GetPhrase(name);
  return p ? p : name;
}

}  // namespace

const float CCombatant::GLOW_SIZE[10] = {20, 30, 20, 25, 20, 25, 30, 40, 25, 20};
const float CCombatant::RING_SIZE[10] = {60, 100, 60, 80, 60, 80, 80, 160, 90, 60};
const float CCombatant::SHADOW_SIZE[10] = {20, 20, 20, 20, 20, 20, 40, 60, 35, 20};
const float CCombatant::EFFECT_SCALE[10] = {25, 40, 30, 30, 30, 30, 30, 50, 40, 25};

// The index must be 0 to 9, since it picks rows of ten-entry tables without a check.
CCombatant::CCombatant(int tableIndex, CFont* font)
    : m_iTableIndex(tableIndex), m_pFont(font), m_Text(font, nullptr) {
  MatrixIdentity(&m_mOrientation);
  m_fEffectScale = EFFECT_SCALE[tableIndex];
  m_Text.SetSize(16);
  m_Text.SetColorFade(true);
  m_Text.SetFadeTime(5);
  m_Text.SetStartColor(255, 64, 64, 128);
  m_Text.SetEndColor(128, 32, 32, 0);
  m_Text.SetDrift(true);
  m_Text.SetDriftDirection(0, 0, 1);
  m_Text.SetDriftSpeed(15);
  m_apAttackSounds[0] = Sound("AttackFast");
  m_apAttackSounds[1] = Sound("AttackStrong");
  m_apAttackSounds[2] = Sound("AttackMega");
}

CCombatant::~CCombatant() {
  for (CCombatBuff*& b : m_apBuffs) {
    delete b;
    b = nullptr;
  }
}

void CCombatant::MakeModel(const char* set, const char* model, const char* bodyBone, const char* handBone) {
  m_pModel = std::make_unique<CCombatAnimal>(set, model, bodyBone, handBone);
  m_pModel->SetShadowSize(SHADOW_SIZE[m_iTableIndex]);
  m_Ring.LoadTexture();
  m_Ring.SetSize(RING_SIZE[m_iTableIndex], RING_SIZE[m_iTableIndex]);
}

// The position must be set before this call, because Reset later moves only the model and not the
// glow.
void CCombatant::MakeGlow() {
  m_pGlow = std::make_unique<CTeleportGlow>(m_vPosition + QVec3(0, 0, 2.5f), GLOW_SIZE[m_iTableIndex], true, 1000.0f);
  m_pGlow->GetFader().HideNow();
}

// Flag 18 adds a fifth and the cast drops the fraction: 104 becomes 124.8, then 124.
void CCombatant::ComputeMaxHealth() {
  const int health = m_Stats.ComputeHealth();
  m_iMaxHealth = m_abyFlags[18] ? static_cast<int>(static_cast<float>(health) * 1.2f) : health;
}

// Perk flags, perk chance bonuses and buff slots are left alone, so a buff still active in a slot
// is applied by the next Update that chooses.
void CCombatant::Reset(const QMatrix* viewProjection, CLightPair* lights) {
  ComputeMaxHealth();
  m_fDrainStart = 0;
  m_fCriticalBuffBonus = 0;
  m_fMissCurseBonus = 0;
  m_bAttacking = false;
  m_bDefending = false;
  m_iEnergy = 0;
  m_Split = SDamageSplit();
  m_bDraining = false;
  m_iDrained = 0;
  m_bHit = false;
  m_bDefeated = false;
  m_iSpeedModifier = m_iEnduranceModifier = m_iAttackModifier = 0;
  m_iStrengthPotion = m_iFireClaws = m_iInfernalWeakness = 0;
  m_iEndurancePotion = m_iBlindingFog = m_iStoneSkin = 0;
  m_bTextShown = true;
  m_pViewProjection = viewProjection;
  m_pModel->SetPosition(m_vPosition);
  m_pModel->SetRotation(m_mOrientation);
  m_pModel->GetModel()->m_vScale = m_vScale;
  m_pModel->SetViewProjection(viewProjection, lights);
  m_Text.SetViewProj(viewProjection);
  m_bTurnMark = false;
}

void CCombatant::SetEnergy(int energy) { m_iEnergy = std::clamp(energy, 0, 10); }

int CCombatant::GetKindLevel(int kind) const {
  switch (kind) {
    case COMBAT_STRONG:
      return m_Stats.GetStrongLevel();
    case COMBAT_MEGA:
      return m_Stats.GetMegaLevel();
    default:
      return m_Stats.GetQuickLevel();
  }
}

int CCombatant::GetTotalSpeed() const {
  // The floor of 1 holds against penalties: speed 4 with a perk bonus of -5 gives 1, not -1.
  return std::max(1, m_Stats.GetSpeed() + m_iPerkSpeedBonus + m_iSpeedModifier);
}

int CCombatant::GetTotalAttack() const {
  return std::max(1, m_Stats.GetAttack() + m_iStrengthPotion + m_iFireClaws + m_iInfernalWeakness);
}

int CCombatant::GetTotalEndurance() const {
  return std::max(1, m_Stats.GetEndurance() + m_iEndurancePotion + m_iBlindingFog + m_iStoneSkin);
}

// The three parts are summed as fractions, held to 0..1 and rounded up to a whole percent, so a
// sum of 0.125 gives 13.
int CCombatant::GetCriticalPercent() const {
  const float c = std::clamp(m_fCriticalChance + m_fCriticalBuffBonus + m_fCriticalPerkBonus, 0.0f, 1.0f);
  return static_cast<int>(std::ceil(c * 100));
}

int CCombatant::GetMissPercent() const {
  const float m = std::clamp(m_fMissChance + m_fMissCurseBonus + m_fMissPerkBonus, 0.0f, 1.0f);
  return static_cast<int>(std::ceil(m * 100));
}

// The codes are swapped against Sign because a higher miss chance hurts the fighter: 1 stays the
// good direction, 2 the bad.
int CCombatant::GetMissBonusSign() const {
  const float sum = m_fMissCurseBonus + m_fMissPerkBonus;
  return sum > 0 ? 2 : (sum < 0 ? 1 : 0);
}

// Caps at m_iMaxHealth, so 97 of 100 healed by 15 ends at 100; health already above the limit is
// brought down to it.
void CCombatant::Heal(int amount) { m_Stats.SetHealth(std::min(m_Stats.GetHealth() + amount, m_iMaxHealth)); }

void CCombatant::ShowText(const char* text, bool red, float delay) {
  m_Text.SetText(text, nullptr);
  if (red) {
    m_Text.SetStartColor(255, 64, 64, 128);
    m_Text.SetEndColor(128, 32, 32, 0);
  } else {
    m_Text.SetStartColor(64, 255, 64, 128);
    m_Text.SetEndColor(32, 128, 32, 0);
  }
  m_Text.SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z + 20);
  m_Text.Start(delay);
}

void CCombatant::AddBuff(CCombatBuff* buff) {
  if (!buff)
    return;
  CCombatBuff** slot = std::find(std::begin(m_apBuffs), std::end(m_apBuffs), nullptr);
  if (slot == std::end(m_apBuffs)) {
    delete buff;
    return;
  }
  *slot = buff;
  // The text names only what Heal can give: with flag 17 and health 97 of 100, type 0 shows
  // min(15, 3), which is +3. The amounts here must match those in ApplyBuff.
  const int room = m_iMaxHealth - m_Stats.GetHealth();
  char text[128];
  switch (buff->GetType()) {
    case 0:
      std::snprintf(text, sizeof text, "%s +%d", Phrase("health2"), std::min(m_abyFlags[17] ? 15 : 5, room));
      break;
    case 1:
      std::snprintf(text, sizeof text, "%s +25", Phrase("agility"));
      break;
    case 2:
      std::snprintf(text, sizeof text, "%s +%d", Phrase("health2"), std::min(m_abyFlags[17] ? 35 : 25, room));
      break;
    case 3:
      std::snprintf(text, sizeof text, "%s +25", Phrase("endurance"));
      break;
    case 4:
      std::snprintf(text, sizeof text, "%s +25", Phrase("strength"));
      break;
    case 5:
      std::snprintf(text, sizeof text, "%s +5", Phrase("strength"));
      break;
    case 6:
      std::snprintf(text, sizeof text, "%s", Phrase("heroic"));
      break;
    case 7:
      std::snprintf(text, sizeof text, "%s +5", Phrase("endurance"));
      break;
    case 8:
      std::snprintf(text, sizeof text, "%s +5", Phrase("agility"));
      break;
    case 9:
      std::snprintf(text, sizeof text, "%s -5", Phrase("endurance"));
      break;
    case 10:
      std::snprintf(text, sizeof text, "%s -5", Phrase("strength"));
      break;
    case 11:
      std::snprintf(text, sizeof text, "%s -5", Phrase("agility"));
      break;
    case 12:
      std::snprintf(text, sizeof text, "%s", Phrase("cursed"));
      break;
    default:
      std::snprintf(text, sizeof text, "nothing happens");
      break;
  }
  const int type = buff->GetType();
  ShowText(text, type >= 9 && type <= 12, 1.6f);
}

// Types 1, 8 and 11 assign the same m_iSpeedModifier, so the last one applied wins instead of
// adding up. Types 4 and 5 have separate fields and do add up in GetTotalAttack, giving 25 + 5.
// Deactivating the buff at the end keeps it from being applied again.
void CCombatant::ApplyBuff(CCombatBuff* buff) {
  if (!buff || !buff->IsActive())
    return;
  switch (buff->GetType()) {
    case 0:
      Heal(m_abyFlags[17] ? 15 : 5);
      break;
    case 1:
      m_iSpeedModifier = 25;
      break;
    case 2:
      Heal(m_abyFlags[17] ? 35 : 25);
      break;
    case 3:
      m_iEndurancePotion = 25;
      break;
    case 4:
      m_iStrengthPotion = 25;
      break;
    case 5:
      m_iFireClaws = 5;
      break;
    case 6:
      m_fCriticalBuffBonus = 0.1f;
      break;
    case 7:
      m_iStoneSkin = 5;
      break;
    case 8:
      m_iSpeedModifier = 5;
      break;
    case 9:
      m_iBlindingFog = -5;
      break;
    case 10:
      m_iInfernalWeakness = -5;
      break;
    case 11:
      m_iSpeedModifier = -5;
      break;
    case 12:
      m_fMissCurseBonus = 0.1f;
      break;
    default:
      break;
  }
  buff->Deactivate();
}

void CCombatant::Update(float dt, bool skipChoosing) {
  // Skipping the choice also leaves the buffs waiting. Otherwise they are applied first, so that
  // Choose already sees their effect on health and totals.
  if (!skipChoosing) {
    for (CCombatBuff*& b : m_apBuffs) {
      if (!b)
        continue;
      ApplyBuff(b);
      b->CheckExpiry();
      if (!b->IsActive()) {
        delete b;
        b = nullptr;
      }
    }
    Choose();
  }

  m_pModel->UpdateAnimation();
  if (m_bAttacking && !m_pModel->HasAttackPose())
    m_pModel->TakeAttackPose();

  if (m_pModel->IsReacting()) {
    // The first reacting frame after TakeDamage starts the delay, and clearing m_bHit keeps it
    // from restarting. With dt of 0.1, this frame leaves 0.1, the next ends the delay, and the
    // third shows the text and starts the drain.
    if (m_bHit && !m_bDelayRunning) {
      m_fDelay = 0.2f;
      m_bDelayRunning = true;
      m_bHit = false;
    }
    if (!m_bTextShown && !m_bDelayRunning) {
      m_bTextShown = true;
      m_bDraining = true;
      m_fDrainStart = Ostrel_GetTime();
      m_iDrained = 0;
      const bool missed = m_iReactionCode == 0;
      const char* label = missed ? Phrase("miss2")
                                 : (m_iReactionCode == 2 || m_iReactionCode == 4 ? Phrase("critical2") : "");
      char text[128];
      FormatDamageText(text, sizeof text, label, missed, m_Split);
      ShowText(text, true, 0);
    }
  }

  m_Text.Update();
  m_pGlow->Update(dt);
  m_Ring.SetPosition(GetBodyPoint() + QVec3(0, 0, 2.5f));
  m_Ring.Update(dt);
  // Counted down after the reaction block, so even a long frame leaves the text to the next
  // Update.
  if (m_bDelayRunning) {
    m_fDelay -= dt;
    if (m_fDelay <= 0)
      m_bDelayRunning = false;
  }

  if (m_bDraining)
    DrainHealth();
  // Tested after the drain, so defeat shows in the same frame and health that went below zero
  // returns to 0.
  if (m_Stats.GetHealth() <= 0) {
    m_bDefeated = true;
    m_Stats.SetHealth(0);
  }
  UpdatePerkSpeed();
}

// Takes the damage off gradually, over one unit of Ostrel_GetTime. `amount` is what is due so far
// and m_iDrained what is already taken: of 20 damage at t = 0.5, 10 is due, and with 8 taken this
// call removes 2.
void CCombatant::DrainHealth() {
  const int total = m_Split.m_iFinal;
  const float t = Ostrel_GetTime() - m_fDrainStart;
  const int amount = static_cast<int>(t * static_cast<float>(total));
  if (t >= 1.0f || amount > total) {
    // The last step takes the whole remainder, so truncation in earlier frames loses nothing.
    // Clearing m_iFinal then stops React from counting this damage again.
    m_Stats.SetHealth(m_Stats.GetHealth() - (total - m_iDrained));
    m_bDraining = false;
    m_iDrained = 0;
    m_Split.m_iFinal = 0;
    return;
  }
  m_Stats.SetHealth(m_Stats.GetHealth() - (amount - m_iDrained));
  m_iDrained = amount;
}

// The order matters: slowed replaces the bonuses of flags 8 and 9, while flag 11 is added after
// it. With all conditions met, the sum goes 5, 10, -5 and ends at 2.
void CCombatant::UpdatePerkSpeed() {
  int bonus = 0;
  if (m_abyFlags[8] && 0.8f * static_cast<float>(m_iMaxHealth) > static_cast<float>(m_Stats.GetHealth()))
    bonus += 5;
  if (m_abyFlags[9] && m_abyFlags[FLAG_ENEMY_BELOW_HALF])
    bonus += 5;
  if (m_abyFlags[FLAG_SLOWED])
    bonus = -5;
  if (m_abyFlags[11] && 0.5 * m_iMaxHealth > m_Stats.GetHealth())
    bonus += 7;
  m_iPerkSpeedBonus = bonus;
}

// Health is not touched yet; m_bHit and m_bTextShown make Update run the delay, text and drain
// once the model reacts. The endurance bonuses serve one hit, so they are cleared only after the
// split has used them.
void CCombatant::TakeDamage(int damage, int base) {
  m_Split = ComputeDamageSplit(m_Stats.GetEndurance(), m_iEndurancePotion, m_iStoneSkin, m_iBlindingFog, damage, base);
  m_iEndurancePotion = 0;
  m_iStoneSkin = 0;
  m_iBlindingFog = 0;
  m_bHit = true;
  m_bTextShown = false;
}

void CCombatant::StartAttack() {
  m_bAttacking = true;
  m_bDefending = false;
  if (m_abyFlags[16])
    Heal(2);
  if (m_abyFlags[19])
    Heal(6);
  m_Ring.Show();
  m_iMenuSelection = 0;
}

void CCombatant::StartDefence() {
  m_bDefending = true;
  m_bAttacking = false;
  m_pGlow->GetFader().FadeIn();
  m_iMenuSelection = 0;
}

// A role yields one record: while it exists, further calls build nothing until React or
// PerformAttack frees it. The glow and turn mark are put out either way.
bool CCombatant::BuildRecords(CSoundRes* attackSound, CSoundRes* defenceSound) {
  bool built = false;
  if (m_bDefending && !m_pDefence) {
    m_pDefence = std::make_unique<CCombatDefence>(m_iDefenceKind, m_abyFlags[4], m_abyFlags[6], m_abyFlags[7]);
    if (defenceSound)
      defenceSound->Play(1, 1.0f);
    built = true;
  }
  if (m_bAttacking && !m_pAttack) {
    CCombatAttackInput in;
    in.m_iKind = m_iAttackKind;
    in.m_iAttack = m_Stats.GetAttack();
    in.m_iLevel = GetKindLevel(m_iAttackKind);
    in.m_iPotionBonus = m_iStrengthPotion;
    in.m_iClawsBonus = m_iFireClaws;
    in.m_iWeaknessBonus = m_iInfernalWeakness;
    in.m_iEnergy = m_iEnergy;
    in.m_fMood = m_Stats.GetMood();
    for (int i = 0; i < 4; ++i)
      in.m_abyPerks[i] = m_abyFlags[i];
    m_pAttack = std::make_unique<CCombatAttack>(in);
    if (attackSound)
      attackSound->Play(1, 1.0f);
    // The critical bonus of heroic motivation and the miss bonus of the tribal
    // curse stay for the roll of this strike, which clears them.
    m_iSpeedModifier = 0;
    m_iAttackModifier = 0;
    m_iStrengthPotion = m_iFireClaws = m_iInfernalWeakness = 0;
    built = true;
  }
  m_pGlow->GetFader().FadeOut();
  m_bTurnMark = false;
  return built;
}

// Must follow TakeDamage, since health still lacks the new loss here. If the pending damage would
// use it up, such as 15 against 12, the model gets code 5, while m_iReactionCode keeps the
// original for the text label.
void CCombatant::React(int code, CSoundRes* sound) {
  if (!m_bDefending)
    return;
  m_iReactionCode = code;
  m_pModel->React(m_Stats.GetHealth() - m_Split.m_iFinal <= 0 ? 5 : code, sound);
  m_pDefence.reset();
  m_bDefending = false;
  m_bChosen = false;
}

void CCombatant::PerformAttack() {
  if (!m_bAttacking)
    return;
  m_pModel->Attack(m_iAttackKind);
  if (m_iAttackKind >= 0 && m_iAttackKind <= 2 && m_apAttackSounds[m_iAttackKind])
    m_apAttackSounds[m_iAttackKind]->Play(1, 1.0f);
  m_pAttack.reset();
  m_bAttacking = false;
  m_bChosen = false;
  m_Ring.Hide();
}

void CCombatant::CancelAttack() {
  if (!m_bAttacking)
    return;
  m_bAttacking = false;
  m_bChosen = false;
  m_pModel->BackToIdle();
  m_Ring.Hide();
}

void CCombatant::Draw() {
  if (m_pFont) {
    m_pFont->m_fScaleY = 12.0f / static_cast<float>(m_pFont->GetLineHeight());
    m_pFont->m_fScaleX = m_pFont->m_fWidthMultiplier * m_pFont->m_fScaleY;
    m_pFont->m_iAlignH = m_bAlignRight ? 2 : 0;
  }
  if (m_pViewProjection) {
    SetTransformMatrix(m_pViewProjection);
    const CQWCamera* camera = CQWCamera::GetCurrent();
    m_pGlow->Render(m_pViewProjection, camera ? camera->GetPosition() : QVec3(0, 0, 0), false);
  }
  m_Ring.Render(m_pViewProjection);
  m_pModel->Draw(false, false, 128);
}

void CCombatant::DrawTexts() { m_Text.Render(); }
