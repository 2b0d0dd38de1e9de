// Fatal errors: the console line, the text shown, the exit code; and the hex dump.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/Ostrel_Error.h"

namespace {

// Checks that fatal errors write a location and message to standard error and end the process with
// code 1, and that the hex dump prints memory in rows aligned to 16 bytes. The fatal cases go
// through EXPECT_EXIT, which runs them in a child process so that the test program survives. The
// dump cases run in the test process and read rows back from the shared g_pTextConsole, which
// their fixture clears before and after each case.
void RaiseUtilsFatal() {
  g_pTextConsole->Clear();
  g_pTextConsole->Print("earlier line\n");
  OSTREL_FATAL_AT(".\\Ostrel_src\\Utils", 17, "Failed to get mem");
}

TEST(FatalErrorDeathTest, PrintsPathLineAndMessageAfterTheConsoleHistoryAndExitsWithOne) {
  // The console text goes to standard error, rows without their padding.
  EXPECT_EXIT(RaiseUtilsFatal(), testing::ExitedWithCode(1),
              "Console\\]\nearlier line\n\\.\\\\Ostrel_src\\\\Utils:17> Failed to get mem\n");
}

void RaiseLongFatal() {
  g_pTextConsole->Clear();
  for (int i = 0; i < 30; ++i)
    g_pTextConsole->Printf("line %d\n", i);
  // The message has 201 characters and its prefix 23, so the line cannot fit in two 80-column
  // rows.
  OSTREL_FATAL_AT(".\\Ostrel_src\\Utils", 18, "%s", (std::string(100, 'a') + "|" + std::string(100, 'b')).c_str());
}

TEST(FatalErrorDeathTest, StandardErrorGetsTheFatalLineWhole) {
  // The console wraps the line at 80 columns; standard error keeps it on one line.
  EXPECT_EXIT(RaiseLongFatal(), testing::ExitedWithCode(1),
              "line 29\n\\.\\\\Ostrel_src\\\\Utils:18> a{100}\\|b{100}\n");
}

TEST(FatalErrorDeathTest, FormatsTheMessageArguments) {
  EXPECT_EXIT(OSTREL_FATAL_AT(".\\Ostrel_src\\CFont", 12, "Font file %s not found (%d)", "Fonts\\hel.fnt", 3),
              testing::ExitedWithCode(1),
              "\\.\\\\Ostrel_src\\\\CFont:12> Font file Fonts\\\\hel\\.fnt not found \\(3\\)");
}

TEST(FatalErrorDeathTest, VerifyOfAFalseConditionIsFatalWithoutALocation) {
  // The location lives in globals, so both are set here: a null file prints as nothing and the
  // line as 0.
  g_szErrorFile = nullptr;
  g_iErrorLine = 0;
  EXPECT_EXIT(Ostrel_Verify(false, "bad %s", "value"), testing::ExitedWithCode(1), "\n:0> bad value");
}

TEST(FatalErrorDeathTest, FatalIfOfATrueConditionIsFatal) {
  EXPECT_EXIT(Ostrel_FatalIf(true, "impossible"), testing::ExitedWithCode(1), ":[0-9]+> impossible");
}

TEST(FatalErrorTest, ChecksThatPassReturnTheirCondition) {
  EXPECT_TRUE(Ostrel_Verify(true, "never shown"));
  EXPECT_FALSE(Ostrel_FatalIf(false, "never shown"));
}

class HexDumpTest : public testing::Test {
 protected:
  void SetUp() override { g_pTextConsole->Clear(); }
  void TearDown() override { g_pTextConsole->Clear(); }

  static std::string Row(int row) { return std::string(g_pTextConsole->GetRow(row), 80); }
  static std::string Address(const void* p) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X: ", static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)));
    return text;
  }
  // The text must not exceed 80 characters, or the unsigned subtraction wraps to a huge count.
  static std::string Padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }
  static std::string Blanks(int cells) { return std::string(3 * cells, ' '); }

  // The alignment puts m_bytes and m_bytes + 16 at the start of dump rows, which the expected
  // addresses rely on.
  alignas(16) unsigned char m_bytes[48] = {};
};

TEST_F(HexDumpTest, ThreeBytesAcrossARowBoundaryPrintTwoPaddedRows) {
  m_bytes[14] = 'A';
  m_bytes[15] = 'B';
  m_bytes[16] = 'C';
  Ostrel_HexDump(m_bytes + 14, 3);
  // The dump starts at offset 14, so the row begins at the aligned address with 8 + 6 blank cells,
  // and those skipped bytes appear as dots in the text column.
  EXPECT_EQ(Row(0), Padded(Address(m_bytes) + Blanks(8) + " " + Blanks(6) + "41 42 " + "  " + "........ ......AB"));
  EXPECT_EQ(Row(1), Padded(Address(m_bytes + 16) + "43 " + Blanks(7) + " " + Blanks(8) + "  " + "C....... ........"));
  EXPECT_EQ(Row(2), Padded(""));
  EXPECT_EQ(g_pTextConsole->GetCursorRow(), 3);
  EXPECT_EQ(g_pTextConsole->GetCursorColumn(), 0);
}

TEST_F(HexDumpTest, OnlyBytes32To127ShowAsCharacters) {
  const unsigned char row[16] = {0, 31, 32, 'z', 127, 128, 255, '~', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  std::copy(row, row + 16, m_bytes + 16);
  Ostrel_HexDump(m_bytes + 16, 16);
  // Bytes 0, 31, 128 and 255 become dots, while 32 and 127 are printed as they are.
  EXPECT_EQ(Row(0), Padded(Address(m_bytes + 16) + "00 1F 20 7A 7F 80 FF 7E  61 62 63 64 65 66 67 68   " +
                           ".. z\x7F..~ abcdefgh"));
  EXPECT_EQ(Row(1), Padded(""));
}

}  // namespace
