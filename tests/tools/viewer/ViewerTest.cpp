// The viewer: its command line, and the sample game's props rendered through the
// engine into pictures (the textured crate, the house's plain-coloured roof) and
// into a PNG file.
#include "tools/viewer/Viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "ViewerTestSupport.h"

namespace {

struct SArgsCase {
  std::vector<std::string> args;
  bool ok;
  const char* png;
  int frames;
};

TEST(ViewerArgs, OptionsModeAndArgument) {
  const SArgsCase cases[] = {
      {{"model", "Props\\Crate"}, true, "", 0},
      {{"--png", "out.png", "model", "Props\\Crate"}, true, "out.png", 0},
      {{"model", "Props\\Crate", "--frames", "30"}, true, "", 30},
      {{"model"}, false, "", 0},
      {{"model", "a", "b"}, false, "", 0},
      {{"--png"}, false, "", 0},
      {{"--frames", "many", "model", "a"}, false, "", 0},
      {{"--colour", "red", "model", "a"}, false, "", 0},
  };
  for (const SArgsCase& c : cases) {
    SViewerOptions options;
    std::string error;
    EXPECT_EQ(ParseViewerArgs(c.args, &options, &error), c.ok) << testing::PrintToString(c.args);
    if (c.ok) {
      EXPECT_EQ(options.png, c.png);
      EXPECT_EQ(options.frames, c.frames);
      EXPECT_EQ(options.mode, "model");
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
  EXPECT_NE(FindViewerMode("model"), nullptr);
  EXPECT_EQ(FindViewerMode("nothing"), nullptr);
}

constexpr uint32_t kViewerTestBackground = kViewerBackground;

uint8_t RedViewer(uint32_t c) { return uint8_t(c >> 16); }
uint8_t GreenViewer(uint32_t c) { return uint8_t(c >> 8); }
uint8_t BlueViewer(uint32_t c) { return uint8_t(c); }

// The sample game's props in a game folder with the engine started there.
class ViewerProps : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildProps); }
  std::vector<uint32_t> Render(const char* model, float yaw = 0) { return RenderMode("model", model, yaw); }
};

TEST_F(ViewerProps, CrateShowsItsWoodTextureInTheMiddle) {
  std::vector<uint32_t> p = Render("Props\\Crate");
  ASSERT_EQ(p.size(), 800u * 600u);
  uint32_t middle = p[300 * 800 + 400];
  // Wood: red over green over blue, as every texel of the crate texture.
  EXPECT_GT(RedViewer(middle), GreenViewer(middle)) << std::hex << middle;
  EXPECT_GT(GreenViewer(middle), BlueViewer(middle)) << std::hex << middle;
  EXPECT_GE(RedViewer(middle), 0x50);
  EXPECT_EQ(p[5 * 800 + 5], kViewerTestBackground);
  EXPECT_EQ(p[595 * 800 + 795], kViewerTestBackground);
}

TEST_F(ViewerProps, HouseRoofIsItsPlainRedAboveTheBrickWall) {
  std::vector<uint32_t> p = Render("Props\\House");
  // The top of the roof is near the top of the picture's middle column; the wall
  // and door fill the lower part.
  int firstRow = -1;
  for (int y = 0; y < 600 && firstRow < 0; ++y)
    if (p[y * 800 + 400] != kViewerTestBackground)
      firstRow = y;
  ASSERT_GE(firstRow, 0);
  uint32_t roof = p[(firstRow + 10) * 800 + 400];
  EXPECT_GT(RedViewer(roof), 2 * GreenViewer(roof)) << std::hex << roof;
  EXPECT_GT(RedViewer(roof), 2 * BlueViewer(roof)) << std::hex << roof;
}

TEST_F(ViewerProps, ModelNamedWithSlashesFindsItsMaterialsAsWithBackslashes) {
  // Typed in a shell, "Props/House" needs no quoting; it must draw the same house.
  std::vector<uint32_t> slashes = Render("Props/House");
  ASSERT_EQ(slashes.size(), 800u * 600u);
  EXPECT_TRUE(slashes == Render("Props\\House"));
}

TEST_F(ViewerProps, PngModeWritesTheFrame) {
  SViewerOptions options;
  options.argument = "Props\\Tree";
  options.png = "tree.png";
  ASSERT_EQ(RunViewer(options), 0);
  std::ifstream in(std::filesystem::path(m_dir.Path()) / "tree.png", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  options.mode = "nothing";
  EXPECT_EQ(RunViewer(options), 1);
}

}  // namespace
