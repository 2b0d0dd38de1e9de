// The suites' copies of the written sample game: what a test writes in its copy, the
// way the tests and the game write, never reaches the written game, and a file changed
// through a link is caught by the next copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "support/SampleGameCopy.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

std::string ReadCopiedBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteCopiedBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A small game folder: a save, settings, a list, a picture and a sound.
class SampleGameCopy : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : kFiles)
      m_written.Write(file, std::string("original ") + file);
  }
  fs::path Written(const char* file) const { return m_written.File(file); }

  static constexpr const char* kFiles[] = {"Halvereen.sav", "GameConfig.ini", "QW_BigFile/Kitten/Config/res.xml",
                                           "QW_BigFile/Pictures/sky.bmp", "QW_BigFile/Sounds/bow.wav"};
  CTempDir m_written;
  sample_game_copy::Snapshot m_snapshot;
};

// Each way a test changes its copy: the written game keeps every byte, and the
// next copy is whole.
TEST_F(SampleGameCopy, WritesInACopyNeverReachTheWrittenGame) {
  struct SCase {
    const char* name;
    std::function<void(const CTempDir& copy)> change;
  };
  const SCase cases[] = {
      {"save written over", [](const CTempDir& c) { WriteCopiedBytes(c.File("Halvereen.sav"), "changed"); }},
      {"settings written over", [](const CTempDir& c) { WriteCopiedBytes(c.File("GameConfig.ini"), "changed"); }},
      {"list written over",
       [](const CTempDir& c) { WriteCopiedBytes(c.File("QW_BigFile/Kitten/Config/res.xml"), "changed"); }},
      {"picture moved aside and replaced",
       [](const CTempDir& c) {
         fs::rename(c.File("QW_BigFile/Pictures/sky.bmp"), c.File("QW_BigFile/Pictures/sky.bmp.away"));
         WriteCopiedBytes(c.File("QW_BigFile/Pictures/sky.bmp"), "changed");
       }},
      {"picture written by the test folder's writer",
       [](const CTempDir& c) { c.Write("QW_BigFile/Pictures/sky.bmp", "changed"); }},
      {"sound removed", [](const CTempDir& c) { fs::remove(c.File("QW_BigFile/Sounds/bow.wav")); }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CTempDir first, second;
    std::string error;
    ASSERT_TRUE(sample_game_copy::CopyGameFolder(m_written.Path(), first.Path(), &m_snapshot, &error)) << error;
    c.change(first);
    ASSERT_TRUE(sample_game_copy::CopyGameFolder(m_written.Path(), second.Path(), &m_snapshot, &error)) << error;
    for (const char* file : kFiles) {
      EXPECT_EQ(ReadCopiedBytes(Written(file)), std::string("original ") + file) << file;
      EXPECT_EQ(ReadCopiedBytes(second.File(file)), std::string("original ") + file) << file;
    }
  }
}

// A test that writes in place over a file the copies share changes the written game:
// the next copy says so, naming the file, rather than handing a changed game on.
TEST_F(SampleGameCopy, AFileWrittenThroughALinkFailsTheNextCopy) {
  CTempDir first, second;
  std::string error;
  ASSERT_TRUE(sample_game_copy::CopyGameFolder(m_written.Path(), first.Path(), &m_snapshot, &error)) << error;
  WriteCopiedBytes(first.File("QW_BigFile/Pictures/sky.bmp"), "changed in place");
  EXPECT_FALSE(sample_game_copy::CopyGameFolder(m_written.Path(), second.Path(), &m_snapshot, &error));
  EXPECT_NE(error.find("sky.bmp"), std::string::npos) << error;
}

}  // namespace
