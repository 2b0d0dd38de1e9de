// The sample game for the suites that play it: written once per test program (with
// the qw_samplegame program, QW_SAMPLEGAME_EXE) into a folder kept until the program
// ends, and copied into each suite's own folder, so that what one suite writes there
// (saves, settings, changed configuration) never reaches another. Writing the game
// takes seconds; a copy, which links the files only read, a few milliseconds.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <utility>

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

namespace sample_game_copy {

// Files a test or the game may write over in place (saves, settings, the lists and
// texts tests edit): each copy gets its own. Every other file (pictures, sounds,
// meshes, levels) the game only reads, and tests only move aside and put back, so
// the copy holds a hard link to the written game's file: a copy then costs a link a
// file instead of 45 MB of data.
inline bool IsWrittenInPlace(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  for (char& c : ext)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".sav" || ext == ".ini" || ext == ".xml" || ext == ".txt" || ext == ".dat";
}

// Size and time of last change of every linked file, as the first copy found them.
using Snapshot = std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>>;

// Copies the game folder `from` into `to` (which exists): the files written in place
// copied, the others linked (copied where no link can be made, e.g. across file
// systems). A linked file whose size or time differs from `snapshot` (filled on the
// first copy) was written through some copy's link: the written game is no longer
// what it was, and this returns false with the file's name in `error`, instead of
// handing a test a changed game.
inline bool CopyGameFolder(const std::filesystem::path& from, const std::filesystem::path& to, Snapshot* snapshot,
                           std::string* error) {
  namespace fs = std::filesystem;
  const bool first = snapshot->empty();
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path relative = it->path().lexically_relative(from);
    const fs::path target = to / relative;
    if (it->is_directory(ec)) {
      fs::create_directories(target, ec);
    } else if (IsWrittenInPlace(relative)) {
      fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
    } else {
      const auto stamp = std::make_pair(it->file_size(ec), it->last_write_time(ec));
      if (ec)
        break;
      if (first) {
        (*snapshot)[relative.string()] = stamp;
      } else if (auto known = snapshot->find(relative.string()); known == snapshot->end() || known->second != stamp) {
        *error = "the written game's file " + relative.string() + " changed since the first copy";
        return false;
      }
      fs::remove(target, ec);
      fs::create_hard_link(it->path(), target, ec);
      if (ec)
        fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
    }
    if (ec)
      break;
  }
  if (ec)
    *error = ec.message();
  return !ec;
}

}  // namespace sample_game_copy

// Copies the sample game into `folder` (which exists); false, said on standard error,
// when the game could not be written or copied, or was changed by an earlier test.
inline bool CopySampleGame(const std::string& folder) {
  static sample_game_copy::CPristine pristine;
  static sample_game_copy::Snapshot snapshot;
  if (!pristine.IsBuilt())
    return false;
  std::string error;
  if (sample_game_copy::CopyGameFolder(pristine.Path(), folder, &snapshot, &error))
    return true;
  std::fprintf(stderr, "The sample game could not be copied: %s\n", error.c_str());
  return false;
}
