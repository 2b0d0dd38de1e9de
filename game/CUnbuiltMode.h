// A game mode whose subsystem is not part of the game yet. It is registered under
// its name like every mode, and entering it ends the game with a fatal error naming
// it: "Game mode %s is not built yet". Each one is replaced in the registry by the
// real mode when that mode is built.
#pragma once
#include <string>

#include "game/CMiniGame.h"

class CUnbuiltMode : public CMiniGame {
 public:
  explicit CUnbuiltMode(const char* name) : m_strName(name) {}

  // Fatal: the mode cannot be entered.
  bool Load() override;
  void Unload() override { m_bLoaded = false; }
  bool Activate() override { return false; }
  void Deactivate() override {}
  void Update() override {}
  void Render() override {}

  const std::string& GetName() const { return m_strName; }

 private:
  std::string m_strName;
};
