// The player's screens for the whole-game runs, and checks of a frame as drawn on
// them: 1024 x 768 full screen, 1280 x 720 with the game's 16:9 setting and the
// 800 x 600 window the bench starts in. A run per screen:
//
//   using HitItScreens = CScreensRun<HitItRun>;
//   TEST_P(HitItScreens, ...) {
//     ASSERT_TRUE(UseScreen(GetParam()));                    // before the mode is entered
//     ...
//     const SFrame frame = DrawnScreen();                    // the bench's frame, any size
//     EXPECT_TRUE(HasNoFlatRegion(frame));                   // no white or black sheet
//     EXPECT_TRUE(HasLetterDetail(frame, StampRect(rating, frame)));
//     HoldPauseAndLook(*mode->GetPause());                   // the pause held open, its frame checked
//   }
//   INSTANTIATE_TEST_SUITE_P(Screens, HitItScreens, testing::ValuesIn(kPlayerScreens), PlayerScreenName);
//
// Header only, for the game test program.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/Ostrel.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CMiniGameManager.h"
#include "game/CPauseScreen.h"
#include "game/GameServices.h"
#include "game/MainWindowProc.h"
#include "minigames/common/CRewardPanel.h"
#include "platform/d3d/PlatDevice.h"
#include "platform/win/PlatWindow.h"
#include "support/Rasterizing.h"

struct SPlayerScreen {
  const char* name;
  int width, height;  // 16:9 turns the game's wide setting on
  bool fullScreen;    // the engine's full-screen mode of that size, as the game starts in
};
inline const SPlayerScreen kPlayerScreens[] = {
    {"1024x768 full screen", 1024, 768, true}, {"1280x720 16:9", 1280, 720, false}, {"800x600", 800, 600, false}};

// The screen's name as a test parameter's name, e.g. "Screen1280x720" or
// "Screen1024x768FullScreen".
inline std::string PlayerScreenName(const testing::TestParamInfo<SPlayerScreen>& info) {
  return "Screen" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
         (info.param.fullScreen ? "FullScreen" : "");
}

// The game's wide setting as the options page keeps it: switched at once, put into
// the save data's settings and saved, so that the settings file holds it when the
// save data is read again on the way into a game. The save data is read first, as
// the game's start reads it, so that the save file is written back as it was.
inline void KeepWideSetting(bool wide) {
  CGameData* data = CGameData::GetInstance();
  data->Load(false);
  int sound = 0, music = 0;
  data->GetVolumeSettings(&sound, &music);
  SetWidescreen(wide);
  data->SetSettings(sound, music, wide);
  data->Save();
}

// The running engine on that screen, as a player gets it: full screen in the
// adapter's mode of that size, the way the game's start and its return to full
// screen make the device; or the window resized as a player drags it (the size
// loop's messages around the move), the game's wide setting on for 16:9 and kept
// in the settings as the options page keeps it. True when the back buffer has the
// screen's size.
// The screen the last UseScreen gave the engine (null before any).
inline const SPlayerScreen*& ScreenInUse() {
  static const SPlayerScreen* screen = nullptr;
  return screen;
}
inline bool UseScreen(const SPlayerScreen& screen) {
  ScreenInUse() = &screen;
  const bool wide = screen.width * 9 == screen.height * 16;
  if (screen.fullScreen) {
    KeepWideSetting(wide);
    CDisplayMode* mode = nullptr;
    if (CAdapterEntry* adapter = g_Engine.Fullscreen.pAdapter)
      for (auto* node = adapter->m_Modes.GetHead(); node && !mode; node = node->next)
        if (node->item->m_iWidth == screen.width && node->item->m_iHeight == screen.height)
          mode = node->item;
    if (!mode)
      return false;
    g_Engine.Fullscreen.pMode = mode;
    Ostrel_SetFullscreen();
    Ostrel_PumpMessages();
  } else {
    Plat_SendMessage(g_Engine.hWnd, PLAT_WM_ENTERSIZEMOVE, 0, 0);
    Plat_MoveWindow(g_Engine.hWnd, 0, 0, screen.width, screen.height);
    Plat_SendMessage(g_Engine.hWnd, PLAT_WM_EXITSIZEMOVE, 0, 0);
    KeepWideSetting(wide);
    // The size loop ends with the timer paused, which leaves the back buffer as it
    // was; the device takes the window's new size here.
    if (static_cast<int>(g_Engine.PresentParams.BackBufferWidth) != g_iScreenWidth ||
        static_cast<int>(g_Engine.PresentParams.BackBufferHeight) != g_iScreenHeight) {
      g_Engine.PresentParams.BackBufferWidth = static_cast<unsigned>(g_iScreenWidth);
      g_Engine.PresentParams.BackBufferHeight = static_cast<unsigned>(g_iScreenHeight);
      Ostrel_ResetDevice();
    }
  }
  return g_Engine.pDevice && static_cast<int>(g_Engine.PresentParams.BackBufferWidth) == screen.width &&
         static_cast<int>(g_Engine.PresentParams.BackBufferHeight) == screen.height && g_iScreenWidth == screen.width &&
         g_iScreenHeight == screen.height;
}

