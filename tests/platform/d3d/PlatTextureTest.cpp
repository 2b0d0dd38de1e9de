// Device textures: every format keeps its texels through the OpenGL transfer,
// locks hand out padded rows, file textures get their full mip chain, a texture
// drawn into reads back the right way up, and StretchRect copies rectangles in
// the game's top-down coordinates.
#include "platform/d3d/PlatTexture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d/PlatImage.h"
#include "platform/d3d/PlatTextureFile.h"
#include "support/DeviceFixture.h"
#include "support/TempDir.h"
#include "tools/formats/DdsFile.h"
#include "tools/formats/ImageFiles.h"

namespace {

// Gives each test a device and keeps the textures it makes: Make, and tests that create textures
// by other calls, put them in m_textures, and TearDown releases them before the base class does
// its own part.
class TextureTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // When this fails, googletest skips the test body but still calls TearDown, which then finds
    // an empty list.
    ASSERT_EQ(Create(), PLAT_OK);
  }
  void TearDown() override {
    for (CPlatTexture* t : m_textures)
      t->Release();
    DeviceTest::TearDown();
  }
  CPlatTexture* Make(unsigned w, unsigned h, unsigned levels, uint32_t usage, PLAT_FORMAT format) {
    CPlatTexture* t = nullptr;
    // A failed creation is recorded without stopping the test; the caller gets null, and the list
    // takes no entry.
    EXPECT_EQ(m_device->CreateTexture(w, h, levels, usage, format, PLAT_POOL_DEFAULT, &t), PLAT_OK);
    if (t)
      m_textures.push_back(t);
    return t;
  }
  std::vector<uint32_t> Read(CPlatTexture* t, unsigned level = 0) {
    std::vector<uint32_t> pixels;
    EXPECT_EQ(t->ReadPixels(level, &pixels), PLAT_OK);
    return pixels;
  }
  void ClearRect(const PLAT_RECT& r, uint32_t color) {
    // Works on the current render target, with r counted from its top-left corner and its right
    // and bottom edges exclusive.
    ASSERT_EQ(m_device->Clear(1, &r, PLAT_CLEAR_TARGET, color, 0.0f, 0), PLAT_OK);
  }

  std::vector<CPlatTexture*> m_textures;
};

// Level data of a format: every byte a different value.
std::vector<uint8_t> TexturePattern(PLAT_FORMAT format, unsigned w, unsigned h) {
  std::vector<uint8_t> bytes(Plat_ImageLevelBytes(format, w, h));
  // 37 is odd, so the low byte runs through all 256 values before one repeats. The largest level
  // used here, 8 x 4 with four bytes a texel, has 128 bytes.
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  return bytes;
}

TEST_F(TextureTest, EveryFormatKeepsItsTexelsThroughTheDevice) {
  const PLAT_FORMAT formats[] = {PLAT_FMT_A8R8G8B8, PLAT_FMT_X8R8G8B8, PLAT_FMT_R5G6B5, PLAT_FMT_X1R5G5B5,
                                 PLAT_FMT_A1R5G5B5, PLAT_FMT_A4R4G4B4, PLAT_FMT_X4R4G4B4, PLAT_FMT_DXT1,
                                 PLAT_FMT_DXT3,     PLAT_FMT_DXT5};
  ASSERT_TRUE(m_device->SupportsDxt());  // Mesa's llvmpipe holds S3TC
  for (PLAT_FORMAT f : formats) {
    SCOPED_TRACE(static_cast<unsigned>(f));
    CPlatTexture* t = Make(8, 4, 1, 0, f);
    ASSERT_NE(t, nullptr);
    SPlatImage image;
    image.format = f;
    image.levels.push_back(SPlatImageLevel{8, 4, TexturePattern(f, 8, 4)});
    ASSERT_EQ(Plat_UploadTextureLevel(t, 0, image.levels[0].data.data()), PLAT_OK);
    // The same bytes go through the device and through the CPU decoder, and both have to yield the
    // same ARGB. For the packed and DXT formats this holds the device to the decoder's way of
    // widening channels and blending block colours.
    EXPECT_EQ(Read(t), Plat_ImageLevelToARGB(image, 0));
  }
}

