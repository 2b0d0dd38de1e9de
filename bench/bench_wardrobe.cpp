// The wardrobe colouring a worn item (its 256 x 256 working texture rewritten as
// the blend of two of its eight colour variants, the wheel turning between runs)
// against copying the same texels from one texture into another in the same run.
// The ratio is printed at the end (target: under 6). Headless on llvmpipe.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchTextureWorld.h"
#include "minigames/dressing/CWardrobeGUI.h"
#include "platform/d3d/PlatTexture.h"
#include "tools/formats/ClothFiles.h"

namespace {

// The seed shifts red by 29 a step and is mixed into blue, so each variant has other texels and a
// blend of two changes the picture. Alpha is always full. With seed 1 the texel at x 0, y 0 is
// 0xFF1D0001: red 29, green 0, blue 1.
SArgbImage Pattern(unsigned seed) {
  SArgbImage image{256, 256, std::vector<uint32_t>(256 * 256)};
  for (unsigned y = 0; y < 256; ++y)
    for (unsigned x = 0; x < 256; ++x)
      image.pixels[y * 256 + x] = 0xFF000000u | ((x + seed * 29) & 0xFF) << 16 | (y << 8) | ((x ^ y ^ seed) & 0xFF);
  return image;
}

// The engine with "top1" in its nine colour words, its counts file and a wardrobe.
class CWardrobeWorld : public CBenchTextureWorld {
 public:
  CWardrobeWorld() : CBenchTextureWorld(Pattern(0), "Textures\\unused.tga", {"unused"}, "res.xml") {
    if (!Ready())
      return;
    const std::string data = std::filesystem::current_path().string() + "/Data";
    std::vector<SResEntry> list;
    // One file per colour word, each listed under the same name it is written with, so that the
    // resource list and the wardrobe's names agree.
    for (int w = 0; w < CWardrobeGUI::WORDS; ++w) {
      const std::string name = std::string("top1_") + CWardrobeGUI::COLOUR_WORDS[w] + "0";
      const std::string file = "DressingLuna\\Textures\\" + name + ".tga";
      WriteGameFile(data, file, WriteTga(Pattern(static_cast<unsigned>(w)), true));
      list.push_back({"Texture", name, file, {}});
    }
    WriteGameFile(data, "DressingLuna\\Config\\texture_counts.xml",
                  WriteTextureCounts({{"top", "Normal", {1, 0, 0, 0}}}));
    WriteGameFile(data, "wardrobe.xml", WriteResList(list));
    // The wardrobe exists only when the world started and its list loaded. Otherwise Wardrobe()
    // returns null, and both benchmarks report a skip instead of timing nothing.
    if (g_pResManager->LoadList("wardrobe.xml"))
      m_pWardrobe = std::make_unique<CWardrobeGUI>();
  }
  ~CWardrobeWorld() { m_pWardrobe.reset(); }
  CWardrobeGUI* Wardrobe() const { return m_pWardrobe.get(); }

 private:
  std::unique_ptr<CWardrobeGUI> m_pWardrobe;
};

void BM_ApplyWornColours(benchmark::State& state) {
  CWardrobeWorld world;
  CWardrobeGUI* wardrobe = world.Wardrobe();
  if (!wardrobe || !wardrobe->GetTexture(CWardrobeGUI::KIND_WORN, 1, 0, 0, 0)) {
    state.SkipWithError("no wardrobe");
    return;
  }
  int step = 0;
  for (auto _ : state) {
    // 64 steps go once round the eight variants in eighths: step 13 is variant 1 with blend 5 / 8
    // = 0.625, and after step 63 comes step 0. No two runs in a row therefore ask for the same
    // blend.
    step = (step + 1) % 64;
    wardrobe->ApplyItemColours(CWardrobeGUI::KIND_WORN, 1, 0, step / 8, static_cast<float>(step % 8) / 8);
  }
}
BENCHMARK(BM_ApplyWornColours)->Unit(benchmark::kMicrosecond);

void BM_CopyWornTexels(benchmark::State& state) {
  CWardrobeWorld world;
  CWardrobeGUI* wardrobe = world.Wardrobe();
  // Target and source differ only in the fourth argument, so the copy runs between two textures of
  // the same worn item.
  CTexture* target = wardrobe ? wardrobe->GetTexture(CWardrobeGUI::KIND_WORN, 1, 0, 0, 0) : nullptr;
  CTexture* source = wardrobe ? wardrobe->GetTexture(CWardrobeGUI::KIND_WORN, 1, 0, 1, 0) : nullptr;
  if (!target || !source) {
    state.SkipWithError("no wardrobe");
    return;
  }
  for (auto _ : state) {
    CPlatTexture* to = target->GetD3DTexture();
    CPlatTexture* from = source->GetD3DTexture();
    PLAT_LOCKED_RECT out, in;
    if (PLAT_FAILED(to->LockRect(0, &out, nullptr, PLAT_LOCK_DISCARD)))
      continue;
    if (PLAT_SUCCEEDED(from->LockRect(0, &in, nullptr, PLAT_LOCK_READONLY))) {
      // Rows are copied one at a time because either texture's pitch may be larger than the 256 *
      // 4 = 1024 bytes of texels in a row.
      for (int y = 0; y < 256; ++y)
        std::memcpy(static_cast<uint8_t*>(out.pBits) + y * out.Pitch,
                    static_cast<const uint8_t*>(in.pBits) + y * in.Pitch, 256 * 4);
      from->UnlockRect(0);
    }
    to->UnlockRect(0);
  }
}
BENCHMARK(BM_CopyWornTexels)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_ApplyWornColours", "BM_CopyWornTexels"}}, 6.0);
}
