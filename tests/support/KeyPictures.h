// The key pictures of the hint texts ("General\Textures\Enter.bmp" and the others)
// written into a test's data folder, for the fonts that bind them (the mode
// manager's font is made with every mode change). Header only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/CHintMessage.h"
#include "support/TempDir.h"
#include "tools/formats/ImageFiles.h"

inline void WriteKeyPictures(const CTempDir& dir) {
  const std::string grey = WriteBmp(SArgbImage{2, 2, std::vector<uint32_t>(4, 0xFF808080u)}, BMP_RGB24, false);
  for (int i = 0; i < KEY_HINT_COUNT; ++i)
    dir.Write(std::string("QW_BigFile/") + GetKeyHints()[i].texture, grey);
}
