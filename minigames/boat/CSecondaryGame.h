// CSecondaryGame: a mode played away from the world that remembers whether the
// main menu started it (score play) or the world did.
#pragma once
#include "game/CMiniGame.h"

class CSecondaryGame : public CMiniGame {
 public:
  ~CSecondaryGame() override = default;

  bool m_bFromMainMenu = false;
};