// A frame read back: 0xAARRGGBB pixels, top row first.
struct SFrame {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

struct SPixelRect {
  int x0, y0, x1, y1;  // x1, y1 past the last pixel
};

// White letters (every channel over 220) in a band of the frame, but for the white
// mouse pointer drawn from the pointer's place down to the right (its picture: 32 x
// 32 texels, 6.4 units high and at most 11 wide).
inline int WhitePixelsBesideThePointer(const SFrame& frame, const SPixelRect& r) {
  const int reachX = 11 * frame.width / 512, reachY = 7 * frame.height / 256;
  int white = 0;
  for (int y = std::max(0, r.y0); y < std::min(frame.height, r.y1); ++y)
    for (int x = std::max(0, r.x0); x < std::min(frame.width, r.x1); ++x) {
      if (x >= g_MousePos.x - 2 && x < g_MousePos.x + reachX && y >= g_MousePos.y - 2 && y < g_MousePos.y + reachY)
        continue;
      const uint32_t p = frame.At(x, y);
      white += ((p >> 16) & 0xFF) > 220 && ((p >> 8) & 0xFF) > 220 && (p & 0xFF) > 220;
    }
  return white;
}

// The mouse moved to a pixel of the window: the window's mouse-move message, as the
// platform layer sends it for a player's mouse.
inline void SendPointerMove(std::pair<int, int> to) {
  Plat_SendMessage(g_Engine.hWnd, PLAT_WM_MOUSEMOVE, 0,
                   static_cast<PLAT_LPARAM>((static_cast<uint32_t>(to.second) << 16) | static_cast<uint32_t>(to.first)));
}

// A screen rectangle of the game's layout in the frame's pixels, through the game's
// own virtual screen (512 x 256 over the whole frame).
inline SPixelRect PixelRect(const CScreenRect& rect, const SFrame& frame) {
  const float sx = static_cast<float>(frame.width) / 512, sy = static_cast<float>(frame.height) / 256;
  const float left = (rect.GetLeft2D() - 1792) * sx, top = (rect.GetTop2D() - 1920) * sy;
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + rect.GetWidth2D() * sx),
          static_cast<int>(top + rect.GetHeight2D() * sy)};
}
// A rectangle of the game's layout centred on the screen, `raise` above its
// centre; sizes in half screen heights.
inline CScreenRect CentredScreenRect(float width, float height, float raise = 0) {
  CScreenRect rect;
  rect.m_fAnchorX = 0.5f;
  rect.m_fAnchorY = 0.5f;
  rect.m_fWidth = width;
  rect.m_fHeight = height;
  rect.m_fOffsetX = -width / 2;
  rect.m_fOffsetY = -height / 2 - raise;
  return rect;
}
// The middle part of a rectangle: `fx` of its width and `fy` of its height.
inline SPixelRect Inner(const SPixelRect& r, float fx, float fy) {
  const int dx = static_cast<int>(static_cast<float>(r.x1 - r.x0) * (1 - fx) / 2);
  const int dy = static_cast<int>(static_cast<float>(r.y1 - r.y0) * (1 - fy) / 2);
  return {r.x0 + dx, r.y0 + dy, r.x1 - dx, r.y1 - dy};
}

