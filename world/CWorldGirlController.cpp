// The girls' controller set and the keyboard controller.
#include "world/CWorldGirlController.h"

#include <algorithm>

#include "game/CKeySet.h"
#include "platform/win/PlatRand.h"
#include "world/CWorldGirl.h"

namespace {

// 1 + 0.3 u with u uniform in -1..1.
float Jitter() { return 1 + 0.3f * (2 * static_cast<float>(Plat_Rand()) / 32767.0f - 1); }

}  // namespace

// The cast gives null for a model of another class, and such a model is ignored.
void CWorldGirlController::AddModel(CBaseRenderObj* model) {
  auto* girl = dynamic_cast<CWorldGirl*>(model);
  if (girl && std::find(m_girls.begin(), m_girls.end(), girl) == m_girls.end())
    m_girls.push_back(girl);
}

// A model that is not a CWorldGirl casts to null, which matches nothing because AddModel never
// stores null, so the set stays as it was.
void CWorldGirlController::RemoveModel(CBaseRenderObj* model) {
  auto* girl = dynamic_cast<CWorldGirl*>(model);
  m_girls.erase(std::remove(m_girls.begin(), m_girls.end(), girl), m_girls.end());
}

void CWorldGirlPadController::Update(float dt) {
  const SKeySetWorld& keys = g_KeysWorld;
  const bool togglePressed = keys.ToggleRun->IsPressed();
  if (togglePressed)
    m_bRunToggle = !m_bRunToggle;
  const bool runHeld = keys.Run->IsDown();
  // Both edges use the switch's new value, flipped just above. Switching on while Run is held
  // starts nothing, as she already runs; releasing Run then does not stop her, because the switch
  // holds the run. Switching off while Run is held waits for the release to stop her.
  const bool start = (togglePressed && m_bRunToggle && !runHeld) || (keys.Run->IsPressed() && !m_bRunToggle);
  const bool stop = (togglePressed && !m_bRunToggle && !runHeld) || (keys.Run->IsReleased() && !m_bRunToggle);

  // With opposite keys held, Left wins over Right and Back over Forward.
  float side = keys.Left->IsDown() ? -1.0f : keys.Right->IsDown() ? 1.0f : 0.0f;
  float forward = keys.Back->IsDown() ? 1.0f : keys.Forward->IsDown() ? -1.0f : 0.0f;
  side = std::clamp(side, -1.0f, 1.0f);
  forward = std::clamp(forward, -1.0f, 1.0f);
  for (CWorldGirl* girl : m_girls) {
    girl->SetAxisY(forward);
    girl->SetAxisX(side);
    if (start)
      girl->StartRunning();
    else if (stop)
      girl->StopRunning();
  }

  m_fIdleTimer -= dt;
  if (m_fIdleTimer <= 0)
    PlayRandomIdleClip();

  m_fSecondTimer -= dt;
  if (m_fSecondTimer <= 0)
    m_fSecondTimer = SECOND_PERIOD * Jitter();
}

void CWorldGirlPadController::PlayRandomIdleClip() {
  // Clip 6 comes up in about 15 of 100 draws; the other draws pick one of clips 0 to 5.
  const int clip = Plat_Rand() % 100 < 15 ? CWorldGirl::IDLE_FIXHAIR : Plat_Rand() % 6;
  // The same clip twice in a row is not wanted: try again next frame.
  if (clip == m_iLastIdleClip)
    return;
  // The first girl is asked without force and decides for all: her refusal ends the loop, while
  // her acceptance forces the clip on the others so that the outfit parts stay in step.
  bool accepted = true;
  bool force = false;
  for (CWorldGirl* girl : m_girls) {
    accepted = girl->PlayIdleClip(clip, force);
    if (!accepted)
      break;
    force = accepted;
  }
  // A refusal restarts the wait too, at 0.35 to 0.65 seconds (0.5 times 0.7 to 1.3).
  m_fIdleTimer = IDLE_PERIOD * Jitter();
  if (accepted)
    m_iLastIdleClip = clip;
}
