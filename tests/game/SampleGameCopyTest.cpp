// The suites' copies of the written sample game: what a test writes in its copy, the
// way the tests and the game write, never reaches the written game nor the next copy,
// and a file changed through a link is caught by the next copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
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
// next copy is whole and holds nothing else, made in a new folder or brought back
// in the same one.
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
      {"save removed", [](const CTempDir& c) { fs::remove(c.File("Halvereen.sav")); }},
      {"folder removed", [](const CTempDir& c) { fs::remove_all(c.File("QW_BigFile/Kitten")); }},
      {"folder and files added",
       [](const CTempDir& c) {
         c.Write("QW_BigFile/Extra/new.bmp", "new");
         c.Write("Slot2.sav", "new");
       }},
      {"folder put where a picture was",
       [](const CTempDir& c) {
         fs::remove(c.File("QW_BigFile/Pictures/sky.bmp"));
         c.Write("QW_BigFile/Pictures/sky.bmp/inside.txt", "new");
       }},
      {"link put where a save was",
       [](const CTempDir& c) {
         fs::remove(c.File("Halvereen.sav"));
         fs::create_symlink(c.File("GameConfig.ini"), c.File("Halvereen.sav"));
       }},
  };
  const auto holds = [](const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      names.insert(entry.path().lexically_relative(folder).string());
    return names;
  };
  for (const bool sameFolder : {false, true}) {
    for (const SCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (sameFolder ? ", brought back" : ", new folder"));
      CTempDir first, other;
      const CTempDir& second = sameFolder ? first : other;
      std::string error;
      ASSERT_TRUE(sample_game_copy::CopyGameFolder(m_written.Path(), first.Path(), &m_snapshot, &error)) << error;
      c.change(first);
      ASSERT_TRUE(sample_game_copy::CopyGameFolder(m_written.Path(), second.Path(), &m_snapshot, &error)) << error;
      for (const char* file : kFiles) {
        EXPECT_EQ(ReadCopiedBytes(Written(file)), std::string("original ") + file) << file;
        EXPECT_EQ(ReadCopiedBytes(second.File(file)), std::string("original ") + file) << file;
        EXPECT_FALSE(fs::is_symlink(second.File(file))) << file;
      }
      EXPECT_EQ(holds(second.Path()), holds(m_written.Path()));
    }
  }
}

// A test that writes in place over a file the copies share changes the written game:
// the next copy says so, naming the file, rather than handing a changed game on,
// made in a new folder or brought back in the same one.
TEST_F(SampleGameCopy, AFileWrittenThroughALinkFailsTheNextCopy) {
  for (const bool sameFolder : {false, true}) {
    SCOPED_TRACE(sameFolder ? "brought back" : "new folder");
    CTempDir written, first, other;
    written.Write("QW_BigFile/Pictures/sky.bmp", "original");
    sample_game_copy::Snapshot snapshot;
    std::string error;
    ASSERT_TRUE(sample_game_copy::CopyGameFolder(written.Path(), first.Path(), &snapshot, &error)) << error;
    WriteCopiedBytes(first.File("QW_BigFile/Pictures/sky.bmp"), "changed in place");
    const CTempDir& second = sameFolder ? first : other;
    EXPECT_FALSE(sample_game_copy::CopyGameFolder(written.Path(), second.Path(), &snapshot, &error));
    EXPECT_NE(error.find("sky.bmp"), std::string::npos) << error;
  }
}

}  // namespace
