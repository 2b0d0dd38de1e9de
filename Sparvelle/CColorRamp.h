// The colour ramp of a particle system: 256 entries of red, green, blue and alpha
// (0..255), filled by linear gradients between keys. A particle takes the entry its
// life-curve value points at.
#pragma once
#include <cstdint>

class CColorRamp {
 public:
  // The default ramp: keys at 0, 64, 96, 128, 196 and 255 going black, red, orange,
  // yellow, blue and yellow again, alpha 255 at every key.
  CColorRamp();

  // Fills entries from .. to - 1 (and 255 when `to` is 255) from colour 1 towards
  // colour 2; each channel is c1 + (c2 - c1) x k / (to - from), truncated. Nothing
  // when from is not below to. Entries outside 0..255 are not written.
  void SetGradient(int from, int to, int r1, int g1, int b1, int r2, int g2, int b2, int a1, int a2);

  // The entry's channels; the index is taken modulo 256.
  int GetRed(int index) const { return m_aEntries[index & 255][0]; }
  int GetGreen(int index) const { return m_aEntries[index & 255][1]; }
  int GetBlue(int index) const { return m_aEntries[index & 255][2]; }
  int GetAlpha(int index) const { return m_aEntries[index & 255][3]; }

  // A debug strip of untextured 2D quads, one per 8 entries, from start to end (x,
  // y in the 2D virtual screen), drawn at once through the 2D triangle batch.
  void DrawPreview(const float start[2], const float end[2]) const;

 private:
  uint8_t m_aEntries[256][4];
};
