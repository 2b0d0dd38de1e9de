// Helpers the sky, space and water effects share: the texture lookup that every
// effect needs to succeed, and the table sine of the particle effects.
#pragma once

class CTexture;

// The texture of that name in the Texture group; fatal "Texture %s not found"
// (reported at `file`, `line`) when there is none.
CTexture* FindEffectTexture(const char* name, const char* file, int line);
// The same, null when there is none.
CTexture* FindEffectTextureOrNull(const char* name);

// Sine read from the 721-entry table: the angle is brought into [0, 2 pi) and the
// entry trunc(angle / (2 pi / 721)) is returned.
float TableSin(float angle);
