// The lost rabbits per frame: the eight rabbits of the sample meadow updated as the
// mode updates them (each told where Luna and the others are), while Luna walks a
// circle through them so that they idle, hop about and flee, against the walk-mesh
// height queries of their eight positions alone, in the same run. The ratio is
// printed at the end (target: under 2; in most frames a rabbit only reads its
// clip times, and it asks the walk mesh for heights only while it picks a landing
// point). Logic only, no drawing.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>

#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/OstrelTimer.h"
#include "bench/BenchGameWorld.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "minigames/rabbits/CLostRabbitsLuna.h"
#include "minigames/rabbits/CRabbit.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleRabbits.h"
#include "world/path.h"

namespace {

constexpr const char* kList = "LostRabbits\\Config\\res_rabbit.xml";
constexpr int kRabbits = 8;
constexpr float kFrame = 1.0f / 60;

bool BuildFolder(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildSounds(game) && BuildPauseScreens(game) && BuildWidgets(game) &&
         BuildRabbits(game);
}

// The meadow's walk mesh and eight rabbits at their start places, as the mode
// sets them; Luna on a circle of 250 round the meadow's middle, once in 20 s.
class CMeadow {
 public:
  CMeadow() {
    CBufferedFile* file = g_pFileOpener->Open(CLostRabbitsLuna::PATH_FILE);
    if (!file)
      return;
    m_pMesh = std::make_unique<CPathMesh>(file);
    g_pFileOpener->Close(file);
    if (!g_pResManager->LoadList(kList) || !LoadRabbitSounds())
      return;
    m_camera.SetPosition(QVec3(0, -800, 400));
    m_camera.LookAt(QVec3(0, 0, 0), QVec3(0, 0, 1));
    m_camera.Update();
    m_lights.Set(QVec3(0, -500, 800), QVec3(128, 128, 128), QVec3(64, 64, 64));
    Plat_SRand(3);
    m_bReady = true;
    for (int i = 0; i < kRabbits; ++i) {
      CRabbit& rabbit = m_rabbits[static_cast<size_t>(i)];
      m_bReady = rabbit.Load() && m_bReady;
      rabbit.Activate(&m_camera, &m_lights);
      rabbit.SetPathMesh(m_pMesh.get());
      rabbit.SetPosition(RabbitStartPlace(i));
      rabbit.SetScareDistance(50);
      rabbit.SetHouse(RabbitHousePoint(0), 60);
      for (int point = 0; point < 3; ++point)
        rabbit.SetSafetyPoint(point, RabbitHousePoint(point + 1));
      rabbit.SetCagePlace(RabbitCagePlace(i));
    }
  }
  ~CMeadow() {
    ReleaseRabbitSounds();
    for (CRabbit& rabbit : m_rabbits)
      rabbit.Unload();
    if (g_pResManager)
      g_pResManager->UnloadList(kList);
  }
  CMeadow(const CMeadow&) = delete;
  CMeadow& operator=(const CMeadow&) = delete;

  bool IsReady() const { return m_bReady; }
  // The clock one frame on and Luna one step along her circle.
  void NextFrame() {
    g_fGameTime = g_fGameTime + kFrame;
    m_fTime += kFrame;
    const float a = m_fTime * 6.2831853f / 20;
    m_vLuna = QVec3(-20 + 250 * std::cos(a), 250 * std::sin(a), 2);
  }
  void UpdateRabbits() {
    for (int i = 0; i < kRabbits; ++i) {
      CRabbit& rabbit = m_rabbits[static_cast<size_t>(i)];
      rabbit.SetLunaPosition(m_vLuna);
      rabbit.SetLunaAtHouse(false);
      int other = 0;
      for (int j = 0; j < kRabbits; ++j)
        if (j != i)
          rabbit.SetOtherRabbitPosition(other++, m_rabbits[static_cast<size_t>(j)].GetPosition());
      rabbit.Update(kFrame);
    }
  }
  float QueryHeights() const {
    float sum = 0;
    for (const CRabbit& rabbit : m_rabbits) {
      float height = 0;
      m_pMesh->GetHeight(rabbit.GetPosition(), &height);
      sum += height;
    }
    return sum;
  }

 private:
  std::unique_ptr<CPathMesh> m_pMesh;
  CQWCamera m_camera;
  CLightPair m_lights;
  std::array<CRabbit, kRabbits> m_rabbits;
  QVec3 m_vLuna{0, 0, 0};
  float m_fTime = 0;
  bool m_bReady = false;
};

// Frames of the meadow: the rabbits updated, or only their heights asked for.
void MeadowFrames(benchmark::State& state, bool rabbits) {
  CBenchGameWorld world(BuildFolder);
  if (!world.Started()) {
    state.SkipWithError("no sample folder");
    return;
  }
  CMeadow meadow;
  if (!meadow.IsReady()) {
    state.SkipWithError("no rabbits");
    return;
  }
  for (auto _ : state) {
    meadow.NextFrame();
    if (rabbits)
      meadow.UpdateRabbits();
    else
      benchmark::DoNotOptimize(meadow.QueryHeights());
  }
}
void BM_EightRabbitUpdates(benchmark::State& state) { MeadowFrames(state, true); }
BENCHMARK(BM_EightRabbitUpdates)->Unit(benchmark::kMicrosecond);
void BM_EightHeightQueries(benchmark::State& state) { MeadowFrames(state, false); }
BENCHMARK(BM_EightHeightQueries)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_EightRabbitUpdates", "BM_EightHeightQueries"}}, 2.0);
}
