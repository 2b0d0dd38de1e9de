// Objective notifications: up to eight short notices of objectives just done. Each
// fades in over 2 s, ticks its check box in 0.25 s (playing its sound when the
// tick starts), holds and fades out, and is gone after 4.5 s. The notices in use
// are drawn in consecutive rows at the top centre. Main thread only.
#pragma once

class CChatSound;
class CFont;
class CQuestObjective;

class CNotificationList {
 public:
  static constexpr int COUNT = 8;
  static constexpr float FADE_IN = 2.0f;
  static constexpr float FADE_OUT = 0.5f;
  static constexpr float TICK = 0.25f;
  static constexpr float TOTAL = 4.5f;

  struct SNotice {
    float elapsed = 0.0f;
    int tick = 0;
    CQuestObjective* objective = nullptr;  // none: free
    CChatSound* sound = nullptr;
  };

  CNotificationList() = default;
  // The first free notice takes it; nothing when all eight are in use.
  void Add(CQuestObjective* objective, CChatSound* sound);
  void Clear();
  void Update(float dt);
  void Render(CFont* font);

  const SNotice& Get(int index) const { return m_notices[index]; }
  // 0..128 by the elapsed time.
  static int GetAlpha(float elapsed);
  // Check-box index of a tick step: empty, the three tick pictures, checked.
  static int GetCheckBox(int tick);
  // The row of each notice in use (-1 free).
  int GetRow(int index) const;

 private:
  void UpdateNotice(SNotice& notice, float dt);
  void RenderNotice(const SNotice& notice, CFont* font, int row);

  SNotice m_notices[COUNT];
};
