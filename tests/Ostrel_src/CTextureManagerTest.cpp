// The texture cache on a real device: names in any letter case share one texture
// with a reference count, the last release destroys the device resource, two
// textures of one name release their own entries, render targets read back the
// right way up, BlitToScreen lands on the pixels of the virtual-screen mapping, a
// forced device reset brings every kind back, and a file that does not load is fatal.
#include "Ostrel_src/CTextureManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/CD3DDeviceResources.h"
#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/CVFS.h"
#include "platform/d3d/PlatTexture.h"
#include "support/EngineSession.h"
#include "support/TempDir.h"
#include "tools/formats/DdsFile.h"
#include "tools/formats/ImageFiles.h"

namespace {

// Four solid quadrants: red, green / blue, white.
SArgbImage Quadrants(unsigned side) {
  SArgbImage image{side, side, std::vector<uint32_t>(side * side)};
  const uint32_t colors[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  for (unsigned y = 0; y < side; ++y)
    for (unsigned x = 0; x < side; ++x)
      image.pixels[y * side + x] = colors[(y < side / 2 ? 0 : 2) + (x < side / 2 ? 0 : 1)];
  return image;
}

// One row of the text console without its padding.
std::string ConsoleRow(int row) {
  std::string text(g_pTextConsole->GetRow(row), static_cast<size_t>(g_pTextConsole->GetColumns()));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

class TextureManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    m_dir.Write("QW_BigFile/Textures/Stone.bmp", WriteBmp(Quadrants(16), BMP_RGB24, false));
    m_dir.Write("QW_BigFile/Textures/Leaf.bmp", WriteDds(DDS_DXT5, {Quadrants(8)}));  // named .bmp, holds DDS
    m_dir.Write("QW_BigFile/Textures/Broken.bmp", "BM but no picture");
    m_cwd = std::make_unique<CScopedWorkingDir>(m_dir.Path());
    m_session = std::make_unique<CEngineSession>();
    g_pFileOpener = new CFileOpener("QW_BigFile\\");
    g_pTextureManager = new CTextureManager("");
    g_pTextConsole->Clear();
  }
  void TearDown() override {
    delete g_pTextureManager;
    g_pTextureManager = nullptr;
    delete g_pFileOpener;
    g_pFileOpener = nullptr;
    m_session.reset();
    m_cwd.reset();
  }
  static std::vector<uint32_t> Pixels(CTexture* texture) {
    std::vector<uint32_t> pixels;
    EXPECT_NE(texture->GetD3DTexture(), nullptr);
    if (texture->GetD3DTexture()) {
      EXPECT_EQ(texture->GetD3DTexture()->ReadPixels(0, &pixels), PLAT_OK);
    }
    return pixels;
  }
  static std::vector<uint32_t> BackBuffer() {
    std::vector<uint32_t> pixels;
    EXPECT_EQ(g_Engine.pDevice->ReadBackBuffer(&pixels, nullptr, nullptr), PLAT_OK);
    return pixels;
  }
  static void ClearRect(const PLAT_RECT& r, uint32_t color) {
    ASSERT_EQ(g_Engine.pDevice->Clear(1, &r, PLAT_CLEAR_TARGET, color, 0.0f, 0), PLAT_OK);
  }

  CTempDir m_dir;
  std::unique_ptr<CScopedWorkingDir> m_cwd;
  std::unique_ptr<CEngineSession> m_session;
};

TEST_F(TextureManagerTest, NamesInAnyCaseShareOneCountedTexture) {
  const int registered = g_pDeviceResources->GetCount();
  CTexture* a = g_pTextureManager->GetTexture("Textures\\Stone.bmp");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetWidth(), 16);
  EXPECT_EQ(a->GetHeight(), 16);
  EXPECT_EQ(ConsoleRow(0), "Textures\\Stone.bmp");  // the first request prints its key
  CTexture* b = g_pTextureManager->GetTexture("TEXTURES\\stone.BMP", 3);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->m_iRefCount, 2);
  EXPECT_EQ(ConsoleRow(1), "");  // later requests print nothing
  EXPECT_EQ(g_pDeviceResources->GetCount(), registered + 1);
  EXPECT_EQ(Pixels(a), Quadrants(16).pixels);

  g_pTextureManager->ReleaseTexture(b);
  EXPECT_EQ(g_pTextureManager->GetCount(), 1);
  EXPECT_EQ(g_pDeviceResources->GetCount(), registered + 1);
  g_pTextureManager->ReleaseTexture(a);
  EXPECT_EQ(g_pTextureManager->GetCount(), 0);
  EXPECT_EQ(g_pDeviceResources->GetCount(), registered);

  // A file's kind comes from its content: this ".bmp" holds DDS data.
  CTexture* leaf = g_pTextureManager->GetTexture("textures\\leaf.bmp");
  PLAT_SURFACE_DESC desc;
  ASSERT_EQ(leaf->GetD3DTexture()->GetLevelDesc(0, &desc), PLAT_OK);
  EXPECT_EQ(desc.Format, PLAT_FMT_DXT5);
  EXPECT_EQ(leaf->GetD3DTexture()->GetLevelCount(), 4u);

  // With the prefix in the key, the key is prefix + name.
  g_pTextureManager->SetPathPrefix("Textures\\");
  g_pTextureManager->SetPrefixInKey(true);
  CTexture* c = g_pTextureManager->GetTexture("stone.bmp");
  EXPECT_STREQ(c->GetName(), "Textures\\stone.bmp");
  EXPECT_EQ(g_pTextureManager->Find("TEXTURES\\STONE.BMP"), c);

  // Redirected, a texture draws the other's resource until it is pointed back.
  c->Redirect(leaf);
  EXPECT_EQ(c->GetD3DTexture(), leaf->GetD3DTexture());
  EXPECT_EQ(c->GetWidth(), 8);
  c->Redirect(nullptr);
  EXPECT_EQ(c->GetWidth(), 16);
}

