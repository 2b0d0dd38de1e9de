// The executor factories, their registry and the three executors.
#include "game/CExecutor.h"

#include <cmath>
#include <cstring>
#include <strings.h>

#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CMiniGame.h"
#include "game/CMiniGameManager.h"
#include "game/CNameTable.h"
#include "scene/property.h"

// Written by CGameExecutor::Run for the two combat modes only; other games leave the earlier value
// in place.
int32_t g_iCombatLevel = 0;

namespace {
constexpr size_t kFactoryNameSize = 256;

// Created on first use, so factories of any translation unit may register during
// static initialisation.
CNameTable<CExecutorFactory>& Registry() {
  static CNameTable<CExecutorFactory> table(5);
  return table;
}

class CDialogExecutorFactory : public CExecutorFactory {
 public:
  CDialogExecutorFactory() : CExecutorFactory("dialog") {}
  CExecutor* Create(const CPropertySet& properties) override { return new CDialogExecutor(properties); }
};

class CGameExecutorFactory : public CExecutorFactory {
 public:
  CGameExecutorFactory() : CExecutorFactory("game") {}
  CExecutor* Create(const CPropertySet& properties) override { return new CGameExecutor(properties); }
};

class CSaveExecutorFactory : public CExecutorFactory {
 public:
  CSaveExecutorFactory() : CExecutorFactory("save") {}
  CExecutor* Create(const CPropertySet&) override { return new CSaveExecutor; }
};

// The three factories, made when the registry is first asked for.
void MakeFactories() {
  // Function-local statics are built once, on the first call, and their constructors do the
  // registering. Later calls do nothing.
  static CDialogExecutorFactory dialog;
  static CGameExecutorFactory game;
  static CSaveExecutorFactory save;
}
}  // namespace

// The registry is handed this object's address, and the destructor does not take it out again, so
// a factory must live as long as lookups are made.
CExecutorFactory::CExecutorFactory(const char* name) { Registry().Insert(name, this); }

// The result comes from new and belongs to the caller. The factories are made first, since the
// lookup would otherwise miss the built-in names.
CExecutor* CreateExecutor(const char* factoryName, const CPropertySet& properties) {
  MakeFactories();
  if (!factoryName || std::strlen(factoryName) >= kFactoryNameSize)
    return nullptr;
  CExecutorFactory* factory = Registry().FindValue(factoryName);
  return factory ? factory->Create(properties) : nullptr;
}

CPrimaryGame* GetActivePrimaryGame() {
  if (!g_pGameLogic || !g_pGameLogic->GetMiniGameManager())
    return nullptr;
  // The cast gives null both for no current mode and for a mode of another kind, so one test
  // covers both.
  auto* game = dynamic_cast<CPrimaryGame*>(g_pGameLogic->GetMiniGameManager()->GetCurrentMode());
  return game && game->IsLoaded() ? game : nullptr;
}

// ---- CGameExecutor ----

CGameExecutor::CGameExecutor(const CPropertySet& properties)
    : m_strGame(properties.GetString("game", "Unknown")),
      m_iLevel(static_cast<int32_t>(std::trunc(properties.GetFloat("level", 0)))) {}

// A null name becomes an empty string, because std::string cannot be built from a null pointer.
CGameExecutor::CGameExecutor(const char* game, int level) : m_strGame(game ? game : ""), m_iLevel(level) {}

bool CGameExecutor::Run() {
  // The capture and the level must come before the switch: the state saved is that of the game
  // still running, and the combat mode reads the level while it loads. Names are compared without
  // regard to case.
  if (strcasecmp(m_strGame.c_str(), "CombatInWorld") == 0 || strcasecmp(m_strGame.c_str(), "CombatInArena") == 0) {
    CGameData::GetInstance()->CaptureState(CGameData::CAPTURE_ALL);
    g_iCombatLevel = m_iLevel;
  }
  const char* current = g_pGameLogic->GetMiniGameManager()->GetCurrentModeName();
  return g_pGameLogic->SwitchMode(current, m_strGame.c_str());
}

// ---- CSaveExecutor ----

bool CSaveExecutor::Run() {
  CPrimaryGame* game = GetActivePrimaryGame();
  // Checked before the load, so a refused run leaves the game data alone.
  if (!game)
    return false;
  CGameData::GetInstance()->Load(true);
  game->OpenSaveMenu();
  return true;
}

// ---- CDialogExecutor ----

CDialogExecutor::CDialogExecutor(const CPropertySet& properties) {
  const char* name = properties.GetString("Dialog", "Unknown");
  std::strncpy(m_szDialog, name, kNameSize - 1);
  // strncpy writes no terminator when the name fills the 63 characters it may copy, so the last
  // byte is set by hand.
  m_szDialog[kNameSize - 1] = '\0';
}

bool CDialogExecutor::Run() {
  CPrimaryGame* game = GetActivePrimaryGame();
  if (!game)
    return false;
  // The name is passed on as stored, so one longer than 63 characters reaches the mode cut short.
  game->StartChat(m_szDialog);
  return true;
}
