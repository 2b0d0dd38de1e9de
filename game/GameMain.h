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

// At start: removes "Halvereen.sav.tmp" and "GameConfig.ini.tmp", which a save
// the process did not live to finish leaves beside the real files.
void RemoveUnfinishedSaves();
// At start: a ".\GameConfig.ini" without its "[Settings]" section gives the
// defaults; says so on the text console and standard error. False then.
bool CheckSettingsFile();
