// The game main: settings, the device switched to full screen, the pads and the
// animation-event queue, the file opener over the data folder with the engine
// caches, then the game logic: started on the first mode of "minigame.xml" and run
// one frame per loop until the quit message.
#pragma once

// Called once by WinMain after the engine started and the window was shown.
// Returns 0 when the quit message has been seen.
int GameMain();

// Replaces the engine's full-screen choice by the ".\GameConfig.ini" settings
// "Adapter" and "Resolution" (section "Settings") when they name an adapter entry
// and a mode; leaves it when they match nothing.
void ChooseConfiguredFullscreenMode();
