// One rectangle over the whole 2D screen, for overlays: the switch fader, flashes,
// glare and the mini-games' own covers.
#pragma once

class CSprite2D;

// Appends (1792, 1920)-(2304, 2176) at depth z, colour on the 0..128 scale, to an
// untextured sprite batch.
void AddFullScreenRect(CSprite2D& batch, float z, int r, int g, int b, int a);
