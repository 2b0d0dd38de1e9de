// Case-insensitive path resolution, one directory scan per component that does not
// exist exactly as written.
#include "platform/win/PlatFile.h"

#include <dirent.h>
#include <errno.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// Builds the resolved path one component at a time, left to right, so each directory scan runs in
// a folder whose real spelling is already settled. The one-argument overload picks the base and
// hands over to the two-argument one. The stream helpers at the end work on the descriptor beneath
// a FILE and share no state with the path code.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Finds an entry of `dir` equal to `name` without regard to case; empty when none.
std::string FindNoCase(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
  if (!d)
    return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    // When several entries differ only in letter case, the first one readdir returns wins.
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

std::string Plat_GetCurrentDirectory() {
  std::vector<char> buf(4096);
  while (!::getcwd(buf.data(), buf.size())) {
    // Any getcwd failure doubles the buffer, from 4096 up to 2 MiB, before "." is returned.
    if (buf.size() > (1u << 20))
      return ".";
    buf.resize(buf.size() * 2);
  }
  std::string dir(buf.data());
  while (dir.size() > 1 && dir.back() == '/')
    dir.pop_back();
  return dir;
}

std::string Plat_ResolvePath(const std::string& name) {
  // A leading backslash must count here too, since separators are converted only in the other
  // overload.
  bool absolute = !name.empty() && (name[0] == '/' || name[0] == '\\');
  return Plat_ResolvePath(absolute ? std::string() : Plat_GetCurrentDirectory(), name);
}

std::string Plat_ResolvePath(const std::string& base, const std::string& name) {
  std::string path = name;
  for (char& c : path)
    if (c == '\\')
      c = '/';

  // `result` never ends with a separator; empty stands for the root.
  std::string result = base;
  while (!result.empty() && result.back() == '/')
    result.pop_back();

  size_t pos = 0;
  bool matching = true;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos)
      slash = path.size();
    std::string part = path.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty() || part == ".")
      continue;
    // Kept in the path rather than collapsed, so the file system resolves it, symbolic links
    // included.
    if (part == "..") {
      result += "/..";
      continue;
    }
    std::string candidate = result + "/" + part;
    // With base "/game", "Textures\Track.bmp" becomes "/game/textures/track.bmp" if those are the
    // names on disk; after one failed match, later components are not looked up.
    if (matching && !Exists(candidate)) {
      std::string real = FindNoCase(result, part);
      if (real.empty())
        matching = false;
      else
        candidate = result + "/" + real;
    }
    result = candidate;
  }
  if (result.empty())
    return std::string(1, '/');
  // Keep a trailing separator when the name had one (a folder name).
  if (!path.empty() && path.back() == '/' && result.back() != '/')
    result += '/';
  return result;
}

bool Plat_IsFolderStream(FILE* stream) {
  struct stat info;
  return stream && fstat(fileno(stream), &info) == 0 && S_ISDIR(info.st_mode);
}

int Plat_ReadAt(FILE* stream, void* destination, int count, long long offset) {
  auto* out = static_cast<char*>(destination);
  int done = 0;
  while (stream && done < count) {
    // A short read continues at offset + done, and a read interrupted by a signal is retried.
    const ssize_t got = ::pread(fileno(stream), out + done, size_t(count - done), off_t(offset + done));
    if (got > 0)
      done += static_cast<int>(got);
    else if (got == 0 || errno != EINTR)
      break;
  }
  return done;
}