TEST_F(TextureTest, LocksHandOutPaddedRowsOfTheCurrentPixels) {
  CPlatTexture* t = Make(5, 3, 1, PLAT_USAGE_DYNAMIC, PLAT_FMT_A8R8G8B8);
  ASSERT_NE(t, nullptr);
  PLAT_LOCKED_RECT locked;
  // Discarding gives up the old pixels, which costs nothing here because each of the 15 texels is
  // written below.
  ASSERT_EQ(t->LockRect(0, &locked, nullptr, PLAT_LOCK_DISCARD), PLAT_OK);
  EXPECT_EQ(locked.Pitch, 64);  // 20 bytes of pixels, rows 64 bytes apart
  for (unsigned y = 0; y < 3; ++y)
    for (unsigned x = 0; x < 5; ++x) {
      // The row goes into red, the column into green and their sum into blue, so a texel tells its
      // own place: x = 4, y = 2 is 0xFF020406.
      uint32_t v = 0xFF000000u | (y << 16) | (x << 8) | (x + y);
      // Rows are stepped by Pitch in bytes, hence the cast; a step of 5 * 4 bytes would land in
      // the padding.
      std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &v, 4);
    }
  PLAT_LOCKED_RECT again;
  EXPECT_EQ(t->LockRect(0, &again, nullptr, 0), PLAT_ERR_INVALIDCALL);  // already locked
  // The refused second lock must leave the first in force, so one unlock works and the next has
  // nothing left to release.
  ASSERT_EQ(t->UnlockRect(0), PLAT_OK);
  EXPECT_EQ(t->UnlockRect(0), PLAT_ERR_INVALIDCALL);
  std::vector<uint32_t> pixels = Read(t);
  EXPECT_EQ(pixels[0], 0xFF000000u);
  EXPECT_EQ(pixels[2 * 5 + 4], 0xFF020406u);

  // A rectangle lock points into the level's current pixels.
  PLAT_RECT r{3, 1, 5, 3};
  // The rectangle is left, top, right, bottom with the last two exclusive, so 2 x 2 texels. pBits
  // points at its first texel, x = 3, y = 1; one Pitch and 4 bytes further is x = 4, y = 2.
  ASSERT_EQ(t->LockRect(0, &locked, &r, PLAT_LOCK_READONLY), PLAT_OK);
  uint32_t v;
  std::memcpy(&v, locked.pBits, 4);
  EXPECT_EQ(v, 0xFF010304u);
  std::memcpy(&v, static_cast<uint8_t*>(locked.pBits) + locked.Pitch + 4, 4);
  EXPECT_EQ(v, 0xFF020406u);
  ASSERT_EQ(t->UnlockRect(0), PLAT_OK);

  // Textures of the default pool lock only when dynamic; render targets never.
  CPlatTexture* fixed = Make(4, 4, 1, 0, PLAT_FMT_A8R8G8B8);
  CPlatTexture* target = Make(4, 4, 1, PLAT_USAGE_RENDERTARGET, PLAT_FMT_A8R8G8B8);
  EXPECT_EQ(fixed->LockRect(0, &locked, nullptr, 0), PLAT_ERR_INVALIDCALL);
  EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), PLAT_ERR_INVALIDCALL);
  // Both calls below are expected to fail, so nothing goes into m_textures: a DXT format is
  // refused as a render target, and so is a side of 0.
  CPlatTexture* bad = nullptr;
  EXPECT_EQ(m_device->CreateTexture(4, 4, 1, PLAT_USAGE_RENDERTARGET, PLAT_FMT_DXT1, PLAT_POOL_DEFAULT, &bad),
            PLAT_ERR_INVALIDCALL);
  EXPECT_EQ(m_device->CreateTexture(0, 4, 1, 0, PLAT_FMT_A8R8G8B8, PLAT_POOL_DEFAULT, &bad), PLAT_ERR_INVALIDCALL);
}

