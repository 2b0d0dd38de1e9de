// The process-wide sound levels and the volume curve.
#include "Ostrel_src/SoundLevels.h"

#include <algorithm>
#include <cmath>

float g_fSoundLevelLeft = 1.0f;
float g_fSoundLevelRight = 1.0f;
long g_lMusicVolume = 0;
long g_lMusicBalance = 0;

void ComputeVolumeAndPan(float levelA, float levelB, float gainLeft, float gainRight, long* volume, long* pan) {
  float a = std::clamp(gainLeft, 0.0f, 1.0f) * levelA;
  float b = std::clamp(gainRight, 0.0f, 1.0f) * levelB;
  float g = std::max(a, b);
  *pan = g < 0.000001f ? 0 : static_cast<long>(10000.0f * (b - a) / g);
  // The fourth root in single precision, as the curve was tuned.
  *volume = static_cast<long>(10000.0f * std::sqrt(std::sqrt(std::max(g, 0.0f)))) - 10000;
}

void SetSoundLevels(float left, float right) {
  g_fSoundLevelLeft = left;
  g_fSoundLevelRight = right;
}

void SetMusicLevels(float left, float right) {
  ComputeVolumeAndPan(1.0f, 1.0f, left, right, &g_lMusicVolume, &g_lMusicBalance);
}
