// Runs over the sample game's world as a player plays it: a saved game loaded into
// the world, frames with keys held down, Luna placed on the ground facing a target,
// the villagers a drawn frame shows.
// For the game test program (header only).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "dialog/CChatFile.h"
#include "dialog/CConversation.h"
#include "dialog/CDialogManager.h"
#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "game/CSlideShow.h"
#include "platform/win/PlatKeyboard.h"
#include "support/SampleGameFixture.h"
#include "world/CCompositeGirl.h"
#include "world/CWorld.h"
#include "world/CWorldGirl.h"
#include "world/path.h"
#include "world/worldnpc.h"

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
  // A talk played through as a player ends it: Select through its lines, at a menu
  // Down to its last answer (which ends the talk) and Select.
  static void TalkThrough(CWorld* world) {
    for (int i = 0; i < 1000 && world->GetState() != CWorld::STATE_PLAY; ++i) {
      CDialogBlock* block = CDialogManager::GetInstance()->GetRunningBlock();
      CDialog* dialog = block && block->GetChat() ? block->GetChat()->GetCurrent() : nullptr;
      if (!dialog)
        GameFrame();
      else if (dialog->IsChoosing() && dialog->GetChoices()->GetCurrent() < dialog->GetChoices()->GetCount() - 1)
        GameFrame({PLAT_VK_DOWN});
      else
        GameFrame({PLAT_VK_RETURN});
    }
    ASSERT_EQ(world->GetState(), CWorld::STATE_PLAY) << "a talk did not end";
  }
  // The tutorial slide show a mode shows on its first entry, read as a player reads
  // it: Escape on the first picture, then its fade to the end. A show that does not
  // end within its frames fails the test instead of holding it. The last show's
  // folder stays in SkippedShow().
  static void SkipTutorialOnTheKeys(const char* folder, const char* titles, const char* key) {
    SkippedShow() = folder ? folder : "";
    CSlideShow show(folder, titles, key);
    show.Begin();
    bool over = false;
    for (int i = 0; i < 100 && !over; ++i) {
      Plat_ClearKeyboardState();
      if (i % 2 == 0)
        Plat_SetKeyState(PLAT_VK_ESCAPE, true);
      if (Ostrel_IsClockStepped())
        Ostrel_StepClock(0.25);
      over = !show.Step();
    }
    show.End();
    Plat_ClearKeyboardState();
    EXPECT_TRUE(over) << "the slide show in " << folder << " did not end";
  }
  static std::string& SkippedShow() {
    static std::string folder;
    return folder;
  }
  // The world drawn as a frame of the game draws it: the back buffer's 800 x 600
  // pixels (0xAARRGGBB), empty when the frame could not be drawn.
  static std::vector<uint32_t> Draw(CWorld* world) { return DrawnFrame([world] { world->Render(); }); }
  // The villagers the world's frame shows: the frame drawn with them and again
  // without their figures; a villager is seen where the pixels around the middle
  // of its figure, as the world camera projects it, differ between the two.
  static std::vector<std::string> VillagersSeen(CWorld* world) {
    CWorldNPCList& npcs = world->GetNPCs();
    // First a frame drawn and one more update, as the game draws every frame: the
    // drawing makes the world's camera the current one, which the villagers take
    // at their update (a run whose frames are update-only never drew one).
    Draw(world);
    Walk(world);
    const std::vector<uint32_t> with = Draw(world);
    for (int i = 0; i < npcs.GetCount(); ++i)
      npcs.Get(i)->GetObject()->SetVisible(false);
    const std::vector<uint32_t> without = Draw(world);
    for (int i = 0; i < npcs.GetCount(); ++i)
      npcs.Get(i)->GetObject()->SetVisible(true);
    std::vector<std::string> seen;
    if (with.empty() || without.empty())
      return seen;
    const QMatrix& viewProjection = world->GetCamera().GetViewProjection();
    for (int i = 0; i < npcs.GetCount(); ++i) {
      const QVec3 middle = npcs.Get(i)->GetPosition() + QVec3(0, 0, 35);
      QVec4 clip;
      Vec3TransformVec4(&clip, &middle, &viewProjection);
      if (clip.w <= 1)
        continue;
      const int x = static_cast<int>((clip.x / clip.w + 1) * 400), y = static_cast<int>((1 - clip.y / clip.w) * 300);
      bool differs = false;
      for (int v = std::max(0, y - 4); v < std::min(600, y + 5); ++v)
        for (int u = std::max(0, x - 4); u < std::min(800, x + 5); ++u)
          differs = differs || with[static_cast<size_t>(v) * 800 + u] != without[static_cast<size_t>(v) * 800 + u];
      if (differs)
        seen.push_back(npcs.Get(i)->GetName());
    }
    return seen;
  }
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
