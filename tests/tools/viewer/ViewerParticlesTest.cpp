// The viewer's "particles" mode on the sample game's fire: flames above the emitter
// in the colours of the fire ramp (red over green over blue), trails adding to the
// sprites, and the fire following its spline.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/viewer/Viewer.h"
#include "tools/viewer/ViewerParticles.h"

namespace {

bool BuildParticleGame(const SSampleGame& game) { return BuildDataFolder(game) && BuildParticles(game); }

class ViewerParticles : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildParticleGame); }

  // Pixels that differ from the background; each must have grown from it in the
  // order red >= green >= blue, as every colour of the fire ramp does.
  int CountFirePixels(const std::vector<uint32_t>& p, int* wrongHue) {
    int lit = 0;
    *wrongHue = 0;
    for (uint32_t c : p) {
      if ((c & 0xFFFFFF) == (kViewerBackground & 0xFFFFFF))
        continue;
      ++lit;
      int dr = int((c >> 16) & 0xFF) - 0x30, dg = int((c >> 8) & 0xFF) - 0x38, db = int(c & 0xFF) - 0x40;
      if (dr < dg - 6 || dg < db - 6)
        ++*wrongHue;
    }
    return lit;
  }
  std::string DataFile(const char* name) const {
    std::ifstream in(std::filesystem::path(m_dir.Path()) / "QW_BigFile" / "Particles" / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(ViewerParticles, FireSpritesAndTrailsInRampColours) {
  const std::vector<uint32_t> fire = RenderMode("particles", "Particles\\fire.ptd", 0);
  ASSERT_EQ(fire.size(), 800u * 600u);
  int wrong = 0;
  const int lit = CountFirePixels(fire, &wrong);
  EXPECT_GT(lit, 2000);
  EXPECT_LT(wrong, lit / 100);
  // The flames rise: more of them in the upper half of the picture than the lower.
  int upper = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 800; ++x)
      upper += (fire[y * 800 + x] & 0xFFFFFF) != (kViewerBackground & 0xFFFFFF);
  EXPECT_GT(upper, lit / 2);

  // The same file without trails (trail length at offset 136 set to 0) lights less.
  std::string bare = DataFile("fire.ptd");
  ASSERT_EQ(bare.size(), 180u);
  bare[136] = bare[137] = bare[138] = bare[139] = 0;
  std::ofstream(std::filesystem::path(m_dir.Path()) / "QW_BigFile" / "Particles" / "bare.ptd", std::ios::binary)
      << bare;
  const std::vector<uint32_t> sprites = RenderMode("particles", "Particles\\bare.ptd", 0);
  const int spriteLit = CountFirePixels(sprites, &wrong);
  EXPECT_GT(spriteLit, 200);
  EXPECT_LT(wrong, spriteLit / 100 + 1);
  EXPECT_GT(lit, spriteLit * 5 / 4);
}

TEST_F(ViewerParticles, FireOnItsSplineAndTheCircle) {
  const std::vector<uint32_t> path = RenderMode("particles", "Particles\\fire.ptd,Particles\\Fx_Spline.spl", 0.3f);
  int wrong = 0;
  EXPECT_GT(CountFirePixels(path, &wrong), 500);
  // The circle's ramp is blue: it lights pixels, in its own colours.
  const std::vector<uint32_t> circle = RenderMode("particles", "Particles\\circle.ptd", 0);
  int blue = 0;
  for (uint32_t c : circle)
    blue += int(c & 0xFF) > 0x40 + 40 && int((c >> 16) & 0xFF) < int(c & 0xFF);
  EXPECT_GT(blue, 200);
  EXPECT_EQ(FindViewerMode("particles")->open(""), nullptr);
}

TEST(ViewerParticlesRight, RightVectorFromTheMatrix) {
  // A camera on -y looking at the origin with z up sees screen right along -x or
  // +x; whichever, the vector is a unit one along x.
  QMatrix m = ViewerCamera(QVec3(0, 0, 0), 10, 0);
  QVec3 right = RightFromViewProjection(m);
  EXPECT_NEAR(std::fabs(right.x), 1.0f, 1e-5);
  EXPECT_NEAR(right.y, 0.0f, 1e-5);
  EXPECT_NEAR(right.z, 0.0f, 1e-5);
  // A point moved along it moves right on the screen.
  QVec4 a, b;
  QVec3 p0(0, 0, 0), p1 = right;
  Vec3TransformVec4(&a, &p0, &m);
  Vec3TransformVec4(&b, &p1, &m);
  EXPECT_GT(b.x / b.w, a.x / a.w);
}

}  // namespace
