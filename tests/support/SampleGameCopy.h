// The sample game for the suites that play it: written once per test program (with
// the qw_samplegame program, QW_SAMPLEGAME_EXE) into a folder kept until the program
// ends, and copied into each suite's own folder, so that what one suite writes there
// (saves, settings, changed configuration) never reaches another. Writing the game
// takes seconds; a copy takes a fraction of one.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/SourcePaths.h"

namespace sample_game_copy {

// The written game. Under ctest every test program copies the one game that the
// run's first test wrote (its folder in QW_SAMPLE_GAME): writing it takes seconds,
// many under the sanitizers, and each shard and each death test started anew
// would write it again. Otherwise the program writes its own, removed at exit
// only by the process that wrote it: a forked child (a death test) that ends
// through exit() leaves it to its parent.
class CPristine {
 public:
  CPristine() {
    if (const char* shared = std::getenv("QW_SAMPLE_GAME"); shared && *shared) {
      std::error_code ec;
      m_bBuilt = std::filesystem::is_regular_file(std::filesystem::path(shared) / "QW_BigFile" / "minigame.xml", ec);
      m_path = shared;
      m_owner = 0;  // not this process's to remove
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "qwsample-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      return;
    m_path = pattern;
    const std::string command = std::string("\"") + QW_SAMPLEGAME_EXE + "\" \"" + m_path + "\" > /dev/null";
    m_bBuilt = std::system(command.c_str()) == 0;
  }
  ~CPristine() {
    std::error_code ec;
    if (!m_path.empty() && ::getpid() == m_owner)
      std::filesystem::remove_all(m_path, ec);
  }
  CPristine(const CPristine&) = delete;
  CPristine& operator=(const CPristine&) = delete;

  bool IsBuilt() const { return m_bBuilt; }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  bool m_bBuilt = false;
  pid_t m_owner = ::getpid();
};

}  // namespace sample_game_copy

// Copies the sample game into `folder` (which exists); false when the game could not
// be written or copied.
inline bool CopySampleGame(const std::string& folder) {
  static sample_game_copy::CPristine pristine;
  if (!pristine.IsBuilt())
    return false;
  std::error_code ec;
  std::filesystem::copy(pristine.Path(), folder,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                        ec);
  return !ec;
}
