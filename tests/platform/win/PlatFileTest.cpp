// Case-insensitive resolution of data names (backslashes, Windows letter case).
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/win/PlatFile.h"
#include "support/TempDir.h"

namespace {

// Checks that names written with backslashes or the wrong letter case are turned into the paths
// that exist on disk. The fixture creates two files with mixed-case names in a temporary directory
// and makes that directory current, so relative names resolve against it. The tests compare whole
// result strings, which fixes separators and letter case as well.
class PlatFileTest : public testing::Test {
 protected:
  PlatFileTest() : m_cwd(m_dir.Path()) {
    m_dir.Write("QW_BigFile/fonts/hel.fnt", "f");
    m_dir.Write("QW_BigFile/Textures/Track.BMP", "t");
  }
  // Must stay before m_cwd, which is built from its path. Members are destroyed in reverse order,
  // so m_cwd goes first.
  CTempDir m_dir;
  CScopedWorkingDir m_cwd;
};

TEST_F(PlatFileTest, WorkingDirectoryHasNoTrailingSeparator) {
  EXPECT_EQ(Plat_GetCurrentDirectory(), std::filesystem::current_path().string());
  EXPECT_EQ(Plat_GetCurrentDirectory(), m_dir.Path());
}

TEST_F(PlatFileTest, ResolvesEachComponentWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* resolved;  // relative to the working directory
  } cases[] = {
      {"QW_BigFile\\Fonts\\HEL.fnt", "QW_BigFile/fonts/hel.fnt"},
      {"qw_bigfile/FONTS/hel.FNT", "QW_BigFile/fonts/hel.fnt"},
      {"QW_BigFile/fonts/hel.fnt", "QW_BigFile/fonts/hel.fnt"},
      {"QW_BIGFILE\\textures\\track.bmp", "QW_BigFile/Textures/Track.BMP"},
      {"QW_BigFile\\\\.\\fonts\\hel.fnt", "QW_BigFile/fonts/hel.fnt"},
      {"QW_BigFile\\FONTS\\", "QW_BigFile/fonts/"},
      // From the first component that matches nothing, the rest stays as written.
      {"QW_BigFile\\Fonts\\Missing.fnt", "QW_BigFile/fonts/Missing.fnt"},
      {"QW_BigFile\\NoDir\\HEL.fnt", "QW_BigFile/NoDir/HEL.fnt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Plat_ResolvePath(c.name), m_dir.Path() + "/" + c.resolved) << c.name;
}

TEST_F(PlatFileTest, ResolvesAbsolutePathsToo) {
  // The absolute prefix keeps its forward slashes while the rest uses backslashes, so one path
  // mixes both.
  EXPECT_EQ(Plat_ResolvePath(m_dir.Path() + "\\qw_bigfile\\FONTS\\Hel.Fnt"),
            m_dir.Path() + "/QW_BigFile/fonts/hel.fnt");
}

}  // namespace
