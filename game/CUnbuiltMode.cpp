// Registered game modes that are not built yet.
#include "game/CUnbuiltMode.h"

#include "Ostrel_src/Ostrel_Error.h"

bool CUnbuiltMode::Load() {
  OSTREL_FATAL_AT("unbuiltmode.cpp", 7, "Game mode %s is not built yet", m_strName.c_str());
}
