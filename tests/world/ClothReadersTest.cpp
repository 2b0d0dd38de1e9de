// The cloth readers: model names and the styles they follow, file lookups, texture
// counts (type "Normal", the last match wins, missing gives 0), and cloth textures
// read back after colouring: blend 1 gives code a, 0 code b (as the wardrobe), 0.5 their mean;
// colour 7 blends "e" and "f", 8 "f" and "f"; a count of 0 builds nothing; the
// texture manager's prefix comes back.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "Ostrel_src/CTextureManager.h"
#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "platform/d3d/PlatTexture.h"
#include "resources/xml.h"
#include "support/ResourceWorld.h"
#include "tools/formats/ClothFiles.h"
#include "world/ClothReaders.h"

namespace {

void SetChoice(int clothPart, int style, int colour, float blend) {
  CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
  const int offset = CSaveSlot::OFS_DRESSING_STATE + 16 + 20 * clothPart;
  slot.SetInt(offset, clothPart);
  slot.SetInt(offset + 4, style);
  slot.SetInt(offset + 8, colour);
  std::memcpy(slot.Region(offset + 12), &blend, sizeof blend);
}

class ClothReaders : public CResourceWorld {
 protected:
  void TearDown() override {
    CGameData::GetInstance()->GetLiveSlot().Reset();
    CResourceWorld::TearDown();
  }
  // A 2 x 2 texture of one colour (0xAARRGGBB) in DressingLuna\Textures\.
  std::string Texture(const std::string& name, uint32_t argb) {
    const std::string file = "DressingLuna\\Textures\\" + name + ".tga";
    Data(file, WriteTga(SArgbImage{2, 2, std::vector<uint32_t>(4, argb)}, true));
    return file;
  }
  static uint32_t Texel(CTexture* t) {
    std::vector<uint32_t> pixels;
    EXPECT_EQ(t->GetD3DTexture()->ReadPixels(0, &pixels), PLAT_OK);
    return pixels.empty() ? 0 : pixels[0] & 0xFFFFFFu;
  }
};

TEST_F(ClothReaders, ModelNamesAndStyles) {
  SetChoice(0, 3, 0, 1);
  SetChoice(1, 1, 0, 1);
  SetChoice(2, 2, 0, 1);
  SetChoice(3, 0, 0, 1);
  const char* expected[7] = {"access4", "top2", "bottom3", "shoes1", "luna0", "top2_body", "shoes1_body"};
  for (int part = 0; part < 7; ++part)
    EXPECT_STREQ(GetClothModelName(part, GetClothStyle(part)), expected[part]) << part;
  EXPECT_EQ(GetClothStyle(9), 0);
  EXPECT_STREQ(GetClothModelName(4, 3), "luna0");
  CXMLDocument doc;
  ASSERT_TRUE(doc.LoadText(WriteClothModels({{"top2", "a.bmo"}, {"TOP2", "b.bmo"}, {"shoes1", "c.bmo"}}), "m"));
  const CXMLTag* clothes = doc.GetTag("Clothes");
  EXPECT_STREQ(FindClothModelFile(clothes, "Top2"), "a.bmo");
  EXPECT_STREQ(FindClothModelFile(clothes, "shoes1"), "c.bmo");
  EXPECT_EQ(FindClothModelFile(clothes, "access1"), nullptr);
}

TEST_F(ClothReaders, TextureCounts) {
  EXPECT_EQ(GetClothTextureCount(1, 0), 0);  // no file
  SClothCount top{"TOP", "normal", {2, 3, 0, 1}};
  SClothCount topLater{"top", "Normal", {5, 3, 0, 1}};
  SClothCount special{"shoes", "Special", {4, 4, 4, 4}};
  Data("DressingLuna\\Config\\texture_counts.xml", WriteTextureCounts({top, special, topLater}));
  EXPECT_EQ(GetClothTextureCount(1, 0), 5);  // the last match
  EXPECT_EQ(GetClothTextureCount(1, 1), 3);
  EXPECT_EQ(GetClothTextureCount(1, 3), 1);
  EXPECT_EQ(GetClothTextureCount(3, 0), 0);  // only a "Special" entry
  EXPECT_EQ(GetClothTextureCount(0, 0), 0);
  // Counts of a damaged file: kept within an int, none below 0.
  const struct {
    const char* text;
    int count;
  } damaged[] = {{"2147483520", 2147483520}, {"3000000000", INT_MAX}, {"99999999999", INT_MAX}, {"-5", 0},
                 {"-99999999999", 0}};
  for (const auto& c : damaged) {
    Data("DressingLuna\\Config\\texture_counts.xml",
         std::string("<TextureCounts><Item Name=\"top\" Type=\"Normal\" Style1Count=\"") + c.text + "\" /></TextureCounts>");
    EXPECT_EQ(GetClothTextureCount(1, 0), c.count) << c.text;
  }
}

TEST_F(ClothReaders, ColouredTexelsReadBack) {
  const uint32_t kN = 0x000000, kF = 0xC86432, kS = 0x643200, kE = 0x20A0E0, kSv = 0x111111;
  std::vector<std::pair<std::string, std::string>> textures;
  for (const auto& [name, colour] : std::vector<std::pair<std::string, uint32_t>>{
           {"top2_n0", kN}, {"top2_f0", kF}, {"top2_s0", kS}, {"top2_e0", kE}, {"top2_sv0", kSv},
           {"top2_n1", kN}, {"top2_f1", kF}, {"top2_s1", kS}})
    textures.push_back({name, Texture(name, 0xFF000000u | colour)});
  Data("DressingLuna\\Config\\cloth_textures.xml", WriteClothTextures(textures));
  Data("DressingLuna\\Config\\texture_counts.xml", WriteTextureCounts({{"top", "Normal", {0, 2, 0, 0}}}));
  g_pTextureManager->SetPathPrefix("World\\Textures\\");
  // Hold the target so that its colouring lives on after the build releases it.
  g_pTextureManager->SetPathPrefix("");
  CTexture* target = g_pTextureManager->GetTexture("DressingLuna\\Textures\\top2_n0.tga");
  CTexture* target1 = g_pTextureManager->GetTexture("DressingLuna\\Textures\\top2_n1.tga");
  g_pTextureManager->SetPathPrefix("World\\Textures\\");
  const struct {
    int colour;
    float blend;
    uint32_t texel;
  } cases[] = {
      {0, 1, kF},         // code a = "f" (blend 1, as the wardrobe shows it)
      {0, 0, kS},         // code b = "s"
      {0, 0.5f, 0x964B19},  // the mean of (200, 100, 50) and (100, 50, 0)
      {7, 1, kE},         // "e" and "f"
      {7, 0, kF},
      {8, 0.5f, kF},      // "f" and "f"
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(BuildClothTexture(1, 1, 0, c.blend, c.colour)) << c.colour;
    EXPECT_EQ(Texel(target), c.texel) << c.colour << " " << c.blend;
    EXPECT_STREQ(g_pTextureManager->GetPathPrefix(), "World\\Textures\\");
  }
  // A code without an entry ("sv" for colour 6's code a) builds nothing.
  EXPECT_FALSE(BuildClothTexture(1, 1, 0, 0, 5));  // codes "sx" and "sv": no "sx"
  // Every variant of the count; style 1 of "top" has none.
  EXPECT_EQ(BuildClothTextures(1, 1, 0, 0), 2);
  EXPECT_EQ(Texel(target1), kS);
  EXPECT_EQ(BuildClothTextures(1, 0, 0, 0), 0);
  EXPECT_EQ(Texel(target1), kS);
  EXPECT_STREQ(g_pTextureManager->GetPathPrefix(), "World\\Textures\\");
  g_pTextureManager->ReleaseTexture(target);
  g_pTextureManager->ReleaseTexture(target1);
}

// A damaged count far beyond the texture list tries only as many variants as the
// list has entries, and says so naming the counts file; a count within the list
// says nothing. (Two thousand million variants would otherwise take hours of lookups.)
TEST_F(ClothReaders, ACountBeyondTheTextureListIsSaidAndCut) {
  std::vector<std::pair<std::string, std::string>> textures;
  for (const char* name : {"top2_n0", "top2_f0", "top2_s0", "top2_n1", "top2_f1", "top2_s1"})
    textures.push_back({name, Texture(name, 0xFF808080u)});
  Data("DressingLuna\\Config\\cloth_textures.xml", WriteClothTextures(textures));
  const struct {
    const char* count;
    bool said;
  } cases[] = {{"2", false}, {"6", false}, {"7", true}, {"2000000000", true}};
  for (const auto& c : cases) {
    Data("DressingLuna\\Config\\texture_counts.xml",
         std::string("<TextureCounts><Item Name=\"top\" Type=\"Normal\" Style2Count=\"") + c.count +
             "\" /></TextureCounts>");
    testing::internal::CaptureStderr();
    EXPECT_EQ(BuildClothTextures(1, 1, 0.5f, 0), 2) << c.count;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("DressingLuna\\Config\\texture_counts.xml") != std::string::npos, c.said)
        << c.count << ": " << said;
    if (c.said) {
      EXPECT_NE(said.find(std::string("Style2Count of \"top\" is ") + c.count), std::string::npos) << said;
    }
  }
}

}  // namespace
