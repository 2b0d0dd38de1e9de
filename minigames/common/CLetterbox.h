// CLetterbox: two black bands at the top and bottom of the screen that fade in
// and out over a second; turning round mid-fade continues from the current
// darkness. Main thread only.
#pragma once

class CLetterbox {
 public:
  void Show();
  void Hide();
  void Update(float dt);
  void Draw() const;
  // The bands' alpha on the 0..128 scale (0: nothing is drawn).
  int GetAlpha() const;

  bool IsShown() const { return m_bShown; }
  float GetFade() const { return m_fFade; }

 private:
  void Turn(bool shown);

  bool m_bShown = false;
  float m_fFade = 0;  // seconds of fade left, 0..1
};
