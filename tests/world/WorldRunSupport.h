// Runs over the sample game's world as a player plays it: a saved game loaded into
// the world, frames with keys held down, Luna placed on the ground facing a target.
// For the game test program (header only).
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "platform/win/PlatKeyboard.h"
#include "support/SampleGameFixture.h"
#include "world/CCompositeGirl.h"
#include "world/CWorld.h"
#include "world/CWorldGirl.h"
#include "world/path.h"

class CWorldRunTest : public CSampleModesTest {
 protected:
  void TearDown() override {
    g_fFrameTime = 0;
    g_fDeltaTime = 0;
    CSampleModesTest::TearDown();
    g_bWorldReload = 0;
  }
  // The world entered as the manager enters a mode, its fade run to the end.
  static CWorld* EnterWorld() {
    Manager()->LoadOrActivate("World", Manager()->GetCurrentMode() != nullptr);
    FinishFade();
    return dynamic_cast<CWorld*>(Manager()->GetMode("World"));
  }
  // That saved game, in the world; null when the save file does not load.
  static CWorld* LoadSavedGame(int slot) { return LoadSaveSlot(slot) ? EnterWorld() : nullptr; }
  static QVec3 Luna(CWorld* world) { return world->GetHeroine()->GetPart(0)->GetPos(); }
  // One 0.02 s frame of the world with these keys down; the game clock, which
  // Luna's clips follow, moves on only when `clock` is set.
  static void Frame(CWorld* world, std::initializer_list<int> down = {}, bool clock = false) {
    Plat_ClearKeyboardState();
    for (int key : down)
      Plat_SetKeyState(key, true);
    UpdateKeyboard();
    g_fFrameTime = 0.02f;
    g_fDeltaTime = 0.02f;
    if (clock)
      g_fGameTime = g_fGameTime + 0.02f;
    world->Update();
  }
  // A frame as the game runs it, the game clock moving on.
  static void Walk(CWorld* world, std::initializer_list<int> down = {}) { Frame(world, down, true); }
  // Luna on the ground at `at`, the camera behind her looking toward `target`.
  static void PlaceFacing(CWorld* world, QVec3 at, const QVec3& target) {
    ASSERT_NE(world->GetPathMesh()->GetHeight(at, &at.z), -1) << "no ground at " << at.x << "," << at.y;
    QVec3 toward(target.x - at.x, target.y - at.y, 0);
    Vec3Normalize(&toward, &toward);
    world->GetHeroine()->SetPosition(at);
    world->GetPlayerCamera().Init(at - toward * 150 + QVec3(0, 0, 60), toward);
    world->GetPlayerCamera().PlaceAt(at);
  }
  static float Flat(const QVec3& a, const QVec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }
  // The world drawn as a frame of the game draws it: the back buffer's 800 x 600
  // pixels (0xAARRGGBB), empty when the frame could not be drawn.
  static std::vector<uint32_t> Draw(CWorld* world) { return DrawnFrame([world] { world->Render(); }); }
  // Mean of red + green + blue over the pixels of [x0, x1) x [y0, y1).
  static double Brightness(const std::vector<uint32_t>& pixels, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint32_t p = pixels[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
        sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
        ++count;
      }
    return count ? sum / count : 0;
  }
};
