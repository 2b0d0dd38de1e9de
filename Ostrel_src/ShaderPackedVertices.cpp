// Decoding packed scene-file vertices into source vertices, and the shaders'
// default way of taking them: decoded in runs that stay in the cache.
#include "Ostrel_src/ShaderPackedVertices.h"

#include <bit>

namespace {

[[maybe_unused]] float LittleFloat(const uint8_t* p) {
  uint32_t bits = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

[[maybe_unused]] float Decode16(const uint8_t* p) { return float(uint32_t(p[0]) | (uint32_t(p[1]) << 8)) * 0.0625f - 2048.0f; }

template <bool kQuantised, bool kNormals>
void DecodePacked(const uint8_t* v, int count, SShaderSourceVertex* out, float* lo, float* hi) {
  constexpr int kPositionBytes = kQuantised ? 6 : 12;
  constexpr int kVertexBytes = kPositionBytes + (kNormals ? 12 : 0) + 8 + 4;
  static_assert(std::endian::native == std::endian::little);
  static_assert(sizeof(SShaderSourceVertex) == 36 && offsetof(SShaderSourceVertex, nx) == 12 &&
                offsetof(SShaderSourceVertex, u) == 24 && offsetof(SShaderSourceVertex, b) == 32);
#if defined(__SSE2__)
  // The rest of a packed vertex is the rest of the source vertex: normal, u, v,
  // bytes. Each store overwrites what the one before it put past its own fields.
  __m128 l = ShaderBoxLanes(lo), h = ShaderBoxLanes(hi);
  const __m128 one = _mm_set_ss(1.0f);
  for (int i = 0; i < count; ++i, v += kVertexBytes) {
    const __m128 p = ShaderPackedPosition<kQuantised>(v);
    l = _mm_min_ps(p, l);
    h = _mm_max_ps(p, h);
    auto* o = reinterpret_cast<uint8_t*>(out + i);
    _mm_storeu_ps(reinterpret_cast<float*>(o), p);
    if constexpr (kNormals) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 12),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + kPositionBytes)));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 28),
                       _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + kPositionBytes + 16)));
    } else {
      // nx and ny zero, then nz = 1 in the lane before u, v and the bytes, which
      // end the packed vertex.
      _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 12), _mm_setzero_si128());
      const __m128 tail = _mm_loadu_ps(reinterpret_cast<const float*>(v + kVertexBytes - 16));
      _mm_storeu_ps(reinterpret_cast<float*>(o + 20), _mm_move_ss(tail, one));
    }
  }
  ShaderStoreBoxLanes(l, lo);
  ShaderStoreBoxLanes(h, hi);
#else
  float l0 = lo[0], l1 = lo[1], l2 = lo[2], h0 = hi[0], h1 = hi[1], h2 = hi[2];
  for (int i = 0; i < count; ++i, v += kVertexBytes) {
    float p[3];
    for (int a = 0; a < 3; ++a)
      p[a] = kQuantised ? Decode16(v + 2 * a) : LittleFloat(v + 4 * a);
    // A position that is not a number widens nothing.
    l0 = p[0] < l0 ? p[0] : l0;
    l1 = p[1] < l1 ? p[1] : l1;
    l2 = p[2] < l2 ? p[2] : l2;
    h0 = p[0] > h0 ? p[0] : h0;
    h1 = p[1] > h1 ? p[1] : h1;
    h2 = p[2] > h2 ? p[2] : h2;
    SShaderSourceVertex& o = out[i];
    o.x = p[0];
    o.y = p[1];
    o.z = p[2];
    if (kNormals) {
      std::memcpy(&o.nx, v + kPositionBytes, 24);
    } else {
      o.nx = 0;
      o.ny = 0;
      o.nz = 1;
      std::memcpy(&o.u, v + kPositionBytes, 12);
    }
  }
  lo[0] = l0, lo[1] = l1, lo[2] = l2;
  hi[0] = h0, hi[1] = h1, hi[2] = h2;
#endif
}

// Source vertices decoded at once, and handed to a material at once.
constexpr int kRunVertices = 512;

}  // namespace

void ShaderDecodePacked(const uint8_t* packed, int count, SPackedVertexFormat format, SShaderSourceVertex* out,
                        float* lo, float* hi) {
  if (format.quantised)
    (format.normals ? DecodePacked<true, true> : DecodePacked<true, false>)(packed, count, out, lo, hi);
  else
    (format.normals ? DecodePacked<false, true> : DecodePacked<false, false>)(packed, count, out, lo, hi);
}

void CShader::AddPackedVertices(CShaderVertexData* data, const uint8_t* packed, int count,
                                SPackedVertexFormat format, float* lo, float* hi) {
  SShaderSourceVertex run[kRunVertices];
  const size_t size = size_t(format.Size());
  for (int done = 0; done < count;) {
    const int n = count - done < kRunVertices ? count - done : kRunVertices;
    ShaderDecodePacked(packed + size_t(done) * size, n, format, run, lo, hi);
    AddVertices(data, run, n);
    done += n;
  }
}
