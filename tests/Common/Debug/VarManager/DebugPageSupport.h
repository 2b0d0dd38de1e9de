// Test support for the debug pages: a frame begun on the engine's device with a
// solid-block font "Fonts\solid.fnt" under the data folder, the pads made, and key
// states injected into the platform followed by a keyboard poll. Header only.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "Ostrel_src/CFont.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "platform/win/PlatKeyboard.h"
#include "support/DrawSession.h"
#include "support/SolidFont.h"
#include "tools/formats/FntFile.h"

// Pads and injected keys, no device.
class PadTest : public testing::Test {
 protected:
  void SetUp() override {
    Plat_ClearKeyboardState();
    CKeyboard::Update();
    CKeyboard::Update();
    CreateGamePads();
  }
  void TearDown() override {
    Plat_ClearKeyboardState();
    CKeyboard::Update();
    CKeyboard::Update();
    DestroyGamePads();
    g_fDeltaTime = 0;
    g_fFrameTime = 0;
  }
  // One frame's key state: the keys listed down, every other key up.
  static void Frame(std::initializer_list<int> down = {}) {
    Plat_ClearKeyboardState();
    for (int key : down)
      Plat_SetKeyState(key, true);
    UpdateKeyboard();
  }
};

class DebugPageDrawTest : public DrawSessionTest {
 protected:
  void SetUp() override {
    m_dir.Write("QW_BigFile/Fonts/solid.fnt", SolidFont());
    DrawSessionTest::SetUp();
    m_opener = std::make_unique<CFileOpener>("QW_BigFile\\");
    g_pFileOpener = m_opener.get();
    g_pTextureManager = new CTextureManager("");
    Plat_ClearKeyboardState();
    CKeyboard::Update();
    CreateGamePads();
  }
  void TearDown() override {
    DestroyGamePads();
    delete g_pTextureManager;
    g_pTextureManager = nullptr;
    g_pFileOpener = nullptr;
    m_opener.reset();
    DrawSessionTest::TearDown();
  }
  void ClearTo(uint32_t color) { g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, color, 0.0f, 0); }
  // The pixel under a point of the virtual screen.
  uint32_t At2D(const std::vector<uint32_t>& pixels, float x, float y) {
    return At(pixels, static_cast<int>((x - 1792.0f) * 800.0f / 512.0f),
              static_cast<int>((y - 1920.0f) * 600.0f / 256.0f));
  }

  std::unique_ptr<CFileOpener> m_opener;
};
