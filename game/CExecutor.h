// Executors: small command objects that trigger dummies and dialog scripts run.
// A game executor starts a mini-game or battle, a save executor opens the save
// menu, a dialog executor starts a conversation. Executors are made by named
// factories; constructing a factory registers it under its name, looked up
// without regard to case. Main thread only.
#pragma once
#include <cstdint>
#include <string>

class CPropertySet;
class CPrimaryGame;

// The combat level the combat modes read when they load.
extern int32_t g_iCombatLevel;

class CExecutor {
 public:
  virtual ~CExecutor() = default;
  virtual bool Run() = 0;
};

class CExecutorFactory {
 public:
  // Registers the factory under `name`.
  explicit CExecutorFactory(const char* name);
  virtual ~CExecutorFactory() = default;
  CExecutorFactory(const CExecutorFactory&) = delete;
  CExecutorFactory& operator=(const CExecutorFactory&) = delete;
  virtual CExecutor* Create(const CPropertySet& properties) = 0;
};

// A new executor from the factory of that name; null when none has it (or the
// name is 256 characters or longer).
CExecutor* CreateExecutor(const char* factoryName, const CPropertySet& properties);

// The current mode as a primary game when it is one and is loaded, else null.
CPrimaryGame* GetActivePrimaryGame();

class CGameExecutor : public CExecutor {
 public:
  // "game" (default "Unknown") and "level" (a float truncated toward zero).
  explicit CGameExecutor(const CPropertySet& properties);
  CGameExecutor(const char* game, int level);
  // A combat mode first captures the running game and stores the level; then the
  // switch from the current mode to the game.
  bool Run() override;

  const std::string& GetGame() const { return m_strGame; }
  int GetLevel() const { return m_iLevel; }

 private:
  std::string m_strGame;
  int32_t m_iLevel;
};

class CSaveExecutor : public CExecutor {
 public:
  // Reloads the save slots and opens the mode's save menu; false without an
  // active primary game.
  bool Run() override;
};

class CDialogExecutor : public CExecutor {
 public:
  static constexpr int kNameSize = 64;
  // Keeps at most 63 characters of the "Dialog" property (default "Unknown").
  explicit CDialogExecutor(const CPropertySet& properties);
  // Starts the conversation through the mode; false without an active primary game.
  bool Run() override;

  const char* GetDialog() const { return m_szDialog; }

 private:
  char m_szDialog[kNameSize];
};
