// Test support: puts the game's own shader files (kept in the repository under
// VFS/Shaders) into a test folder, as the sample-game builder does for the game.
#pragma once
#include <filesystem>

#include "support/SourcePaths.h"
#include "support/TempDir.h"

inline void CopyGameShaders(const CTempDir& dir) {
  namespace fs = std::filesystem;
  fs::path target = fs::path(dir.Path()) / "VFS" / "Shaders";
  fs::create_directories(target);
  for (const auto& entry : fs::directory_iterator(fs::path(QW_SOURCE_DIR) / "VFS" / "Shaders"))
    if (entry.path().extension() == ".vsh")
      fs::copy_file(entry.path(), target / entry.path().filename(), fs::copy_options::overwrite_existing);
}