TEST_F(TextureTest, FileTexturesGetTheirSizeFormatAndFullMipChain) {
  CTempDir dir;
  SArgbImage image{4, 2, {0xFF102030u, 0xFF304050u, 0xFF000000u, 0xFFFFFFFFu,  //
                          0xFF506070u, 0xFF708090u, 0xFFFFFFFFu, 0xFF000000u}};
  dir.Write("a.bmp", WriteBmp(image, BMP_RGB24, false));
  dir.Write("b.bmp", WriteDds(DDS_DXT1, {SArgbImage{8, 8, std::vector<uint32_t>(64, 0xFF00FF00u)}}));
  dir.Write("broken.bmp", "BM and nothing more");

  CPlatTexture* t = nullptr;
  std::string error;
  // The 0 after the path yields the full chain, here 4 x 2, 2 x 1 and 1 x 1. The texture does not
  // come from Make, so the test adds it to m_textures itself.
  ASSERT_EQ(Plat_CreateTextureFromFile(m_device, dir.File("a.bmp"), 0, PLAT_USAGE_DYNAMIC, PLAT_POOL_DEFAULT, &t,
                                       &error),
            PLAT_OK)
      << error;
  m_textures.push_back(t);
  EXPECT_EQ(t->GetFormat(), PLAT_FMT_X8R8G8B8);
  ASSERT_EQ(t->GetLevelCount(), 3u);
  PLAT_SURFACE_DESC desc;
  ASSERT_EQ(t->GetLevelDesc(1, &desc), PLAT_OK);
  EXPECT_EQ(desc.Width, 2u);
  EXPECT_EQ(desc.Height, 1u);
  EXPECT_EQ(Read(t, 0), image.pixels);
  // Averages of 2 x 2 texels: red of the first is (0x10 + 0x30 + 0x50 + 0x70) / 4 = 0x40, and the
  // second is (0 + 255 + 255 + 0) / 4 = 127.5, rounded up to 0x80.
  EXPECT_EQ(Read(t, 1), (std::vector<uint32_t>{0xFF405060u, 0xFF808080u}));

  ASSERT_EQ(Plat_CreateTextureFromFile(m_device, dir.File("b.bmp"), 0, 0, PLAT_POOL_DEFAULT, &t, &error), PLAT_OK)
      << error;
  m_textures.push_back(t);
  EXPECT_EQ(t->GetFormat(), PLAT_FMT_DXT1);
  EXPECT_EQ(t->GetLevelCount(), 4u);
  EXPECT_EQ(Read(t, 3), std::vector<uint32_t>{0xFF00FF00u});

  for (const char* name : {"broken.bmp", "missing.bmp"}) {
    // On the first pass t still points to the texture of b.bmp, which m_textures owns, so the
    // failing call has to set it to null itself. The message must name the file whether it cannot
    // be decoded or does not exist.
    error.clear();
    EXPECT_NE(Plat_CreateTextureFromFile(m_device, dir.File(name), 0, 0, PLAT_POOL_DEFAULT, &t, &error), PLAT_OK);
    EXPECT_EQ(t, nullptr);
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }
}