// The current mode drawn once more, without an update (or `draw` alone), over a
// black frame, and read back at the screen's size; empty when no frame could be
// drawn.
inline SFrame DrawnScreen(const std::function<void()>& draw = {}) {
  SFrame frame;
  CRasterizing rasterizing;
  if (!Ostrel_FrameStart())
    return frame;
  ResetRenderStates();
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
  if (draw)
    draw();
  else
    g_pGameLogic->GetMiniGameManager()->Render();
  unsigned width = 0, height = 0;
  if (g_Engine.pDevice->ReadBackBuffer(&frame.pixels, &width, &height) == PLAT_OK) {
    frame.width = static_cast<int>(width);
    frame.height = static_cast<int>(height);
  } else {
    frame.pixels.clear();
  }
  Ostrel_FrameFinish();
  return frame;
}

namespace drawn_screens {

inline int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }
inline int Luma(uint32_t argb) { return (Channel(argb, 16) * 3 + Channel(argb, 8) * 6 + Channel(argb, 0)) / 10; }

// Blocks of 8 x 8 pixels: 1 when every pixel is near white and the block one
// colour, 2 when every pixel is near black, else 0.
constexpr int kBlock = 8;
inline int BlockKind(const SFrame& f, int bx, int by) {
  int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  for (int y = by * kBlock; y < (by + 1) * kBlock; ++y)
    for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x)
      for (int c = 0; c < 3; ++c) {
        const int v = Channel(f.At(x, y), 16 - 8 * c);
        lo[c] = std::min(lo[c], v);
        hi[c] = std::max(hi[c], v);
      }
  for (int c = 0; c < 3; ++c)
    if (hi[c] - lo[c] > 6)
      return 0;
  if (std::min({lo[0], lo[1], lo[2]}) >= 215)
    return 1;
  if (std::max({hi[0], hi[1], hi[2]}) <= 20)
    return 2;
  return 0;
}

}  // namespace drawn_screens

// The largest connected region of flat white or flat black blocks: its kind
// ("white", "black" or "none"), its area in pixels and its bounding box.
struct SFlatRegion {
  const char* kind = "none";
  int area = 0;
  SPixelRect box{0, 0, 0, 0};
};
inline SFlatRegion LargestFlatRegion(const SFrame& frame) {
  using drawn_screens::kBlock;
  const int bw = frame.width / kBlock, bh = frame.height / kBlock;
  std::vector<int> kind(static_cast<size_t>(bw) * bh);
  for (int by = 0; by < bh; ++by)
    for (int bx = 0; bx < bw; ++bx)
      kind[static_cast<size_t>(by) * bw + bx] = drawn_screens::BlockKind(frame, bx, by);
  SFlatRegion best;
  std::vector<bool> seen(kind.size());
  std::vector<int> stack;
  for (size_t start = 0; start < kind.size(); ++start) {
    if (!kind[start] || seen[start])
      continue;
    int count = 0;
    SPixelRect box{bw, bh, 0, 0};
    stack.assign(1, static_cast<int>(start));
    seen[start] = true;
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      ++count;
      const int x = i % bw, y = i / bw;
      box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
      const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& n : next) {
        if (n[0] < 0 || n[1] < 0 || n[0] >= bw || n[1] >= bh)
          continue;
        const size_t j = static_cast<size_t>(n[1]) * bw + n[0];
        if (!seen[j] && kind[j] == kind[start]) {
          seen[j] = true;
          stack.push_back(static_cast<int>(j));
        }
      }
    }
    if (count * kBlock * kBlock > best.area) {
      best.kind = kind[start] == 1 ? "white" : "black";
      best.area = count * kBlock * kBlock;
      best.box = {box.x0 * kBlock, box.y0 * kBlock, box.x1 * kBlock, box.y1 * kBlock};
    }
  }
  return best;
}

// No uniform white or black region covers more than an eighth of the screen.
inline testing::AssertionResult HasNoFlatRegion(const SFrame& frame) {
  if (frame.pixels.empty())
    return testing::AssertionFailure() << "no frame";
  const SFlatRegion r = LargestFlatRegion(frame);
  const int limit = frame.width * frame.height / 8;
  char text[200];
  std::snprintf(text, sizeof text, "largest flat region: %s, %d px of %d allowed (%dx%d at %d,%d) on %dx%d", r.kind,
                r.area, limit, r.box.x1 - r.box.x0, r.box.y1 - r.box.y0, r.box.x0, r.box.y0, frame.width,
                frame.height);
  return (r.area <= limit ? testing::AssertionSuccess() : testing::AssertionFailure()) << text;
}

