// Procedural pictures for the sample game: a texel function over (u, v) in 0..1
// (v down, sampled at texel centres) painted into an image, and colours packed
// from channels in 0..1.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/formats/ImageFiles.h"

// 0xAARRGGBB from channels in 0..1 (clamped, rounded).
inline uint32_t Pack(float a, float r, float g, float b) {
  auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255)); };
  return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// w x h texels from a function of (u, v).
inline SArgbImage Paint(unsigned w, unsigned h, const std::function<uint32_t(float, float)>& texel) {
  SArgbImage image{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x)
      image.pixels[static_cast<size_t>(y) * w + x] = texel((x + 0.5f) / w, (y + 0.5f) / h);
  return image;
}

// A square picture.
inline SArgbImage Paint(unsigned size, const std::function<uint32_t(float, float)>& texel) {
  return Paint(size, size, texel);
}

// Pictures several kits share ------------------------------------------------

// One colour, 4 x 4.
inline SArgbImage PaintSolid(uint32_t argb) { return SArgbImage{4, 4, std::vector<uint32_t>(16, argb)}; }

// A faint glowing mote: a round spot of that colour, brightest in the middle and
// fading to black and clear at its rim, so that an additive quad of it shows as
// a soft dot however big it is drawn.
inline SArgbImage PaintMote(float r, float g, float b) {
  return Paint(32, [r, g, b](float u, float v) {
    const float d = std::fmin(1.0f, std::hypot(u - 0.5f, v - 0.5f) * 2);
    const float k = (1 - d) * (1 - d);
    return Pack(k, r * k, g * k, b * k);
  });
}

// The soft round ground shadow under a character.
inline SArgbImage PaintBlobShadow() {
  return Paint(64, 64, [](float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    return Pack(std::fmax(0.0f, 1 - r * r) * 0.9f, 0.05f, 0.05f, 0.08f);
  });
}

// A row of eight soft stars: the layers a full bar scrolls.
inline SArgbImage PaintBarStars() {
  return Paint(64, 16, [](float u, float v) {
    const float x = u * 8 - std::floor(u * 8) - 0.5f, y = v - 0.5f;
    return Pack(std::fmin(1.0f, std::fmax(0.0f, 1 - std::hypot(x * 2, y * 2) / 0.35f)), 1, 1, 0.7f);
  });
}

// A soft oval glow that swells out of a full bar.
inline SArgbImage PaintBarGlow() {
  return Paint(64, 16, [](float u, float v) {
    const float d = std::hypot((u - 0.5f) * 2, (v - 0.5f) * 2);
    return Pack(std::fmin(1.0f, std::fmax(0.0f, 1 - d)), 1, 1, 0.6f);
  });
}
