// Damaged game files, each loaded through a resource list as the game loads them,
// in a forked process: every one must end the process with a non-zero exit and a
// message naming the file, and without a report of the sanitizers (a crash, a read
// out of bounds or undefined behaviour on the way to the message).
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "dialog/CConversation.h"
#include "effects/CBirdManager.h"
#include "effects/CDecorationFactory.h"
#include "effects/CLeafStreams.h"
#include "effects/CMagicCloud.h"
#include "scene/levelloader.h"
#include "support/RegexText.h"
#include "support/ResourceWorld.h"
#include "tools/formats/LevelFiles.h"

namespace {

struct SOutcome {
  bool exited = false;
  int code = 0;
  int signal = 0;
  std::string err;  // everything the child wrote to standard error
};

// Runs the action in a child process with standard error caught in a file.
SOutcome RunForked(const std::function<void()>& action) {
  char path[] = "/tmp/qwdamaged-XXXXXX";
  const int fd = ::mkstemp(path);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fd, 2);
    action();
    std::_Exit(0);  // the damaged file was taken as good
  }
  SOutcome outcome;
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(fd);
  outcome.exited = WIFEXITED(status);
  outcome.code = outcome.exited ? WEXITSTATUS(status) : 0;
  outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  outcome.err = text.str();
  ::unlink(path);
  return outcome;
}

// Bytes of a small picture with one 32-bit field of its header replaced.
std::string PatchedBmp(size_t at, uint32_t value) {
  SArgbImage image{4, 4, std::vector<uint32_t>(16, 0xFF336699u)};
  std::string bytes = WriteBmp(image, BMP_RGB24, false);
  for (int k = 0; k < 4; ++k)
    bytes[at + k] = static_cast<char>(value >> (8 * k));
  return bytes;
}

// A 4 x 4 PNG whose header claims 100,000 rows.
std::string HugePng() {
  SArgbImage image{4, 4, std::vector<uint32_t>(16, 0xFF336699u)};
  std::string bytes = WritePng(image, false);
  const uint32_t rows = 100000;
  for (int k = 0; k < 4; ++k)
    bytes[20 + k] = static_cast<char>(rows >> (8 * (3 - k)));  // big-endian
  return bytes;
}

