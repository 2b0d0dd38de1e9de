// Buffered reading through the file opener against a plain std::ifstream over the
// same 64 MiB file, with the same access patterns: the typed 4-byte reads of the
// binary loaders, single bytes, and 64 KiB blocks. The opener should stay within
// 1.5x of the stream; run a Release build to measure.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Ostrel_src/CVFS.h"

namespace fs = std::filesystem;

namespace {

// Must stay a multiple of 4 and of kBlock, because the loops divide it without handling a
// remainder: 64 MiB gives 16,777,216 dwords or 1,024 blocks.
constexpr int kFileSize = 64 << 20;
constexpr int kBlock = 64 << 10;
// Spelled with a backslash and capitals although the file is created as bench/big.bin, so each
// Open also includes turning such a name into the real path.
const char kName[] = "Bench\\Big.bin";

std::string g_folder;    // the temporary game folder (working directory while running)
std::string g_diskPath;  // the big file on disk

bool WriteBigFile() {
  std::string pattern = (fs::temp_directory_path() / "qwbench-XXXXXX").string();
  // mkdtemp replaces the X's in place, which is why the pattern is a mutable string and is copied
  // to g_folder only after success.
  if (!::mkdtemp(pattern.data()))
    return false;
  g_folder = pattern;
  fs::create_directories(fs::path(g_folder) / "QW_BigFile" / "bench");
  g_diskPath = (fs::path(g_folder) / "QW_BigFile" / "bench" / "big.bin").string();
  std::ofstream out(g_diskPath, std::ios::binary);
  std::vector<char> block(kBlock);
  uint32_t x = 1;
  for (int written = 0; written < kFileSize; written += kBlock) {
    for (char& c : block) {
      // The unsigned product wraps harmlessly. From the seed 1 the first x is 2745024, whose bits
      // from 16 up give the byte 41. x carries on from block to block, and the fixed seed gives
      // every run the same contents.
      x = x * 214013u + 2531011u;
      c = static_cast<char>(x >> 16);
    }
    out.write(block.data(), kBlock);
  }
  return static_cast<bool>(out);
}

// The product is 64-bit because 32 iterations of 64 MiB already exceed a 32-bit int.
void SetBytes(benchmark::State& state) { state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize); }

// Little-endian 32-bit value from four bytes, as the reader assembles it.
inline uint32_t Dword(const unsigned char* b) {
  // Each byte is widened before its shift, so a top byte of 0x80 or more can't overflow a signed
  // int. Bytes 78 56 34 12 give 0x12345678.
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void BM_Opener_Dword(benchmark::State& state) {
  // Built outside the loop, so the timing covers opening, reading and closing but not the opener's
  // construction.
  CFileOpener opener("QW_BigFile\\");
  for (auto _ : state) {
    CBufferedFile* file = opener.Open(kName);
    uint32_t sum = 0;
    for (int i = 0; i < kFileSize / 4; ++i)
      sum += file->ReadDword();
    benchmark::DoNotOptimize(sum);
    opener.Close(file);
  }
  SetBytes(state);
}

void BM_Ifstream_Dword(benchmark::State& state) {
  for (auto _ : state) {
    // Opened anew in each iteration and closed by its destructor, to match the opener's Open and
    // Close.
    std::ifstream in(g_diskPath, std::ios::binary);
    uint32_t sum = 0;
    unsigned char b[4];
    for (int i = 0; i < kFileSize / 4; ++i) {
      in.read(reinterpret_cast<char*>(b), 4);
      sum += Dword(b);
    }
    benchmark::DoNotOptimize(sum);
  }
  SetBytes(state);
}

void BM_Opener_Byte(benchmark::State& state) {
  CFileOpener opener("QW_BigFile\\");
  for (auto _ : state) {
    CBufferedFile* file = opener.Open(kName);
    uint32_t sum = 0;
    for (int i = 0; i < kFileSize; ++i)
      sum += file->ReadByte();
    benchmark::DoNotOptimize(sum);
    opener.Close(file);
  }
  SetBytes(state);
}

void BM_Ifstream_Byte(benchmark::State& state) {
  for (auto _ : state) {
    std::ifstream in(g_diskPath, std::ios::binary);
    uint32_t sum = 0;
    char b;
    for (int i = 0; i < kFileSize; ++i) {
      in.read(&b, 1);
      // Without the cast a byte of 0xFF could add -1 instead of 255 where char is signed.
      sum += static_cast<unsigned char>(b);
    }
    benchmark::DoNotOptimize(sum);
  }
  SetBytes(state);
}

void BM_Opener_Block64K(benchmark::State& state) {
  CFileOpener opener("QW_BigFile\\");
  std::vector<char> block(kBlock);
  for (auto _ : state) {
    CBufferedFile* file = opener.Open(kName);
    for (int i = 0; i < kFileSize / kBlock; ++i)
      file->Read(block.data(), kBlock, true);
    benchmark::DoNotOptimize(block.data());
    opener.Close(file);
  }
  SetBytes(state);
}

void BM_Ifstream_Block64K(benchmark::State& state) {
  std::vector<char> block(kBlock);
  for (auto _ : state) {
    std::ifstream in(g_diskPath, std::ios::binary);
    for (int i = 0; i < kFileSize / kBlock; ++i)
      in.read(block.data(), kBlock);
    benchmark::DoNotOptimize(block.data());
  }
  SetBytes(state);
}

BENCHMARK(BM_Opener_Dword)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ifstream_Dword)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Opener_Byte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ifstream_Byte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Opener_Block64K)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ifstream_Block64K)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Checked before the big file is written, so a mistyped flag leaves nothing on disk.
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  if (!WriteBigFile()) {
    std::fprintf(stderr, "cannot write the 64 MiB test file\n");
    return 1;
  }
  std::string old = fs::current_path().string();
  fs::current_path(g_folder);  // the opener's base is the working directory
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Leaves the temporary folder before it is deleted.
  fs::current_path(old);
  std::error_code ec;
  // With an error code the removal doesn't throw, so a failed clean-up doesn't change the exit
  // code.
  fs::remove_all(g_folder, ec);
  return 0;
}
