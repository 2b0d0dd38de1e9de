// The mixer's cost: one second of 44100 Hz stereo output mixed from 32 playing
// buffers (mono and stereo, 8- and 16-bit, at their own rate and resampled),
// rendered in the audio callback's 1024-frame pieces, against a memcpy of as many
// samples in the same run. The "core_percent" counter is the CPU time one second
// of sound takes, in percent of a second: the share of one core that mixing in
// real time costs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/sound/PlatMixer.h"

namespace {

constexpr int kBuffers = 32;
constexpr int kSecond = PLAT_MIX_RATE;
constexpr int kPiece = 1024;

struct SMix {
  CPlatMixer mixer;
  std::vector<std::unique_ptr<CPlatSoundBuffer>> buffers;
  SMix() {
    for (int i = 0; i < kBuffers; ++i) {
      SPlatWaveFormat f;
      f.formatTag = PLAT_WAVE_FORMAT_PCM;
      f.channels = static_cast<uint16_t>(1 + i % 2);
      f.bitsPerSample = static_cast<uint16_t>(i % 4 < 2 ? 16 : 8);
      f.samplesPerSec = i % 3 == 0 ? 22050 : 44100;
      f.blockAlign = static_cast<uint16_t>(f.channels * f.bitsPerSample / 8);
      f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
      auto b = mixer.CreateBuffer(f, static_cast<uint32_t>(f.blockAlign) * 30000);
      uint32_t size = 0;
      uint8_t* p = b->Lock(&size);
      for (uint32_t k = 0; k < size; ++k)
        p[k] = static_cast<uint8_t>(k * 7 + i);
      b->SetVolume(-100 * (i % 8));
      b->SetPan(-5000 + 300 * i);
      if (i % 5 == 0)
        b->SetFrequency(44100 + 1000 * i);  // pitched effects
      b->Play(true);
      buffers.push_back(std::move(b));
    }
  }
};

// CPU time per second of sound in percent, and samples per second.
void ReportOneSecondOf32(benchmark::State& state) {
  state.counters["core_percent"] =
      benchmark::Counter(0.01, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * kBuffers * kSecond);
}

void BM_Mix32BuffersOneSecond(benchmark::State& state) {
  SMix mix;
  std::vector<float> out(2 * kPiece);
  for (auto _ : state) {
    for (int at = 0; at < kSecond; at += kPiece) {
      mix.mixer.Render(out.data(), std::min(kPiece, kSecond - at));
      benchmark::DoNotOptimize(out.data());
    }
    benchmark::ClobberMemory();
  }
  ReportOneSecondOf32(state);
}
BENCHMARK(BM_Mix32BuffersOneSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same number of samples copied: 32 sources x one second of stereo floats.
void BM_MemcpySameSamples(benchmark::State& state) {
  std::vector<float> source(2 * static_cast<size_t>(kSecond) * kBuffers, 0.25f);
  std::vector<float> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size() * sizeof(float));
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  ReportOneSecondOf32(state);
}
BENCHMARK(BM_MemcpySameSamples)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
