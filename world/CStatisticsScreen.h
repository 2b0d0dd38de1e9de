// The play statistics: ExportStatistics copies the live slot's counters into script
// variables, and CStatisticsScreen fades in a "Congratulations" picture with up to
// five lines of label and value (the values expand those variables) and the line
// telling how to return, until the player confirms. Main thread only.
#pragma once
#include <memory>

#include "Common/Debug/VarManager/CActivator.h"
#include "game/CFader.h"

class CMessageFont;
class CMyFont;
class CTexture;
class CWordArray;

// "Statistics.MoonsSpent", ".BattlesWon", ".BattlesPlayed", ".GamesPlayed",
// ".QuestsCompleted" (integers) and ".TimePlayed" (text "h:mm").
void ExportStatistics();

class CStatisticsScreen : public CActivator {
 public:
  static constexpr int MAX_ENTRIES = 5;
  static constexpr float FADE_TIME = 1.5f;
  static constexpr size_t RETURN_LINE_SIZE = 128;

  // Hidden. Reads "Dialogs\Phrases\statistics<suffix>.xml" (no lines without it).
  CStatisticsScreen();
  ~CStatisticsScreen() override;

  // Exports the counts again and fades in (true) or out (false).
  void SetActive(bool active) override;
  // Advances the fade; Select or a left click while active closes.
  void Update(float dt);
  void Draw();

  int GetEntryCount() const;
  const CWordArray* GetLabel(int i) const { return m_apWords[i * 2].get(); }
  const CWordArray* GetValue(int i) const { return m_apWords[i * 2 + 1].get(); }
  const char* GetReturnLine() const { return m_szReturnLine; }
  const CFader& GetFader() const { return m_Fader; }
  // The picture alpha 0..128 of the current fade.
  int GetAlpha() const;

 private:
  std::unique_ptr<CMyFont> m_pFont;
  std::unique_ptr<CWordArray> m_apWords[MAX_ENTRIES * 2];
  CTexture* m_pPicture = nullptr;
  CTexture* m_pWidePicture = nullptr;
  std::unique_ptr<CMessageFont> m_pMessageFont;
  char m_szReturnLine[RETURN_LINE_SIZE] = {};
  CFader m_Fader{FADE_TIME};
};
