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

// The mouse pointer: an arrow whose tip is the picture's top-left corner (where
// the mouse is), white inside a dark outline, clear around it.
inline SArgbImage PaintMousePointer() {
  return Paint(32, 32, [](float u, float v) {
    const float edge = v * 0.55f - u;  // the slanted side
    if (u > v * 0.55f || v > 0.8f)
      return 0u;
    const bool outline = u < 0.06f || edge < 0.06f || v > 0.74f;
    return outline ? Pack(1, 0.1f, 0.1f, 0.15f) : Pack(1, 1, 1, 1);
  });
}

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

// A cloud for the sky: a lumpy pale puff, flatter at the bottom, fading to clear
// at its rim, so that a cloud drawn across the screen is a soft shape and not a
// square.
inline SArgbImage PaintCloud() {
  return Paint(128, [](float u, float v) {
    const float x = (u - 0.5f) * 2, y = (v - 0.55f) * 2.4f;
    const float r = std::hypot(x, y);
    const float lumps = 0.5f + 0.2f * std::sin(u * 17 + v * 5) * std::sin(v * 13 - u * 7) +
                        0.15f * std::sin((u - v) * 29) + 0.15f * std::cos(u * 41);
    const float alpha = std::fmax(0.0f, 1 - r) * (0.55f + 0.45f * lumps) * (v < 0.85f ? 1.0f : (1 - v) / 0.15f);
    const float shade = 0.85f + 0.15f * (1 - v);
    return Pack(alpha, shade, shade, std::fmin(1.0f, shade + 0.05f));
  });
}

// A sparkle: a small bright core with four soft rays, fading to black and clear
// at its rim, for additive and alpha-blended quads alike.
inline SArgbImage PaintSparkle(float r, float g, float b) {
  return Paint(32, [r, g, b](float u, float v) {
    const float x = std::fabs(u - 0.5f) * 2, y = std::fabs(v - 0.5f) * 2;
    const float d = std::hypot(x, y);
    const float core = std::exp(-d * d * 10);
    const float rays = std::exp(-x * 14) * std::fmax(0.0f, 1 - y) + std::exp(-y * 14) * std::fmax(0.0f, 1 - x);
    const float k = std::fmin(1.0f, core + 0.6f * rays) * (d < 1 ? 1.0f : 0.0f);
    return Pack(k, r * k, g * k, b * k);
  });
}

// A puff of smoke of that colour: round, ragged in its density, clear at its rim.
inline SArgbImage PaintPuff(float r, float g, float b, float opacity) {
  return Paint(64, [=](float u, float v) {
    const float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
    const float n = 0.75f + 0.25f * std::sin(u * 17 + v * 5) * std::sin(v * 13 - u * 7);
    return Pack(std::fmax(0.0f, 1 - d) * n * opacity, r, g, b);
  });
}

// A feather: a slim leaf shape along v with a darker spine and faint barbs.
inline SArgbImage PaintFeather() {
  return Paint(64, 64, [](float u, float v) {
    const float half = 0.32f * std::sin(v * 3.1415927f);
    const float d = std::fabs(u - 0.5f);
    const float inside = half > 0 ? std::fmax(0.0f, std::fmin(1.0f, (1 - d / half) / 0.3f)) : 0.0f;
    const float barbs = 0.85f + 0.15f * std::sin(v * 60 + d * 40);
    const float spine = d < 0.02f ? 0.8f : 1.0f;
    return Pack(inside * barbs, spine, spine, spine * 0.97f);
  });
}

// The turbulence arrow: bright along the diagonal from the tail (0, 1) toward the
// corners, glowing at the head.
inline SArgbImage PaintTurbulence() {
  return Paint(64, 64, [](float u, float v) {
    const float head = std::exp(-((u - 0.6f) * (u - 0.6f) + (v - 0.6f) * (v - 0.6f)) * 12);
    return Pack(std::fmin(1.0f, head * 1.4f), 0.9f, 0.95f, 1);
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
