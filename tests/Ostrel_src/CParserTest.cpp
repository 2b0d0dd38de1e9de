// The text tokenizer: word, quote and line rules, numbers, and the buffer limit.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/CParser.h"
#include "Ostrel_src/CVFS.h"
#include "support/ParamName.h"
#include "support/TempDir.h"

namespace {

// A data folder in a temporary working directory, served by g_pFileOpener.
class CParserTest : public testing::Test {
 protected:
  // The working directory is switched in the initializer list, before the opener is created,
  // because the opener's root is a relative path.
  CParserTest() : m_cwd(m_dir.Path()) {
    m_opener = std::make_unique<CFileOpener>("QW_BigFile\\");
    g_pFileOpener = m_opener.get();
  }
  // The global only borrows the opener. It is cleared here because m_opener is destroyed right
  // after this body and would leave it dangling.
  ~CParserTest() override { g_pFileOpener = nullptr; }

  // Writes the bytes to the one test file, replacing those of an earlier call, and opens it under
  // a name that differs in letter case and separators, so the opener has to match the two.
  std::unique_ptr<CParser> Parse(const std::string& bytes, int bufferSize = 256) {
    m_dir.Write("QW_BigFile/Materials/test.mat", bytes);
    auto parser = std::make_unique<CParser>("Materials\\Test.mat", bufferSize);
    EXPECT_FALSE(parser->HasFailed());
    return parser;
  }

  // The order of these members matters: m_cwd is built from the path of m_dir, and destruction in
  // reverse order ends the opener first, then the working directory scope, then the folder.
  CTempDir m_dir;
  CScopedWorkingDir m_cwd;
  std::unique_ptr<CFileOpener> m_opener;
};

// A token request and what it returns.
enum Op { kWord, kQuoted, kLine };
// Steps run in sequence on one parser, so each starts at the byte where the previous one stopped
// reading.
struct Step {
  Op op;
  std::string token;
};
struct TokenCase {
  const char* what;
  std::string bytes;
  std::vector<Step> steps;
  // Found by gtest when it prints a parameter, so a failure shows the description and not the raw
  // bytes.
  friend void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.what; }
};

// A word also consumes the blank that ends it, which is why the line after "Shader" starts at
// "Diffuse". When that blank is a carriage return one more byte goes with it, normally the line
// feed. GetQuoted discards everything up to the first quote, so without a quote it uses up the
// file and the next word is empty.
const TokenCase kTokenCases[] = {
    {"words then an empty word at the end", "MAT  1.5\r\n", {{kWord, "MAT"}, {kWord, "1.5"}, {kWord, ""}, {kWord, ""}}},
    {"every blank separates words",
     "\t a\tb\nc d\r\ne",
     {{kWord, "a"}, {kWord, "b"}, {kWord, "c"}, {kWord, "d"}, {kWord, "e"}}},
    {"a carriage return after a word eats the next byte",
     "one\rXtwo three",
     {{kWord, "one"}, {kWord, "two"}, {kWord, "three"}}},
    {"after CR LF the next line starts clean", "one\r\n  two\r\n", {{kWord, "one"}, {kLine, "  two"}, {kLine, ""}}},
    {"a word ending the file", "end", {{kWord, "end"}, {kWord, ""}}},
    {"a carriage return as the last byte", "end\r", {{kWord, "end"}, {kWord, ""}}},
    {"a quoted string keeps its blanks",
     "name \"hello big world\" rest",
     {{kQuoted, "hello big world"}, {kWord, "rest"}}},
    {"an unclosed quote runs to the end", "x \"abc def\nxyz", {{kQuoted, "abc def\nxyz"}, {kWord, ""}}},
    {"no quote at all gives an empty string", "abc def", {{kQuoted, ""}, {kWord, ""}}},
    {"an empty quoted string", "\"\" after", {{kQuoted, ""}, {kWord, "after"}}},
    {"quotes inside a word are plain bytes", "a\"b c", {{kWord, "a\"b"}, {kWord, "c"}}},
    {"only carriage returns end lines",
     "first line\nstill first\r\nsecond\r\n",
     {{kLine, "first line\nstill first"}, {kLine, "second"}, {kLine, ""}}},
    {"a line is the rest after a word",
     "Shader Diffuse Skinned\r\nnext",
     {{kWord, "Shader"}, {kLine, "Diffuse Skinned"}, {kWord, "next"}}},
    {"an empty file", "", {{kWord, ""}, {kQuoted, ""}, {kLine, ""}}},
};

class CParserTokenTest : public CParserTest, public testing::WithParamInterface<TokenCase> {};

