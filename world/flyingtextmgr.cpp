// The pool of floating texts.
#include "world/flyingtextmgr.h"

#include "Ostrel_src/Ostrel_Error.h"
#include "minigames/common/CFlyingText.h"

namespace {
// Keeps a fixed set of texts that are made once and reused. Show sets up and starts one that is
// not busy, while Update and Render walk the whole pool, busy or not.
constexpr uint8_t kColour[4] = {128, 128, 128, 128};
}

CFlyingTextMgr::CFlyingTextMgr(CFont* font, const QMatrix* viewProj) : m_pFont(font), m_pViewProj(viewProj) {
  for (auto& text : m_apTexts)
    text = std::make_unique<CFlyingText>(font, viewProj);
}

CFlyingTextMgr::~CFlyingTextMgr() = default;

void CFlyingTextMgr::Show(const char* text, const QVec3& position, float delay, CSoundRes* sound) {
  CFlyingText* free = nullptr;
  // The search starts at slot 0, so with slots 0 and 1 busy the text goes to slot 2.
  for (auto& t : m_apTexts)
    if (!t->IsBusy()) {
      free = t.get();
      break;
    }
  // The lines below dereference the result, so they rely on the fatal error not returning.
  if (!free)
    OSTREL_FATAL_AT("flyingtextmgr.cpp", 60, "Too much flying texts showing at once");
  free->SetText(text, sound);
  free->SetPosition(position.x, position.y, position.z);
  free->SetSize(SIZE);
  free->SetColorFade(true);
  free->SetFadeTime(FADE_TIME);
  free->SetStartColor(kColour[0], kColour[1], kColour[2], kColour[3]);
  free->SetEndColor(kColour[0], kColour[1], kColour[2], kColour[3]);
  free->SetDrift(true);
  free->SetDriftDirection(0, 0, 1);
  free->SetDriftSpeed(DRIFT_SPEED);
  // Starting comes last, once the text, place and look are set.
  free->Start(delay);
}

void CFlyingTextMgr::Update(float) {
  for (auto& text : m_apTexts)
    text->Update();
}

void CFlyingTextMgr::Render() {
  for (auto& text : m_apTexts)
    text->Render();
}

int CFlyingTextMgr::CountBusy() const {
  int n = 0;
  for (const auto& text : m_apTexts)
    n += text->IsBusy() ? 1 : 0;
  return n;
}