TEST_F(TextureTest, ATextureDrawnIntoReadsBackTheRightWayUp) {
  CPlatTexture* target = Make(32, 16, 1, PLAT_USAGE_RENDERTARGET, PLAT_FMT_A8R8G8B8);
  ASSERT_NE(target, nullptr);
  CPlatSurface* level = nullptr;
  CPlatSurface* back = nullptr;
  ASSERT_EQ(target->GetSurfaceLevel(0, &level), PLAT_OK);
  ASSERT_EQ(m_device->GetBackBuffer(0, 0, 0, &back), PLAT_OK);
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF000000u, 0.0f, 0), PLAT_OK);

  ASSERT_EQ(m_device->SetRenderTarget(0, level), PLAT_OK);
  PLAT_VIEWPORT vp;
  m_device->GetViewport(&vp);
  // Setting a target resets the viewport to its full size: 32 x 16 here, and 64 x 48 once the back
  // buffer is set again.
  EXPECT_EQ(vp, (PLAT_VIEWPORT{0, 0, 32, 16, 0.0f, 1.0f}));
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF0000FFu, 0.0f, 0), PLAT_OK);
  ClearRect({0, 0, 8, 4}, 0xFFFF0000u);  // the top-left corner
  CPlatSurface* current = nullptr;
  ASSERT_EQ(m_device->GetRenderTarget(0, &current), PLAT_OK);
  EXPECT_EQ(current, level);
  // GetRenderTarget hands out a reference of its own, released separately from the one held in
  // level.
  current->Release();
  EXPECT_EQ(Pixels()[0], 0xFF000000u);  // the back buffer is untouched

  ASSERT_EQ(m_device->SetRenderTarget(0, back), PLAT_OK);
  m_device->GetViewport(&vp);
  EXPECT_EQ(vp, (PLAT_VIEWPORT{0, 0, 64, 48, 0.0f, 1.0f}));
  std::vector<uint32_t> p = Read(target);
  // The red corner covers columns 0 to 7 and rows 0 to 3. OpenGL counts rows from the bottom, so
  // an upside-down read would show the red in rows 12 to 15.
  EXPECT_EQ(p[0], 0xFFFF0000u);
  EXPECT_EQ(p[3 * 32 + 7], 0xFFFF0000u);
  EXPECT_EQ(p[4 * 32 + 0], 0xFF0000FFu);
  EXPECT_EQ(p[15 * 32 + 31], 0xFF0000FFu);
  EXPECT_EQ(Pixels()[0], 0xFF000000u);

  // Only render-target textures can be drawn into.
  CPlatTexture* plain = Make(4, 4, 1, 0, PLAT_FMT_A8R8G8B8);
  CPlatSurface* plainLevel = nullptr;
  ASSERT_EQ(plain->GetSurfaceLevel(0, &plainLevel), PLAT_OK);
  EXPECT_EQ(m_device->SetRenderTarget(0, plainLevel), PLAT_ERR_INVALIDCALL);
  plainLevel->Release();
  // The surfaces are references the test itself holds; TearDown releases only the textures.
  level->Release();
  back->Release();
}

