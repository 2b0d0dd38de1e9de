/*
 * Builds the player's pet as a combatant, reads its menu choices from the battle keys and runs its
 * two particle effects. The constructor copies statistics and learned perks into the combat state,
 * then sets up the model, ring, glow, particles and sounds. Choose turns the menu position into an
 * attack or defence kind and has the matching record built. StartSkillPointBurst starts the burst;
 * while its particles live, Update steers the aura's emission and size, and Draw renders both
 * after the base class has drawn.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Ostrel_src/CModelInstance.h"
#include "combat/CCombatant.h"
#include "game/CKeySet.h"
#include "game/CPerkTable.h"
#include "game/CPetStats.h"
#include "resources/qwresource.h"

namespace {

CSoundRes* Sound(const char* name) { return FindResource<CSoundRes>(CResManager::GROUP_SOUND, name); }

CTexture* Texture(const char* name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

constexpr float kPulse[10] = {1.0f, 6.45f, 6.96f, 6.94f, 5.42f, 3.63f, 2.3f, 1.51f, 0.83f, 1.0f};
// A fixed step per Update, independent of dt, so the particles' speed follows the call rate.
constexpr float kParticleStep = 0.003f;

}  // namespace

// Returns the zero-based flag, so a name containing "perk_name_14" gives 13. The two-digit padding
// keeps 01 from matching 10, and the lowest match wins.
int CCombatPet::PerkFlagOf(const char* perkName) {
  if (!perkName)
    return -1;
  for (int n = 0; n < PERK_FLAGS; ++n) {
    char phrase[32];
    std::snprintf(phrase, sizeof phrase, "perk_name_%02d", n + 1);
    if (std::strstr(perkName, phrase))
      return n;
  }
  return -1;
}

CCombatPet::CCombatPet(CPetStats* pet, CPerkTable* perks, CFont* font) : CCombatant(9, font) {
  if (!pet)
    pet = CPetStats::GetInstance();
  if (!perks)
    perks = CPerkTable::GetInstance();
  // The totals with the jewelry bonuses; the level is that of the base statistics.
  m_Stats.SetSpeed(pet->GetTotalAgility());
  m_Stats.SetAttack(pet->GetTotalStrength());
  m_Stats.SetEndurance(pet->GetTotalEndurance());
  m_Stats.SetLevel(pet->GetLevel());
  m_Stats.SetMood(pet->Record().mood);
  m_Stats.SetEnergy(pet->Record().food);
  m_Stats.SetQuickLevel(pet->GetFast());
  m_Stats.SetStrongLevel(pet->GetStrong());
  m_Stats.SetMegaLevel(pet->GetMega());

  const int32_t* learned = pet->GetLearnedPerks();
  for (int i = 0; i < SPetRecord::MAX_LEARNED; ++i) {
    // Negative entries hold no perk.
    if (learned[i] < 0)
      continue;
    const CPerkTable::SPerk* perk = perks->GetPerk(learned[i]);
    const int flag = perk ? PerkFlagOf(perk->name) : -1;
    if (flag >= 0)
      m_abyFlags[flag] = 1;
  }
  m_fCriticalChance = 0.15f;
  m_fMissChance = 0.03f;
  // Each of the two perks adds 0.04, so both together give 0.08.
  m_fCriticalPerkBonus = (m_abyFlags[13] ? 0.04f : 0.0f) + (m_abyFlags[15] ? 0.04f : 0.0f);
  m_fMissPerkBonus = m_abyFlags[12] ? -0.04f : 0.0f;

  MakeModel("pet", "pet", "__BONE__CATRigSpine2", "__BONE__CATRigRArmPalm");
  // Scaled by 0.05 this is about (47.5, -49.0, -8.3). The ring below is placed from it, so it must
  // be set first.
  m_vPosition = QVec3(949.978f, -979.830f, -166.083f) * 0.05f;
  m_vScale = QVec3(1.5f, 1.5f, 1.5f);
  MatrixRotationZ(&m_mOrientation, 3.14159265f);
  m_Ring.SetPosition(m_vPosition + QVec3(0, 0, 2.5f));
  MakeGlow();
  g_DebugVarManager.AddBool("pet m_bDefeated", &m_bDefeated);
  g_DebugVarManager.AddInt("pet m_iEnduranceMod", &m_iEnduranceModifier, 1, -100, 100);
  g_DebugVarManager.AddInt("pet m_iSpeedMod", &m_iSpeedModifier, 1, -100, 100);
  g_DebugVarManager.AddInt("pet m_iAttackMod", &m_iAttackModifier, 1, -100, 100);

  m_Aura.SetParticleTexture(Texture("particle"));
  m_Aura.SetTrailTexture(Texture("track"));
  m_Aura.Load("Particles\\fire.ptd");
  auto spline = std::make_unique<CSpline>();
  if (spline->Load("Particles\\Fx_Spline.spl")) {
    spline->Scale(QVec3(0.8f, 0.8f, 0.9f), QVec3(0, 0, 0));
    // Release gives up ownership here; if loading fails, the spline is freed and the update type
    // is not set.
    m_Aura.SetPathSpline(spline.release());
    m_Aura.SetUpdateType(1);
  }
  // Both emitters stay at zero until StartSkillPointBurst.
  m_Aura.SetEmitCount(0);
  m_Burst.SetParticleTexture(Texture("particle"));
  m_Burst.SetTrailTexture(Texture("track"));
  m_Burst.Load("Particles\\circle.ptd");
  m_Burst.SetEmitCount(0);
  m_Pulse.Build(10, kPulse, 0, 1, true, false);

  m_pMoveSound = Sound("CombatMove");
  m_pAttackSelected = Sound("AttackSelected");
  m_pDefenceSelected = Sound("DefenceSelected");
}

CCombatPet::~CCombatPet() = default;

void CCombatPet::Update(float dt, bool skipChoosing) {
  CCombatant::Update(dt, skipChoosing);
  // The pool test avoids dividing by zero. The filled share of the aura's pool is the position on
  // the pulse curve.
  if (m_Burst.GetLiveCount() > 0 && m_Aura.GetPoolSize() > 0) {
    const float v = m_Pulse.EvalBezier(static_cast<float>(m_Aura.GetLiveCount()) /
                                       static_cast<float>(m_Aura.GetPoolSize()));
    // The clamp keeps a negative value from wrapping when made unsigned; 6.45 emits 6.
    m_Aura.SetEmitCount(static_cast<uint32_t>(std::max(0, static_cast<int>(v))));
    // Size shrinks as emission grows: about 2155 at v = 1 and about 25 at v = 6.96.
    m_Aura.SetSize(2200 * (1 - v * v / 49));
  }
  m_Aura.Update(kParticleStep);
  m_Burst.Update(kParticleStep);
}

void CCombatPet::Choose() {
  if (!m_bChosen && m_bTurnMark) {
    // An attack with energy below 4 leaves out position 2, so the cursor wraps between 0 and 1.
    // Defending keeps all three positions.
    const int last = m_bAttacking && m_iEnergy < 4 ? 1 : 2;
    const bool left = g_KeysBattles.Left && g_KeysBattles.Left->IsPressed();
    const bool right = g_KeysBattles.Right && g_KeysBattles.Right->IsPressed();
    const bool select = g_KeysBattles.Select && g_KeysBattles.Select->IsPressed();
    if (left) {
      m_iMenuSelection = m_iMenuSelection <= 0 ? last : m_iMenuSelection - 1;
      if (m_pMoveSound)
        m_pMoveSound->Play(1, 1.0f);
    }
    if (right) {
      m_iMenuSelection = m_iMenuSelection >= last ? 0 : m_iMenuSelection + 1;
      if (m_pMoveSound)
        m_pMoveSound->Play(1, 1.0f);
    }
    if (select) {
      const int kind = m_iMenuSelection == 1 ? COMBAT_STRONG : (m_iMenuSelection == 2 ? COMBAT_MEGA : COMBAT_FAST);
      if (m_bDefending) {
        m_iDefenceKind = kind;
        m_bChosen = true;
      } else if (m_bAttacking && !(kind == COMBAT_MEGA && m_iEnergy < 4)) {
        m_iAttackKind = kind;
        m_bChosen = true;
      }
    }
  }
  // Stands outside the turn test, so a choice already made also gets its record. The null tests
  // stop it being built again.
  if (m_bChosen && ((m_bDefending && !m_pDefence) || (m_bAttacking && !m_pAttack)))
    BuildRecords(m_pAttackSelected, m_pDefenceSelected);
}

void CCombatPet::StartSkillPointBurst() {
  const QVec3 point = GetBodyPoint();
  for (CParticleSystemEx* p : {&m_Aura, &m_Burst}) {
    p->SetEmitterPosition(point.x, point.y, point.z);
    // Emptying both pools makes the pulse start again from the beginning of its curve.
    p->KillAll();
  }
  m_Aura.SetEmitCount(1);
  m_Burst.SetEmitCount(60);
  m_bBurstStarted = true;
}

void CCombatPet::Draw() {
  CCombatant::Draw();
  if (!m_pViewProjection)
    return;
  const QMatrix& vp = *m_pViewProjection;
  // The first column of the view-projection matrix is the camera's right axis scaled by the
  // projection, hence the normalising; a zero column is left as it is.
  QVec3 right(vp._11, vp._21, vp._31);
  const float length = std::sqrt(right.x * right.x + right.y * right.y + right.z * right.z);
  if (length > 0)
    right = right * (1 / length);
  m_Aura.Render(vp, right);
  m_Burst.Render(vp, right);
}
