// The cloth readers every dressable Luna shares: the outfit-part model names by
// style, the styles of the dressing state, lookups in the three cloth files of
// "DressingLuna\Config\" and the colouring of the cloth textures (each variant's
// "n" texture becomes a blend of two colour-code textures). Main thread only.
#pragma once

#include <string>

class CXMLTag;

constexpr int kClothModelParts = 7;
constexpr int kClothParts = 4;

// One cloth part's record of the dressing state in the live save slot.
struct SClothChoice {
  int style = 0;
  int colour = 0;
  float blend = 1.0f;
};
SClothChoice GetClothChoice(int clothPart);

// Model name of outfit part 0..6 in style 0..3 ("access1", "luna0", "top2_body" ...).
const char* GetClothModelName(int part, int style);
// The style of the dressing state that the part follows.
int GetClothStyle(int part);
// Texture name part of cloth part 0..3: "access", "top", "bottom", "shoes".
const char* GetClothPartName(int clothPart);
// Letters of colour code 0..8: "n", "f", "s", "t", "fo", "fv", "sx", "sv", "e".
const char* GetClothColourCode(int code);

// The model file of each of the seven outfit parts in the dressing state's styles,
// from "DressingLuna\Config\cloth_models.xml". False, with `problem` saying what is
// missing (the file, its "Clothes", or a part's name), when one cannot be found.
bool ReadClothModelFiles(std::string (&files)[kClothModelParts], std::string* problem);

// The File of the child of that Name (any letter case), null when none matches.
const char* FindClothModelFile(const CXMLTag* clothes, const char* name);
const char* FindClothTextureFile(const CXMLTag* textures, const char* name);
// Texture variants of (cloth part, style) from "texture_counts.xml"; 0 when the
// file, element or entry is missing.
int GetClothTextureCount(int clothPart, int style);

// Colours variant `variant`: its "n" texture = code a + (code b − code a) × blend,
// a and b the two codes after the colour (wrapping to "f" past "e"). The texture
// manager's folder prefix is "" meanwhile and restored after. Returns false
// (building nothing) when a texture name has no entry in "cloth_textures.xml".
bool BuildClothTexture(int clothPart, int style, int variant, float blend, int colour);
// Every variant of (cloth part, style); the number built. A count beyond the
// entries of "cloth_textures.xml" is said on standard error and the text console,
// and only that many variants are tried.
int BuildClothTextures(int clothPart, int style, float blend, int colour);
