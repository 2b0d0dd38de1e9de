// CRewardPanel: the money display at the end of a mini-game: a rating stamp
// ("welldone", "excellent" or "failed") above the screen centre and below it the
// caption "moneyearned" followed by an amount that counts up from 0 over four seconds,
// fast at first and slow at the end (amount x sqrt(t / 4)). The panel only shows
// the money; paying it is the mode's business. Made in a mode's Load, after the
// mode's resource lists (it looks its stamps up by name). Main thread only.
#pragma once
#include <memory>

class CMyFont;
class CTexRes;

class CRewardPanel {
 public:
  enum { RATING_WELLDONE = 0, RATING_EXCELLENT = 1, RATING_FAILED = 2 };

  // Font "Fonts\hel.fnt" at height 12; the three stamps from the Texture group
  // (null when missing); nothing counted, rating 0.
  CRewardPanel();
  ~CRewardPanel();
  CRewardPanel(const CRewardPanel&) = delete;
  CRewardPanel& operator=(const CRewardPanel&) = delete;

  // The money to show; the shown amount goes back to 0 and counting stops.
  void SetAmount(int money);
  // Counts from 0.
  void Start();
  // Shows the whole amount at once.
  void Finish();
  // Stamp 0 "welldone", 1 "excellent", 2 "failed"; any other value draws none.
  void SetRating(int rating) { m_iRating = rating; }
  // Shows or hides the caption and amount; a panel without them is done.
  void SetEnabled(bool on) { m_bMoneyShown = on; }
  bool IsMoneyShown() const { return m_bMoneyShown; }
  bool IsDone() const { return (m_iShown == m_iAmount && !m_bCounting) || !m_bMoneyShown; }
  // Advances the count while counting and visible.
  void Update(float dt);
  // The stamp, then the money in four shadows and the text itself.
  void Render();

  int GetAmount() const { return m_iAmount; }
  int GetShown() const { return m_iShown; }
  bool IsCounting() const { return m_bCounting; }
  int GetRating() const { return m_iRating; }
  CMyFont* GetFont() const { return m_pFont.get(); }

  // False hides the whole panel and holds the count (callers write it directly).
  bool m_bVisible = true;

  // Stamp sizes in half screen heights (width, height) of ratings 0..2, and how far
  // above the screen centre the stamp's centre sits.
  static const float kStampSize[3][2];
  static constexpr float kStampRaise = 0.3472222f;
  // Text colour, shadow colour (0..128) and the shadows' 2D offsets.
  static const int kTextColor[4];
  static const int kShadowColor[4];
  static const float kShadowOffset[4][2];

 private:
  void DrawStamp();
  void DrawMoney(const int color[4], float x, float y);

  std::unique_ptr<CMyFont> m_pFont;
  int m_iAmount = 0;
  int m_iShown = 0;
  bool m_bCounting = false;
  bool m_bMoneyShown = true;
  float m_fCountTime = 4.0f;
  float m_fElapsed = 0.0f;
  CTexRes* m_pStamp[3] = {nullptr, nullptr, nullptr};
  int m_iRating = 0;
};
