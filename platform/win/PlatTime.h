// Millisecond clock and sleeps of the platform layer (what the game knows as the
// multimedia timer, the tick count and Sleep). Tests can inject the clock source.
#pragma once
#include <cstdint>
#include <functional>

// Milliseconds since an arbitrary start, wrapping at 32 bits like the multimedia timer.
uint32_t Plat_TimeGetTime();
// Asks for 1 ms timer resolution; the std::chrono clock always has it, so this only counts calls.
void Plat_TimeBeginPeriod(uint32_t ms);
// Milliseconds since start (the coarse tick count).
uint32_t Plat_GetTickCount();
// Sleeps the calling thread; 0 yields.
void Plat_Sleep(uint32_t ms);

// Replaces the millisecond source (tests); an empty function restores the real clock.
void Plat_SetMillisecondSource(std::function<uint32_t()> source);
// Replaces what Plat_Sleep does (tests that move an injected clock instead of
// waiting); an empty function restores the real sleep.
void Plat_SetSleepHandler(std::function<void(uint32_t)> handler);