class DamagedInput : public CResourceWorld {
 protected:
  // Loads the list in a child and checks how it ended: a non-zero exit, the
  // message (a regular expression), and no sanitizer report.
  void ExpectRefused(const char* list, const std::string& message) {
    ExpectRefusedBy([list] { g_pResManager->LoadList(list); }, message);
  }
  // The same for any loading action.
  void ExpectRefusedBy(const std::function<void()>& action, const std::string& message) {
    SOutcome outcome = RunForked(action);
    EXPECT_TRUE(outcome.exited) << "killed by signal " << outcome.signal << "\n" << outcome.err;
    EXPECT_NE(outcome.code, 0) << outcome.err;
    EXPECT_TRUE(std::regex_search(outcome.err, std::regex(message))) << "wanted: " << message << "\n" << outcome.err;
    EXPECT_EQ(outcome.err.find("Sanitizer"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find("runtime error"), std::string::npos) << outcome.err;
  }
};

TEST_F(DamagedInput, PictureOfWidthOrHeightZeroOrOfAnAbsurdSize) {
  const struct {
    const char* file;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"Textures\\wide0.bmp", PatchedBmp(18, 0), "Textures/wide0\\.bmp: image size 0 x 4 out of range"},
      {"Textures\\high0.bmp", PatchedBmp(22, 0), "Textures/high0\\.bmp: image size 4 x 0 out of range"},
      // The game's data names every picture ".bmp", whatever it holds.
      {"Textures\\huge.bmp", HugePng(), "Textures/huge\\.bmp: image size 4 x 100000 out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Data(c.file, c.bytes);
    List("res.xml", {{"Texture", "t", c.file, {}}});
    ExpectRefused("res.xml", std::string(c.message) + "[\\s\\S]*Could not load texture " + RegexEscaped(c.file));
  }
}

TEST_F(DamagedInput, ListOfTagsNestedThreeHundredThousandDeep) {
  // Closing tags lost: every tag sits in the one before, and the last is cut
  // inside a quote. The tree is freed before the error is raised.
  std::string text = "<Resources>";
  for (int i = 0; i < 300000; ++i)
    text += "<Res Type=\"Anim\">";
  text += "<Res Name=\"cut>";
  Data("Config\\deep.xml", text);
  ExpectRefused("Config\\deep.xml", "proxy:72> Proxy file Config\\\\deep\\.xml is malformed");
}

TEST_F(DamagedInput, MissingOrEmptyNameCharacterFile) {
  Anim("Anims\\walk.ban");
  List("res.xml", {{"Anim", "walk", "Anims\\walk.ban", {}}});
  ForgetXMLNameChars();
  std::remove((m_dir.Path() + "/QW_BigFile/validchars.dat").c_str());
  ExpectRefused("res.xml", "Name-character file .*/QW_BigFile/validchars\\.dat not found");
  Data("validchars.dat", "");
  ExpectRefused("res.xml", "Name-character file .*/QW_BigFile/validchars\\.dat is empty");
}

TEST_F(DamagedInput, ListThatCannotBeRead) {
  Data("Config\\res.xml\\stray.txt", "a folder where the list should be");
  ExpectRefused("Config\\res.xml", "proxy:72> Proxy file Config\\\\res\\.xml is a folder");
  Data("Config\\empty.xml", "");
  ExpectRefused("Config\\empty.xml", "proxy:72> Proxy file Config\\\\empty\\.xml is empty");
  Data("Config\\text.xml", "plain text without a single tag");
  ExpectRefused("Config\\text.xml", "proxy:72> Proxy file Config\\\\text\\.xml holds no \"Resources\" tag");
}

TEST_F(DamagedInput, AnimationThatEndsEarly) {
  Anim("Anims\\walk.ban");
  CBufferedFile* file = g_pFileOpener->Open("Anims\\walk.ban");
  ASSERT_NE(file, nullptr);
  const int size = file->GetSize();
  g_pFileOpener->Close(file);
  for (int keep : {3, 12, size - 1}) {
    SCOPED_TRACE(keep);
    std::ifstream in(m_dir.Path() + "/QW_BigFile/Anims/walk.ban", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Data("Anims\\cut.ban", bytes.substr(0, static_cast<size_t>(keep)));
    List("res.xml", {{"Anim", "walk", "Anims\\cut.ban", {}}});
    // A file too short for its magic is no animation; after that, the reader's error.
    ExpectRefused("res.xml", keep < 4 ? "File \"Anims\\\\cut\\.ban\" not an animation file!"
                                      : "While reading \"Anims\\\\cut\\.ban\":\n\\.\\\\Ostrel_src\\\\CVFS:43> End of file passed!");
  }
}

TEST_F(DamagedInput, ModelWhoseMaterialIsMissing) {
  Model("Props", "House.bmo");
  std::remove((m_dir.Path() + "/QW_BigFile/Props/Materials/Skin.mat").c_str());
  List("res.xml", {{"Model", "house", "Props\\House.bmo", {}}});
  // The material that failed first, then its fallback.
  ExpectRefused("res.xml",
                "Material Props\\\\Materials\\\\Skin\\.mat not found\n[\\s\\S]*CShaderManager:76> Default\\.mat not found!");
}

// Damaged values in binary levels, each loaded as a sector loads its level (with
// the decoration builders installed) and handed to the level effects' managers as
// the game modes hand them over: refused with a message naming the file, before
// anything is allocated for them.
TEST_F(DamagedInput, LevelValuesThatCannotBeBuilt) {
  using HandOff = std::function<void(CLevelLoaderSector&)>;
  const HandOff none = [](CLevelLoaderSector&) {};
  const HandOff leaves = [](CLevelLoaderSector& l) {
    CLeafStreams streams;
    l.CreateLeafStreams(&streams);
  };
  const HandOff clouds = [](CLevelLoaderSector& l) {
    CMagicCloudManager manager;
    l.AddMagicClouds(&manager);
  };
  const HandOff birds = [](CLevelLoaderSector& l) {
    CBirdManager manager;
    l.ExtractBirdPaths(&manager);
  };
  // A group of a header dummy (id 1) with the properties and a second dummy (id 2).
  auto pair = [](SLevelProperties header, SLevelProperties other) {
    SLevelScene scene;
    scene.dummies = {{1, "header", LevelMatrix(0, 0, 100), std::move(header)},
                     {2, "other", LevelMatrix(1000, 0, 100), std::move(other)}};
    scene.groups = {{"effect", {1, 2}}};
    return scene;
  };
  SLevelScene bare;
  bare.dummies = {{1, "lonely", LevelMatrix(0, 0, 0), {}}};
  SLevelScene cloud;
  cloud.dummies = {{1, "cloud", LevelMatrix(0, 0, 0), {{"Loader", "magic"}, {"count", "2000000000"}}}};
  const struct {
    const char* file;
    SLevelScene scene;
    size_t patchFromEnd;  // when not 0: a 32-bit count this many bytes before the end
    uint32_t patch;
    HandOff handOff;
    const char* message;
  } cases[] = {
      // The dummy's property count (the last field before the group count).
      {"Levels\\props.blv", bare, 8, 1000000, none, "baseloader:[0-9]+> Property count beyond the end of the file"},
      {"Levels\\props2.blv", bare, 8, 0xFFFFFFFFu, none, "baseloader:[0-9]+> Property count beyond the end of the file"},
      {"Levels\\leaf.blv", pair({{"loader", "leaf"}, {"frequency", "100000000"}}, {}), 0, 0, leaves,
       "CLeafStreams:[0-9]+> Leaf stream of frequency 1e\\+08 needs"},
      {"Levels\\cloud.blv", cloud, 0, 0, clouds, "CMagicCloud:[0-9]+> Magic cloud of 2e\\+09 sparkles"},
      {"Levels\\flies.blv",
       pair({{"loader", "ButterFly"}, {"ButterFlyCount", "300000000"}}, {{"ButterFlyPoint", ""}, {"radius", "50"}}), 0,
       0, none, "CDecorationFactory:[0-9]+> Swarm of 300000000 butterflies"},
      {"Levels\\birds.blv", pair({{"Loader", "path"}, {"count", "-1"}}, {}), 0, 0, birds,
       "CBirdManager:[0-9]+> Bird path with a count of -1"},
      {"Levels\\birds2.blv", pair({{"Loader", "path"}, {"columns", "0"}}, {}), 0, 0, birds,
       "CBirdManager:[0-9]+> Bird path with 0 columns"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string bytes = WriteBlv(c.scene);
    if (c.patchFromEnd)
      for (int k = 0; k < 4; ++k)
        bytes[bytes.size() - c.patchFromEnd + k] = static_cast<char>(c.patch >> (8 * k));
    Data(c.file, bytes);
    const std::string file = c.file;
    const HandOff handOff = c.handOff;
    ExpectRefusedBy(
        [file, handOff] {
          const CDecorationBuilders builders;
          CLevelLoaderSector level;
          level.LoadBlv(file.c_str());
          handOff(level);
        },
        std::string("\"") + RegexEscaped(file) + "\"[:]?\n[\\s\\S]*" + c.message);
  }
}

// A conversation of If blocks nested one in the other's Actions: 200 deep loads and
// frees; 50,000 deep is refused while it is built, naming the file.
TEST_F(DamagedInput, ScriptNestedFiftyThousandDeep) {
  auto nested = [](int depth) {
    std::string text = "<Conversations>";
    for (int i = 0; i < depth; ++i)
      text += "<If><Actions>";
    for (int i = 0; i < depth; ++i)
      text += "</Actions></If>";
    return text + "</Conversations>";
  };
  Data("Dialogs\\NPCs\\Tower.xml", nested(200));
  { const CConversation tower("Tower"); }
  Data("Dialogs\\NPCs\\Deep.xml", nested(50000));
  ExpectRefusedBy([] { const CConversation deep("Deep"); },
                  "actionsblock:18> Statements nested more than 256 deep in Dialogs\\\\NPCs\\\\Deep\\.xml");
}

}  // namespace
