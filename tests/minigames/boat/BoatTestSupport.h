// Test support for the rowing race's pieces: the bench with a mode's managers, the
// race's sample lists loaded, and a fixed-step clock for pieces stepped outside
// the game loop. Header only, for the game test program.
#pragma once
#include <gtest/gtest.h>

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CFrameTime.h"
#include "resources/qwresource.h"
#include "support/BenchGameMode.h"
#include "support/MiniGameBench.h"
#include "tools/samplegame/SampleBoat.h"

class CBoatPiecesTest : public CMiniGameBench {
 protected:
  void SetUp() override {
    CMiniGameBench::SetUp();
    if (HasFatalFailure())
      return;
    Manager()->RegisterMode(CBenchGameMode::NAME, new CBenchGameMode);
    ASSERT_NE(Enter<CBenchGameMode>(CBenchGameMode::NAME), nullptr);
    ASSERT_TRUE(g_pResManager->LoadList(BOAT_RES_LIST));
    ASSERT_TRUE(g_pResManager->LoadList(BOAT_GIRL_LIST));
    Clock().SetDelta(0.01);
  }
  void TearDown() override {
    g_pResManager->UnloadList(BOAT_GIRL_LIST);
    g_pResManager->UnloadList(BOAT_RES_LIST);
    CMiniGameBench::TearDown();
  }

  // One fixed step of the clock: the frame the pieces are updated with.
  CFrameTime Tick() {
    Clock().Step();
    m_Frame.dt = GetFrameTime();
    m_Frame.time += m_Frame.dt;
    return m_Frame;
  }

  static CAnimator* Clip(const char* name) {
    auto* res = FindResource<CAnimRes>(CResManager::GROUP_ANIM, name);
    return res ? res->m_pAnimator : nullptr;
  }

  CFrameTime m_Frame;
};
