// The pet card: turning between the faces, the texts and burst it shows, feeding
// and the jewelry the pet wears.
#include "dialog/CPetCard.h"

#include <algorithm>
#include <cstdio>

#include "game/CMyFont.h"
#include "game/CPhraseManager.h"
#include "minigames/common/CFlyingText.h"

namespace {

// Drives a two-faced card as one object: visibility, activation and refreshes go to both faces,
// while mouse queries go to the one that is turned in. A turn is a small state machine, started by
// Turn and carried on by Update, which brings the second face in only after the first is hidden.
// Each face has its own copy of the pet's statistics, so changes to the jewelry are made in both
// copies and then written back. Texts come from a small pool that is reused in a circle.
constexpr float kTextTime = 3.0f;
constexpr float kTextSpeed = 15.0f;
constexpr float kTextSize = 14.0f;

}  // namespace

CPetCard::CPetCard() {
  // The casts give both pointers one type, which the braced list needs. The ring gets its card
  // before Refresh fills it.
  for (CPokemonGUIBase* face : {static_cast<CPokemonGUIBase*>(&m_front), static_cast<CPokemonGUIBase*>(&m_back)}) {
    face->SetCard(this);
    face->Refresh();
  }
  // The turn faders start settled to match SIDE_FRONT: front in, back hidden, no turn running.
  m_front.GetTurnFader().ShowNow();
  m_front.GetTurnFader().UpdateValue();
  m_back.GetTurnFader().HideNow();
  m_back.GetTurnFader().UpdateValue();
  m_burst.LoadTextures();
  for (auto& text : m_apTexts)
    text = std::make_unique<CFlyingText>(nullptr, nullptr);
}

CPetCard::~CPetCard() {
  // Feeding is completed before the copies are written, so that its result is part of the write.
  m_front.CompleteFeeding();
  m_back.WriteBack();
  m_front.WriteBack();
}

void CPetCard::Update(float dt, CMyFont* font) {
  const bool noPointsWon = m_front.Update(dt, font);
  m_back.Update(dt, font);
  // Only the front's result counts, because both rings follow the same pet and using both would
  // raise two statistics for one point. No refresh is asked for, since retaking the live values
  // would reset the ring in the middle of its run.
  if (!noPointsWon)
    RaiseNextStat(false);
  if (m_iSide == SIDE_TURNING_BACK || m_iSide == SIDE_TURNING_FRONT) {
    CPokemonGUIBase& from = m_iSide == SIDE_TURNING_BACK ? static_cast<CPokemonGUIBase&>(m_front) : m_back;
    CPokemonGUIBase& to = m_iSide == SIDE_TURNING_BACK ? static_cast<CPokemonGUIBase&>(m_back) : m_front;
    // The turn takes several updates: wait until the old face is hidden, start the new one, then
    // settle the side once the new one is fully shown. While the new face is fading in, neither
    // branch applies.
    if (from.GetTurnFader().GetState() == CFader::STATE_HIDDEN) {
      if (to.GetTurnFader().GetState() == CFader::STATE_HIDDEN)
        to.TurnIn();
      else if (to.GetTurnFader().GetState() == CFader::STATE_SHOWN)
        m_iSide = m_iSide == SIDE_TURNING_BACK ? SIDE_BACK : SIDE_FRONT;
    }
  }
  m_burst.Update(dt);
  for (auto& text : m_apTexts)
    text->Update();
  // Read after both faces have been updated, so it tells the ring's state at the end of this
  // update.
  m_bBusy = m_front.GetRing().IsAnimating();
}

void CPetCard::Render(CMyFont* context, CMyFont* captionFont, CMyFont* descriptionFont) {
  if (m_back.GetTurnFader().GetState() != CFader::STATE_HIDDEN)
    m_back.Render(context, captionFont, descriptionFont);
  if (m_front.GetTurnFader().GetState() != CFader::STATE_HIDDEN)
    m_front.Render(context, captionFont, descriptionFont);
  m_burst.Render();
  for (auto& text : m_apTexts)
    text->RenderWith(context, nullptr);
}

// Works on the visibility faders, not the turn faders, so showing or hiding the card leaves the
// current side alone.
void CPetCard::SetShownNow() {
  for (CFader* fader : {&m_front.GetVisibility(), &m_back.GetVisibility()}) {
    fader->ShowNow();
    fader->UpdateValue();
  }
}

void CPetCard::HideNow() {
  for (CFader* fader : {&m_front.GetVisibility(), &m_back.GetVisibility()}) {
    fader->HideNow();
    fader->UpdateValue();
  }
}

void CPetCard::FadeIn() {
  m_front.GetVisibility().FadeIn();
  m_back.GetVisibility().FadeIn();
}

void CPetCard::FadeOut() {
  m_front.GetVisibility().FadeOut();
  m_back.GetVisibility().FadeOut();
}

void CPetCard::SetFadeInTime(float seconds) {
  m_front.GetVisibility().SetFadeInTime(seconds);
  m_back.GetVisibility().SetFadeInTime(seconds);
}

void CPetCard::SetFadeOutTime(float seconds) {
  m_front.GetVisibility().SetFadeOutTime(seconds);
  m_back.GetVisibility().SetFadeOutTime(seconds);
}

// The front can speak for both faces because the fade calls of this class are made on both.
int CPetCard::GetFadeState() const { return m_front.GetVisibility().GetState(); }

void CPetCard::Activate(bool active) {
  m_front.SetActive(active);
  m_back.SetActive(active);
}

