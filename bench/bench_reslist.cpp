// Loading a resource list of 10,000 and of 100,000 entries (animations, each its
// own name, all from one small file), against only reading the same list as an
// XML document in the same run. Loading must grow with the list like reading
// does: the 100,000-entry load should take about ten times the 10,000-entry one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Ostrel_src/CVFS.h"
#include "bench/BenchRatio.h"
#include "resources/qwresource.h"
#include "resources/xml.h"
#include "tools/formats/BanWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/XmlFiles.h"

namespace fs = std::filesystem;

namespace {

std::string ListName(int entries) { return "Config\\res" + std::to_string(entries) + ".xml"; }

// A game folder with the lists and the one animation they all name.
struct SListFolder {
  fs::path root;
  fs::path oldCwd = fs::current_path();

  SListFolder() {
    char pattern[] = "/tmp/qwbench-XXXXXX";
    root = ::mkdtemp(pattern);
    const std::string data = root.string() + "/QW_BigFile";
    WriteGameFile(data, "validchars.dat", MakeXmlNameChars());
    SBanFile walk;
    walk.frameCount = 2;
    SBanChannel channel;
    channel.bone = "Root";
    channel.positions = {{0, QVec3(0, 0, 0)}, {1, QVec3(1, 0, 0)}};
    walk.channels = {channel};
    WriteGameFile(data, "Anims\\walk.ban", WriteBan(walk));
    for (int entries : {10000, 100000}) {
      std::vector<SResEntry> list;
      list.reserve(entries);
      for (int i = 0; i < entries; ++i)
        list.push_back({"Anim", "walk" + std::to_string(i), "Anims\\walk.ban", {}});
      WriteGameFile(data, ListName(entries), WriteResList(list));
    }
    fs::current_path(root);
    g_pFileOpener = new CFileOpener("QW_BigFile\\");
    g_pResManager = new CResManager;
    // One untimed read of the longest list first, so the runs measure loading
    // rather than the first touch of fresh memory pages.
    CXMLDocument warmUp;
    warmUp.LoadFile(ListName(100000).c_str(), true);
  }
  ~SListFolder() {
    delete g_pResManager;
    g_pResManager = nullptr;
    delete g_pFileOpener;
    g_pFileOpener = nullptr;
    fs::current_path(oldCwd);
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

SListFolder& Folder() {
  static SListFolder folder;
  return folder;
}

void BM_ReadListOnly(benchmark::State& state) {
  Folder();
  const std::string list = ListName(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CXMLDocument document;
    benchmark::DoNotOptimize(document.LoadFile(list.c_str(), true));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadListOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadList(benchmark::State& state) {
  Folder();
  const std::string list = ListName(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!g_pResManager->LoadList(list.c_str()))
      state.SkipWithError("the list did not load");
    state.PauseTiming();
    g_pResManager->ReleaseAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Ten times the entries should cost about ten times as long, as reading does.
  return RunWithRatios(argc, argv,
                       {{"BM_LoadList/100000", "BM_LoadList/10000"},
                        {"BM_ReadListOnly/100000", "BM_ReadListOnly/10000"}},
                       15.0);
}
