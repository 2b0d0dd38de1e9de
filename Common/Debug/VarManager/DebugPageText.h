// Text output of the debug pages. The font lays every text out at its pen and
// leaves the pen where it was, so a page that prints line after line moves the
// pen down itself: one line height for every line feed of the text.
#pragma once

class CFont;

// Printf into the font, then the pen moves down by lineHeight per line feed.
void DebugPagePrintf(CFont* font, float lineHeight, const char* format, ...) __attribute__((format(printf, 3, 4)));
