// The invention machine's sample content.
//
// Files, under the data folder:
//   Invent\Textures\in_wave.tga          the glowing swirl every cube face is drawn with
//   Invent\Textures\bubble.tga           a bubble rising in the glass cylinders
//   Invent\Sounds\changeface.wav, create.wav, destroy.wav   the cursor and building sounds
//   Invent\Config\res.xml                the list naming them
#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/samplegame/Painting.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleMiniGameKit.h"

namespace {

const char kTextures[] = "Invent\\Textures\\";
const char kSounds[] = "Invent\\Sounds\\";

// Soft rings of light round the middle, brightest in a band; the top-left corner
// (all the fixed layer shows) is a calm blue.
SArgbImage PaintWave() {
  return Paint(64, [](float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    const float ring = 0.5f + 0.5f * std::cos(r * 12.0f);
    return Pack(0.55f + 0.45f * ring, 0.35f + 0.5f * ring, 0.5f + 0.4f * ring, 0.9f);
  });
}

// A clear bubble with a bright rim and a glint.
SArgbImage PaintBubble() {
  return Paint(32, [](float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    const float rim = r < 1 ? std::pow(r, 6.0f) : 0;
    const float glint = std::fmax(0.0f, 1 - std::hypot(u - 0.35f, v - 0.3f) * 8);
    return Pack(std::fmin(1.0f, 0.15f * (r < 1) + rim + glint), 0.8f, 0.95f, 1);
  });
}

}  // namespace

bool BuildInvent(const SSampleGame& game) {
  std::vector<SResEntry> list;
  const std::string wave = std::string(kTextures) + "in_wave.tga";
  if (!WriteGameFile(game.Data(), wave, WriteTga(PaintWave(), true))) {
    std::fprintf(stderr, "samplegame: cannot write %s\n", wave.c_str());
    return false;
  }
  list.push_back({"Texture", "in_wave", wave, {}});
  const std::string bubble = std::string(kTextures) + "bubble.tga";
  if (!WriteGameFile(game.Data(), bubble, WriteTga(PaintBubble(), true))) {
    std::fprintf(stderr, "samplegame: cannot write %s\n", bubble.c_str());
    return false;
  }
  list.push_back({"Texture", "bubble", bubble, {}});
  if (!WriteSampleTone(game, kSounds, "changeface", 660, 0.08f, &list) ||
      !WriteSampleTone(game, kSounds, "create", 880, 0.15f, &list) ||
      !WriteSampleTone(game, kSounds, "destroy", 330, 0.2f, &list))
    return false;
  return WriteGameFile(game.Data(), "Invent\\Config\\res.xml", WriteResList(list));
}
