// The game main: settings, the device switched to full screen, the pads and the
// animation-event queue, the file opener over the data folder with the engine
// caches and the common resource list "General\Config\res.xml", then frames until
// the quit message. The game flow that runs between start and end joins it later.
#pragma once

// Called once by WinMain after the engine started and the window was shown.
// Returns 0 when the quit message has been seen.
int GameMain();

// Replaces the engine's full-screen choice by the ".\GameConfig.ini" settings
// "Adapter" and "Resolution" (section "Settings") when they name an adapter entry
// and a mode; leaves it when they match nothing.
void ChooseConfiguredFullscreenMode();
