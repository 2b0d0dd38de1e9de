// Captions painted into the sample game's pictures: text in a small monospaced
// font, each font pixel a scale x scale block.
#pragma once
#include <cstdint>
#include <string>

#include "tools/formats/ImageFiles.h"

// The caption's width in texels (0 when the font cannot be read).
int SampleLabelWidth(const std::string& text, int scale);
// The picture turned over top to bottom: a box face of a model (BmoAddBox) shows
// a picture's first row at its bottom edge, so a sign painted upright is stored so.
SArgbImage UpsideDownForBoxFace(const SArgbImage& image);
// The caption centred on (cx, cy).
void PaintSampleLabel(SArgbImage& image, const std::string& text, int cx, int cy, int scale, uint32_t colour);

// A word on a band (a stamp, a round label): a band of colour `face` with round
// ends and a dark rim, clear round it, and the word centred on it in `ink`
// letters with a dark shadow, as large as the band holds.
SArgbImage SampleWordBand(const std::string& word, unsigned width, unsigned height, uint32_t face, uint32_t ink);

// A key picture: a light face of colour `face` inside a dark rim with the key's
// caption in dark letters; the captions "^", "v", "<" and ">" draw an arrow.
SArgbImage SampleKeyCap(const std::string& caption, unsigned width, unsigned height, uint32_t face);
