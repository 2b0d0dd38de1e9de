// CGameData: the game's save data singleton. For now it holds the language choice
// that the engine's file lookups need; the save slots join it with the game flow.
#pragma once

class CGameData {
 public:
  // The one object, constructed on the first call.
  static CGameData* GetInstance();

  // Language index 0..5: English, French, Spanish, Italian, German, Russian.
  int GetLanguageIndex() const { return m_iLanguage; }
  void SetLanguageIndex(int language);
  // "", "_FR", "_ES", "_IT", "_DE" or "_RU".
  const char* GetLanguageSuffix() const;

 private:
  CGameData() = default;
  int m_iLanguage = 0;
};
