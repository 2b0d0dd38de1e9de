// The translucent dark-blue backdrop behind the pause screen and the quest log
// window: darker bands at the top and bottom, lighter in the middle.
#pragma once

// One untextured strip over the whole 2D screen at depth 1, blended, depth test on
// (comparison ALWAYS) without writes.
void DrawPauseBackdrop();
