// The villagers' name table.
#include "dialog/NPCTable.h"

#include <strings.h>

// The result is the table position: "erla" gives 10, a null name -1.
int GetNPCIndex(const char* name) {
  if (!name)
    return -1;
  for (int i = 0; i < NPC_COUNT; ++i) {
    if (strcasecmp(kNPCTable[i], name) == 0)
      return i;
  }
  return -1;
}
