// Every mini-game's frame at play in the sample game on llvmpipe at 800 x 600 (the
// mode manager's update, drawing and commit, the sound manager's update, the swap),
// against a bare program replaying the same OpenGL calls in the same run. Each mode
// is written, entered and started on the test clock (Select pressed once it waits
// for it) the first time one of its two benchmarks runs. BM_<game>Frame and
// BM_<game>BareSameList are timed in real time, and those ratios print at the end
// against 1.3; the frame's benchmark also reports its ratio in processor time of the
// whole process (the rasterizer's threads included, other programs on a shared
// machine not) as the counter "ratio", with the replay's "bare_ms". A filter such
// as --benchmark_filter=Archery runs one game alone.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Ostrel_src/CSoundManager.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchModeAtPlay.h"
#include "bench/BenchRatio.h"
#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "game/CMiniGameManager.h"
#include "minigames/archery/CArrowWorld.h"
#include "minigames/boat/CBoat.h"
#include "minigames/dressing/CDressingLuna.h"
#include "minigames/hitit/CHitIt.h"
#include "minigames/invent/CInvent.h"
#include "minigames/kitten/CKitten.h"
#include "minigames/labclean/CLabClean.h"
#include "minigames/labclean/CLabCleanLuna.h"
#include "minigames/labyrinth/CLabyrinth.h"
#include "minigames/rabbits/CLostRabbits.h"

namespace {

using FModeCheck = std::function<bool(CMiniGame*)>;

// A check on the mode as its own class; false for another class.
template <class TMode, class FCheck>
FModeCheck Is(FCheck check) {
  return [check](CMiniGame* mode) {
    auto* typed = dynamic_cast<TMode*>(mode);
    return typed && check(*typed);
  };
}

struct SMiniGame {
  const char* game;     // in the benchmarks' names
  const char* mode;     // the mode's name
  FModeCheck waiting;   // the mode waits for Select to start (null: it starts at play)
  FModeCheck playing;   // the mode is at play
  std::function<void()> prepare = {};  // before the mode is entered
};

const std::vector<SMiniGame>& MiniGames() {
  static const std::vector<SMiniGame> games = {
      {"HitIt", CHitIt::NAME, Is<CHitIt>([](CHitIt& m) { return m.IsWaitingForStart(); }),
       Is<CHitIt>([](CHitIt& m) { return m.GetState() == CHitIt::STATE_READY; })},
      {"Archery", CArrowWorld::NAME, Is<CArrowWorld>([](CArrowWorld& m) { return m.IsWaitingForStart(); }),
       Is<CArrowWorld>([](CArrowWorld& m) { return m.GetState() == CArrowWorld::STATE_READY; })},
      {"Rabbits", CLostRabbits::NAME,
       Is<CLostRabbits>([](CLostRabbits& m) { return m.GetState() == CLostRabbits::STATE_BEFORE; }),
       Is<CLostRabbits>([](CLostRabbits& m) { return m.GetState() == CLostRabbits::STATE_PLAY; })},
      {"LabClean", CLabClean::NAME, Is<CLabClean>([](CLabClean& m) { return m.IsWaitingForStart(); }),
       Is<CLabClean>([](CLabClean& m) {
         return !m.IsWaitingForStart() && m.GetLuna() && m.GetLuna()->IsActive();
       }),
       [] { CGameData::GetInstance()->GetLiveSlot().SetInt(CSaveSlot::OFS_LABCLEAN_LEVEL, 1); }},
      {"Kitten", CKitten::NAME, Is<CKitten>([](CKitten& m) { return m.IsPressToStart(); }),
       Is<CKitten>([](CKitten& m) { return m.GetState() == CKitten::STATE_PLAY; })},
      {"Boat", CBoat::NAME, Is<CBoat>([](CBoat& m) { return m.GetState() == CBoat::STATE_WAIT_START; }),
       Is<CBoat>([](CBoat& m) { return m.GetState() == CBoat::STATE_RACE; })},
      {"Invent", CInvent::NAME, Is<CInvent>([](CInvent& m) { return m.IsWaitingForStart(); }),
       Is<CInvent>([](CInvent& m) { return m.GetState() == 1; })},
      {"Dressing", CDressingLuna::NAME, nullptr,
       Is<CDressingLuna>([](CDressingLuna& m) { return m.GetWardrobe() != nullptr; })},
      {"Labyrinth", CLabyrinth::NAME, nullptr, Is<CLabyrinth>([](CLabyrinth&) { return true; })},
  };
  return games;
}

using CAtPlay = CBenchModeAtPlay<CMiniGame>;

// The game whose benchmarks run now, at play; the one before is taken down first.
class CCurrentGame {
 public:
  ~CCurrentGame() { Close(); }

