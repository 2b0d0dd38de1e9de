// A temporary working folder holding the game's shader files (VFS\Shaders), for
// the benchmarks that draw through the engine. Empty path when none could be made.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

inline std::string Bench_MakeShaderFolder() {
  namespace fs = std::filesystem;
  std::string folder = (fs::temp_directory_path() / "qwbench-XXXXXX").string();
  if (!::mkdtemp(folder.data()))
    return {};
  fs::create_directories(fs::path(folder) / "VFS" / "Shaders");
  for (const auto& e : fs::directory_iterator(fs::path(QW_SOURCE_DIR) / "VFS" / "Shaders"))
    fs::copy_file(e.path(), fs::path(folder) / "VFS" / "Shaders" / e.path().filename());
  return folder;
}
