// Message boxes. With a visible display the window layer installs a handler that
// shows a real modal box; without one (headless runs, tests) the text goes to
// standard error so that nothing waits for a click that cannot come.
#pragma once
#include <functional>

enum : unsigned {
  PLAT_MB_OK = 0x00000000u,
  PLAT_MB_ICONWARNING = 0x00000030u,
};

// Shows the text with the title and returns when the user confirms.
void Plat_MessageBox(const char* text, const char* title, unsigned flags);

// Installs (or with an empty function removes) the handler that shows real boxes.
// The handler returns false when it could not show one; the text then goes to stderr.
void Plat_SetMessageBoxHandler(std::function<bool(const char* text, const char* title, unsigned flags)> handler);

// A fatal error's report: the text goes to standard error, and also into a box
// when a display is visible (the video system is started for it when no window
// exists yet). Returns when the box is confirmed; the caller then ends the program.
void Plat_FatalMessageBox(const char* text, const char* title);