// The detail of letters inside a rectangle: its rows (and columns) crossing ink
// cut it at many different places. Each row is read as the places where the
// brightness jumps (by 56 over two pixels), in steps of 3 pixels; the rectangle's
// rows give that many different cut patterns, as do its columns. A flat band gives
// one or two, a row of blocks a handful; a word as many as its letters are tall.
struct SLetterDetail {
  int rowPatterns = 0, columnPatterns = 0;
};
inline SLetterDetail LetterDetail(const SFrame& frame, SPixelRect r) {
  r = {std::max(0, r.x0), std::max(0, r.y0), std::min(frame.width, r.x1), std::min(frame.height, r.y1)};
  auto patterns = [&](bool rows) {
    std::set<std::vector<int>> seen;
    const int lines = rows ? r.y1 - r.y0 : r.x1 - r.x0, length = rows ? r.x1 - r.x0 : r.y1 - r.y0;
    for (int l = 0; l < lines; ++l) {
      std::vector<int> cuts;
      bool inEdge = false;
      for (int i = 0; i + 2 < length; ++i) {
        auto at = [&](int k) {
          return drawn_screens::Luma(rows ? frame.At(r.x0 + k, r.y0 + l) : frame.At(r.x0 + l, r.y0 + k));
        };
        const bool edge = std::abs(at(i + 2) - at(i)) >= 56;
        if (edge && !inEdge)
          cuts.push_back(i / 3);
        inEdge = edge;
      }
      if (!cuts.empty())
        seen.insert(cuts);
    }
    return static_cast<int>(seen.size());
  };
  return {patterns(true), patterns(false)};
}

// At least `least` different cut patterns among the rows and among the columns.
inline testing::AssertionResult HasLetterDetail(const SFrame& frame, const SPixelRect& r, int least = 10) {
  if (frame.pixels.empty())
    return testing::AssertionFailure() << "no frame";
  const SLetterDetail d = LetterDetail(frame, r);
  char text[160];
  std::snprintf(text, sizeof text, "letter detail in %dx%d at %d,%d: %d row and %d column patterns (%d wanted)",
                r.x1 - r.x0, r.y1 - r.y0, r.x0, r.y0, d.rowPatterns, d.columnPatterns, least);
  return (d.rowPatterns >= least && d.columnPatterns >= least ? testing::AssertionSuccess()
                                                              : testing::AssertionFailure())
         << text;
}

// Where the reward panel's stamp of that rating lies on the frame: the middle of
// its band, clear of the band's round ends.
inline SPixelRect StampRect(int rating, const SFrame& frame) {
  const CScreenRect rect = CentredScreenRect(CRewardPanel::kStampSize[rating][0], CRewardPanel::kStampSize[rating][1],
                                             CRewardPanel::kStampRaise);
  return Inner(PixelRect(rect, frame), 0.7f, 0.7f);
}
// The share of a rectangle's pixels that differ (by 48 over the three channels)
// between two frames: at least `least`.
inline testing::AssertionResult Covers(const SFrame& with, const SFrame& without, SPixelRect r, float least) {
  if (with.pixels.empty() || without.pixels.size() != with.pixels.size())
    return testing::AssertionFailure() << "no frame";
  r = {std::max(0, r.x0), std::max(0, r.y0), std::min(with.width, r.x1), std::min(with.height, r.y1)};
  int changed = 0, all = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      int d = 0;
      for (int shift : {16, 8, 0})
        d += std::abs(drawn_screens::Channel(with.At(x, y), shift) - drawn_screens::Channel(without.At(x, y), shift));
      changed += d >= 48;
      ++all;
    }
  char text[160];
  std::snprintf(text, sizeof text, "%d of the %d px in %dx%d at %d,%d drawn over (%d%% wanted)", changed, all,
                r.x1 - r.x0, r.y1 - r.y0, r.x0, r.y0, static_cast<int>(least * 100));
  return (all > 0 && changed >= least * static_cast<float>(all) ? testing::AssertionSuccess()
                                                                : testing::AssertionFailure())
         << text;
}
// A frame with the reward panel's stamp on: no flat white or black region, and the
// stamp drawn with the detail of its letters over most of its place (the frame
// drawn again without a stamp differs there: busy scenery behind the place shows
// detail of its own).
inline void ExpectStampDrawn(const SFrame& frame, CRewardPanel& panel, const char* what) {
  const int rating = panel.GetRating();
  const SPixelRect rect = StampRect(rating, frame);
  EXPECT_TRUE(HasNoFlatRegion(frame)) << what;
  EXPECT_TRUE(HasLetterDetail(frame, rect, 8)) << what << ", stamp " << rating;
  panel.SetRating(-1);
  const SFrame bare = DrawnScreen();
  panel.SetRating(rating);
  EXPECT_TRUE(Covers(frame, bare, rect, 0.5f)) << what << ", stamp " << rating;
}