// A render target drawn into with rasterizing off (the tests' unread frames) misses
// that picture: its level reads back as the back buffer's does then, unavailable,
// through ReadPixels, a lock for its pixels and a copy of it, until a whole clear
// with rasterizing on; the back buffer itself stays readable.
TEST_F(TextureTest, ARenderTargetDrawnWithRasterizingOffCannotBeReadUntilClearedWhole) {
  // Both usages matter: one lets the texture be drawn into, the other lets it be locked, so that a
  // refused lock below comes from the missing pixels and not from the kind of texture.
  CPlatTexture* target = Make(16, 8, 1, PLAT_USAGE_RENDERTARGET | PLAT_USAGE_DYNAMIC, PLAT_FMT_A8R8G8B8);
  CPlatTexture* copy = Make(16, 8, 1, PLAT_USAGE_RENDERTARGET, PLAT_FMT_A8R8G8B8);
  ASSERT_TRUE(target && copy);
  CPlatSurface* level = nullptr;
  CPlatSurface* copyLevel = nullptr;
  CPlatSurface* back = nullptr;
  ASSERT_EQ(target->GetSurfaceLevel(0, &level), PLAT_OK);
  ASSERT_EQ(copy->GetSurfaceLevel(0, &copyLevel), PLAT_OK);
  ASSERT_EQ(m_device->GetBackBuffer(0, 0, 0, &back), PLAT_OK);
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF000000u, 0.0f, 0), PLAT_OK);
  ASSERT_EQ(m_device->SetRenderTarget(0, level), PLAT_OK);
  // Drawn whole with rasterizing on, so the level is complete at this point and only the next
  // clear takes that away.
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF0000FFu, 0.0f, 0), PLAT_OK);
  Plat_SetRasterizing(false);
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFFFF0000u, 0.0f, 0), PLAT_OK);
  // The switch stays off until it is set again, so it goes back on before the copies and clears
  // that are meant to count.
  Plat_SetRasterizing(true);
  ASSERT_EQ(m_device->SetRenderTarget(0, back), PLAT_OK);
  // The copy succeeds but passes the missing picture on, so the copied level becomes unreadable
  // too.
  ASSERT_EQ(m_device->StretchRect(level, nullptr, copyLevel, nullptr, PLAT_TEXF_POINT), PLAT_OK);

  std::vector<uint32_t> pixels;
  PLAT_LOCKED_RECT locked;
  // A refused lock leaves nothing to unlock, so these checks can run again later in the test.
  auto unreadable = [&](const char* when) {
    EXPECT_EQ(target->ReadPixels(0, &pixels), PLAT_ERR_NOTAVAILABLE) << when;
    EXPECT_EQ(target->LockRect(0, &locked, nullptr, PLAT_LOCK_READONLY), PLAT_ERR_NOTAVAILABLE) << when;
    EXPECT_EQ(copy->ReadPixels(0, &pixels), PLAT_ERR_NOTAVAILABLE) << when;
  };
  unreadable("drawn unrasterized");
  EXPECT_EQ(Pixels()[0], 0xFF000000u);
  // A part of the level cleared is not enough.
  ASSERT_EQ(m_device->SetRenderTarget(0, level), PLAT_OK);
  // Covers the left half of the 16 x 8 level; the right half still lacks its pixels.
  ClearRect({0, 0, 8, 8}, 0xFF00FF00u);
  ASSERT_EQ(m_device->SetRenderTarget(0, back), PLAT_OK);
  EXPECT_EQ(target->ReadPixels(0, &pixels), PLAT_ERR_NOTAVAILABLE);

  ASSERT_EQ(m_device->SetRenderTarget(0, level), PLAT_OK);
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF00FF00u, 0.0f, 0), PLAT_OK);
  ASSERT_EQ(m_device->SetRenderTarget(0, back), PLAT_OK);
  EXPECT_EQ(Read(target), std::vector<uint32_t>(16 * 8, 0xFF00FF00u));
  ASSERT_EQ(target->LockRect(0, &locked, nullptr, PLAT_LOCK_READONLY), PLAT_OK);
  uint32_t first = 0;
  std::memcpy(&first, locked.pBits, 4);
  EXPECT_EQ(first, 0xFF00FF00u);
  ASSERT_EQ(target->UnlockRect(0), PLAT_OK);
  // A copy into a part of the copy's level leaves the rest missing; a whole one completes it.
  const PLAT_RECT half{0, 0, 8, 8};
  // The source is complete again, but the right half of the copy is not written by this call.
  ASSERT_EQ(m_device->StretchRect(level, &half, copyLevel, &half, PLAT_TEXF_POINT), PLAT_OK);
  EXPECT_EQ(copy->ReadPixels(0, &pixels), PLAT_ERR_NOTAVAILABLE);
  ASSERT_EQ(m_device->StretchRect(level, nullptr, copyLevel, nullptr, PLAT_TEXF_POINT), PLAT_OK);
  EXPECT_EQ(Read(copy), std::vector<uint32_t>(16 * 8, 0xFF00FF00u));

  // A lock that discards the level and writes it whole makes it readable too.
  ASSERT_EQ(m_device->SetRenderTarget(0, level), PLAT_OK);
  Plat_SetRasterizing(false);
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFFFF0000u, 0.0f, 0), PLAT_OK);
  Plat_SetRasterizing(true);
  ASSERT_EQ(m_device->SetRenderTarget(0, back), PLAT_OK);
  ASSERT_EQ(m_device->StretchRect(level, nullptr, copyLevel, nullptr, PLAT_TEXF_POINT), PLAT_OK);
  unreadable("drawn unrasterized again");
  // Discarding needs none of the old pixels, so this lock is granted where the read-only one was
  // refused; all 128 texels are then written with the green kept in first.
  ASSERT_EQ(target->LockRect(0, &locked, nullptr, PLAT_LOCK_DISCARD), PLAT_OK);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &first, 4);
  ASSERT_EQ(target->UnlockRect(0), PLAT_OK);
  EXPECT_EQ(Read(target), std::vector<uint32_t>(16 * 8, 0xFF00FF00u));
  level->Release();
  copyLevel->Release();
  back->Release();
}

