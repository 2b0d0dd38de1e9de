// The mouse pointer the menu-like screens draw themselves.
#pragma once

class CTexture;

// The texture as one sprite with its top-left corner at the mouse position, height
// = texture height x 0.2 in 2D units, width keeping its shape on the display aspect.
void DrawMousePointer(CTexture* texture);
