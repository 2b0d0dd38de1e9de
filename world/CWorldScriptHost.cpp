// The dialog scripts' host for the world mode.
#include "world/CWorldScriptHost.h"

#include "game/CExecutor.h"
#include "game/CGameLogic.h"
#include "world/CWorld.h"
#include "world/plasmaball.h"

void CWorldScriptHost::StartTVOff() { m_pWorld->StartTVOff(); }

void CWorldScriptHost::ExitToMainMenu() { m_pWorld->ExitToMainMenu(); }

void CWorldScriptHost::SetSectorLock(int index, bool locked) { m_pWorld->SetSectorLock(index, locked); }

void CWorldScriptHost::ShowStatistics() { m_pWorld->ShowStatistics(); }

bool CWorldScriptHost::IsStatisticsShown() { return m_pWorld->IsStatisticsShown(); }

// The switch belongs to the plasma-ball states that GetPlasmaBallStates returns, so this call goes
// past m_pWorld and changes nothing in the world object itself.
void CWorldScriptHost::SetPlasmaBallsEnabled(bool on) { GetPlasmaBallStates()->SetEnabled(on); }

CPrimaryGame* CWorldScriptHost::GetPrimaryGame() { return GetActivePrimaryGame(); }

bool CWorldScriptHost::IsInventoryOpen() { return m_pWorld->GetInventory().IsOpen(); }

// Without a game logic object the executor is not run and the script gets false; otherwise the
// answer is what Run returns.
bool CWorldScriptHost::RunGame(CGameExecutor& executor) { return g_pGameLogic && executor.Run(); }