TEST_F(TextureTest, StretchRectCopiesRectanglesTopDown) {
  CPlatTexture* source = Make(16, 16, 1, PLAT_USAGE_RENDERTARGET, PLAT_FMT_A8R8G8B8);
  CPlatSurface* level = nullptr;
  CPlatSurface* back = nullptr;
  ASSERT_EQ(source->GetSurfaceLevel(0, &level), PLAT_OK);
  ASSERT_EQ(m_device->GetBackBuffer(0, 0, 0, &back), PLAT_OK);
  // Quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
  ASSERT_EQ(m_device->SetRenderTarget(0, level), PLAT_OK);
  ClearRect({0, 0, 8, 8}, 0xFFFF0000u);
  ClearRect({8, 0, 16, 8}, 0xFF00FF00u);
  ClearRect({0, 8, 8, 16}, 0xFF0000FFu);
  ClearRect({8, 8, 16, 16}, 0xFFFFFFFFu);
  ASSERT_EQ(m_device->SetRenderTarget(0, back), PLAT_OK);
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF000000u, 0.0f, 0), PLAT_OK);

  // The green quadrant doubled onto the back buffer at (10, 20).
  PLAT_RECT from{8, 0, 16, 8}, to{10, 20, 26, 36};
  // 8 x 8 texels go onto 16 x 16 pixels: columns 10 to 25 and rows 20 to 35. The checks take the
  // first and last pixel of that area and neighbours just outside it, which must stay black.
  ASSERT_EQ(m_device->StretchRect(level, &from, back, &to, PLAT_TEXF_POINT), PLAT_OK);
  std::vector<uint32_t> p = Pixels();
  EXPECT_EQ(p[20 * 64 + 10], 0xFF00FF00u);
  EXPECT_EQ(p[35 * 64 + 25], 0xFF00FF00u);
  EXPECT_EQ(p[19 * 64 + 10], 0xFF000000u);
  EXPECT_EQ(p[36 * 64 + 25], 0xFF000000u);
  EXPECT_EQ(p[20 * 64 + 26], 0xFF000000u);

  // The whole texture over the whole back buffer, linear: the corners keep their colours.
  ASSERT_EQ(m_device->StretchRect(level, nullptr, back, nullptr, PLAT_TEXF_LINEAR), PLAT_OK);
  p = Pixels();
  // Each texel covers 4 x 3 pixels. The quadrants meet in the middle, far from the corners, so
  // linear filtering has no second colour to mix in there.
  EXPECT_EQ(p[0], 0xFFFF0000u);
  EXPECT_EQ(p[63], 0xFF00FF00u);
  EXPECT_EQ(p[47 * 64], 0xFF0000FFu);
  EXPECT_EQ(p[47 * 64 + 63], 0xFFFFFFFFu);

  // One column more than the 16 the source has: the call is refused, not clipped.
  PLAT_RECT outside{0, 0, 17, 8};
  EXPECT_EQ(m_device->StretchRect(level, &outside, back, nullptr, PLAT_TEXF_POINT), PLAT_ERR_INVALIDCALL);
  level->Release();
  back->Release();
}

}  // namespace
