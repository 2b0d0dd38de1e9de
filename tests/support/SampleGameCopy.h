// The sample game for the suites that play it: written once per test program (with
// the qw_samplegame program, QW_SAMPLEGAME_EXE) into a folder kept until the program
// ends, and copied into a folder of the program's own, brought back to the written
// game before each suite that plays it, so that what one suite writes there (saves,
// settings, changed configuration) never reaches another. Writing the game takes
// seconds; a copy, which links the files only read, a few milliseconds.
#pragma once
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "support/SourcePaths.h"
#include "support/TempDir.h"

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

// What the written game holds, as the first copy found it: every folder, every file
// written in place, and every linked file with its identity, size and time of last
// change (a file written through a link changes those of the written game's file).
struct SEntry {
  enum EKind { kFolder, kCopied, kLinked } kind = kFolder;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec changed = {};
};
using Snapshot = std::map<std::string, SEntry>;

namespace detail {

inline bool SameStamp(const SEntry& e, const struct stat& st) {
  return e.size == st.st_size && e.changed.tv_sec == st.st_mtim.tv_sec && e.changed.tv_nsec == st.st_mtim.tv_nsec;
}

inline bool TakeSnapshot(const std::filesystem::path& from, Snapshot* snapshot, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string relative = it->path().lexically_relative(from).string();
    SEntry entry;
    if (it->is_directory(ec)) {
      entry.kind = SEntry::kFolder;
    } else if (IsWrittenInPlace(relative)) {
      entry.kind = SEntry::kCopied;
    } else {
      struct stat st;
      if (::stat(it->path().c_str(), &st) != 0) {
        *error = "the written game's file " + relative + " cannot be read";
        return false;
      }
      entry = {SEntry::kLinked, st.st_ino, st.st_size, st.st_mtim};
    }
    (*snapshot)[relative] = entry;
  }
  if (ec)
    *error = ec.message();
  return !ec;
}

}  // namespace detail

// Brings the folder `to` (which exists) to what the game folder `from` holds: empty,
// it becomes a copy; holding an earlier copy, what tests wrote, moved or added there
// is put back or taken away, which costs a fraction of a new copy. The files written
// in place are copied anew, the others linked (copied where no link can be made,
// e.g. across file systems). A linked file whose size or time differs from
// `snapshot` (filled on the first copy) was written through some copy's link: the
// written game is no longer what it was, and this returns false with the file's
// name in `error`, instead of handing a test a changed game.
inline bool CopyGameFolder(const std::filesystem::path& from, const std::filesystem::path& to, Snapshot* snapshot,
                           std::string* error) {
  namespace fs = std::filesystem;
  if (snapshot->empty() && !detail::TakeSnapshot(from, snapshot, error))
    return false;
  const auto changed = [&](const std::string& relative) {
    *error = "the written game's file " + relative + " changed since the first copy";
    return false;
  };
  // What an earlier copy left: links still to the written game's files stay, what
  // else is there goes (the files written in place are copied anew below).
  std::set<std::string> kept;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(to, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string relative = it->path().lexically_relative(to).string();
    const auto known = snapshot->find(relative);
    const fs::file_type type = it->symlink_status(ec).type();
    if (ec)
      break;
    bool keep = false;
    if (known != snapshot->end() && known->second.kind == SEntry::kFolder) {
      keep = type == fs::file_type::directory;
    } else if (known != snapshot->end() && known->second.kind == SEntry::kLinked && type == fs::file_type::regular) {
      struct stat st;
      if (::lstat(it->path().c_str(), &st) == 0 && st.st_ino == known->second.inode) {
        if (!detail::SameStamp(known->second, st))
          return changed(relative);
        keep = true;
      }
    }
    if (keep) {
      kept.insert(relative);
      continue;
    }
    if (type == fs::file_type::directory)
      it.disable_recursion_pending();
    fs::remove_all(it->path(), ec);
    if (ec)
      break;
  }
  // Then what is missing, folders before what they hold (a folder's name sorts
  // before the names inside it).
  for (auto known = snapshot->begin(); !ec && known != snapshot->end(); ++known) {
    const SEntry& entry = known->second;
    if (entry.kind != SEntry::kCopied && kept.count(known->first))
      continue;
    const fs::path source = from / known->first, target = to / known->first;
    if (entry.kind == SEntry::kFolder) {
      fs::create_directory(target, ec);
    } else if (entry.kind == SEntry::kCopied) {
      fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    } else {
      struct stat st;
      if (::stat(source.c_str(), &st) != 0 || st.st_ino != entry.inode || !detail::SameStamp(entry, st))
        return changed(known->first);
      fs::create_hard_link(source, target, ec);
      if (ec)
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    }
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

// The sample game in one folder of this process, brought back to the written game
// for each suite that plays it: making each suite's copy anew linked 2,500 files
// and removed them again, a good part of the game tests' time in the kernel. Null,
// said on standard error, when CopySampleGame would fail.
inline const CTempDir* RestoredSampleGame() {
  static CTempDir folder;
  return CopySampleGame(folder.Path()) ? &folder : nullptr;
}
