/*
 * Builds an enemy fighter for a monster kind and lets a strategy object pick its moves. The
 * constructor reads the stats row of the kind, raises the stats by world stage, loads the resource
 * list of the model and then makes the model. During the fight Choose turns the predicted move and
 * energy into an attack or defence kind and has the matching record built. The order in the
 * constructor matters, because each step works on what the one before it left.
 */
#include <cstring>
#include <strings.h>

#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "combat/CCombatant.h"
#include "game/CGameData.h"
#include "resources/qwresource.h"
#include "resources/xml.h"

namespace {

const char kCombatEnemyFile[] = "combatenemy";

// Monster kinds 0..8, and 9 for kind 0 with the strategy of row 9.
int CheckedKind(int kind) {
  // Kind 9 passes the check but is turned into 0, so the result can index KIND_MODELS, which has
  // nine rows.
  if (kind < 0 || kind > 9)
    OSTREL_FATAL_AT(kCombatEnemyFile, __LINE__, "Unknown monster kind %d", kind);
  return kind == 9 ? 0 : kind;
}

}  // namespace

// Indexed by m_iKind, not by the number in the set name: kind 1 uses "enemy6", for example. Keep
// the rows in this order.
const CCombatEnemy::SKindModel CCombatEnemy::KIND_MODELS[9] = {
    {"enemy1", "__BONE__CATRigSpine2", "__BONE__CATRigHub 3"},
    {"enemy6", "__BONE__CATRigHub", "__BONE__CATRigHub 3"},
    {"enemy2", "__BONE__CATRigSpine2", "__BONE__CATRigHub 3"},
    {"enemy4", "__BONE__CATRigHub 2", "__BONE__CATRigHub 3Head"},
    {"enemy3", "__BONE__CATRigHub 2", "__BONE__CATRigHub 3Head"},
    {"enemy5", "__BONE__CATRigHub 2", "__BONE__CATRigHub 3"},
    {"enemy7", "__BONE__AlienPelvis", "__BONE__AlienHead"},
    {"enemy9", "__BONE__CATRigHub 2", "__BONE__CATRigHub 3Head"},
    {"enemy8", "__BONE__B_Troso", "__BONE__B_Head"},
};

CCombatEnemy::CCombatEnemy(int kind, int mode, CFont* font)
    : CCombatant(CheckedKind(kind), font), m_iKind(CheckedKind(kind)) {
  m_iMode = mode;
  m_bAlignRight = true;
  LoadStats();
  // Gets the raw kind, not m_iKind, so that 9 still reaches the strategy although model and stats
  // are those of kind 0.
  m_pStrategy = std::make_unique<CEnemyStrategy>(kind);

  const char* suffix = "";
  // Only kinds 0 to 5 grow with the world stage and have model variants. Endurance 10 becomes 15
  // in stage 1 and 20 in stage 2. LoadStats has to run first, since it overwrites these values.
  if (m_iKind <= 5) {
    const int stage = CGameData::GetInstance()->GetWorldStage();
    if (stage == 1 || stage == 2) {
      const int stat = stage == 1 ? 5 : 10, level = stage == 1 ? 1 : 2;
      m_Stats.SetEndurance(m_Stats.GetEndurance() + stat);
      m_Stats.SetSpeed(m_Stats.GetSpeed() + stat);
      m_Stats.SetAttack(m_Stats.GetAttack() + stat);
      m_Stats.SetQuickLevel(m_Stats.GetQuickLevel() + level);
      m_Stats.SetStrongLevel(m_Stats.GetStrongLevel() + level);
      m_Stats.SetMegaLevel(m_Stats.GetMegaLevel() + level);
    }
    suffix = stage == 1 ? "_b" : (stage == 2 ? "_c" : "_a");
  }
  const SKindModel& k = KIND_MODELS[m_iKind];
  m_strResourceList = std::string("Combat\\Common\\Config\\") + k.set + "_res.xml";
  if (g_pResManager)
    g_pResManager->LoadList(m_strResourceList.c_str());
  const std::string model = std::string(k.set) + suffix;
  MakeModel(k.set, model.c_str(), k.bodyBone, k.handBone);
  m_vPosition = QVec3(835.807f, 1233.517f, -166.083f) * 0.05f;
  m_vScale = QVec3(1, 1, 1);
  MatrixIdentity(&m_mOrientation);
  m_Ring.SetPosition(m_vPosition + QVec3(0, 0, 2.5f));
  MakeGlow();
  m_bStrategyPermission = true;
  g_DebugVarManager.AddBool("enemy m_bDefeated", &m_bDefeated);
}

CCombatEnemy::~CCombatEnemy() {
  // The model goes before the resource list it was made from is unloaded.
  m_pModel.reset();
  if (g_pResManager)
    g_pResManager->UnloadList(m_strResourceList.c_str());
}

void CCombatEnemy::LoadStats() {
  CXMLDocument document;
  if (!document.LoadFile(STATS_FILE, true))
    return;
  const CXMLTag* root = document.GetTag("Stats");
  if (!root)
    return;
  for (auto* node = root->GetChildren().GetHead(); node; node = node->next) {
    const CXMLTag* row = node->item;
    // A row without a Type counts as type 1. The loop does not stop at a match, so the last
    // matching row wins.
    if (static_cast<int>(row->GetFloat("Type", 1)) != m_iKind)
      continue;
    m_Stats.SetEndurance(static_cast<int>(row->GetFloat("Endurance", 10)));
    m_Stats.SetSpeed(static_cast<int>(row->GetFloat("Speed", 10)));
    m_Stats.SetAttack(static_cast<int>(row->GetFloat("Attack", 10)));
    m_Stats.SetMood(row->GetFloat("Mood", 10));
    m_Stats.SetEnergy(row->GetFloat("Energy", 10));
    m_fCriticalChance = row->GetFloat("CriticalHit", 0.15f);
    m_fMissChance = row->GetFloat("Miss", 0.1f);
    m_Stats.SetQuickLevel(static_cast<int>(row->GetFloat("Quick", 1)));
    m_Stats.SetStrongLevel(static_cast<int>(row->GetFloat("Strong", 1)));
    m_Stats.SetMegaLevel(static_cast<int>(row->GetFloat("Mega", 1)));
  }
}

void CCombatEnemy::ComputeMaxHealth() {
  CCombatant::ComputeMaxHealth();
  // Kinds 6 and up get twice the base maximum, 150 becoming 300, and current health is set again
  // to match it.
  if (m_iKind >= 6) {
    m_iMaxHealth *= 2;
    m_Stats.SetHealth(m_iMaxHealth);
  }
}

void CCombatEnemy::Choose() {
  // m_bChosen stops a second choice. Defending is tested first and wins if both flags are set.
  if (!m_bChosen && m_bTurnMark && m_bStrategyPermission) {
    if (m_bDefending) {
      m_iDefenceKind = m_pStrategy->ChooseDefence(m_iPredictedKind, m_iPredictedEnergy);
      m_bChosen = true;
    } else if (m_bAttacking) {
      m_iAttackKind = m_pStrategy->ChooseAttack(m_iPredictedEnergy);
      m_bChosen = true;
    }
  }
  // Stands outside the block above, so a choice made earlier still gets its record if that is
  // missing.
  if (m_bChosen && ((m_bDefending && !m_pDefence) || (m_bAttacking && !m_pAttack)))
    BuildRecords(nullptr, nullptr);
}

void CCombatEnemy::Draw() { CCombatant::Draw(); }
