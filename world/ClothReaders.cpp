// The cloth readers.
#include "world/ClothReaders.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "Common/Render/Primitives/Quad2D.h"
#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/CTextureManager.h"
#include "game/CDressingState.h"
#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "resources/xml.h"

namespace {
const char kTexturesFile[] = "DressingLuna\\Config\\cloth_textures.xml";
const char kCountsFile[] = "DressingLuna\\Config\\texture_counts.xml";

// Rows follow the outfit part and columns the style. Rows 5 and 6 are the body pieces that go with
// the top and the shoes, and row 4 repeats one name because that part has no styles.
const char* const kModelNames[kClothModelParts][4] = {
    {"access1", "access2", "access3", "access4"},
    {"top1", "top2", "top3", "top4"},
    {"bottom1", "bottom2", "bottom3", "bottom4"},
    {"shoes1", "shoes2", "shoes3", "shoes4"},
    {"luna0", "luna0", "luna0", "luna0"},
    {"top1_body", "top2_body", "top3_body", "top4_body"},
    {"shoes1_body", "shoes2_body", "shoes3_body", "shoes4_body"},
};
// Used both as the Name looked up in the counts file and as the start of each texture name, so a
// changed word has to change in both data files.
const char* const kPartNames[kClothParts] = {"access", "top", "bottom", "shoes"};
const char* const kColourCodes[9] = {"n", "f", "s", "t", "fo", "fv", "sx", "sv", "e"};

// The File of the first child whose Name matches; a missing Name or File reads "Unknown".
const char* FindFile(const CXMLTag* element, const char* name) {
  // A null element is accepted, so callers may pass the result of GetTag unchecked. When several
  // children carry the same Name the first one wins.
  if (!element || !name)
    return nullptr;
  for (auto* node = element->GetChildren().GetNext(nullptr); node; node = node->next)
    if (strcasecmp(node->item->GetString("Name", "Unknown"), name) == 0)
      return node->item->GetString("File", "Unknown");
  return nullptr;
}
}  // namespace

// An index out of range gives the defaults of the struct: style 0, colour 0, blend 1.
SClothChoice GetClothChoice(int clothPart) {
  SClothChoice c;
  if (clothPart < 0 || clothPart >= kClothParts)
    return c;
  const SOutfitRecord item = GetDressingState().GetItem(clothPart);
  c.style = item.style;
  c.colour = item.sector;
  c.blend = item.blend;
  return c;
}

// The style comes from saved data and is not clamped here. One outside 0..3 gives null, which
// ReadClothModelFiles reports as a missing model name.
const char* GetClothModelName(int part, int style) {
  if (part < 0 || part >= kClothModelParts || style < 0 || style > 3)
    return nullptr;
  return kModelNames[part][style];
}

// Parts 5 and 6 take the styles of the top and the shoes, so a body piece always matches the
// garment it is worn with. Part 4 and unknown parts give 0.
int GetClothStyle(int part) {
  switch (part) {
    case 0: return GetClothChoice(0).style;
    case 1:
    case 5: return GetClothChoice(1).style;
    case 2: return GetClothChoice(2).style;
    case 3:
    case 6: return GetClothChoice(3).style;
    default: return 0;
  }
}

const char* GetClothPartName(int clothPart) {
  return clothPart >= 0 && clothPart < kClothParts ? kPartNames[clothPart] : "";
}

const char* GetClothColourCode(int code) { return code >= 0 && code <= 8 ? kColourCodes[code] : ""; }

const char* FindClothModelFile(const CXMLTag* clothes, const char* name) { return FindFile(clothes, name); }
const char* FindClothTextureFile(const CXMLTag* textures, const char* name) { return FindFile(textures, name); }

// Loads and parses the counts file on each call, so fetch the count once instead of asking inside
// a loop.
int GetClothTextureCount(int clothPart, int style) {
  if (clothPart < 0 || clothPart >= kClothParts || style < 0 || style > 3)
    return 0;
  CXMLDocument doc;
  if (!doc.LoadFile(kCountsFile, true))
    return 0;
  const CXMLTag* counts = doc.GetTag("TextureCounts");
  if (!counts)
    return 0;
  char key[32];
  // Styles count from 0 in code and from 1 in the data: style 0 reads "Style1Count".
  std::snprintf(key, sizeof key, "Style%dCount", style + 1);
  int count = 0;
  // The loop does not stop at a match, so with duplicate entries the last one decides, unlike
  // FindFile.
  for (auto* node = counts->GetChildren().GetNext(nullptr); node; node = node->next) {
    const CXMLTag* child = node->item;
    if (strcasecmp(child->GetString("Name", "Unknown"), kPartNames[clothPart]) == 0 &&
        strcasecmp(child->GetString("Type", "Unknown"), "Normal") == 0) {
      // Kept within the range of an int before the conversion; a damaged file's
      // negative count is none.
      const float value = child->GetFloat(key, 0);
      // The limit is 2 to the power 31, the first float too large for an int. A fraction is cut,
      // 3.7 to 3, and a NaN fails the first comparison and gives 0.
      count = value > 0 ? (value < 2147483648.0f ? static_cast<int>(value) : INT_MAX) : 0;
    }
  }
  return count;
}

