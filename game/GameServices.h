// Small services of the game layers that the engine calls: upper-case folding of
// names, bounded formatting, the data folder, and the display aspect ratio.
#pragma once
#include <cstdarg>
#include <string>

// Copies source into destination (terminator included), mapping a-z to A-Z and
// leaving every other byte unchanged. The destination must hold the whole string.
void CopyUpper(char* destination, const char* source);
// The same into a std::string, for callers that cannot bound the length.
std::string CopyUpper(const char* source);

// Bounded formatting into 256- and 512-character buffers; results as vsnprintf.
int Format256(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
int Format512(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Data folder of the current language: every entry is "QW_BigFile\".
const char* GetDataFolder();

// Display aspect ratio: 4/3, or 16/9 while the widescreen setting is on.
float GetAspectRatio();
// True when GetAspectRatio is 1.5 or more.
bool IsWidescreen();
// Switches the widescreen setting (the settings file's "Widescreen" key at start).
// A game window in windowed mode is resized at once to the new aspect.
void SetWidescreen(bool on);
