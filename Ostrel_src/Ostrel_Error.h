// Fatal errors: the game's one way to fail. The caller records where it stands in
// g_szErrorFile and g_iErrorLine, then calls Ostrel_FatalError with a message; the
// routine writes "path:line> message" into the text console, shows the whole
// console text in a box titled "Console" (standard error when no display is
// visible) and ends the process with a non-zero exit code. May run on any thread.
#pragma once
#include <cstdarg>

extern const char* g_szErrorFile;
extern int g_iErrorLine;

// Exit code of a process ended by a fatal error.
constexpr int OSTREL_FATAL_EXIT_CODE = 1;

[[noreturn]] void Ostrel_FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void Ostrel_FatalErrorV(const char* format, va_list args);
// Fatal when the condition is false; returns it otherwise. Leaves the location globals alone.
bool Ostrel_Verify(bool condition, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Fatal when the condition is true; returns it otherwise.
bool Ostrel_FatalIf(bool condition, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Draws the text console over the frame in the back buffer and presents it, when
// the engine has a working device that this thread can take now (within a begun
// frame or not). Returns whether it presented. The fatal routine calls it when a
// display is visible.
bool Ostrel_ShowConsoleOverFrame();
// Prints a hex dump of [start, start + length) into the text console.
void Ostrel_HexDump(const void* start, int length);

// Records the location and raises the fatal error in one step.
#define OSTREL_FATAL_AT(file, line, ...) \
  (g_szErrorFile = (file), g_iErrorLine = (line), Ostrel_FatalError(__VA_ARGS__))
