// Vertices packed as scene files store them, decoded for the shader objects: into
// source vertices for any material, or straight into the textured layout so that
// a large scene passes through memory once. Main thread only, like the shaders.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Ostrel_src/CShader.h"

// Decodes `count` packed vertices into `out`, widening the box lo..hi (x, y, z
// each) by their decoded positions; a missing normal becomes (0, 0, 1).
void ShaderDecodePacked(const uint8_t* packed, int count, SPackedVertexFormat format, SShaderSourceVertex* out,
                        float* lo, float* hi);

#if defined(__SSE2__)
// Four lanes at a time: the position in lanes 0 to 2 (lane 3 holds whatever
// follows it in the file and is never used). Every load stays inside its own
// packed vertex.
template <bool kQuantised>
inline __m128 ShaderPackedPosition(const uint8_t* v) {
  if constexpr (kQuantised) {
    const __m128i words = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v)), _mm_setzero_si128());
    return _mm_sub_ps(_mm_mul_ps(_mm_cvtepi32_ps(words), _mm_set1_ps(0.0625f)), _mm_set1_ps(2048.0f));
  } else {
    return _mm_loadu_ps(reinterpret_cast<const float*>(v));
  }
}

// Lanes 0 to 2 of the box kept in a register and back.
inline __m128 ShaderBoxLanes(const float* corner) { return _mm_setr_ps(corner[0], corner[1], corner[2], 0); }
inline void ShaderStoreBoxLanes(__m128 lanes, float* corner) {
  alignas(16) float f[4];
  _mm_store_ps(f, lanes);
  corner[0] = f[0], corner[1] = f[1], corner[2] = f[2];
}

// Stores `count` packed vertices as textured vertices from `slot` on, as
// ShaderWriteTexturedRun stores the decoded ones, and widens the box lo..hi by
// their positions. colour(bytes) gives the colour of a vertex from its four bytes.
template <bool kQuantised, bool kNormals, class ColourFn>
inline void ShaderWritePackedTexturedRun(uint8_t* slot, const uint8_t* v, int count, const CShaderTexturing& texturing,
                                         float* lo, float* hi, ColourFn colour) {
  constexpr int kPositionBytes = kQuantised ? 6 : 12;
  constexpr int kUVBytes = kPositionBytes + (kNormals ? 12 : 0);
  constexpr int kVertexBytes = kUVBytes + 8 + 4;
  static_assert(offsetof(SShaderVertexTextured, nx) == 12 && offsetof(SShaderVertexTextured, colour) == 24 &&
                offsetof(SShaderVertexTextured, u) == 28 && sizeof(SShaderVertexTextured) == 36);
  // u and v side by side: lane 0 gives a u + b v + c, lane 1 d u + e v + f, summed
  // in the order of Transform; lane 1 then becomes 1 minus itself.
  const float(&t)[2][3] = texturing.m_aTransform;
  const __m128 ad = _mm_setr_ps(t[0][0], t[1][0], 0, 0), be = _mm_setr_ps(t[0][1], t[1][1], 0, 0);
  const __m128 cf = _mm_setr_ps(t[0][2], t[1][2], 0, 0), one = _mm_set1_ps(1.0f);
  const __m128 upNormal = _mm_setr_ps(0, 0, 1, 0);
  __m128 l = ShaderBoxLanes(lo), h = ShaderBoxLanes(hi);
  for (int i = 0; i < count; ++i, v += kVertexBytes, slot += sizeof(SShaderVertexTextured)) {
    const __m128 p = ShaderPackedPosition<kQuantised>(v);
    // The choices of "p < lo ? p : lo": a position that is not a number widens nothing.
    l = _mm_min_ps(p, l);
    h = _mm_max_ps(p, h);
    const __m128 uv = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + kUVBytes)));
    const __m128 sum = _mm_add_ps(
        _mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(uv, uv, 0x00), ad), _mm_mul_ps(_mm_shuffle_ps(uv, uv, 0x55), be)), cf);
    const __m128 transformed = _mm_move_ss(_mm_sub_ps(one, sum), sum);
    const uint32_t argb = colour(v + kVertexBytes - 4);
    // Each store overwrites what the one before it put past its own field.
    _mm_storeu_ps(reinterpret_cast<float*>(slot), p);
    if constexpr (kNormals)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(slot + 12),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + kPositionBytes)));
    else
      _mm_storeu_ps(reinterpret_cast<float*>(slot + 12), upNormal);
    std::memcpy(slot + 24, &argb, sizeof argb);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(slot + 28), _mm_castps_si128(transformed));
  }
  ShaderStoreBoxLanes(l, lo);
  ShaderStoreBoxLanes(h, hi);
}
#endif
