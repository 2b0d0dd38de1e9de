// The text console grid: line wrap, scrolling, dropped bytes and the cursor.
#include <gtest/gtest.h>

#include <string>

#include "Ostrel_src/CTextConsole.h"

namespace {

// Takes the full width, trailing blanks included, so expected values have to go through Padded().
std::string Row(const CTextConsole& console, int row) { return std::string(console.GetRow(row), console.GetColumns()); }

// A row as printed text: the text padded with blanks to the full width.
std::string Padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

// googletest builds a new fixture for each test, so every test here starts with its own blank 80
// by 24 console and leaves g_pTextConsole alone.
class CTextConsoleTest : public testing::Test {
 protected:
  CTextConsole console{80, 24};
};

TEST_F(CTextConsoleTest, StartsBlankWithEveryRowClosedByALineFeed) {
  std::string text = console.GetText();
  // Each row takes 81 characters, 80 cells and a line feed, so row r starts at r * 81 and its line
  // feed is at r * 81 + 80.
  ASSERT_EQ(text.size(), 24u * 81u);
  for (int r = 0; r < 24; ++r) {
    EXPECT_EQ(text.substr(r * 81, 80), std::string(80, ' '));
    EXPECT_EQ(text[r * 81 + 80], '\n');
  }
  EXPECT_EQ(console.GetCursorColumn(), 0);
  EXPECT_EQ(console.GetCursorRow(), 0);
}

TEST_F(CTextConsoleTest, The81stCharacterWrapsToTheNextRow) {
  std::string line(80, 'a');
  console.Printf("%sb", line.c_str());
  EXPECT_EQ(Row(console, 0), line);
  EXPECT_EQ(Row(console, 1), Padded("b"));
  EXPECT_EQ(console.GetCursorColumn(), 1);
  EXPECT_EQ(console.GetCursorRow(), 1);
}

// The wrap happens as the last column is filled, not when the next character arrives, so the
// cursor does not rest at column 80.
TEST_F(CTextConsoleTest, ExactlyFullRowMovesTheCursorToTheNextRow) {
  console.Print(std::string(80, 'a').c_str());
  EXPECT_EQ(console.GetCursorColumn(), 0);
  EXPECT_EQ(console.GetCursorRow(), 1);
}

TEST_F(CTextConsoleTest, TwentyFiveLinesScrollTheFirstAway) {
  for (int i = 1; i <= 25; ++i)
    console.Printf(i < 25 ? "line %d\n" : "line %d", i);
  for (int r = 0; r < 24; ++r)
    EXPECT_EQ(Row(console, r), Padded("line " + std::to_string(r + 2))) << r;
  EXPECT_EQ(console.GetCursorRow(), 23);
  EXPECT_EQ(console.GetCursorColumn(), 7);
}

TEST_F(CTextConsoleTest, ALineFeedOnTheLastRowScrollsAndBlanksIt) {
  for (int i = 1; i <= 25; ++i)
    console.Printf("line %d\n", i);
  EXPECT_EQ(Row(console, 0), Padded("line 3"));
  EXPECT_EQ(Row(console, 22), Padded("line 25"));
  EXPECT_EQ(Row(console, 23), Padded(""));
  EXPECT_EQ(console.GetCursorRow(), 23);
  EXPECT_EQ(console.GetCursorColumn(), 0);
  // The grid keeps its shape: still one string of 24 rows with their line feeds.
  EXPECT_EQ(std::string(console.GetText()).size(), 24u * 81u);
}

TEST_F(CTextConsoleTest, ControlBytesAndBytesAbove127AreDroppedWithoutMovingTheCursor) {
  // The literal is split because a hex escape takes every hex digit after it: "\xFFc" would be
  // read as one escape.
  console.Print(
      "a\tb\xE9\x80\xFF"
      "c\r\x01\x1F\x7F");
  // 0x7F is neither a dropped control byte nor above 127, so it fills a cell and the cursor ends
  // at column 4.
  EXPECT_EQ(Row(console, 0), Padded("abc\x7F"));
  EXPECT_EQ(console.GetCursorColumn(), 4);
  EXPECT_EQ(console.GetCursorRow(), 0);
}

TEST_F(CTextConsoleTest, SetCursorTakesOnlyCoordinatesInsideTheGrid) {
  struct Case {
    int column, row;
    int expectColumn, expectRow;
  } cases[] = {
      {10, 5, 10, 5},  {80, 5, 3, 5},    {-1, 7, 3, 7},  {10, 24, 10, 2},
      {10, -1, 10, 2}, {79, 23, 79, 23}, {80, 24, 3, 2}, {0, 0, 0, 0},
  };
  // Column and row are judged separately: from (3, 2), the request (80, 5) keeps column 3 but
  // still takes row 5.
  for (const auto& c : cases) {
    console.SetCursor(3, 2);
    console.SetCursor(c.column, c.row);
    EXPECT_EQ(console.GetCursorColumn(), c.expectColumn) << c.column << "," << c.row;
    EXPECT_EQ(console.GetCursorRow(), c.expectRow) << c.column << "," << c.row;
  }
}

TEST_F(CTextConsoleTest, PrintingAfterSetCursorOverwritesInPlace) {
  console.Print("hello world");
  console.SetCursor(6, 0);
  console.Print("there");
  EXPECT_EQ(Row(console, 0), Padded("hello there"));
}

TEST_F(CTextConsoleTest, ClearBlanksTheGridAndHomesTheCursor) {
  console.Print("text\nmore");
  console.Clear();
  EXPECT_EQ(Row(console, 0), Padded(""));
  EXPECT_EQ(Row(console, 1), Padded(""));
  EXPECT_EQ(console.GetCursorColumn(), 0);
  EXPECT_EQ(console.GetCursorRow(), 0);
}

TEST_F(CTextConsoleTest, RecentLinesComeWholeAsPrinted) {
  // Error reports take whole lines, which the grid cuts into rows of 80.
  const std::string longLine(130, 'x');
  console.Printf("one\ntwo\n%s\nfour", longLine.c_str());
  EXPECT_EQ(console.GetRecentLines(1), "four");
  EXPECT_EQ(console.GetRecentLines(2), longLine + "\nfour");
  EXPECT_EQ(console.GetRecentLines(9), "one\ntwo\n" + longLine + "\nfour");
  console.Print("\n");
  // A closing line feed belongs to its line and does not start an empty one that would count.
  EXPECT_EQ(console.GetRecentLines(1), "four\n");
  EXPECT_EQ(console.GetRecentLines(0), "");
  console.Clear();
  EXPECT_EQ(console.GetRecentLines(5), "");
}

TEST(TextConsoleGlobalTest, TheGameConsoleIs80By24) {
  ASSERT_NE(g_pTextConsole, nullptr);
  EXPECT_EQ(g_pTextConsole->GetColumns(), 80);
  EXPECT_EQ(g_pTextConsole->GetRows(), 24);
}

}  // namespace
