// One frame of a paused script: the resumed step walks six entries down the saved
// path past 50 Execute lines to a waiting statement. Measured against 50 lookups of
// script variables (CDialogVars::GetInt) in the same run; the step should cost less.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Ostrel_src/CVFS.h"
#include "bench/BenchRatio.h"
#include "dialog/CActionsBlock.h"
#include "dialog/CDialogVars.h"
#include "dialog/CXMLFactory.h"
#include "resources/xml.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/XmlFiles.h"
#include "tools/formats/XmlWriter.h"

namespace {

// Waits for ever: enters twice when it pauses and stays paused when resumed.
class CBenchWait : public CStatetment {
 public:
  bool Execute(CStatetmentPath& path, float) override {
    CStatetmentPath::CScope scope(path, this);
    if (path.IsResuming())
      return false;
    path.Enter(this);
    path.SetResume(true);
    return false;
  }
};

struct SFixture {
  std::filesystem::path dir;
  CXMLDocument document;
  std::unique_ptr<CIfBlock> script;
  CStatetmentPath path;

  SFixture() {
    dir = std::filesystem::temp_directory_path() / ("qwbench-dialog-" + std::to_string(::getpid()));
    WriteGameFile(dir.string(), "QW_BigFile/validchars.dat", MakeXmlNameChars());
    std::filesystem::current_path(dir);
    g_pFileOpener = new CFileOpener("QW_BigFile\\");
    LoadXMLNameChars();
    RegisterXMLFactories();
    static CXMLFactoryOf<CStatetment, CBenchWait> wait("BenchWait");

    // If > Actions (50 Execute lines, If > Actions > BenchWait).
    CXmlElement inner("Actions");
    inner.Add("BenchWait");
    CXmlElement innerIf("If");
    CXmlElement always("Conditions");
    always.Add(MakeLine("Test", "true"));
    innerIf.Add(always);
    innerIf.Add(inner);
    CXmlElement outer("Actions");
    for (int i = 0; i < 50; ++i)
      outer.Add(MakeLine("Execute", "Bench.Line" + std::to_string(i) + " += 1"));
    outer.Add(innerIf);
    CXmlElement top("If");
    top.Add(always);
    top.Add(outer);
    document.LoadText(top.Write(), "bench");
    script = std::make_unique<CIfBlock>(document.FirstTag());
    script->Execute(path, 0.0f);  // runs the lines once and pauses six deep
    if (path.GetDepth() != 6 || !path.IsResuming())
      std::fprintf(stderr, "bench: the script did not pause six deep (%d)\n", path.GetDepth());
  }
  ~SFixture() {
    script.reset();
    delete g_pFileOpener;
    g_pFileOpener = nullptr;
    std::error_code ec;
    std::filesystem::current_path(dir.parent_path(), ec);
    std::filesystem::remove_all(dir, ec);
  }
};

SFixture& Fixture() {
  static SFixture fixture;
  return fixture;
}

void BM_GetInt50(benchmark::State& state) {
  CDialogVars* vars = CDialogVars::GetInstance();
  std::string names[50];
  for (int i = 0; i < 50; ++i)
    names[i] = "Bench.Line" + std::to_string(i);
  for (auto _ : state) {
    int sum = 0;
    for (const std::string& name : names)
      sum += vars->GetInt(name.c_str(), 0);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_GetInt50);

void BM_ResumedStep(benchmark::State& state) {
  SFixture& fixture = Fixture();
  for (auto _ : state) {
    bool finished = fixture.script->Execute(fixture.path, 0.016f);
    benchmark::DoNotOptimize(finished);
  }
  if (fixture.path.GetDepth() != 6)
    state.SkipWithError("the path lost its chain");
}
BENCHMARK(BM_ResumedStep);

}  // namespace

int main(int argc, char** argv) {
  Fixture();
  return RunWithRatios(argc, argv, {{"BM_ResumedStep", "BM_GetInt50"}}, 1.0);
}
