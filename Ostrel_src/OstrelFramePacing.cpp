// Frame pacing: the frame loop runs at 60 frames a second at most, because much
// of the game steps by a fixed amount per frame. Presenting stays immediate; the
// wait is a sleep after it. Frames are counted from an anchor time, so the rate
// keeps to 60 on average although the clock counts whole milliseconds; a late
// frame moves the anchor instead of being made up for.
#include <cstdint>
#include <mutex>

#include "Ostrel_src/Ostrel.h"
#include "platform/win/PlatThread.h"
#include "platform/win/PlatTime.h"

namespace {

constexpr uint32_t kFramesPerSecond = 60;

// The main thread and the loading-screen thread both finish frames.
std::mutex g_pacingLock;
bool g_bPacing = true;
bool g_bAnchored = false;
uint32_t g_dwAnchor = 0;   // millisecond reading at which frame 0 began
uint32_t g_dwFrames = 0;   // frames begun since the anchor

// Milliseconds from the anchor to the start of frame n, rounded up.
uint32_t FrameOffset(uint32_t n) { return static_cast<uint32_t>((uint64_t{n} * 1000 + kFramesPerSecond - 1) / kFramesPerSecond); }

void Anchor(uint32_t now) {
  g_dwAnchor = now;
  g_dwFrames = 0;
  g_bAnchored = true;
}

}  // namespace

void Ostrel_SetFramePacing(bool on) {
  std::lock_guard<std::mutex> lock(g_pacingLock);
  g_bPacing = on;
  if (on)
    Anchor(Plat_TimeGetTime());
  else
    g_bAnchored = false;
}

bool Ostrel_GetFramePacing() {
  std::lock_guard<std::mutex> lock(g_pacingLock);
  return g_bPacing;
}

void Ostrel_PaceFrame() {
  uint32_t wait = 0;
  {
    std::lock_guard<std::mutex> lock(g_pacingLock);
    // Pacing switched off (tests, the viewer) lets the main thread's frames run as
    // fast as they can. The loading-screen thread stays paced: unpaced it would
    // redraw without pause, holding the device lock for nearly every moment and
    // starving the load it shows whenever it has a core of its own.
    if (!g_bPacing && Plat_IsMainThread())
      return;
    const uint32_t now = Plat_TimeGetTime();
    if (!g_bAnchored) {
      // The first paced frame: its start is not known, so it counts as begun now.
      Anchor(now);
    }
    const uint32_t next = g_dwAnchor + FrameOffset(g_dwFrames + 1);
    const int32_t ahead = static_cast<int32_t>(next - now);  // wraps with the clock
    // A frame never waits longer than a frame: more than that ahead, the clock has
    // gone back (another millisecond source), and the frame counts as late.
    if (ahead > 0 && ahead <= static_cast<int32_t>(FrameOffset(1))) {
      wait = static_cast<uint32_t>(ahead);
      ++g_dwFrames;
      if (g_dwFrames == kFramesPerSecond)  // keep the count small: a second is whole milliseconds
        Anchor(g_dwAnchor + 1000);
    } else {
      Anchor(now);  // late: the next frame begins now
    }
  }
  if (wait > 0)
    Plat_Sleep(wait);
}
