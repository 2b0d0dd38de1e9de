// The window procedure of the game's window: activation and deactivation (with the
// full-screen and timer switches they bring), the move/size loop, keys and mouse
// buttons into the keyboard state, the mouse position, and the end of the game
// when the window is destroyed.
#pragma once
#include "platform/win/PlatWindow.h"

// The mouse position in client pixels, written by every mouse-move message.
extern PLAT_POINT g_MousePos;

PLAT_LRESULT MainWindowProc(PLAT_HWND window, unsigned message, PLAT_WPARAM wParam, PLAT_LPARAM lParam);
