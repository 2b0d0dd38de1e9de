// Animation requests of a speaker.
#include "dialog/CDialogController.h"

#include <strings.h>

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
