// Words painted into the sample game's pictures in a smooth bold face: letters
// with soft edges at any size, "l" and "1" told apart, for the names and words a
// player reads at a glance on the chapter cards and the tutorial slides.
#pragma once
#include <cstdint>
#include <string>

#include "tools/formats/ImageFiles.h"

// The text's width in texels at an em size of `size` texels (0 without the font).
int SmoothTextWidth(const std::string& text, int size);
// The largest em size from `largest` down to `smallest` at which the text is at
// most `width` texels wide; `smallest` when none is.
int SmoothTextFit(const std::string& text, int width, int largest, int smallest);
// The text centred on (cx, cy), its capitals' middle at cy, in `ink` over a copy in
// `shadow` moved down and right by a twelfth of the size (no shadow when its
// alpha is 0).
void PaintSmoothText(SArgbImage& image, const std::string& text, int cx, int cy, int size, uint32_t ink,
                     uint32_t shadow);
