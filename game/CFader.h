// Fade values for everything that shows or hides gradually.
//
// CFader and its family give a value 0..1 that rises while the owner fades in and
// sinks while it fades out; the owner scales alpha, size or position by it. The
// curve (linear, half sine, half cosine) and the update (one-shot or ping-pong) are
// chosen by class. CScreenFader is the full-screen colour overlay of mode switches
// and scene reveals: its alpha runs 0..128 and it draws itself. Times are seconds,
// except where a screen-fader owner steps by a fixed amount per frame. Main thread.
#pragma once
#include <cstdint>

class CFader {
 public:
  enum EState { STATE_HIDDEN = 0, STATE_SHOWN = 1, STATE_FADING_IN = 2, STATE_FADING_OUT = 3 };

  // A positive duration becomes both fade times; anything else leaves them at 1 s.
  // Starts shown (direction +1) with value 0 until the first Update.
  explicit CFader(float duration);
  virtual void UpdateValue();
  virtual ~CFader();
  // One-shot: the remaining time runs down to 0, then the value is recomputed.
  virtual void Update(float dt);

  float GetValue() const { return m_fValue; }
  int GetState() const;
  // Turn toward the given direction from the value reached; nothing (0) when already
  // heading that way, else the direction before (as Reverse).
  int FadeIn();
  int FadeOut();
  // Turns the running fade around so that it continues from the value it reached,
  // also with unequal fade times. Returns the direction before.
  int Reverse();
  void ShowNow();
  void HideNow();
  void Finish();
  // Each ignores a time that is not above 0; an accepted one ends the running fade.
  void SetFadeInTime(float t);
  void SetFadeOutTime(float t);
  void SetFadeTime(float t);

  float GetRemaining() const { return m_fRemaining; }
  int GetDirection() const { return m_iDirection; }

 protected:
  // 1 - remaining / fade-in time while rising, remaining / fade-out time while sinking.
  float LinearValue() const;

  float m_fRemaining = 0.0f;
  float m_fFadeInTime = 1.0f;
  float m_fFadeOutTime = 1.0f;
  int32_t m_iDirection = 1;
  float m_fValue = 0.0f;
};

// sin(pi/2 x t): steep at the start of a rise, flat near 1.
class CHalfSinFader : public virtual CFader {
 public:
  explicit CHalfSinFader(float duration) : CFader(duration) {}
  void UpdateValue() override;
};

// (1 - cos(pi x t)) / 2: flat at both ends.
class CFullSinFader : public CFader {
 public:
  explicit CFullSinFader(float duration) : CFader(duration) {}
  void UpdateValue() override;
};

// Ping-pong: turns around whenever a fade would end, for ever; a new one starts at
// 1 and sinks first. The value shown is that of the remaining time before the step.
class CPeriodicFader : public virtual CFader {
 public:
  explicit CPeriodicFader(float duration) : CFader(duration) {}
  void Update(float dt) override;
};

// Half-sine curve with the ping-pong update over one shared fader state.
class CHalfSinPeriodicFader : public CHalfSinFader, public CPeriodicFader {
 public:
  explicit CHalfSinPeriodicFader(float duration)
      : CFader(duration), CHalfSinFader(duration), CPeriodicFader(duration) {}
};

class CScreenFader {
 public:
  enum EState { STATE_COVERED = 0, STATE_SHOWN = 1, STATE_UNCOVERING = 2, STATE_COVERING = 3 };
  struct SColor {
    uint8_t r, g, b, a;
  };

  CScreenFader();

  // Subtracts the step from the remaining time, without a clamp.
  void Step(float step);
  // From the colour to the picture.
  void StartFadeIn();
  // From the picture to the colour.
  void StartFadeOut();
  void SetColor(uint8_t r, uint8_t g, uint8_t b);
  void ResetColor();
  const SColor& GetColor() const { return m_Color; }
  void SetDuration(float duration) { m_fDuration = duration; }
  float GetDuration() const { return m_fDuration; }
  float GetRemaining() const { return m_fRemaining; }
  int GetDirection() const { return m_iDirection; }
  // True once the remaining time is at or below -0.1: a finished fade holds its end
  // picture for 0.1 of the owner's units first.
  bool IsDone() const;
  int GetState() const;
  // The overlay alpha of the current remaining time, 0..128 (its low byte).
  uint8_t GetAlpha() const;
  // One untextured full-screen rectangle of the colour at that alpha, blended over
  // the frame at depth 1; nothing at all when the alpha is 0.
  void Draw();

 private:
  float m_fRemaining = 0.0f;
  float m_fDuration = 1.5f;
  int32_t m_iDirection = 1;
  SColor m_DefaultColor{22, 0, 34, 128};
  SColor m_Color{22, 0, 34, 128};
};
