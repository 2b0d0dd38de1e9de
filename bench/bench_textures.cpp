// Texture loading: 100 generated 256 x 256 24-bit BMPs through the texture manager
// (read, decode, full mip chain, upload) on the offscreen device, with the decode
// alone beside it to show what the device side costs.
#include <benchmark/benchmark.h>

#include "bench/BenchHeadless.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel.h"
#include "platform/d3d/PlatImage.h"
#include "platform/win/PlatWindow.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"

namespace {

// Times how fast 100 BMP files become textures, and how much of that goes into reading, decoding
// and building mip levels. The fixture writes the files to a folder of its own, makes it the
// current directory, starts the engine and sets the global file opener. Both benchmarks depend on
// that state, so it must exist before they run and outlast them. One asks a texture manager for
// each name; the other calls the image functions directly and leaves out the device.
constexpr int kTextures = 100;

std::string TextureName(int i) {
  char name[64];
  std::snprintf(name, sizeof name, "Textures\\Bench%03d.bmp", i);
  return name;
}

struct SFixture {
  std::filesystem::path dir;

  SFixture() {
    dir = std::filesystem::temp_directory_path() / ("qwbench-textures-" + std::to_string(::getpid()));
    for (int i = 0; i < kTextures; ++i) {
      // Red is (x + i) modulo 256, green is y and blue is x ^ y, so each file holds a different
      // picture: with i = 3, x = 254 gives 257 & 0xFF = 1.
      SArgbImage image{256, 256, std::vector<uint32_t>(256 * 256)};
      for (unsigned y = 0; y < 256; ++y)
        for (unsigned x = 0; x < 256; ++x)
          image.pixels[y * 256 + x] = 0xFF000000u | ((x + i) << 16 & 0xFF0000u) | (y << 8) | ((x ^ y) & 0xFF);
      WriteGameFile(dir.string(), "QW_BigFile/" + TextureName(i), WriteBmp(image, BMP_RGB24, false));
    }
    // The opener's folder below is relative, so the process has to be in dir whenever a texture is
    // opened.
    std::filesystem::current_path(dir);
    g_Engine.bWindowed = true;
    Ostrel_Init();
    Plat_ShowWindow(g_Engine.hWnd, PLAT_SW_SHOW);
    Ostrel_PumpMessages();
    g_pFileOpener = new CFileOpener("QW_BigFile\\");
    // One untimed round first: the first textures pay for fresh memory pages and
    // the driver's first use.
    CTextureManager warmUp("");
    for (int i = 0; i < kTextures; ++i)
      warmUp.GetTexture(TextureName(i).c_str());
  }
  ~SFixture() {
    delete g_pFileOpener;
    g_pFileOpener = nullptr;
    Ostrel_Shutdown();
    // Step out of the folder before removing it; the error_code overloads report a failure without
    // throwing from the destructor.
    std::error_code ec;
    std::filesystem::current_path(dir.parent_path(), ec);
    std::filesystem::remove_all(dir, ec);
  }
};

SFixture* g_pFixture = nullptr;

void BM_LoadTextures(benchmark::State& state) {
  for (auto _ : state) {
    // A new manager per pass holds nothing from the pass before, so each name is loaded again. Its
    // construction and destruction are timed too.
    CTextureManager manager("");
    for (int i = 0; i < kTextures; ++i)
      benchmark::DoNotOptimize(manager.GetTexture(TextureName(i).c_str()));
  }
  state.SetItemsProcessed(state.iterations() * kTextures);  // textures per second
}
BENCHMARK(BM_LoadTextures)->Unit(benchmark::kMillisecond);

void BM_DecodeOnly(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kTextures; ++i) {
      SPlatImage image;
      Plat_LoadImageFile(g_pFileOpener->GetFullPath(TextureName(i).c_str()), &image, nullptr);
      Plat_BuildMipChain(&image);
      benchmark::DoNotOptimize(image.levels.size());
    }
  }
  state.SetItemsProcessed(state.iterations() * kTextures);
}
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return Bench_RunHeadless(
      argc, argv, [] { g_pFixture = new SFixture; },
      [] {
        delete g_pFixture;
        g_pFixture = nullptr;
      });
}
