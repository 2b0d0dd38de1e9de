// The viewer's "text" mode: a line in a sample-game font lands in the middle of the
// picture, and the mode writes a PNG file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/viewer/Viewer.h"

namespace {

// Just the data folder and the fonts.
bool BuildFontGame(const SSampleGame& game) { return BuildDataFolder(game) && BuildFonts(game); }

class ViewerText : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildFontGame); }
};

TEST_F(ViewerText, LineIsCentredInTheChosenFont) {
  std::unique_ptr<CViewerScene> scene = FindViewerMode("text")->open("Fonts\\hel.fnt MMMM");
  ASSERT_NE(scene, nullptr);
  unsigned w = 0, h = 0;
  const std::vector<uint32_t> p = RenderViewerFrame(*scene, 0, 0, &w, &h);
  ASSERT_EQ(p.size(), 800u * 600u);
  // White ink around the middle row, none in the corners; left and right halves alike.
  const uint32_t background = p[5 * 800 + 5];
  int left = 0, right = 0;
  for (int y = 250; y < 350; ++y)
    for (int x = 0; x < 800; ++x)
      if ((p[y * 800 + x] & 0xFF) > 0xC0 && p[y * 800 + x] != background)
        ++(x < 400 ? left : right);
  EXPECT_GT(left, 100);
  EXPECT_NEAR(left, right, (left + right) / 5);
  EXPECT_EQ(p[595 * 800 + 795], background);
  EXPECT_EQ(FindViewerMode("text")->open("NoText"), nullptr);
}

TEST_F(ViewerText, PngModeWritesTheLine) {
  SViewerOptions options;
  options.mode = "text";
  options.argument = "Fonts\\Arial.fnt Quillwind";
  options.png = "text.png";
  ASSERT_EQ(RunViewer(options), 0);
  std::ifstream in(std::filesystem::path(m_dir.Path()) / "text.png", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

}  // namespace
