// Hit It's characters per frame: the robot and Luna with the bat updated (state
// machines, clip switching, jump arithmetic, sparkles) and their ten model
// instances posed, against the ten instances posed alone in the same run. The
// robot crouches and jumps over and over, Luna raises the bat and swings. The ratio
// is printed at the end (target: under 3, the sparkle trail of a swing included). Headless on llvmpipe, with the sample game's robot and Luna.
#include <benchmark/benchmark.h>

#include <vector>

#include "Ostrel_src/CModelInstance.h"
#include "bench/BenchGameWorld.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "minigames/hitit/CHitItLuna.h"
#include "minigames/hitit/CHitItRobot.h"
#include "scene/animatedobj.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"

namespace {

constexpr float kDt = 1.0f / 60;

class CHitItBenchWorld : public CBenchGameWorld {
 public:
  CHitItBenchWorld()
      : CBenchGameWorld([](const SSampleGame& game) {
          return BuildLuna(game) && BuildLunaDressed(game) && BuildHitIt(game);
        }) {
    if (!Started())
      return;
    m_camera.SetPosition(QVec3(-140, -120, 60));
    m_camera.LookAt(QVec3(10, 0, 30), QVec3(0, 0, 1));
    m_camera.Update();
    m_bReady = m_robot.Load() && m_luna.Load(&m_camera);
    if (!m_bReady)
      return;
    m_robot.Activate(&m_camera, &m_lights);
    m_robot.SetStartPosition(QVec3(20, 0, 0));
    m_luna.Activate(&m_camera, &m_lights);
    m_instances.push_back(m_robot.GetBody()->GetModel());
    m_instances.push_back(m_robot.GetGlass()->GetModel());
    for (int i = 0; i < CHitItLuna::OUTFIT_PARTS; ++i)
      m_instances.push_back(m_luna.GetOutfit(i)->GetModel());
    m_instances.push_back(m_luna.GetBat()->GetModel());
  }
  ~CHitItBenchWorld() {
    m_luna.Unload();
    m_robot.Unload();
  }
  bool Ready() const { return m_bReady; }

  void Run(benchmark::State& state, bool characters) {
    for (auto _ : state) {
      g_fGameTime = g_fGameTime + kDt;
      g_fFrameTime = kDt;
      if (characters) {
        if (m_robot.GetState() == CHitItRobot::STATE_IDLE)
          m_robot.StartCrouch();
        else if (m_robot.GetState() == CHitItRobot::STATE_CROUCHED)
          m_robot.Jump();
        if (m_luna.GetState() == CHitItLuna::STATE_IDLE)
          m_luna.BeginWindUp();
        else if (m_luna.GetState() == CHitItLuna::STATE_RAISED)
          m_luna.Swing();
        m_robot.Update(kDt);
        m_luna.Update(kDt);
      }
      for (CModelInstance* instance : m_instances)
        instance->Update();
      benchmark::ClobberMemory();
    }
  }

 private:
  bool m_bReady = false;
  CQWCamera m_camera;
  CLightPair m_lights;
  CHitItRobot m_robot;
  CHitItLuna m_luna;
  std::vector<CModelInstance*> m_instances;
};

void BM_HitItCharactersFrame(benchmark::State& state) {
  CHitItBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no Hit It folder");
    return;
  }
  world.Run(state, true);
}
BENCHMARK(BM_HitItCharactersFrame)->Unit(benchmark::kMicrosecond);

void BM_HitItAnimationOnly(benchmark::State& state) {
  CHitItBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no Hit It folder");
    return;
  }
  world.Run(state, false);
}
BENCHMARK(BM_HitItAnimationOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_HitItCharactersFrame", "BM_HitItAnimationOnly"}}, 3.0);
}