// Where the reward panel's money line lies on the frame: the caption and the amount
// after it, just below the screen centre.
inline SPixelRect MoneyLineRect(const SFrame& frame) { return PixelRect(CentredScreenRect(0.9f, 0.1f, -0.05f), frame); }
// A frame with the reward panel's money line on ("Moons earned:" and the amount):
// its letters drawn there, where the frame drawn again without the line differs.
inline void ExpectMoneyLineDrawn(const SFrame& frame, CRewardPanel& panel, const char* what) {
  const SPixelRect rect = MoneyLineRect(frame);
  EXPECT_TRUE(panel.IsMoneyShown()) << what;
  EXPECT_TRUE(HasLetterDetail(frame, rect, 6)) << what << ", the money line";
  const bool shown = panel.IsMoneyShown();
  panel.SetEnabled(false);
  const SFrame bare = DrawnScreen();
  panel.SetEnabled(shown);
  EXPECT_TRUE(Covers(frame, bare, rect, 0.04f)) << what << ", the money line";
}
// A frame with the "failed" stamp on, as a lost game shows it: drawn as any stamp,
// and its place mostly the stamp's red (the sample's "FAILED" band, not the green or
// gold of the others).
inline void ExpectFailedStampDrawn(const SFrame& frame, CRewardPanel& panel, const char* what) {
  ASSERT_EQ(panel.GetRating(), CRewardPanel::RATING_FAILED) << what;
  ExpectStampDrawn(frame, panel, what);
  const SPixelRect r = StampRect(CRewardPanel::RATING_FAILED, frame);
  int red = 0, all = 0;
  for (int y = std::max(0, r.y0); y < std::min(frame.height, r.y1); ++y)
    for (int x = std::max(0, r.x0); x < std::min(frame.width, r.x1); ++x) {
      const uint32_t p = frame.At(x, y);
      const int cr = drawn_screens::Channel(p, 16), cg = drawn_screens::Channel(p, 8), cb = drawn_screens::Channel(p, 0);
      red += cr > cg + 60 && cr > cb + 60;
      ++all;
    }
  EXPECT_GT(red, all / 3) << what << ": " << red << " of " << all << " px of the stamp red";
}

// Where the pause's "paused" title lies on the frame: the middle of its picture.
inline SPixelRect PauseTitleRect(const SFrame& frame) {
  CScreenRect rect;
  rect.m_fAnchorX = 0.5f;
  rect.m_fOffsetX = -0.48226953f;
  rect.m_fOffsetY = 0.0859375f;
  rect.m_fWidth = 0.96453905f;
  rect.m_fHeight = 0.21484375f;
  return Inner(PixelRect(rect, frame), 0.8f, 0.7f);
}
// Where the pause's key rows lie: their descriptions, from x 1978 of the virtual
// screen on, over the list's height.
inline SPixelRect PauseRowsRect(const SFrame& frame) {
  const float sx = static_cast<float>(frame.width) / 512, sy = static_cast<float>(frame.height) / 256;
  return {static_cast<int>((1978 - 1792) * sx), static_cast<int>((CPauseScreen::LIST_TOP - 1920) * sy),
          static_cast<int>((2250 - 1792) * sx), static_cast<int>((CPauseScreen::LIST_BOTTOM - 1920) * sy)};
}
// A frame with the pause open: no flat white or black region, the title and the
// key rows drawn with the detail of their letters.
inline void ExpectPauseDrawn(const SFrame& frame, const char* what) {
  EXPECT_TRUE(HasNoFlatRegion(frame)) << what;
  EXPECT_TRUE(HasLetterDetail(frame, PauseTitleRect(frame), 8)) << what << ", title";
  EXPECT_TRUE(HasLetterDetail(frame, PauseRowsRect(frame))) << what << ", key rows";
}