TEST_F(TextureManagerTest, DeletingTheManagerReleasesEveryTextureWhateverItsCount) {
  const int registered = g_pDeviceResources->GetCount();
  g_pTextureManager->GetTexture("Textures\\Stone.bmp");
  g_pTextureManager->GetTexture("Textures\\Stone.bmp");
  g_pTextureManager->GetTexture("Textures\\Leaf.bmp");
  uint32_t pixels[4] = {};
  g_pTextureManager->CreateFromMemory("page", 2, 2, 4, pixels);
  g_pTextureManager->CreateRenderTarget("target", 8, 8);
  EXPECT_EQ(g_pDeviceResources->GetCount(), registered + 4);
  delete g_pTextureManager;
  g_pTextureManager = nullptr;
  EXPECT_EQ(g_pDeviceResources->GetCount(), registered);
}

TEST_F(TextureManagerTest, ReleasingTheNewerOfTwoSameNamedTexturesKeepsTheOlderFindable) {
  uint32_t older[4] = {0xFF111111u, 0xFF222222u, 0xFF333333u, 0xFF444444u};
  uint32_t newer[4] = {0xFFAAAAAAu, 0xFFBBBBBBu, 0xFFCCCCCCu, 0xFFDDDDDDu};
  // Two fonts from one file make two glyph pages of one name.
  CTexture* first = g_pTextureManager->CreateFromMemory("Fonts\\hel.fnt", 2, 2, 4, older);
  CTexture* second = g_pTextureManager->CreateFromMemory("FONTS\\HEL.FNT", 2, 2, 4, newer);
  ASSERT_NE(first, second);
  g_pTextureManager->ReleaseTexture(second);
  EXPECT_EQ(g_pTextureManager->Find("fonts\\hel.fnt"), first);
  EXPECT_EQ(Pixels(first), std::vector<uint32_t>(older, older + 4));
  g_pTextureManager->ReleaseTexture(first);
  EXPECT_EQ(g_pTextureManager->Find("fonts\\hel.fnt"), nullptr);
  EXPECT_EQ(g_pTextureManager->GetCount(), 0);
}

TEST_F(TextureManagerTest, AFileThatDoesNotLoadIsFatal) {
  EXPECT_EXIT(g_pTextureManager->GetTexture("Textures\\Missing.bmp"), testing::ExitedWithCode(1),
              "Could not load texture Textures.Missing\\.bmp");
  EXPECT_EXIT(g_pTextureManager->GetTexture("Textures\\Broken.bmp"), testing::ExitedWithCode(1),
              "cut short(.|\n)*Could not load texture Textures.Broken\\.bmp");
  CTexture* stone = g_pTextureManager->GetTexture("Textures\\Stone.bmp");
  g_pTextureManager->ReleaseTexture(stone);
  CTexture* again = g_pTextureManager->GetTexture("Textures\\Stone.bmp");
  again->m_iRefCount = 0;
  EXPECT_EXIT(g_pTextureManager->ReleaseTexture(again), testing::ExitedWithCode(1),
              "Ostrel_src.CTextureManager:214> Texture reference count");
  again->m_iRefCount = 1;
  EXPECT_EXIT(g_pTextureManager->RestoreRenderTarget(true), testing::ExitedWithCode(1),
              "Ostrel_src.CTextureManager:247> Not implemented");
}

