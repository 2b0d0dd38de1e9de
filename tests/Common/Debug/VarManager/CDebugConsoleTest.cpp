// The debug console: its ring of lines, the recent lines shown while closed and
// their fading, scrolling while open, and the unloaded-draw fatal error.
#include "Common/Debug/VarManager/CDebugConsole.h"

#include <gtest/gtest.h>

#include <string>

#include "Common/Debug/VarManager/DebugPageSupport.h"

namespace {

class DebugConsoleTest : public PadTest {
 protected:
  void SetUp() override {
    PadTest::SetUp();
    m_console = std::make_unique<CDebugConsole>();
  }
  std::unique_ptr<CDebugConsole> m_console;
};

TEST_F(DebugConsoleTest, RingKeeps127LinesOf63Characters) {
  for (int i = 0; i < 130; ++i)
    m_console->Printf("line %d", i);
  EXPECT_EQ(m_console->GetLineCount(), 127);
  EXPECT_EQ(m_console->GetWritePos(), 2);
  EXPECT_STREQ(m_console->GetLine(1), "line 129") << "the newest line is at ring position 1";
  EXPECT_STREQ(m_console->GetLine(2), "line 2");

  m_console->Print(std::string(100, 'x').c_str());
  EXPECT_EQ(std::string(m_console->GetLine(2)), std::string(63, 'x'));
  m_console->Printf("%s", std::string(600, 'y').c_str());
  EXPECT_EQ(std::string(m_console->GetLine(3)), std::string(63, 'y'));

  m_console->Clear();
  EXPECT_EQ(m_console->GetLineCount(), 0);
  EXPECT_EQ(m_console->GetWritePos(), 0);
  EXPECT_STREQ(m_console->GetLine(1), "");
}

TEST_F(DebugConsoleTest, RecentLinesDropOneEveryFourSeconds) {
  for (int i = 0; i < 7; ++i)
    m_console->Printf("event %d", i);
  EXPECT_EQ(m_console->GetRecentShown(), 5);
  EXPECT_EQ(m_console->GetRecentTimer(), 4.0f);
  m_console->Update(3.5f);
  EXPECT_EQ(m_console->GetRecentShown(), 5);
  EXPECT_EQ(m_console->GetRecentTimer(), 0.5f);
  m_console->Update(0.5f);
  EXPECT_EQ(m_console->GetRecentShown(), 4);
  EXPECT_EQ(m_console->GetRecentTimer(), 4.0f);
  m_console->SetRecentLines(2);
  m_console->Print("more");
  EXPECT_EQ(m_console->GetRecentShown(), 4) << "the new maximum stops growth only";
}

TEST_F(DebugConsoleTest, OpenConsoleScrollsAndClears) {
  for (int i = 0; i < 10; ++i)
    m_console->Printf("line %d", i);
  m_console->SetActive(true);
  EXPECT_EQ(m_console->GetViewPos(), 10);
  EXPECT_EQ(m_console->GetRecentShown(), 0);
  Frame({PLAT_VK_DOWN});
  m_console->Update(0.1f);
  EXPECT_EQ(m_console->GetViewPos(), 10) << "already at the newest line";
  for (int i = 0; i < 130; ++i) {
    Frame();
    Frame({PLAT_VK_UP});
    m_console->Update(0.1f);
  }
  EXPECT_EQ(m_console->GetViewPos(), (10 - 130 + 256) % 128) << "the view wraps around the ring";
  Frame();
  Frame({PLAT_VK_DOWN});
  m_console->Update(0.1f);
  EXPECT_EQ(m_console->GetViewPos(), 9);
  Frame({PLAT_VK_NUMPAD6});
  m_console->Update(0.1f);
  EXPECT_EQ(m_console->GetLineCount(), 0);
}

class DebugConsoleDraw : public DebugPageDrawTest {
 protected:
  void SetUp() override {
    DebugPageDrawTest::SetUp();
    m_console = std::make_unique<CDebugConsole>();
    m_console->Load(10, "Fonts\\solid.fnt");
  }
  void TearDown() override {
    m_console->Unload();
    m_console.reset();
    DebugPageDrawTest::TearDown();
  }
  // The alpha bytes of the drawn glyph vertices, line by line (each line is one
  // glyph wide here, so its vertices share one y).
  std::vector<uint32_t> Alphas() {
    std::vector<uint32_t> alphas;
    const CFont* font = m_console->GetFont();
    for (int i = 0; i < font->GetVertexCount(); ++i)
      alphas.push_back(font->GetVertices()[i].dwColor >> 24);
    return alphas;
  }
  std::unique_ptr<CDebugConsole> m_console;
};

TEST_F(DebugConsoleDraw, RecentLinesFadeAtTheBottomOfTheScreen) {
  for (int i = 0; i < 7; ++i)
    m_console->Printf("%d", i);
  ClearTo(0xFF000000u);
  m_console->Draw();
  std::vector<uint32_t> alphas = Alphas();
  ASSERT_FALSE(alphas.empty());
  const size_t perLine = alphas.size() / 5;
  EXPECT_EQ(alphas.size(), perLine * 5) << "five recent lines";
  for (uint32_t a : alphas)
    EXPECT_EQ(a, 255u);
  // One line under the other, 10 units apart, the last ending at the bottom edge.
  const SFontVertex* v = m_console->GetFont()->GetVertices();
  for (int line = 0; line < 5; ++line)
    EXPECT_EQ(v[line * perLine].y, 2126.0f + 10.0f * static_cast<float>(line)) << line;
  // The block ends at the bottom edge: its last line lies in the bottom 10 units.
  const std::vector<uint32_t> pixels = Pixels();
  EXPECT_NE(At2D(pixels, 1794, 2172), 0xFF000000u);
  EXPECT_EQ(At2D(pixels, 1794, 2120), 0xFF000000u);

  // Half a second left: the oldest line is at half alpha, the others opaque.
  m_console->Update(3.5f);
  m_console->Draw();
  alphas = Alphas();
  ASSERT_EQ(alphas.size(), perLine * 5);
  for (size_t i = 0; i < alphas.size(); ++i)
    EXPECT_EQ(alphas[i], i < perLine ? 128u : 255u) << i;

  // At 0 it is gone: four lines left.
  m_console->Update(0.5f);
  m_console->Draw();
  EXPECT_EQ(Alphas().size(), perLine * 4);
}

TEST(DebugConsoleDeathTest, DrawingUnloadedIsFatal) {
  CDebugConsole console;
  EXPECT_EXIT(console.Draw(), testing::ExitedWithCode(1), "CConsole::Load\\(\\) not called!");
}

}  // namespace
