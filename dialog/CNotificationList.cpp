// Objective notifications.
#include "dialog/CNotificationList.h"

#include "Ostrel_src/CFont.h"
#include "dialog/CChatFile.h"
#include "dialog/CQuestLog.h"
#include "game/CMyFont.h"

// Runs a fixed set of notice slots, where a set objective pointer marks a slot as in use. Add
// resets a free slot to time 0, Update moves its clock and tick step on and frees it at the end,
// and Render derives fade, check box and row from that state. Objectives and sounds are borrowed
// pointers that are never deleted here, so an objective must outlive its notice.
void CNotificationList::Add(CQuestObjective* objective, CChatSound* sound) {
  for (SNotice& notice : m_notices) {
    if (notice.objective)
      continue;
    notice = SNotice{0.0f, 0, objective, sound};
    return;
  }
}

void CNotificationList::Clear() {
  for (SNotice& notice : m_notices)
    notice = SNotice{};
}

void CNotificationList::Update(float dt) {
  for (SNotice& notice : m_notices)
    if (notice.objective)
      UpdateNotice(notice, dt);
}

void CNotificationList::UpdateNotice(SNotice& notice, float dt) {
  notice.elapsed += dt;
  // Written as a negated "less than" so that a NaN time also ends the notice.
  if (!(notice.elapsed < TOTAL)) {
    notice = SNotice{};
    return;
  }
  const int before = notice.tick;
  if (notice.elapsed < FADE_IN)
    notice.tick = 0;
  else if (!(notice.elapsed < FADE_IN + TICK))
    notice.tick = 4;
  else
    notice.tick = static_cast<int>(4.0f * (notice.elapsed - FADE_IN) / TICK);
  // Comparing with the previous step plays the sound once, even when a long frame jumps from step
  // 0 straight to 4.
  if (before == 0 && notice.tick > 0) {
    if (notice.sound)
      notice.sound->Play();
    notice.sound = nullptr;
  }
}

int CNotificationList::GetAlpha(float elapsed) {
  // At 1 s this gives 64. At 4.25 s, halfway through the fade-out that starts at 4 s, it gives 64
  // again.
  if (elapsed < FADE_IN)
    return static_cast<int>(128.0f * elapsed / FADE_IN);
  if (elapsed > TOTAL - FADE_OUT)
    return static_cast<int>(128.0f * (1.0f - (elapsed - (TOTAL - FADE_OUT)) / FADE_OUT));
  return 128;
}

int CNotificationList::GetCheckBox(int tick) {
  static const int kBoxes[5] = {0, 2, 3, 4, 1};
  return tick >= 0 && tick <= 4 ? kBoxes[tick] : 0;
}

// Counts the used slots before this one, which matches the numbering in Render: with slots 0 and 2
// in use, slot 2 is in row 1.
int CNotificationList::GetRow(int index) const {
  if (!m_notices[index].objective)
    return -1;
  int row = 0;
  for (int i = 0; i < index; ++i)
    if (m_notices[i].objective)
      ++row;
  return row;
}

void CNotificationList::Render(CFont* font) {
  int row = 0;
  for (const SNotice& notice : m_notices)
    if (notice.objective)
      RenderNotice(notice, font, row++);
}

void CNotificationList::RenderNotice(const SNotice& notice, CFont* font, int row) {
  // The size is set before the width is measured below, so that the centring fits the text as
  // drawn.
  if (CMyFont* sized = dynamic_cast<CMyFont*>(font))
    sized->SetSize(14.0f);
  const float y = 1984.0f + 17.5f * static_cast<float>(row);
  const float x = 2048.0f - (notice.objective->GetTextWidth(font) + 30.0f) / 2.0f;
  const int box = GetCheckBox(notice.tick);
  const int alpha = GetAlpha(notice.elapsed);
  static const float kOutline[4][2] = {{-0.7f, -0.7f}, {0.7f, -0.7f}, {0.7f, 0.7f}, {-0.7f, 0.7f}};
  // Four dark copies shifted by 0.7 form the outline. They have to come before the light text,
  // which goes on top.
  for (const auto& d : kOutline)
    notice.objective->Draw(font, 0, 7, 45, alpha, y + d[1], x + d[0], box);
  notice.objective->Draw(font, 119, 113, 126, alpha, y, x, box);
}