// Only a format without alpha makes a texture opaque: a DXT picture may hold
// transparent texels, and a render target is drawn with alpha.
TEST_F(TextureManagerTest, OnlyAFormatWithoutAlphaIsOpaque) {
  const SArgbImage image = Quadrants(8);
  struct SCase {
    const char* what;
    CTexture* texture;
    bool opaque;
  } cases[] = {
      {"24-bit file", g_pTextureManager->GetTexture("Textures\\Stone.bmp"), true},
      {"DXT5 file", g_pTextureManager->GetTexture("Textures\\Leaf.bmp"), false},
      {"32-bit memory picture", g_pTextureManager->CreateFromMemory("argb", 8, 8, 4, image.pixels.data()), false},
      {"render target", g_pTextureManager->CreateRenderTarget("Capture", 16, 16), false},
  };
  for (const SCase& c : cases)
    EXPECT_EQ(c.texture->IsOpaque(), c.opaque) << c.what;
  CTexture unloaded("nothing yet");
  EXPECT_FALSE(unloaded.IsOpaque());
}

TEST_F(TextureManagerTest, ARenderTargetHoldsWhatWasDrawnTheRightWayUp) {
  CTexture* target = g_pTextureManager->CreateRenderTarget("Capture", 64, 32);
  EXPECT_EQ(target->GetWidth(), 64);
  EXPECT_EQ(target->GetHeight(), 32);
  ASSERT_EQ(g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF000000u, 0.0f, 0), PLAT_OK);
  g_pTextureManager->SetRenderTarget(target);
  ClearRect({0, 0, 64, 32}, 0xFF0000FFu);
  ClearRect({0, 0, 64, 8}, 0xFFFF0000u);  // a band along the top
  g_pTextureManager->RestoreRenderTarget(false);
  ClearRect({0, 0, 800, 1}, 0xFF00FF00u);  // drawing goes to the back buffer again

  std::vector<uint32_t> p = Pixels(target);
  EXPECT_EQ(p[0], 0xFFFF0000u);
  EXPECT_EQ(p[7 * 64 + 63], 0xFFFF0000u);
  EXPECT_EQ(p[8 * 64], 0xFF0000FFu);
  EXPECT_EQ(p[31 * 64 + 63], 0xFF0000FFu);
  std::vector<uint32_t> back = BackBuffer();
  EXPECT_EQ(back[0], 0xFF00FF00u);
  EXPECT_EQ(back[1 * 800], 0xFF000000u);
}

TEST_F(TextureManagerTest, BlitToScreenCopiesAPartOntoTheVirtualScreenRectangle) {
  const SArgbImage image = Quadrants(64);
  CTexture* texture = g_pTextureManager->CreateFromMemory("quadrants", 64, 64, 4, image.pixels.data());
  ASSERT_EQ(g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF000000u, 0.0f, 0), PLAT_OK);

  // The green quadrant onto the virtual rectangle 1920,1984 - 2048,2048: with an
  // 800 x 600 back buffer that is pixels 200,150 - 399,299 (right and bottom one short).
  texture->BlitToScreen(0.5f, 0.0f, 1.0f, 0.5f, 1920.0f, 1984.0f, 2048.0f, 2048.0f);
  std::vector<uint32_t> p = BackBuffer();
  // (Linear filtering blends the red column next to the quadrant into the edge
  // pixels; inside, the quadrant is pure.)
  EXPECT_EQ(p[160 * 800 + 210], 0xFF00FF00u);
  EXPECT_EQ(p[290 * 800 + 390], 0xFF00FF00u);
  EXPECT_EQ(p[149 * 800 + 200], 0xFF000000u);
  EXPECT_EQ(p[150 * 800 + 199], 0xFF000000u);
  EXPECT_EQ(p[299 * 800 + 300], 0xFF000000u);
  EXPECT_EQ(p[200 * 800 + 399], 0xFF000000u);

  // The whole texture over the whole virtual screen: quadrants in place, the last
  // column and row left as they were.
  texture->BlitToScreen(-1.0f, 0.0f, 2.0f, 1.0f, 1792.0f, 1920.0f, 2304.0f, 2176.0f);
  p = BackBuffer();
  EXPECT_EQ(p[100 * 800 + 100], 0xFFFF0000u);
  EXPECT_EQ(p[100 * 800 + 700], 0xFF00FF00u);
  EXPECT_EQ(p[500 * 800 + 100], 0xFF0000FFu);
  EXPECT_EQ(p[500 * 800 + 700], 0xFFFFFFFFu);
  EXPECT_EQ(p[300 * 800 + 799], 0xFF000000u);
  EXPECT_EQ(p[599 * 800 + 100], 0xFF000000u);
}

