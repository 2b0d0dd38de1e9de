// The game's own pseudo-random generator: the classic linear congruential one with
// results 0..32767, so formulas written for that range behave the same everywhere.
#pragma once
#include <functional>

constexpr int QW_RAND_MAX = 32767;

// Next value, 0..QW_RAND_MAX.
int Plat_Rand();
// Restarts the sequence (the start seed is 1).
void Plat_SRand(unsigned seed);
// Replaces the generator (tests feed chosen values); an empty function restores it.
void Plat_SetRandSource(std::function<int()> source);
