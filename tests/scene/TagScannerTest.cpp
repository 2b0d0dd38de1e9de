// The tag scanner and the number conversions of the level loaders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/baseloader.h"

namespace {

std::vector<std::string> All(const CTagScanner& s) {
  std::vector<std::string> out;
  for (int i = 0; i < s.GetCount(); ++i)
    out.push_back(s.Get(i));
  return out;
}

TEST(TagScanner, ScanFindsEveryBlockBetweenMarkers) {
  struct Case {
    const char* text;
    const char* open;
    const char* close;
    std::vector<std::string> expected;
  } cases[] = {
      {"<a>1</a> x <a>22</a>", "<a>", "</a>", {"1", "22"}},
      {"<a></a>", "<a>", "</a>", {""}},
      // Blocks do not nest: the first close marker ends the block.
      {"<a>1<a>2</a>3</a>", "<a>", "</a>", {"1<a>2"}},
      // An open marker without a close marker gives nothing, later ones included.
      {"<a>1 <a>2", "<a>", "</a>", {}},
      {"<a>", "<a>", "</a>", {}},
      // Markers compare case-sensitively.
      {"<A>1</A>", "<a>", "</a>", {}},
      // A text shorter than a marker.
      {"ab", "<a>", "</a>", {}},
      {"", "<", ">", {}},
      // The close marker is searched from the end of the open marker on.
      {"<name _=\"v\"/><x _=\"w\"/>", "<", " _=\"", {"name", "x"}},
      {"<name _=\"v\"/><x _=\"w\"/>", "_=\"", "\"/>", {"v", "w"}},
  };
  for (const Case& c : cases) {
    CTagScanner s;
    EXPECT_EQ(s.Scan(c.text, c.open, c.close), static_cast<int>(c.expected.size())) << c.text;
    EXPECT_EQ(All(s), c.expected) << c.text;
  }
}

TEST(TagScanner, SplitAtCommas) {
  struct Case {
    const char* text;
    std::vector<std::string> expected;
  } cases[] = {
      {"1,", {"1"}},               // one delimiter at the end: no empty piece
      {"1,2", {"1", "2"}},
      {"1,2,", {"1", "2", ""}},    // two or more: the empty last piece stays
      {"12", {}},                  // no delimiter, no pieces
      {"", {}},
      {",", {""}},
      {",,", {"", "", ""}},
      {"a,,b", {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    CTagScanner s;
    EXPECT_EQ(s.Split(c.text, ","), static_cast<int>(c.expected.size())) << c.text;
    EXPECT_EQ(All(s), c.expected) << c.text;
  }
  CTagScanner s;
  EXPECT_EQ(s.Split("a", "ab"), 0);  // delimiter longer than the text
  EXPECT_EQ(s.Split("1 2 3", " "), 3);
}

TEST(TagScanner, HoldsFarMoreResultsThanAFixedTable) {
  std::string text, numbers;
  for (int i = 0; i < 10000; ++i) {
    text += "<d>" + std::to_string(i) + "</d>";
    numbers += std::to_string(i) + ",";
  }
  CTagScanner s;
  ASSERT_EQ(s.Scan(text.c_str(), "<d>", "</d>"), 10000);
  EXPECT_EQ(s.Get(9999), "9999");
  ASSERT_EQ(s.Split(numbers.c_str(), ","), 10001);
  EXPECT_EQ(s.Get(9999), "9999");
  EXPECT_EQ(s.Get(10000), "");
}

TEST(TagScanner, NumberConversions) {
  EXPECT_FLOAT_EQ(TextToFloat("1.5"), 1.5f);
  EXPECT_FLOAT_EQ(TextToFloat(" -2e2x"), -200.0f);
  EXPECT_FLOAT_EQ(TextToFloat("abc"), 0.0f);
  EXPECT_EQ(TextToInt("42"), 42);
  EXPECT_EQ(TextToInt("0x1F"), 31);
  EXPECT_EQ(TextToInt("010"), 8);  // a leading 0 reads octal
  EXPECT_EQ(TextToInt("-7"), -7);
  EXPECT_EQ(TextToInt("x"), 0);
}

}  // namespace
