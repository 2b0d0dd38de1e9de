// The mini-game bench with the main menu current (and with it the game's texture,
// model and sound managers) and the invention list "Invent\Config\res.xml" loaded,
// for tests of the invention game's pieces. Header only.
#pragma once
#include "resources/qwresource.h"
#include "support/MiniGameBench.h"

class CInventKitBench : public CMiniGameBench {
 protected:
  static constexpr const char* LIST = "Invent\\Config\\res.xml";
  void SetUp() override {
    CMiniGameBench::SetUp();
    if (HasFatalFailure())
      return;
    Manager()->LoadOrActivate("MainMenu", false);
    FinishFade();
    ASSERT_TRUE(g_pResManager->LoadList(LIST));
  }
  void TearDown() override {
    g_pResManager->UnloadList(LIST);
    CMiniGameBench::TearDown();
  }
};
