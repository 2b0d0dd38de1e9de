// The lily counter of one boat in the rowing race: a back plate with the number of
// lilies the boat picked and the portrait of whoever sits in it, Luna's on the
// left, Ailo's on the right. Textures belong to the resource manager. Main thread only.
#pragma once
#include "game/CScoreIndicator.h"

class CTexture;

class CGameBoatGUI : public CScoreIndicator {
 public:
  // The back plate and the portrait by name from the textures; the digits "gui-num".
  CGameBoatGUI(const char* backTexture, const char* portraitTexture, bool rightSide);
  ~CGameBoatGUI() override;
  // The plate and its digits, then the portrait in the indicator's colour.
  void Render() override;

  static CScreenRect IndicatorRect(bool rightSide);
  static CScreenRect PortraitRect(bool rightSide);
  CTexture* GetPortrait() const { return m_pPortrait; }

 private:
  CTexture* m_pPortrait = nullptr;
  int m_bRightSide;
};
