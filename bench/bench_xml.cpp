// XML parsing throughput on a generated 5 MB file, against a plain byte scan of
// the same buffer (count the tag openings and name characters) in the same run.
// The reader should stay within 10x of the scan.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Ostrel_src/CVFS.h"
#include "bench/BenchRatio.h"
#include "resources/xml.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/XmlFiles.h"

namespace {

// Resource entries, nested objects with vectors and scripts with text, as the
// game's lists, levels and dialogs mix them, repeated to `size` bytes.
std::string GenerateXml(size_t size) {
  std::string out = "<XMLFile>\r\n<Resources>\r\n";
  char line[512];
  for (int i = 0; out.size() < size; ++i) {
    std::snprintf(line, sizeof line,
                  "  <Res Type=\"Texture\" Name=\"tex%05d\" File=\"Textures\\tex%05d.bmp\" Multilanguage=\"false\" />\r\n"
                  "  <Obj Name=\"obj%05d\" Pos=\"%d.5 -%d.25 12\" Scale=1.%d Visible=\"true\">\r\n"
                  "    <Say _=\"Hello there, friend number %d!\" Speaker=\"Luna\" Time=%d.75 />\r\n"
                  "  </Obj>\r\n",
                  i, i, i, i % 1000, i % 777, i % 10, i, i % 60);
    out += line;
  }
  return out + "</Resources>\r\n</XMLFile>\r\n";
}

struct SFixture {
  std::string buffer;
  std::filesystem::path dir;

  SFixture() {
    dir = std::filesystem::temp_directory_path() / ("qwbench-xml-" + std::to_string(::getpid()));
    WriteGameFile(dir.string(), "QW_BigFile/validchars.dat", MakeXmlNameChars());
    buffer = GenerateXml(5u << 20);
    WriteGameFile(dir.string(), "QW_BigFile/big.xml", buffer);
    std::filesystem::current_path(dir);
    g_pFileOpener = new CFileOpener("QW_BigFile\\");
    LoadXMLNameChars();
    // One untimed load first, so the runs measure reading rather than the first
    // touch of fresh memory pages.
    CXMLDocument warmUp;
    warmUp.LoadText(buffer, "big.xml");
  }
  ~SFixture() {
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

void BM_ByteScan(benchmark::State& state) {
  const std::string& buffer = Fixture().buffer;
  bool table[256];
  for (int c = 0; c < 256; ++c)
    table[c] = IsXMLNameChar(static_cast<unsigned char>(c));
  for (auto _ : state) {
    size_t tags = 0, names = 0;
    for (unsigned char c : buffer) {
      tags += c == '<';
      names += table[c];
    }
    benchmark::DoNotOptimize(tags);
    benchmark::DoNotOptimize(names);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}
BENCHMARK(BM_ByteScan)->Unit(benchmark::kMillisecond);

void BM_XmlParse(benchmark::State& state) {
  const std::string& buffer = Fixture().buffer;
  for (auto _ : state) {
    CXMLDocument doc;
    if (!doc.LoadText(buffer, "big.xml"))
      state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(doc.GetTagCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}
BENCHMARK(BM_XmlParse)->Unit(benchmark::kMillisecond);

// The same through the file opener: reading the file and parsing it.
void BM_XmlLoadFile(benchmark::State& state) {
  const std::string& buffer = Fixture().buffer;
  for (auto _ : state) {
    CXMLDocument doc;
    if (!doc.LoadFile("big.xml", true))
      state.SkipWithError("load failed");
    benchmark::DoNotOptimize(doc.GetTagCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}
BENCHMARK(BM_XmlLoadFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Fixture();
  return RunWithRatios(argc, argv, {{"BM_XmlParse", "BM_ByteScan"}, {"BM_XmlLoadFile", "BM_ByteScan"}}, 10.0);
}
