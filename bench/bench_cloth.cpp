// Colouring an outfit part's cloth textures (four 256 x 256 variants, each its
// "n" texture blended from two colour-code textures, with the cloth files read)
// against copying the same texels from one texture into the other in the same
// run, the textures held in the cache for both. The ratio is printed at the end
// (target: under 6). Headless on llvmpipe like the tests.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Ostrel_src/CTextureManager.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchTextureWorld.h"
#include "platform/d3d/PlatTexture.h"
#include "tools/formats/ClothFiles.h"
#include "world/ClothReaders.h"

namespace {

constexpr int kVariants = 4;
const char* const kCodes[3] = {"n", "f", "s"};

SArgbImage Pattern(unsigned seed) {
  SArgbImage image{256, 256, std::vector<uint32_t>(256 * 256)};
  for (unsigned y = 0; y < 256; ++y)
    for (unsigned x = 0; x < 256; ++x)
      image.pixels[y * 256 + x] = 0xFF000000u | ((x + seed) & 0xFF) << 16 | (y << 8) | ((x ^ y ^ seed) & 0xFF);
  return image;
}

// The engine with the cloth files of "top" style 1 and every texture held.
class CClothWorld : public CBenchTextureWorld {
 public:
  CClothWorld() : CBenchTextureWorld(Pattern(0), "Textures\\unused.tga", {"unused"}, "res.xml") {
    if (!Ready())
      return;
    const std::string data = std::filesystem::current_path().string() + "/Data";
    std::vector<std::pair<std::string, std::string>> textures;
    for (int v = 0; v < kVariants; ++v)
      for (int c = 0; c < 3; ++c) {
        const std::string name = std::string("top1_") + kCodes[c] + std::to_string(v);
        const std::string file = "DressingLuna\\Textures\\" + name + ".tga";
        WriteGameFile(data, file, WriteTga(Pattern(static_cast<unsigned>(v * 3 + c)), true));
        textures.push_back({name, file});
      }
    WriteGameFile(data, "DressingLuna\\Config\\cloth_textures.xml", WriteClothTextures(textures));
    WriteGameFile(data, "DressingLuna\\Config\\texture_counts.xml",
                  WriteTextureCounts({{"top", "Normal", {kVariants, 0, 0, 0}}}));
    for (const auto& t : textures)
      m_held.push_back(g_pTextureManager->GetTexture(t.second.c_str()));
  }
  ~CClothWorld() {
    for (CTexture* t : m_held)
      g_pTextureManager->ReleaseTexture(t);
  }
  // Held textures: variant v's code c.
  CTexture* Held(int v, int c) const { return m_held[static_cast<size_t>(v * 3 + c)]; }

 private:
  std::vector<CTexture*> m_held;
};

void BM_BuildClothTextures(benchmark::State& state) {
  CClothWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no cloth folder");
    return;
  }
  float blend = 0;
  for (auto _ : state) {
    blend = blend > 1 ? 0 : blend + 0.1f;
    benchmark::DoNotOptimize(BuildClothTextures(1, 0, blend, 0));
  }
}
BENCHMARK(BM_BuildClothTextures)->Unit(benchmark::kMicrosecond);

void BM_CopyClothTexels(benchmark::State& state) {
  CClothWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no cloth folder");
    return;
  }
  for (auto _ : state)
    for (int v = 0; v < kVariants; ++v) {
      CPlatTexture* target = world.Held(v, 0)->GetD3DTexture();
      CPlatTexture* source = world.Held(v, 1)->GetD3DTexture();
      PLAT_LOCKED_RECT to, from;
      if (PLAT_FAILED(target->LockRect(0, &to, nullptr, PLAT_LOCK_DISCARD)))
        continue;
      if (PLAT_SUCCEEDED(source->LockRect(0, &from, nullptr, PLAT_LOCK_READONLY))) {
        for (int y = 0; y < 256; ++y)
          std::memcpy(static_cast<uint8_t*>(to.pBits) + y * to.Pitch,
                      static_cast<const uint8_t*>(from.pBits) + y * from.Pitch, 256 * 4);
        source->UnlockRect(0);
      }
      target->UnlockRect(0);
    }
}
BENCHMARK(BM_CopyClothTexels)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_BuildClothTextures", "BM_CopyClothTexels"}}, 6.0);
}
