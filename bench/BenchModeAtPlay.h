// A mode of the sample game at play for benchmarks of its update-only frames: the
// game written with every mode registered, the game's pads, the mode entered and
// started on the test clock (Select pressed on the first of the start frames and
// let go on the next), then drawing skipped. The timed frames read `script`.
// Header only.
#pragma once
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "Ostrel_src/OstrelKeyboard.h"
#include "bench/BenchSampleModes.h"
#include "game/CGameLogic.h"
#include "tests/support/KeyScript.h"
#include "tests/support/TestClock.h"

template <class TMode>
class CBenchModeAtPlay {
 public:
  // `bench` names the game's folder; `beforeEnter` runs once the game is up, before
  // the mode is entered (a test mode registers itself there).
  CBenchModeAtPlay(const char* bench, const char* modeName, int startFrames,
                   const std::function<void()>& beforeEnter = {})
      : game(bench) {
    if (!g_pGameLogic)
      return;
    CreateGamePads();
    if (beforeEnter)
      beforeEnter();
    mode = game.Enter<TMode>(modeName);
    script.PressKey(FindActionKey("Menu", "Select"), 0);
    for (; frames < startFrames; ++frames)
      RunScriptedFrame(script, frames, clock);
    script.Clear();
    g_pGameLogic->SetDrawingSkipped(true);
  }
  ~CBenchModeAtPlay() {
    if (g_pGameLogic)
      g_pGameLogic->SetDrawingSkipped(false);
    DestroyGamePads();
  }
  CBenchModeAtPlay(const CBenchModeAtPlay&) = delete;
  CBenchModeAtPlay& operator=(const CBenchModeAtPlay&) = delete;

  // Whether the mode is in its play state; if not, the benchmark is skipped with
  // "the <what> is not at play".
  bool Playing(benchmark::State& state, int playState, const char* what) const {
    if (mode && mode->GetState() == playState)
      return true;
    state.SkipWithError((std::string("the ") + what + " is not at play").c_str());
    return false;
  }

  // Runs game frames on the test clock until `done` holds, `limit` at most; whether it held.
  bool RunUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i, ++frames)
      RunScriptedFrame(script, frames, clock);
    return done();
  }
  // Select pressed on the next game frame and let go on the one after.
  void PressSelect() { script.PressKey(FindActionKey("Menu", "Select"), frames); }

  CBenchSampleModes game;
  TMode* mode = nullptr;
  CTestClock clock;
  CKeyScript script;
  int frames = 0;  // game frames run so far
};
