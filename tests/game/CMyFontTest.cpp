// The game's fonts: the width multiplier and image aspect follow the display
// aspect, and the size sets both scales.
#include <gtest/gtest.h>

#include <memory>

#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "game/CMyFont.h"
#include "support/DrawSession.h"
#include "tools/formats/FntFile.h"

namespace {

// Builds a one-font data folder and checks the factors a font derives from the display aspect and
// a requested size. SetUp writes the font file, then installs the file opener and texture manager
// globals, and the test constructs the font after that. The bool parameter runs the same checks
// with widescreen off and on.
class MyFontTest : public DrawSessionTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    SFntFile f;
    f.lineHeight = 64;
    f.atlasWidth = f.atlasHeight = 2;
    f.alpha.assign(4, 15);
    m_dir.Write("QW_BigFile/Fonts/hel.fnt", WriteFnt(f));
    DrawSessionTest::SetUp();
    m_opener = std::make_unique<CFileOpener>("QW_BigFile\\");
    g_pFileOpener = m_opener.get();
    g_pTextureManager = new CTextureManager("");
  }
  void TearDown() override {
    delete g_pTextureManager;
    g_pTextureManager = nullptr;
    // The opener lives until the fixture is destroyed, after TearDown, so the global must be
    // cleared or it would dangle.
    g_pFileOpener = nullptr;
    DrawSessionTest::TearDown();
  }
  std::unique_ptr<CFileOpener> m_opener;
};

TEST_P(MyFontTest, AspectCorrectionAndSize) {
  SetWidescreen(GetParam());
  CMyFont font("Fonts\\hel.fnt");
  const float aspect = GetAspectRatio();
  EXPECT_FLOAT_EQ(font.m_fWidthMultiplier, (4.0f / 3.0f / aspect) * (4.0f / 3.0f));
  EXPECT_FLOAT_EQ(font.GetImageAspect(), 4.0f / 3.0f / aspect);
  font.SetSize(32);
  // Size 32 over the line height of 64 gives 0.5.
  EXPECT_FLOAT_EQ(font.m_fScaleY, 0.5f);
  EXPECT_FLOAT_EQ(font.m_fScaleX, font.m_fWidthMultiplier * 0.5f);
  EXPECT_FLOAT_EQ(font.GetSizeScale(), 0.5f / 64);
}
INSTANTIATE_TEST_SUITE_P(Aspects, MyFontTest, testing::Values(false, true));

}  // namespace
