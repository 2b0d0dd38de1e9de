// The profiler: section statistics from the tick count, nesting depth, the row
// layout, paging and resetting on the page, and the dump file.
#include "Common/Debug/VarManager/CProfiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Common/Debug/VarManager/DebugPageSupport.h"
#include "platform/win/PlatTime.h"
#include "support/TempDir.h"

namespace {

// Checks the profiler against a clock the test moves by hand, so that each run lasts an exact
// number of milliseconds. Run opens a scope on a section, advances the clock, and the time is
// booked when the scope closes. Sections are static because the profiler's global list keeps
// pointers to them; they stay listed for later tests, so expected row counts and depths are read
// from the profiler and not written as constants.
class Profiler : public PadTest {
 protected:
  void SetUp() override {
    PadTest::SetUp();
    Plat_SetMillisecondSource([this] { return m_uNow; });
  }
  // The clock source captures this fixture, so it has to be replaced before the fixture is
  // destroyed.
  void TearDown() override {
    Plat_SetMillisecondSource({});
    GetProfiler()->SetActive(false);
    PadTest::TearDown();
  }
  void Run(CProfilerSection& section, uint32_t ms) {
    CProfilerScope scope(section);
    m_uNow += ms;
  }
  uint32_t m_uNow = 1000;
};

TEST_F(Profiler, SectionKeepsTotalCountMinimumAndMaximum) {
  static CProfilerSection section("load");
  // The largest 32-bit value, so that the first run replaces it as the minimum.
  EXPECT_EQ(section.GetMinimumMs(), 4294967295u);
  EXPECT_EQ(section.GetAverage(), 0) << "no runs yet";
  // Its row shows zeros, not the starting minimum cast out of range.
  char row[256];
  CProfiler::FormatRow(section, row, sizeof(row));
  char want[256];
  // The indent and the name column always share 36 characters, which keeps the figures aligned at
  // any depth.
  std::snprintf(want, sizeof(want), "%*s%-*s %5d %5d %5d %5d\n", section.GetDepth(), "", 36 - section.GetDepth(), "load",
                0, 0, 0, 0);
  EXPECT_STREQ(row, want);
  for (uint32_t ms : {5u, 2u, 9u})
    Run(section, ms);
  EXPECT_EQ(section.GetTotal(), 16u);
  EXPECT_EQ(section.GetRunCount(), 3u);
  EXPECT_EQ(section.GetMinimumMs(), 2u);
  EXPECT_EQ(section.GetMaximumMs(), 9u);
  // Times are kept in milliseconds but reported in seconds: 16 / 3 ms is about 0.00533 s.
  EXPECT_NEAR(section.GetAverage(), 16.0f / 3 / 1000, 1e-7f);
  EXPECT_FLOAT_EQ(section.GetMinimum(), 0.002f);
  EXPECT_FLOAT_EQ(section.GetMaximum(), 0.009f);
  section.ResetStats();
  EXPECT_EQ(section.GetTotal(), 0u);
  EXPECT_EQ(section.GetMaximumMs(), 0u);
}

TEST_F(Profiler, SectionsMadeInsideScopesAreNestedAndIndented) {
  static CProfilerSection outer("world load");
  CProfilerSection* inner = nullptr;
  CProfilerSection* deeper = nullptr;
  {
    CProfilerScope a(outer);
    // A section takes its depth from the scopes open when it is constructed. Being static, it is
    // constructed on the first pass through here, inside one scope, and stays valid after the
    // block ends.
    static CProfilerSection middle("sector");
    inner = &middle;
    CProfilerScope b(middle);
    static CProfilerSection innermost("objects");
    deeper = &innermost;
    EXPECT_EQ(GetProfilerDepth(), 2 + outer.GetDepth());
  }
  EXPECT_EQ(inner->GetDepth(), outer.GetDepth() + 1);
  EXPECT_EQ(deeper->GetDepth(), outer.GetDepth() + 2);
  // Run outside the other scopes, yet the row keeps the indent stored at construction.
  Run(*deeper, 3);
  char row[256];
  CProfiler::FormatRow(*deeper, row, sizeof(row));
  const int depth = deeper->GetDepth();
  std::string want(depth, ' ');
  char tail[128];
  std::snprintf(tail, sizeof(tail), "%-*s %5d %5d %5d %5d\n", 36 - depth, "objects", 3, 3, 3, 3);
  EXPECT_EQ(std::string(row), want + tail);

  const auto& sections = GetProfiler()->GetSections();
  EXPECT_NE(std::find(sections.begin(), sections.end(), &outer), sections.end());
}

TEST_F(Profiler, PagePagesAndResetsAndTheDumpListsEverySection) {
  CProfiler* profiler = GetProfiler();
  static CProfilerSection a("a"), b("b");
  Run(a, 4);
  // Read after a and b exist; it also includes sections left by earlier tests.
  const int count = static_cast<int>(profiler->GetSections().size());
  profiler->SetActive(true);
  g_fFrameTime = 0.1f;
  // Reaching the last row takes count - 1 moves, so the extra frames show that the selection stops
  // there.
  for (int i = 0; i < count + 3; ++i) {
    Frame({PLAT_VK_DOWN});
    profiler->UpdatePage();
  }
  EXPECT_EQ(profiler->GetSelected(), count - 1);
  Frame({PLAT_VK_NUMPAD6});
  profiler->UpdatePage();
  EXPECT_EQ(a.GetTotal(), 0u);
  EXPECT_EQ(a.GetRunCount(), 0u);

  CTempDir dir;
  const std::string path = dir.Path() + "/pf.txt";
  // Run after the reset, so the row searched for in the dump has figures other than zero.
  Run(b, 7);
  profiler->Dump(path.c_str());
  std::ifstream in(path);
  std::stringstream stream;
  stream << in.rdbuf();
  const std::string text = stream.str();
  char header[128];
  CProfiler::FormatHeader(header, sizeof(header));
  char row[256];
  CProfiler::FormatRow(b, row, sizeof(row));
  EXPECT_EQ(text.substr(0, std::string(header).size()), header);
  EXPECT_NE(text.find(row), std::string::npos);
  // One line per section plus the header line.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), count + 1);
}

}  // namespace