TEST_P(CParserTokenTest, ReturnsTheTokens) {
  const TokenCase& c = GetParam();
  auto parser = Parse(c.bytes);
  for (const Step& step : c.steps) {
    const char* token = step.op == kWord     ? parser->GetWord()
                        : step.op == kQuoted ? parser->GetQuoted()
                                             : parser->GetLine();
    EXPECT_EQ(std::string(token), step.token);
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, CParserTokenTest, testing::ValuesIn(kTokenCases), SCaseName());

TEST_F(CParserTest, NumbersUseTheLeadingNumberOfTheWord) {
  // Each call consumes a whole word: "12abc" gives 12 and its letters are dropped, the separate
  // "abc" gives 0, and the third call therefore reads -7.
  auto parser = Parse("12abc abc -7 +3 99999999999 -99999999999  1.5 -2.25e1 x 3 .5f");
  EXPECT_EQ(parser->GetInt(), 12);
  EXPECT_EQ(parser->GetInt(), 0);
  EXPECT_EQ(parser->GetInt(), -7);
  EXPECT_EQ(parser->GetInt(), 3);
  EXPECT_EQ(parser->GetInt(), INT_MAX);  // kept within int
  EXPECT_EQ(parser->GetInt(), INT_MIN);
  // Exact comparison is sound here because 1.5, -22.5, 3 and 0.5 have exact binary forms.
  EXPECT_EQ(parser->GetFloat(), 1.5f);
  EXPECT_EQ(parser->GetFloat(), -22.5f);
  EXPECT_EQ(parser->GetFloat(), 0.0f);
  EXPECT_EQ(parser->GetFloat(), 3.0f);
  EXPECT_EQ(parser->GetFloat(), 0.5f);
  EXPECT_EQ(parser->GetInt(), 0);  // at the end
}

TEST_F(CParserTest, AWordOneShortOfTheLimitFits) {
  // The longest token is two bytes less than the buffer size: 254 for 256. The second word shows
  // that a full buffer does not spill into the next token.
  auto parser = Parse(std::string(254, 'w') + " next");
  EXPECT_EQ(std::string(parser->GetWord()), std::string(254, 'w'));
  EXPECT_EQ(std::string(parser->GetWord()), "next");
}

TEST_F(CParserTest, AMissingFileSetsTheFailedFlagAndReadsNothing) {
  // Built directly because Parse creates the file and expects success. A missing file is not
  // fatal, so callers have to ask HasFailed to tell it from an empty one.
  CParser parser("Materials\\Missing.mat", 256);
  EXPECT_TRUE(parser.HasFailed());
  EXPECT_STREQ(parser.GetWord(), "");
  EXPECT_STREQ(parser.GetLine(), "");
  EXPECT_EQ(parser.GetInt(), 0);
}

TEST_F(CParserTest, TheParserClosesItsFile) {
  {
    // The file stays open as long as the parser lives, and the end of this block destroys the
    // parser.
    auto parser = Parse("word");
    EXPECT_EQ(m_opener->GetOpenCount(), 1);
  }
  EXPECT_EQ(m_opener->GetOpenCount(), 0);
}

// A token that reaches the limit: fatal at the line of the rule that stored it.
struct OverflowCase {
  const char* what;
  std::string bytes;
  // A token is fatal once its length reaches this size minus one: 255 bytes for 256, and a single
  // byte for 2.
  int bufferSize;
  Op op;
  // The number the fatal message prints after "CParser:". It differs by rule, so it tells which
  // check fired, and it must be updated here when those checks report another number.
  int line;
  friend void PrintTo(const OverflowCase& c, std::ostream* os) { *os << c.what; }
};

// In the second case the two leading blanks are skipped without being stored, so it is the "w"
// that hits the limit.
const OverflowCase kOverflowCases[] = {
    {"word_of_255", std::string(255, 'w'), 256, kWord, 43},
    {"first_byte_of_a_word", "  w", 2, kWord, 31},
    {"quoted_of_255", "\"" + std::string(255, 'q') + "\"", 256, kQuoted, 61},
    {"line_of_255", std::string(255, 'l') + "\r\n", 256, kLine, 77},
};

// The DeathTest ending makes gtest run this suite ahead of the ordinary ones.
class CParserOverflowDeathTest : public CParserTest, public testing::WithParamInterface<OverflowCase> {};

TEST_P(CParserOverflowDeathTest, IsFatalOutOfBufferSpace) {
  const OverflowCase& c = GetParam();
  auto parser = Parse(c.bytes, c.bufferSize);
  // Wraps the choice of call into one statement for EXPECT_EXIT, which runs it in a child process,
  // so the exit does not end the test program. In the pattern below four backslashes in the source
  // match a single one in the message.
  auto read = [&] {
    if (c.op == kWord)
      parser->GetWord();
    else if (c.op == kQuoted)
      parser->GetQuoted();
    else
      parser->GetLine();
  };
  // The file being parsed is named on the line before.
  EXPECT_EXIT(read(), testing::ExitedWithCode(1),
              "While reading \"Materials\\\\Test\\.mat\":\n\\.\\\\Ostrel_src\\\\CParser:" + std::to_string(c.line) +
                  "> Out of buffer space");
}

INSTANTIATE_TEST_SUITE_P(Limit, CParserOverflowDeathTest, testing::ValuesIn(kOverflowCases), SCaseName());

}  // namespace
