// Animation requests of a speaker.
#include "dialog/CDialogController.h"

#include <strings.h>

#include "world/CCompositeGirl.h"
#include "world/worldnpc.h"

// Turns animation names into calls of the virtual hooks, which the two subclasses forward to
// Luna's figure or to the villager. Null and unknown names are ignored. The forwarding methods use
// the model pointer without a test, so the model must exist and outlive its controller. Both
// subclasses map Normal to Idle.
void CDialogController::Play(const char* animation) {
  if (!animation)
    return;
  if (strcasecmp(animation, "talk") == 0)
    Talk();
  else if (strcasecmp(animation, "greet") == 0)
    Greet();
  else if (strcasecmp(animation, "listen") == 0)
    Listen();
  else if (strcasecmp(animation, "normal") == 0)
    Normal();
}

void CLunaDialogController::Talk() { m_pLuna->Talk(); }
void CLunaDialogController::Greet() { m_pLuna->Greet(); }
void CLunaDialogController::Listen() { m_pLuna->Listen(); }
void CLunaDialogController::Normal() { m_pLuna->Idle(); }
int CLunaDialogController::GetState() { return m_pLuna->GetDialogState(); }

void CNPCDialogController::Talk() { m_pNPC->Talk(); }
void CNPCDialogController::Greet() { m_pNPC->Greet(); }
void CNPCDialogController::Listen() { m_pNPC->Listen(); }
void CNPCDialogController::Normal() { m_pNPC->Idle(); }
int CNPCDialogController::GetState() { return m_pNPC->GetDialogState(); }