// The files are filled in part order, so after a failure the earlier entries may already be
// overwritten. `problem` is written on failure without a null check and left alone on success.
bool ReadClothModelFiles(std::string (&files)[kClothModelParts], std::string* problem) {
  static const char kModelsFile[] = "DressingLuna\\Config\\cloth_models.xml";
  CXMLDocument doc;
  if (!doc.LoadFile(kModelsFile, true)) {
    *problem = "";
    return false;
  }
  const CXMLTag* clothes = doc.GetTag("Clothes");
  if (!clothes) {
    *problem = std::string("no Clothes in ") + kModelsFile;
    return false;
  }
  for (int i = 0; i < kClothModelParts; ++i) {
    const char* name = GetClothModelName(i, GetClothStyle(i));
    const char* file = name ? FindClothModelFile(clothes, name) : nullptr;
    if (!file) {
      *problem = std::string("no ") + (name ? name : "model name");
      return false;
    }
    // Assigning to the string copies the text, so the result does not depend on the document,
    // which is gone after the return.
    files[i] = file;
  }
  return true;
}

namespace {
// The two source codes are the ones after the colour, wrapping past 8 to 1 because code 0 is the
// target. Colour 0 blends "f" and "s"; colour 7 blends "e" and "f"; colour 8 gives "f" twice, so
// the blend no longer matters.
bool BuildVariant(const CXMLTag* textures, int clothPart, int style, int variant, float blend, int colour) {
  // A colour below -1 (a damaged save) takes the table's first codes.
  const int a = colour + 1 > 8 ? 1 : std::max(0, colour + 1);
  const int b = colour + 2 > 8 ? 1 : std::max(0, colour + 2);
  const int codes[3] = {0, a, b};
  const char* files[3];
  // All three names are resolved before a texture is fetched or the prefix changed, so a missing
  // entry can return without anything to undo.
  for (int i = 0; i < 3; ++i) {
    char name[64];
    // Part 1, style 0, code 2 and variant 3 give "top1_s3".
    std::snprintf(name, sizeof name, "%s%d_%s%d", kPartNames[clothPart], style + 1, kColourCodes[codes[i]], variant);
    files[i] = FindClothTextureFile(textures, name);
    if (!files[i])
      return false;
  }
  // File values are paths under the data folder.
  const std::string prefix = g_pTextureManager->GetPathPrefix();
  g_pTextureManager->SetPathPrefix("");
  CTexture* target = g_pTextureManager->GetTexture(files[0]);
  CTexture* first = g_pTextureManager->GetTexture(files[1]);
  CTexture* second = g_pTextureManager->GetTexture(files[2]);
  // Blend 1 is code a and 0 code b, as the wardrobe colours the worn clothes, so
  // Luna wears here the colour she was dressed in.
  LerpTextures(target, first, second, blend);
  // One release for each GetTexture above, also when both codes wrapped to the same file and it
  // was fetched twice.
  for (CTexture* t : {target, first, second})
    g_pTextureManager->ReleaseTexture(t);
  g_pTextureManager->SetPathPrefix(prefix.c_str());
  return true;
}
}  // namespace

bool BuildClothTexture(int clothPart, int style, int variant, float blend, int colour) {
  if (clothPart < 0 || clothPart >= kClothParts || style < 0 || style > 3)
    return false;
  CXMLDocument doc;
  if (!doc.LoadFile(kTexturesFile, true))
    return false;
  // A missing "Textures" element arrives as null, fails the first name lookup and so returns
  // false.
  return BuildVariant(doc.GetTag("Textures"), clothPart, style, variant, blend, colour);
}

int BuildClothTextures(int clothPart, int style, float blend, int colour) {
  // A style out of range also ends here, since its count is 0.
  int count = GetClothTextureCount(clothPart, style);
  if (count <= 0 || clothPart < 0 || clothPart >= kClothParts)
    return 0;
  CXMLDocument doc;
  if (!doc.LoadFile(kTexturesFile, true))
    return 0;
  const CXMLTag* textures = doc.GetTag("Textures");
  // Each variant needs textures of its own, so no more variants can have all their
  // files than the texture list has entries: a damaged count beyond that would
  // only look names up for hours.
  const int entries = textures ? textures->GetChildCount() : 0;
  // Without a "Textures" element entries is 0, so a positive count is reported and nothing is
  // tried.
  if (count > entries) {
    char message[256];
    std::snprintf(message, sizeof message,
                  "%s: Style%dCount of \"%s\" is %d, more than the %d textures of %s; only %d are tried\n",
                  kCountsFile, style + 1, kPartNames[clothPart], count, entries, kTexturesFile, entries);
    if (g_pTextConsole)
      g_pTextConsole->Print(message);
    std::fputs(message, stderr);
    count = entries;
  }
  int built = 0;
  // Variants are numbered from 0. One with a missing file is skipped and the rest still built, so
  // the result can be below the count.
  for (int v = 0; v < count; ++v)
    built += BuildVariant(textures, clothPart, style, v, blend, colour) ? 1 : 0;
  return built;
}
