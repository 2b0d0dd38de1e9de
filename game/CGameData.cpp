// The save data singleton (language part).
#include "game/CGameData.h"

namespace {
const char* const kLanguageSuffixes[6] = {"", "_FR", "_ES", "_IT", "_DE", "_RU"};
}

CGameData* CGameData::GetInstance() {
  static CGameData instance;
  return &instance;
}

void CGameData::SetLanguageIndex(int language) {
  if (language >= 0 && language < 6)
    m_iLanguage = language;
}

const char* CGameData::GetLanguageSuffix() const { return kLanguageSuffixes[m_iLanguage]; }