// The other way: a virtual-screen rectangle of the back buffer into a part of a
// texture, whole pixels to the rectangle's edges, and a rectangle that reaches
// past the screen cut at its edge.
TEST_F(TextureManagerTest, CopyFromBackBufferTakesTheVirtualScreenRectangle) {
  CTexture* target = g_pTextureManager->CreateRenderTarget("Scope", 64, 64);
  g_pTextureManager->SetRenderTarget(target);
  ClearRect({0, 0, 64, 64}, 0xFF000000u);
  g_pTextureManager->RestoreRenderTarget(false);
  ClearRect({0, 0, 800, 600}, 0xFF0000FFu);
  ClearRect({0, 0, 400, 300}, 0xFFFF0000u);  // the screen's top-left quarter

  // That quarter (virtual 1792,1920 - 2048,2048) into the texture's left half.
  target->CopyFromBackBuffer(1792.0f, 1920.0f, 2048.0f, 2048.0f, 0.0f, 0.0f, 0.5f, 1.0f);
  std::vector<uint32_t> p = Pixels(target);
  EXPECT_EQ(p[0], 0xFFFF0000u);
  EXPECT_EQ(p[63 * 64 + 31], 0xFFFF0000u);
  EXPECT_EQ(p[32], 0xFF000000u);  // the right half untouched

  // Past the bottom-right corner: only the screen's part, stretched over the right half.
  target->CopyFromBackBuffer(2048.0f, 2048.0f, 2400.0f, 2300.0f, 0.5f, 0.0f, 1.0f, 1.0f);
  p = Pixels(target);
  EXPECT_EQ(p[32], 0xFF0000FFu);
  EXPECT_EQ(p[63 * 64 + 63], 0xFF0000FFu);
  EXPECT_EQ(p[31], 0xFFFF0000u);
}

TEST_F(TextureManagerTest, AForcedDeviceResetBringsEveryKindBack) {
  CTexture* file = g_pTextureManager->GetTexture("Textures\\Stone.bmp");
  CTexture* saved = g_pTextureManager->GetTexture("Textures\\Leaf.bmp");
  const SArgbImage image = Quadrants(4);
  CTexture* memory = g_pTextureManager->CreateFromMemory("page", 4, 4, 4, image.pixels.data());
  CTexture* target = g_pTextureManager->CreateRenderTarget("target", 32, 16);

  // Pixels changed at run time: the stone's are not saved, the leaf's are.
  auto paint = [](CTexture* t, uint8_t value) {
    PLAT_LOCKED_RECT locked;
    ASSERT_EQ(t->GetD3DTexture()->LockRect(0, &locked, nullptr, 0), PLAT_OK);
    std::memset(locked.pBits, value, static_cast<size_t>(locked.Pitch) * 2);
    ASSERT_EQ(t->GetD3DTexture()->UnlockRect(0), PLAT_OK);
  };
  paint(file, 0x00);
  paint(memory, 0x00);
  paint(saved, 0xFF);
  const std::vector<uint32_t> leafPainted = Pixels(saved);
  saved->m_pOwnResource->SaveContents();

  ASSERT_TRUE(Ostrel_FrameStart());
  g_Engine.pDevice->ForceDeviceLost();
  EXPECT_EQ(Ostrel_FrameFinish(), PLAT_ERR_DEVICELOST);  // reset and restored on the way out

  for (CTexture* t : {file, saved, memory, target})
    ASSERT_NE(t->GetD3DTexture(), nullptr) << t->GetName();
  EXPECT_EQ(file->GetWidth(), 16);
  EXPECT_EQ(target->GetWidth(), 32);
  EXPECT_EQ(target->GetHeight(), 16);
  EXPECT_EQ(Pixels(file), Quadrants(16).pixels);  // the file's pixels again
  EXPECT_EQ(Pixels(saved), leafPainted);          // the saved ones
  EXPECT_EQ(Pixels(memory), image.pixels);  // the kept copy, not the painted rows
  ASSERT_TRUE(Ostrel_FrameStart());
  EXPECT_EQ(Ostrel_FrameFinish(), PLAT_OK);
}

}  // namespace