// A frame with the pause open whose key list fits its box, as a player with keys
// alone needs it (only a mouse drag scrolls a longer list): no scroll bar, every
// row's line inside the list, and each row's description drawn there with the
// detail of its letters.
inline void ExpectPauseRowsInView(const SFrame& frame, const CPauseScreen& screen, const char* what) {
  EXPECT_FALSE(screen.IsScrollable()) << what << ": " << screen.GetRowCount() << " rows scroll";
  const float sx = static_cast<float>(frame.width) / 512, sy = static_cast<float>(frame.height) / 256;
  const float h = screen.GetRowHeight();
  for (int i = 0; i < screen.GetRowCount(); ++i) {
    const float y = screen.GetFirstRowY() + static_cast<float>(i) * h;
    EXPECT_GE(y, CPauseScreen::LIST_TOP) << what << ", row " << i << " \"" << screen.GetRow(i).description << "\"";
    EXPECT_LE(y, CPauseScreen::LIST_BOTTOM) << what << ", row " << i << " \"" << screen.GetRow(i).description << "\"";
    const SPixelRect band{static_cast<int>((1978 - 1792) * sx), static_cast<int>((y - h / 3 - 1920) * sy),
                          static_cast<int>((2250 - 1792) * sx), static_cast<int>((y + h / 3 - 1920) * sy)};
    EXPECT_TRUE(HasLetterDetail(frame, band, 4)) << what << ", row " << i << " \"" << screen.GetRow(i).description << "\"";
  }
}

// The screen still the player's at the end of a run, whatever the run went
// through (the menus read the save data and its settings on the way into a game):
// the game's wide setting as the screen has it, and a window as large as the back
// buffer the frames are drawn in.
inline void ExpectScreenKept(const SPlayerScreen& screen) {
  const bool wide = screen.width * 9 == screen.height * 16;
  EXPECT_EQ(IsWidescreen(), wide) << screen.name << ": the wide setting at the run's end";
  PLAT_RECT client{};
  if (!screen.fullScreen && Plat_GetClientRect(g_Engine.hWnd, &client)) {
    EXPECT_EQ(client.right - client.left, static_cast<int>(g_Engine.PresentParams.BackBufferWidth)) << screen.name;
    EXPECT_EQ(client.bottom - client.top, static_cast<int>(g_Engine.PresentParams.BackBufferHeight)) << screen.name;
  }
}

// A run fixture played once per player's screen; at its end the screen is checked
// to be still the player's (ExpectScreenKept), then the game's wide setting goes
// back to 4:3 (the engine, full screen or not, is the test's own).
template <class Run>
class CScreensRun : public Run, public testing::WithParamInterface<SPlayerScreen> {
 protected:
  void SetUp() override {
    ScreenInUse() = nullptr;
    Run::SetUp();
  }
  void TearDown() override {
    if (const SPlayerScreen* screen = ScreenInUse())
      ExpectScreenKept(*screen);
    ScreenInUse() = nullptr;
    Run::TearDown();
    SetWidescreen(false);
  }
  // At play: the pause key, the menu held open `frames` frames (laid out as the
  // held-open runs lay it out, nothing drawn), its frame drawn and checked
  // (ExpectPauseDrawn), and the pause key again to play on.
  void HoldPauseAndLook(CMiniGamePause& pause, int frames = 180) {
    this->PressNow("Common", "Pause");
    ASSERT_TRUE(pause.IsActive());
    this->HoldOpen(frames, [&] { pause.Render(); });
    ASSERT_TRUE(pause.IsActive());
    ExpectPauseDrawn(DrawnScreen(), "pause");
    this->PressNow("Common", "Pause");
    ASSERT_FALSE(pause.IsActive());
  }
};
