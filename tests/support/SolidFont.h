// The bytes of a ".fnt" font whose every glyph is a solid block of 32 x 48 atlas
// units with x offset 4 and advance 40, line height 64: text drawn with it covers
// whole rectangles that pixel tests can find. Header only.
#pragma once
#include <string>

#include "tools/formats/FntFile.h"

inline std::string SolidFont() {
  SFntFile f;
  f.version = 258;
  f.lineHeight = 64;
  for (SFntGlyph& g : f.glyphs)
    g = {0, 0, 32, 48, 4, 0, 40};
  f.atlasWidth = 16;
  f.atlasHeight = 16;
  f.alpha.assign(16 * 16, 15);
  return WriteFnt(f);
}