void CPetCard::ToggleActive() {
  m_front.SetActive(!m_front.IsActive());
  m_back.SetActive(!m_back.IsActive());
}

bool CPetCard::IsActive() const { return m_front.IsActive() || m_back.IsActive(); }

void CPetCard::Turn() {
  if (IsExperienceAnimating())
    return;
  // A call during a turn matches neither side and does nothing, so a running turn can't be
  // reversed halfway.
  if (m_iSide == SIDE_FRONT) {
    m_iSide = SIDE_TURNING_BACK;
    m_front.TurnAway();
  } else if (m_iSide == SIDE_BACK) {
    m_iSide = SIDE_TURNING_FRONT;
    m_back.TurnAway();
  }
}

// While the card turns, neither face reacts to the mouse.
bool CPetCard::IsMouseOver() {
  if (m_iSide == SIDE_FRONT)
    return m_front.IsMouseOver();
  if (m_iSide == SIDE_BACK)
    return m_back.IsMouseOver();
  return false;
}

bool CPetCard::IsTurnButtonHovered() const {
  if (m_iSide == SIDE_FRONT)
    return m_front.IsTurnButtonHovered();
  if (m_iSide == SIDE_BACK)
    return m_back.IsTurnButtonHovered();
  return false;
}

void CPetCard::SetExperienceDuration(float seconds) {
  m_front.GetRing().SetDuration(seconds);
  m_back.GetRing().SetDuration(seconds);
}

void CPetCard::RefreshStats() {
  m_front.Refresh();
  m_back.Refresh();
}

void CPetCard::RefreshLevel() {
  m_front.RefreshLevel();
  m_back.RefreshLevel();
}

void CPetCard::RaiseNextStat(bool refresh) {
  CPetStats* pet = CPetStats::GetInstance();
  const char* names[3] = {"agility", "strength", "endurance"};
  const int stat = pet->TakeNextRaisedStat();
  int total = 0;
  switch (stat) {
    case 0:
      // The statistic is raised first, so the total read next already includes the new point.
      pet->IncAgility();
      total = pet->GetTotalAgility();
      break;
    case 1:
      pet->IncStrength();
      total = pet->GetTotalStrength();
      break;
    default:
      pet->IncEndurance();
      total = pet->GetTotalEndurance();
      break;
  }
  char text[TEXT_SIZE];
  // The total goes in brackets: a strength that rises to 12 reads as the phrase followed by "+1
  // (12)". Longer texts are cut to fit the buffer.
  std::snprintf(text, sizeof text, "%s +%d (%d)", CPhraseManager::GetInstance()->GetPhrase(names[stat % 3]), 1, total);
  if (refresh)
    RefreshStats();
  ShowText(text, nullptr);
}

void CPetCard::ShowText(const char* text, CSoundRes* sound) {
  CFlyingText& shown = *m_apTexts[m_iNextText];
  // After slot 4 the index returns to 0, so a sixth text takes over the oldest slot even if that
  // text is still rising.
  m_iNextText = (m_iNextText + 1) % TEXT_COUNT;
  const CScreenRect card = m_front.GetScreenRect();
  shown.SetScreenSpace(true);
  // The centre comes from the front's transformed rectangle, so the text follows the card's
  // position.
  shown.SetPosition(card.GetLeft2D() + card.GetWidth2D() / 2, card.GetTop2D() + card.GetHeight2D() / 2, 0);
  shown.SetSize(kTextSize);
  shown.SetColorFade(true);
  shown.SetFadeTime(kTextTime);
  shown.SetStartColor(64, 255, 64, 128);
  shown.SetEndColor(32, 128, 32, 0);
  shown.SetDrift(true);
  shown.SetDriftDirection(0, -1, 0);
  shown.SetDriftSpeed(kTextSpeed);
  shown.SetText(text, sound);
  shown.Start(0);
}

// Refused while a feeding runs or once the food in the front's copy has reached 1.0.
bool CPetCard::CanFeed() const { return !m_front.IsFeeding() && m_front.GetCopy().Record().food < 1.0f; }

const char* CPetCard::GetSelectedJewelry() const {
  if (!m_front.IsTurnedIn())
    return nullptr;
  return m_front.GetSelectedJewelry();
}

bool CPetCard::TryEquip(const char* name) {
  if (!m_front.IsTurnedIn())
    return false;
  // Two separate calls instead of one && expression, so the back's copy is tried even when the
  // front's refuses.
  const bool front = m_front.GetCopy().EquipJewelry(name);
  const bool back = m_back.GetCopy().EquipJewelry(name);
  WriteCopies();
  return front && back;
}

void CPetCard::Unequip() {
  if (!m_front.IsTurnedIn())
    return;
  // The selected cell comes from the front for both copies, as only that face has jewelry cells.
  m_front.GetCopy().ClearJewelrySlot(m_front.GetSelectedCell());
  m_back.GetCopy().ClearJewelrySlot(m_front.GetSelectedCell());
  WriteCopies();
}

void CPetCard::WriteCopies() {
  m_back.WriteBack();
  m_front.WriteBack();
}

void CPetCard::StartBurstAtDot(int dot) {
  // The dot number is clamped to 0..4, so 7 lands on the last dot. Transform then applies the
  // card's position and turn, which places the burst over the dot as drawn.
  m_burst.SetRect(m_front.Transform(m_front.GetDotRect(std::clamp(dot, 0, CPokemonGUIBase::DOT_COUNT - 1))));
  m_burst.Start();
}
