// Sound levels: the user's effect levels and the music volume and balance, shared
// by every sound handle and music stream, and the one curve that turns levels
// (floats 0..1 per channel) into a volume in hundredths of a decibel (-10000..0)
// and a pan or balance (-10000 left .. +10000 right). Main thread.
#pragma once

extern float g_fSoundLevelLeft;   // effect levels, 1 at start
extern float g_fSoundLevelRight;
extern long g_lMusicVolume;       // hundredths of a decibel, 0 at start
extern long g_lMusicBalance;      // 0 at start

// A = clamp(gain left, 0, 1) x level a, B = clamp(gain right, 0, 1) x level b,
// g = max(A, B); pan = 10000 (B - A) / g (0 when g is about 0), volume =
// 10000 g^0.25 - 10000, both truncated toward zero.
void ComputeVolumeAndPan(float levelA, float levelB, float gainLeft, float gainRight, long* volume, long* pan);
void SetSoundLevels(float left, float right);
// The music volume and balance of these levels.
void SetMusicLevels(float left, float right);
