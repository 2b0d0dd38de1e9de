// The key pictures of the hint texts ("General\Textures\Enter.bmp" and the others)
// written into a test's data folder, for the fonts that bind them (the mode
// manager's font is made with every mode change); and the key picture of a pause
// menu's bind row found on a drawn frame. Header only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "game/CHintMessage.h"
#include "game/CPauseScreen.h"
#include "support/TempDir.h"
#include "tools/formats/ImageFiles.h"

inline void WriteKeyPictures(const CTempDir& dir) {
  const std::string grey = WriteBmp(SArgbImage{2, 2, std::vector<uint32_t>(4, 0xFF808080u)}, BMP_RGB24, false);
  for (int i = 0; i < KEY_HINT_COUNT; ++i)
    dir.Write(std::string("QW_BigFile/") + GetKeyHints()[i].texture, grey);
}

// Light texels (a key cap's face) just left of x 1968, where the first key picture of
// bind row `row` ends, on the row's line of an 800 x 600 frame.
inline int KeyCapTexelsOfRow(const std::vector<uint32_t>& pixels, const CPauseScreen& screen, int row) {
  const int y = VirtualToPixelY(screen.GetFirstRowY() + static_cast<float>(row) * screen.GetRowHeight());
  int light = 0;
  for (int x = VirtualToPixelX(1950.0f); x < VirtualToPixelX(1966.0f); ++x) {
    const uint32_t p = pixels[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
    light += ((p >> 16) & 0xFF) > 140 && ((p >> 8) & 0xFF) > 140 && (p & 0xFF) > 140;
  }
  return light;
}
