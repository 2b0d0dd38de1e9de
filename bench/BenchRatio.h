// Shared by the benchmark programs that compare one of our paths with a plain
// baseline in the same run: a console reporter that remembers the time per
// iteration of every run (with repetitions, their mean) and, at the end, prints
// "name / baseline" ratios.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CRatioReporter : public benchmark::ConsoleReporter {
 public:
  // Each pair is (measured run name, baseline run name); `limit` is the ratio the
  // measured path should stay under.
  CRatioReporter(std::vector<std::pair<std::string, std::string>> pairs, double limit)
      : m_pairs(std::move(pairs)), m_dLimit(limit) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
      else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean")
        m_times[run.run_name.str()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [measured, baseline] : m_pairs) {
      auto m = m_times.find(measured);
      auto b = m_times.find(baseline);
      if (m == m_times.end() || b == m_times.end() || b->second <= 0)
        continue;
      double ratio = m->second / b->second;
      std::printf("ratio %s / %s = %.2f (target under %.1f): %s\n", measured.c_str(), baseline.c_str(), ratio,
                  m_dLimit, ratio < m_dLimit ? "ok" : "TOO SLOW");
    }
  }

 private:
  std::vector<std::pair<std::string, std::string>> m_pairs;
  double m_dLimit;
  std::map<std::string, double> m_times;
};

// Runs every registered benchmark with the ratio reporter.
inline int RunWithRatios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> pairs,
                         double limit) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  CRatioReporter reporter(std::move(pairs), limit);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

// Runs every registered benchmark and compares a mode's frame with the bare replay of
// its OpenGL calls, at full size and at a small back buffer: `<prefix>Frame` over
// `<prefix>BareSameList` and `<prefix>FrameSmall` over `<prefix>BareSameListSmall`
// (all timed in real time), each under 1.3.
inline int RunWithFrameRatios(int argc, char** argv, const std::string& prefix) {
  return RunWithRatios(argc, argv,
                       {{prefix + "Frame/real_time", prefix + "BareSameList/real_time"},
                        {prefix + "FrameSmall/real_time", prefix + "BareSameListSmall/real_time"}},
                       1.3);
}
