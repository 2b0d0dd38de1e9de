// Key-hint markup, the localised font path and the hint line: timing, fade and
// what it draws ("Press [Enter]" with the key picture on the band).
#include "game/CHintMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "game/CGameData.h"
#include "game/CMyFont.h"
#include "support/DrawSession.h"
#include "tools/formats/FntFile.h"
#include "tools/formats/ImageFiles.h"

namespace {

// One source string is put through both converters, so each case also shows that ConvertKeyHints
// leaves [br] alone and that ConvertLineBreaks leaves key tags alone.
struct SMarkupCase {
  const char* name;
  const char* source;
  std::string keyHints;
  std::string lineBreaks;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SMarkupCase; without it a failing case prints as raw bytes.
void PrintTo(const SMarkupCase& c, std::ostream* os) { *os << c.name; }

class MarkupTest : public testing::TestWithParam<SMarkupCase> {};

TEST_P(MarkupTest, ConvertsTags) {
  // The longest expected result is the unchanged tag list of AllOthers, 58 characters plus the
  // terminator; a case needing more than 64 bytes would be cut and fail.
  char out[64];
  ConvertKeyHints(out, sizeof out, GetParam().source);
  EXPECT_EQ(std::string(out), GetParam().keyHints);
  ConvertLineBreaks(out, sizeof out, GetParam().source);
  EXPECT_EQ(std::string(out), GetParam().lineBreaks);
}

// A key tag becomes two bytes, 0x04 and the key's code, so "[Enter]" shrinks from 7 characters to
// \x04\xFF. Together the cases use each code from 0xF0 to 0xFF. Tag matching is case sensitive,
// and text that already holds such pairs comes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Tags, MarkupTest,
    testing::Values(SMarkupCase{"Enter", "Press [Enter]", "Press \x04\xFF", "Press [Enter]"},
                    SMarkupCase{"LowerCaseIsNoTag", "[enter]", "[enter]", "[enter]"},
                    SMarkupCase{"MouseRowsInOrder", "[MouseRight][Q][Mouse][MouseLeft]",
                                "\x04\xF0\x04\xF6\x04\xF2\x04\xF1", "[MouseRight][Q][Mouse][MouseLeft]"},
                    SMarkupCase{"LineBreak", "a[br]b", "a[br]b", "a\nb"},
                    SMarkupCase{"AllOthers", "[Esc][Up][Left][Right][Down][Delete][Space][Ctrl][A][E][D]",
                                "\x04\xFE\x04\xFD\x04\xFC\x04\xFB\x04\xFA\x04\xF9\x04\xF8\x04\xF7\x04\xF5\x04\xF4"
                                "\x04\xF3",
                                "[Esc][Up][Left][Right][Down][Delete][Space][Ctrl][A][E][D]"},
                    SMarkupCase{"ConvertedTextPassesThrough", "\x04\xFF ok", "\x04\xFF ok", "\x04\xFF ok"}),
    [](const testing::TestParamInfo<SMarkupCase>& info) { return std::string(info.param.name); });

// The return value is the length without the terminator. With 8 bytes, "abcdef" leaves room for
// one more character, which plain text uses (7) but a pair may not be split to fill (6). Show
// applies a limit of its own, TEXT_SIZE, and the 400 characters must stay at least TEXT_SIZE - 1
// for that check to hold.
TEST(MarkupTest, LongTextsAreCutAtAWholePair) {
  char out[8];
  EXPECT_EQ(ConvertKeyHints(out, sizeof out, "abcdef[Esc]"), 6u);  // the pair and the terminator would need 9
  EXPECT_STREQ(out, "abcdef");
  EXPECT_EQ(ConvertKeyHints(out, sizeof out, "abcdefghijk"), 7u);
  EXPECT_STREQ(out, "abcdefg");
  std::string longText(400, 'x');
  CHintMessage hint;
  hint.Show(longText.c_str(), true);
  EXPECT_EQ(std::string(hint.GetText()), std::string(CHintMessage::TEXT_SIZE - 1, 'x'));
}

TEST(LocalizedFontTest, RussianInsertsTheSuffixBeforeTheExtension) {
  CGameData* data = CGameData::GetInstance();
  for (int language = 0; language < 6; ++language) {
    data->SetLanguageIndex(language);
    EXPECT_STREQ(GetLocalizedFontPath("Fonts\\hel2.fnt"), language == 5 ? "Fonts\\hel2_RU.fnt" : "Fonts\\hel2.fnt");
  }
  // The language index lives in the shared CGameData, so it goes back to 0 to keep the _RU path
  // out of later tests.
  data->SetLanguageIndex(0);
}

TEST(HintMessageTest, AutoHideFadesInAndVanishes) {
  CHintMessage hint;
  EXPECT_FALSE(hint.IsVisible());
  hint.Show("Press [Enter]", true);
  EXPECT_STREQ(hint.GetText(), "Press \x04\xFF");
  EXPECT_TRUE(hint.IsVisible());
  // A message counts as visible from Show on, even while its alpha is still 0. The alpha then
  // grows by 256 a second up to 128, which gives 64 after 0.25 s.
  EXPECT_EQ(hint.GetAlpha(), 0);
  hint.Update(0.25f);
  EXPECT_EQ(hint.GetAlpha(), 64);
  hint.Update(0.25f);
  EXPECT_EQ(hint.GetAlpha(), 128);
  // Eight steps bring the total to 4.5 s. Steps of 0.25 and 0.5 are exact in binary, so the sum
  // meets the 5 s limit without rounding error.
  for (int i = 0; i < 8; ++i)
    hint.Update(0.5f);
  EXPECT_TRUE(hint.IsVisible());
  hint.Update(0.5f);  // 5 s in all: the time left reaches 0
  EXPECT_FALSE(hint.IsVisible());
}

TEST(HintMessageTest, HeldMessageStaysUntilHidden) {
  CHintMessage hint;
  hint.Show("Talk", false);
  // Twelve steps make 6 s, longer than the 5 s after which an auto-hide message is gone.
  for (int i = 0; i < 12; ++i)
    hint.Update(0.5f);
  EXPECT_TRUE(hint.IsVisible());
  EXPECT_EQ(hint.GetAlpha(), 128);
  hint.Hide();
  EXPECT_FALSE(hint.IsVisible());
  hint.Show("Again", false);  // a new show starts the fade again
  EXPECT_EQ(hint.GetAlpha(), 0);
}

class HintLineDrawTest : public DrawSessionTest {
 protected:
  void SetUp() override {
    SFntFile f;
    f.lineHeight = 16;
    f.atlasWidth = f.atlasHeight = 2;
    f.alpha.assign(4, 15);
    m_dir.Write("QW_BigFile/Fonts/hel.fnt", WriteFnt(f));
    // Only the picture for code 0xFF, the one [Enter] converts to, is red. Grey has equal red and
    // green and scores 0 in RedestOfTheBand, so drawing another key's picture would fail the test.
    SArgbImage red{4, 4, std::vector<uint32_t>(16, 0xFFFF0000u)};
    SArgbImage grey{4, 4, std::vector<uint32_t>(16, 0xFF202020u)};
    for (int i = 0; i < KEY_HINT_COUNT; ++i)
      m_dir.Write(std::string("QW_BigFile/") + GetKeyHints()[i].texture,
                  WriteBmp(GetKeyHints()[i].code == 0xFF ? red : grey, BMP_RGB24, false));
    DrawSessionTest::SetUp();
    m_opener = std::make_unique<CFileOpener>("QW_BigFile\\");
    g_pFileOpener = m_opener.get();
    // The prefix starts out non-empty, so the draw test's check for "" passes only if it was
    // changed in between.
    g_pTextureManager = new CTextureManager("Somewhere\\");
  }
  void TearDown() override {
    // The hint is a singleton that outlives the fixture, so its font goes first, while the texture
    // manager still exists. The draw test has already released it by then, so a second ReleaseFont
    // has to be harmless.
    CHintMessage::GetInstance()->ReleaseFont();
    delete g_pTextureManager;
    g_pTextureManager = nullptr;
    g_pFileOpener = nullptr;
    DrawSessionTest::TearDown();
  }
  // The strongest red of the band's rows, as red minus green.
  int RedestOfTheBand() {
    // This ends the current frame before reading the pixels; a test that draws again has to call
    // Frame first.
    Ostrel_FrameFinish();
    std::vector<uint32_t> pixels = Pixels();
    int best = 0;
    for (int y = 460; y < 500; ++y)
      for (int x = 0; x < 800; ++x) {
        uint32_t p = At(pixels, x, y);
        // Pure red gives 255 while white or grey gives 0, so plain hint text does not count as the
        // picture.
        int red = static_cast<int>((p >> 16) & 0xFF) - static_cast<int>((p >> 8) & 0xFF);
        best = std::max(best, red);
      }
    return best;
  }
  void Frame() {
    // A failed ASSERT leaves only this helper, not the calling test. The clear to black keeps the
    // previous frame's red out of the next measurement.
    ASSERT_TRUE(Ostrel_FrameStart());
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
  }
  std::unique_ptr<CFileOpener> m_opener;
};

TEST_F(HintLineDrawTest, DrawsTheKeyPictureAndFades) {
  CHintMessage* hint = CHintMessage::GetInstance();
  ASSERT_TRUE(hint->CreateFont());
  EXPECT_STREQ(g_pTextureManager->GetPathPrefix(), "");  // key pictures from the data folder
  ASSERT_NE(hint->GetMessageFont()->GetFont()->GetBoundImage(0xFF), nullptr);
  hint->Show("Press [Enter]", true);
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
  hint->Update(0.25f);
  hint->Draw();
  const int early = RedestOfTheBand();
  Frame();
  // The total is now 1 s, so the alpha has gone from 64 to its cap of 128 and the picture should
  // be clearly stronger than in the first frame.
  hint->Update(0.75f);
  hint->Draw();
  const int shown = RedestOfTheBand();
  EXPECT_GT(early, 20);
  EXPECT_GT(shown, early + 20);  // fully faded in draws a stronger picture
  Frame();
  // 1 s plus 4.5 s is past the 5 s limit, so Draw must leave the band without red.
  hint->Update(4.5f);  // past the display time
  hint->Draw();
  EXPECT_LT(RedestOfTheBand(), 5);
  ASSERT_TRUE(Ostrel_FrameStart());
  hint->ReleaseFont();
  EXPECT_EQ(hint->GetMessageFont(), nullptr);
}

}  // namespace
