// The mega strike per frame: its update and draw (seven emitters, 530 rays, the
// sprites, beams and screen tint) through a whole strike, frame after frame on a
// 16 ms clock, against one bare 80-ray emitter updated and drawn the same way in
// the same run. Each frame clears, draws and reads the picture back so the drawing
// is finished. The counter rays_per_frame is the average number of rays drawn;
// the ratio of the two times is printed at the end (target: under 8, the share of
// rays the mega strike draws at most compared with the emitter, plus its sprites).
// Headless on llvmpipe like the tests.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchTextureWorld.h"
#include "combat/CKamehameStrikeFx.h"
#include "tests/combat/StrikeTestSupport.h"

namespace {

constexpr int kFrameMs = 16;

// The engine with a white texture under every strike texture name, a clock of its
// own and a side view.
class CStrikeBenchWorld : public CBenchTextureWorld {
 public:
  CStrikeBenchWorld()
      : CBenchTextureWorld(SArgbImage{16, 16, std::vector<uint32_t>(256, 0xFFFFFFFFu)}, "Textures\\white.tga",
                           {"kamehame_energy_ball", "kamehame_energy_glow", "kamehame_energy_ray", "kamehame_circle",
                            "kamehame_ray", "kamehame_wave", "kamehame_cloud", "kamehame_blank"},
                           "strike.xml") {
    if (Started())
      m_clock = std::make_unique<CFakeStrikeClock>();
    // A side view over the strike: world y to the right, z up.
    m_mViewProjection._21 = 1.0f / 300;
    m_mViewProjection._32 = 1.0f / 200;
    m_mViewProjection._43 = 0.5f;
    m_mViewProjection._44 = 1;
  }

  // The next frame: the clock moves on, `work` updates and draws, the picture is read back.
  template <class Work>
  void Frame(Work work) {
    m_iNowMs += kFrameMs;
    m_clock->SetMs(m_iNowMs);
    CBenchTextureWorld::Frame(work, PLAT_CLEAR_TARGET);
  }
  int NowMs() const { return m_iNowMs; }

  QMatrix m_mViewProjection;

 private:
  std::unique_ptr<CFakeStrikeClock> m_clock;
  int m_iNowMs = 0;
};

// Rays an emitter draws this frame (all of its rays while it runs).
int DrawnRays(const CRayBurst& burst) { return burst.IsActive() ? burst.GetRayCount() : 0; }

int DrawnRays(const CKamehameStrikeFx& fx) {
  int n = DrawnRays(fx.GetChargeBurst());
  for (int i = 0; i < CKamehameStrikeFx::TRAIL_COUNT; ++i)
    n += DrawnRays(fx.GetTrail(i));
  for (int i = 0; i < CKamehameStrikeFx::IMPACT_COUNT; ++i)
    n += DrawnRays(fx.GetImpactBurst(i));
  return n;
}

void BM_MegaStrikeFrame(benchmark::State& state) {
  CStrikeBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no strike folder");
    return;
  }
  CMegaKamehameStrikeFx fx(&world.m_mViewProjection);
  fx.SetChargeTime(1.7f);
  fx.SetFlightTime(0.35f);
  fx.SetImpactTime(1.0f);
  const QVec3 pet(0, -250, 0), enemy(0, 250, 0);
  double rays = 0;
  for (auto _ : state) {
    world.Frame([&] {
      if (!fx.IsActive()) {
        fx.SetFlightStart(pet.x, pet.y, pet.z);
        fx.SetFlightEnd(enemy.x, enemy.y, enemy.z);
        fx.SetTargetPoint(enemy);
        fx.SetHitKind(CKamehameStrikeFx::HIT);
        fx.Start(true);
      }
      fx.SetSourcePoint(pet);
      fx.SetTargetPoint(enemy);
      fx.Update();
      fx.Draw();
      rays += DrawnRays(fx);
    });
  }
  state.counters["rays_per_frame"] = benchmark::Counter(rays, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MegaStrikeFrame)->Unit(benchmark::kMicrosecond);

void BM_EmitterFrame(benchmark::State& state) {
  CStrikeBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no strike folder");
    return;
  }
  CRayBurst burst;
  burst.Init(FindStrikeTexture("kamehame_wave"), &world.m_mViewProjection, 80, 30, 30, false);
  burst.SetBurst(true);
  burst.SetPosition(QVec3(0, 0, 0));
  double rays = 0;
  for (auto _ : state) {
    world.Frame([&] {
      if (!burst.IsActive())
        burst.Start(1.0f, 0, 60);
      burst.Update();
      burst.Draw();
      rays += DrawnRays(burst);
    });
  }
  state.counters["rays_per_frame"] = benchmark::Counter(rays, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EmitterFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_MegaStrikeFrame", "BM_EmitterFrame"}}, 8.0);
}
