// Textures made from image files, as the game's helper library made them: the
// size and format come from the file (found from its content), the mip chain is
// completed by box filtering, and DXT data stays compressed when the driver holds
// it (decompressed to A8R8G8B8 otherwise). A file that cannot be read or decoded
// is a failure with its reason, never an empty texture.
#pragma once
#include <string>

#include "platform/d3d/PlatD3DTypes.h"

class CPlatDevice;
class CPlatTexture;

// `mipLevels` levels (0: the full chain). On failure *texture is null and *error
// (when given) says why.
PLAT_RESULT Plat_CreateTextureFromFile(CPlatDevice* device, const std::string& path, unsigned mipLevels,
                                       uint32_t usage, PLAT_POOL pool, CPlatTexture** texture, std::string* error);
