// The meditation panel: two vertical bars over a background. Luna's (yellow) fills
// as the player circles the mouse, with five arrow prompts along it that must be
// pressed as her fill passes them; the rival's (green) fills by itself. Whoever is
// full first wins, Luna when both are. Main thread only.
#pragma once

#include "Common/Render/Primitives/ScreenRect.h"
#include "scene/mouseinput.h"

class CKeyAction;
class CTexture;

// One arrow prompt on Luna's bar.
class CBoringPrompt {
 public:
  enum { STATE_DONE = 0, STATE_ARMED = 1, STATE_WAITING = 2 };
  static constexpr float HALF_WIDTH = 0.025f;
  // Key codes: 0 "Left", 1 "Down", 2 "Right", 3 "Up" of the "Boring" key set.
  void Set(float position, int code);
  // Arms near the fill, disarms away from it; an armed prompt whose key is pressed
  // is done for good.
  void Update(float fill);
  // The "boring_buttons" window of a frame of the 4 x 4 atlas.
  static void FrameWindow(int frame, float window[4]);
  // The three frames (done, armed, waiting) of a picture code.
  static void CodeFrames(int code, int frames[3]);
  // The flip arrangement that points the arrow the key's way.
  static int Arrangement(int code);
  void Draw(CTexture* texture) const;

  float GetPosition() const { return m_fPosition; }
  int GetCode() const { return m_iCode; }
  int GetState() const { return m_iState; }
  const CScreenRect& GetRect() const { return m_Rect; }
  // The key action of a code (null before the key sets exist).
  static CKeyAction* KeyOf(int code);

 private:
  float m_fPosition = 0;
  float m_fHalfWidth = HALF_WIDTH;
  CScreenRect m_Rect;
  int m_iCode = 0;
  int m_iState = STATE_WAITING;
  float m_afWindows[3][4] = {};
};

class CBoringBar {
 public:
  static constexpr int PROMPTS = 5;
  static constexpr float RIVAL_RATE = 0.00042f;
  static constexpr float TURN_FILL = 0.03f;

  // Luna's bar is driven by the mouse and has prompts; the rival's fills by itself.
  CBoringBar(bool luna, float offsetX);
  void SetTexture(CTexture* texture) { m_pTexture = texture; }
  // Fill 0 for Luna (0.3 for the rival is reached by its first update), elapsed
  // time 0, new prompts.
  void Reset();
  void Update(float dt);
  // Every prompt done and the fill within 0.0001 of full.
  bool IsFinished() const;
  void Draw(CTexture* buttons) const;

  float GetFill() const { return m_fFill; }
  void SetFill(float fill) { m_fFill = fill; }
  float GetSpeed() const { return m_fSpeed; }
  float GetElapsed() const { return m_fElapsed; }
  CBoringPrompt& GetPrompt(int i) { return m_aPrompts[i]; }
  CMouseSpin& GetSpin() { return m_Spin; }
  bool HasPrompts() const { return m_bLuna; }

 private:
  void NewPrompts();

  float m_fFill = 0;
  float m_fRivalRate = RIVAL_RATE;
  CTexture* m_pTexture = nullptr;
  int m_iPromptCount = PROMPTS;
  float m_fElapsed = 0;
  float m_fSpeed = 0;
  CBoringPrompt m_aPrompts[PROMPTS];
  CScreenRect m_Rect;
  bool m_bLuna;
  CMouseSpin m_Spin;
};

class CBoringPanel {
 public:
  enum { RESULT_PLAYING = 0, RESULT_INACTIVE = 1, RESULT_LUNA = 2, RESULT_RIVAL = 3 };
  CBoringPanel();
  // Textures "boring_main", "boring_yellow", "boring_green" and "boring_buttons"
  // (drawing skips a missing one).
  void LoadTextures();
  void Start();
  void Stop() { m_bActive = false; }
  int Update(float dt);
  void Draw() const;

  bool IsActive() const { return m_bActive; }
  CBoringBar& GetLuna() { return m_Luna; }
  CBoringBar& GetRival() { return m_Rival; }

 private:
  bool m_bActive = false;
  CTexture* m_pBackground = nullptr;
  CTexture* m_pButtons = nullptr;
  CBoringBar m_Luna;
  CBoringBar m_Rival;
};