  // The game at play, or null with the reason in `why`.
  CAtPlay* Open(const SMiniGame& game, std::string* why) {
    if (m_pGame == &game)
      return m_pAtPlay.get();
    Close();
    m_pGame = &game;
    SetSlideShowPlayer([](const char*, const char*, const char*) {});
    m_pAtPlay = std::make_unique<CAtPlay>((std::string("frames-") + game.game).c_str(), game.mode, 0, game.prepare);
    if (!Start(*m_pAtPlay, game, why))
      m_pAtPlay.reset();
    return m_pAtPlay.get();
  }

 private:
  // Through the mode's intro on 0.1 s frames, Select pressed once it waits for it,
  // on to play, then a few frames of 1/60 s; drawing on again.
  static bool Start(CAtPlay& at, const SMiniGame& game, std::string* why) {
    if (!at.mode || !at.mode->IsLoaded()) {
      *why = "the mode did not load";
      return false;
    }
    at.clock.SetDelta(0.1);
    if (game.waiting) {
      if (!at.RunUntil([&] { return game.waiting(at.mode); }, 400)) {
        *why = "the mode never waits for Select";
        return false;
      }
      at.PressSelect();
    }
    const bool playing = at.RunUntil([&] { return game.playing(at.mode); }, 400);
    at.clock.SetDelta(1.0 / 60);
    at.RunUntil([] { return false; }, 3);
    g_pGameLogic->SetDrawingSkipped(false);
    if (!playing || !game.playing(at.mode)) {
      *why = "the mode is not at play";
      return false;
    }
    return true;
  }
  void Close() {
    m_pAtPlay.reset();
    m_pGame = nullptr;
    SetSlideShowPlayer(nullptr);
  }

  const SMiniGame* m_pGame = nullptr;
  std::unique_ptr<CAtPlay> m_pAtPlay;
};

CCurrentGame* g_pCurrent = nullptr;

// Seconds a bare replay took, summed over the game's repetitions, and their count.
std::map<std::string, std::pair<double, int>> g_bareSeconds;

void Frames(benchmark::State& state, const SMiniGame& game, bool bare) {
  std::string why;
  CAtPlay* at = g_pCurrent->Open(game, &why);
  if (!at) {
    state.SkipWithError((std::string(game.game) + ": " + why).c_str());
    return;
  }
  CMiniGameManager* manager = g_pGameLogic->GetMiniGameManager();
  auto frame = [&] {
    at->clock.Tick();
    if (g_pSoundManager)
      g_pSoundManager->Update();
    manager->Update();
    manager->Render();
    manager->Commit();
  };
  const double seconds = bare ? CBenchSampleModes::BareFrames(state, frame) : CBenchSampleModes::Frames(state, frame);
  if (state.error_occurred())
    return;
  if (!game.playing(at->mode)) {
    state.SkipWithError((std::string(game.game) + ": the mode left play while timed").c_str());
    return;
  }
  auto& [bareSum, bareRuns] = g_bareSeconds[game.game];
  if (bare) {
    bareSum += seconds;
    ++bareRuns;
  } else if (bareRuns > 0 && bareSum > 0) {
    const double bareMean = bareSum / bareRuns;
    state.counters["bare_ms"] = bareMean * 1e3;
    state.counters["ratio"] = seconds / bareMean;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const SMiniGame& game : MiniGames()) {
    const std::string prefix = std::string("BM_") + game.game;
    // The bare replay first: the frame's benchmark divides by its time.
    benchmark::RegisterBenchmark((prefix + "BareSameList").c_str(),
                                 [&game](benchmark::State& state) { Frames(state, game, true); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((prefix + "Frame").c_str(),
                                 [&game](benchmark::State& state) { Frames(state, game, false); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    pairs.emplace_back(prefix + "Frame/real_time", prefix + "BareSameList/real_time");
  }
  g_pCurrent = new CCurrentGame;
  const int result = RunWithRatios(argc, argv, std::move(pairs), 1.3);
  delete g_pCurrent;
  return result;
}
