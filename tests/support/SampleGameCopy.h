// The sample game for the suites that play it: written once per test program (with
// the qw_samplegame program, QW_SAMPLEGAME_EXE) into a folder kept until the program
// ends, and copied into a folder of the program's own, brought back to the written
// game before each suite that plays it, so that what one suite writes there (saves,
// settings, changed configuration) never reaches another. Writing the game takes
// seconds; a copy, which links the files only read, a few milliseconds.
#pragma once
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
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
#include <vector>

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

// What the written game holds, as the first copy found it: every folder, and every
// file with its size and time of last change; a linked file also with its identity
// (a file written through a link changes those of the written game's file), a file
// written in place with the identity of the copy last made of it (a copy keeps the
// written file's time, so a test that writes over it, whatever the clock, leaves
// another time behind).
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

// A linked file differs from the snapshot: a test wrote through a link into the written game.
inline bool Changed(const std::string& relative, std::string* error) {
  *error = "the written game's file " + relative + " changed since the first copy";
  return false;
}

inline bool TakeSnapshot(const std::filesystem::path& from, Snapshot* snapshot, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string relative = it->path().lexically_relative(from).string();
    SEntry entry;
    if (!it->is_directory(ec)) {
      struct stat st;
      if (::stat(it->path().c_str(), &st) != 0) {
        *error = "the written game's file " + relative + " cannot be read";
        return false;
      }
      const bool copied = IsWrittenInPlace(relative);
      entry = {copied ? SEntry::kCopied : SEntry::kLinked, copied ? 0 : st.st_ino, st.st_size, st.st_mtim};
    }
    (*snapshot)[relative] = entry;
  }
  if (ec)
    *error = ec.message();
  return !ec;
}

// The names in the folder open as `folder`, with their types as the folder lists
// them (DT_UNKNOWN where the file system does not say).
inline bool ListFolder(int folder, std::vector<std::pair<std::string, unsigned char>>* names) {
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
  if (!dir) {
    if (fd >= 0)
      ::close(fd);
    return false;
  }
  while (const dirent* d = ::readdir(dir)) {
    const std::string name = d->d_name;
    if (name != "." && name != "..")
      names->emplace_back(name, d->d_type);
  }
  ::closedir(dir);
  return true;
}

// Takes away from the copy's folder open as `folder` (`relative` in the copy, ""
// for the copy itself) what the snapshot does not hold as it stands there, and
// notes in `kept` what stays. One status call a file: the folder's listing says
// which names are folders. False with `error` set when a linked file was written
// through (its identity is the snapshot's, its size or time not) or a folder could
// not be read or emptied.
inline bool KeepWhatIsUnchanged(int folder, const std::string& relative, const std::filesystem::path& to,
                                Snapshot* snapshot, std::set<std::string>* kept, std::string* error) {
  std::vector<std::pair<std::string, unsigned char>> names;
  if (!ListFolder(folder, &names)) {
    *error = "the copy's folder " + relative + " cannot be read";
    return false;
  }
  for (const auto& [name, listed] : names) {
    const std::string path = relative.empty() ? name : relative + "/" + name;
    struct stat st;
    bool stated = false;
    unsigned char type = listed;
    if (type == DT_UNKNOWN) {
      stated = ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
      type = !stated ? DT_UNKNOWN : S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
    }
    const auto known = snapshot->find(path);
    bool keep = false;
    if (known != snapshot->end() && known->second.kind == SEntry::kFolder) {
      keep = type == DT_DIR;
    } else if (known != snapshot->end() && type == DT_REG &&
               (stated || ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) &&
               st.st_ino == known->second.inode) {
      keep = SameStamp(known->second, st);
      if (!keep && known->second.kind == SEntry::kLinked)
        return Changed(path, error);
    }
    if (keep) {
      kept->insert(path);
      if (type != DT_DIR)
        continue;
      const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (inner < 0) {
        *error = "the copy's folder " + path + " cannot be opened";
        return false;
      }
      const bool ok = KeepWhatIsUnchanged(inner, path, to, snapshot, kept, error);
      ::close(inner);
      if (!ok)
        return false;
      continue;
    }
    std::error_code ec;
    if (type == DT_DIR)
      std::filesystem::remove_all(to / path, ec);
    else if (::unlinkat(folder, name.c_str(), 0) != 0)
      ec.assign(errno, std::generic_category());
    if (ec) {
      *error = "the copy's " + path + " cannot be removed: " + ec.message();
      return false;
    }
  }
  return true;
}

}  // namespace detail

// Brings the folder `to` (which exists) to what the game folder `from` holds: empty,
// it becomes a copy; holding an earlier copy, what tests wrote, moved or added there
// is put back or taken away, which costs a fraction of a new copy. The files written
// in place are copied (again only when a test wrote over them), the others linked
// (copied where no link can be made, e.g. across file systems). A linked file whose
// size or time differs from `snapshot` (filled on the first copy) was written
// through some copy's link: the written game is no longer what it was, and this
// returns false with the file's name in `error`, instead of handing a test a
// changed game.
inline bool CopyGameFolder(const std::filesystem::path& from, const std::filesystem::path& to, Snapshot* snapshot,
                           std::string* error) {
  namespace fs = std::filesystem;
  if (snapshot->empty() && !detail::TakeSnapshot(from, snapshot, error))
    return false;
  // What an earlier copy left: what is still as the snapshot has it stays, what
  // else is there goes.
  std::set<std::string> kept;
  const int top = ::open(to.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (top < 0) {
    *error = "the copy's folder " + to.string() + " cannot be opened";
    return false;
  }
  const bool pruned = detail::KeepWhatIsUnchanged(top, "", to, snapshot, &kept, error);
  ::close(top);
  if (!pruned)
    return false;
  // Then what is missing, folders before what they hold (a folder's name sorts
  // before the names inside it).
  std::error_code ec;
  for (auto known = snapshot->begin(); !ec && known != snapshot->end(); ++known) {
    SEntry& entry = known->second;
    if (kept.count(known->first))
      continue;
    const fs::path source = from / known->first, target = to / known->first;
    if (entry.kind == SEntry::kFolder) {
      fs::create_directory(target, ec);
      continue;
    }
    struct stat st;
    if (entry.kind == SEntry::kCopied) {
      // The copy takes the written file's time, and its identity is noted: both
      // unchanged at the next call, it is still the written file's copy.
      fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
      const struct timespec times[2] = {{0, UTIME_OMIT}, entry.changed};
      if (!ec && (::utimensat(AT_FDCWD, target.c_str(), times, 0) != 0 || ::stat(target.c_str(), &st) != 0))
        ec.assign(errno, std::generic_category());
      if (!ec)
        entry.inode = st.st_ino;
      continue;
    }
    if (::stat(source.c_str(), &st) != 0 || st.st_ino != entry.inode || !detail::SameStamp(entry, st))
      return detail::Changed(known->first, error);
    fs::create_hard_link(source, target, ec);
    if (ec)
      fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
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
