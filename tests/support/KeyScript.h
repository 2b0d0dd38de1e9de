// Per-frame key scripts of the mini-game bench (MiniGameBench.h): keys, key-set
// actions, pad buttons and cursor moves by frame; the log of sound starts; and the
// scripted frame itself. Header only, for tests and benchmarks.
#pragma once
#include <strings.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "game/CGameLogic.h"
#include "game/CKeySet.h"
#include "platform/win/PlatKeyboard.h"
#include "platform/win/PlatWindow.h"
#include "tests/support/TestClock.h"

// The first key of an action of a key set (section and action as in ".\buttons.ini",
// any letter case); 0 when the set has no such action.
inline int FindActionKey(const char* section, const char* action) {
  for (int set = 0; set < KEY_SET_COUNT; ++set) {
    if (strcasecmp(GetKeySetSection(set), section) != 0)
      continue;
    for (int i = 0; i < GetKeySetActionCount(set); ++i)
      if (strcasecmp(GetKeySetActionName(set, i), action) == 0) {
        const CKeyAction* a = GetKeySetAction(set, i);
        return a && a->GetKeys()[0] > 0 ? a->GetKeys()[0] : 0;
      }
  }
  return 0;
}

// Keys, pad buttons and cursor moves by frame.
class CKeyScript {
 public:
  // The key held on frames from..to-1.
  void HoldKey(int key, int from, int to) {
    if (key == 0)
      m_Missing.push_back("a key or pad button with no key");
    m_Holds.push_back({key, from, to});
  }
  // An action's first key held on frames from..to-1; a press is one frame down.
  void Hold(const char* section, const char* action, int from, int to) {
    const int key = FindActionKey(section, action);
    if (key == 0)
      m_Missing.push_back(std::string("[") + section + "]/" + action);
    m_Holds.push_back({key, from, to});
  }
  void Press(const char* section, const char* action, int frame) { Hold(section, action, frame, frame + 1); }
  void PressKey(int key, int frame) { HoldKey(key, frame, frame + 1); }
  // A quick tap: the key's down and up messages both arrive before that frame's poll.
  void TapKey(int key, int frame) {
    if (key == 0)
      m_Missing.push_back("a tapped key with no code");
    m_Taps.push_back({key, frame, frame + 1});
  }
  void Tap(const char* section, const char* action, int frame) {
    const int key = FindActionKey(section, action);
    if (key == 0)
      m_Missing.push_back(std::string("[") + section + "]/" + action);
    m_Taps.push_back({key, frame, frame + 1});
  }
  // Button 0..13 of pad 0 or 1 (the key it is mapped to).
  void HoldPad(int pad, int button, int from, int to) { HoldKey(GetPadKey(pad, button), from, to); }
  // The cursor put at client pixels (x, y) at that frame.
  void MoveCursor(int x, int y, int frame) { m_Moves[frame] = {x, y}; }

  // Keys chosen while the game runs: called for every frame, it adds the keys it
  // wants down on that frame (a steering test decides each frame from the game's state).
  void EachFrame(std::function<void(int frame, std::set<int>* keys)> choose) { m_EachFrame = std::move(choose); }

  // The keys down on a frame.
  std::set<int> KeysAt(int frame) const {
    std::set<int> keys;
    for (const SHold& h : m_Holds)
      if (frame >= h.from && frame < h.to)
        keys.insert(h.key);
    if (m_EachFrame)
      m_EachFrame(frame, &keys);
    return keys;
  }
  // The keys tapped before a frame's poll.
  std::vector<int> TapsAt(int frame) const {
    std::vector<int> keys;
    for (const SHold& t : m_Taps)
      if (t.from == frame)
        keys.push_back(t.key);
    return keys;
  }
  const std::pair<int, int>* MoveAt(int frame) const {
    auto it = m_Moves.find(frame);
    return it == m_Moves.end() ? nullptr : &it->second;
  }
  void Clear() {
    m_EachFrame = nullptr;
    m_Holds.clear();
    m_Taps.clear();
    m_Moves.clear();
    m_Missing.clear();
  }
  // What the script named that has no key (the bench fails the test on it).
  const std::vector<std::string>& GetMissing() const { return m_Missing; }

 private:
  struct SHold {
    int key, from, to;
  };
  std::vector<SHold> m_Holds;
  std::vector<SHold> m_Taps;
  std::map<int, std::pair<int, int>> m_Moves;
  std::vector<std::string> m_Missing;
  std::function<void(int, std::set<int>*)> m_EachFrame;
};

// The effect starts heard during a test.
class CSoundLog {
 public:
  std::vector<SSoundStart> starts;
  int Count(const std::string& name) const {
    return static_cast<int>(std::count_if(starts.begin(), starts.end(), [&](const SSoundStart& s) {
      return strcasecmp(s.name.c_str(), name.c_str()) == 0;
    }));
  }
  // Of those, the starts that loop (a sound meant to play once must give 0).
  int CountLooping(const std::string& name) const {
    return static_cast<int>(std::count_if(starts.begin(), starts.end(), [&](const SSoundStart& s) {
      return s.looping && strcasecmp(s.name.c_str(), name.c_str()) == 0;
    }));
  }
  static void Record(const SSoundStart& start, void* log) { static_cast<CSoundLog*>(log)->starts.push_back(start); }
};
inline bool operator==(const SSoundStart& a, const SSoundStart& b) {
  return a.name == b.name && a.looping == b.looping && a.left == b.left && a.right == b.right;
}

// One game frame as the bench runs it: the keyboard as the script holds it on
// `frame` (and its taps delivered), the cursor moved where the script moves it, a tick of the test clock,
// and the game logic's frame (which polls the keys and starts the frame).
// A key's down and up messages delivered to the game's window, as the message
// pump of the main loop delivers them between two frames.
inline void DeliverKeyTap(int key) {
  constexpr PLAT_LPARAM kUp = static_cast<PLAT_LPARAM>(1u | (1u << 30) | (1u << 31));
  Plat_PostMessage(g_Engine.hWnd, PLAT_WM_KEYDOWN, static_cast<PLAT_WPARAM>(key), 1);
  Plat_PostMessage(g_Engine.hWnd, PLAT_WM_KEYUP, static_cast<PLAT_WPARAM>(key), kUp);
  PLAT_MSG message;
  while (Plat_PeekMessage(&message, nullptr, PLAT_WM_KEYDOWN, PLAT_WM_KEYUP, PLAT_PM_REMOVE))
    Plat_DispatchMessage(&message);
}

inline void RunScriptedFrame(const CKeyScript& script, int frame, CTestClock& clock) {
  Plat_ClearKeyboardState();
  for (int key : script.KeysAt(frame))
    Plat_SetKeyState(key, true);
  for (int key : script.TapsAt(frame))
    DeliverKeyTap(key);
  if (const auto* move = script.MoveAt(frame))
    Plat_SetCursorPos(move->first, move->second);
  clock.Tick();
  g_pGameLogic->Frame();
}
