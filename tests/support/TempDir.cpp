// Temporary folders and working-directory switches for tests.
#include "support/TempDir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

CTempDir::CTempDir() : m_owner(::getpid()) {
  std::string pattern = (fs::temp_directory_path() / "qwtest-XXXXXX").string();
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

// Only the process that made the folder removes it: a forked child (a death test)
// that ends through exit() runs the destructors of static folders too.
CTempDir::~CTempDir() {
  if (::getpid() != m_owner)
    return;
  std::error_code ec;
  fs::remove_all(m_path, ec);
}

std::string CTempDir::File(const std::string& relative) const {
  std::string r = relative;
  for (char& c : r)
    if (c == '\\')
      c = '/';
  return m_path + "/" + r;
}

void CTempDir::Write(const std::string& relative, const std::string& bytes) const {
  fs::path p = File(relative);
  fs::create_directories(p.parent_path());
  // A new file, never the old one written over: a file of a sample-game copy may be
  // a link to the written game, which must not change.
  std::error_code ec;
  fs::remove(p, ec);
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

CScopedWorkingDir::CScopedWorkingDir(const std::string& dir) : m_old(fs::current_path().string()) {
  fs::current_path(dir);
}

CScopedWorkingDir::~CScopedWorkingDir() { fs::current_path(m_old); }
